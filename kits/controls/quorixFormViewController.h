#pragma once
// Remembers a form's window state and bounds in the user settings and brings
// them back, and switches the form into and out of a borderless full-screen
// state. Stored under "\Software\<company>\<product>\Form state for <form>":
// WindowState (0 normal, 1 minimised, 2 maximised), Left, Top, Width, Height.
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
    // stored keep the form's current ones.
    void Restore();
    // Stores the state, and the bounds unless the form is maximised.
    void Snapshot();

    bool FullScreen() const { return m_fullScreen; }
    void SetFullScreen(bool on);
    void GoFullScreen();
    void BackToWindow();

private:
    QString SectionKey(const char *location) const;

    QPointer<QWidget> m_form;
    bool m_fullScreen = false;
    Qt::WindowStates m_savedState;
    Qt::WindowFlags m_savedFlags;
    QRect m_savedGeometry;
    bool m_savedMenuVisible = true;
};
