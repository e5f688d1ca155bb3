#pragma once
// Remembers a form's window state and bounds in the user settings and brings
// them back, and switches the form into and out of a borderless full-screen
// state. Stored under "\Software\<company>\<product>\Form state for <form>":
// WindowState (0 normal, 1 minimised, 2 maximised), Left, Top, Width, Height.
#include "platform/system/SettingsBaseline.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class TqxFormViewController : public QObject {
    Q_OBJECT
public:
    // form: the top-level window it serves (also its owner).
    explicit TqxFormViewController(QWidget *form);

    QString CompanyName;
    QString ProductName;

    // "\Software\" + CompanyName + "\" + ProductName, runs of backslashes
    // collapsed; an empty ProductName is a violated precondition.
    QString GetIniLocation() const;
    // Applies the stored state; a maximised form keeps its bounds. Values not
    // stored keep the form's current ones. Bounds that would not lie wholly
    // on the screens (a monitor removed, a resolution lowered) are brought
    // onto the nearest one.
    void Restore();
    // Stores the state, and the bounds unless the form is maximised: each
    // value that differs from what the last Restore or Snapshot found stored,
    // so that another program sharing the settings keeps what it stored
    // meanwhile.
    void Snapshot();

    // The bounds as they are when they lie wholly inside the areas;
    // otherwise moved into the area they overlap most (the nearest when they
    // overlap none), keeping their size where it fits and shrunk to the area
    // where it does not. No areas: the bounds as they are.
    static QRect PlaceOnScreens(const QRect &bounds, const QList<QRect> &areas);

    bool FullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on);
    void GoFullScreen();
    void BackToWindow();

private:
    QString SectionKey(const char *location) const;

    QPointer<QWidget> m_form;
    TSettingsBaseline m_stored;
    bool m_fullScreen = false;
    Qt::WindowStates m_savedState;
    Qt::WindowFlags m_savedFlags;
    QRect m_savedGeometry;
    bool m_savedMenuVisible = true;
};
