#pragma once
// Dropped on a form (made with the form as its parent), it plays a
// transition when the form turns from hidden to shown, another when the form
// is closed, and paints the form's background with its background options.
//
// It watches the form through an event filter. The form appears through its
// show transition: before the window reaches the screen the picture of what
// lies behind it is taken (on X11 the real screen, elsewhere the program's
// own windows, rendered), an overlay over the form's client area keeps
// showing it, and once the form is on the screen the transition runs from it
// to the form's rendering. Only the client area takes part: the window frame
// belongs to the window manager.
//
// The hide transition plays when the form is closed (close(), the window's
// close button): a stage window over the form shows the form's picture, the
// form hides beneath it, and the transition runs to the program's own
// windows that lay behind the form. A plain hide() hides at once: by the time
// Qt reports it the window is already gone.
//
// The settings the user chose (Enabled and the two transitions with their
// published settings) are kept in the user settings store under a key.
#include "kits/transitions/TransKitEffect.h"
#include "kits/transitions/tkBkgrnd.h"

#include <QObject>
#include <QPointer>
#include <QString>


class TFormTransitions : public QObject, public IBackgroundOptionsHolder {
    Q_OBJECT
    Q_PROPERTY(bool DestroyTransitions READ DestroyTransitions WRITE SetDestroyTransitions)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
public:
    // Hooks the form (nothing is hooked without one).
    explicit TFormTransitions(QWidget *form);
    // Unhooks; frees the transitions when DestroyTransitions is set.
    ~TFormTransitions() override;

    TFCBackgroundOptions *BackgroundOptions() override { return &m_options; }
    void SetBackgroundOptions(const TFCBackgroundOptions &options) { m_options.Assign(options); }
    bool DestroyTransitions() const { return m_destroyTransitions; }
    void SetDestroyTransitions(bool v) { m_destroyTransitions = v; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    QString Version() const;
    void SetVersion(const QString &) {}

    // nullptr: the form appears through the plain cut.
    TTransitionEffect *ShowTransition() const { return m_show; }
    // Frees the one it replaces when DestroyTransitions is set; a transition
    // owned by a transition list switches DestroyTransitions off.
    void SetShowTransition(TTransitionEffect *transition);
    // nullptr: the form hides at once.
    TTransitionEffect *HideTransition() const { return m_hide; }
    void SetHideTransition(TTransitionEffect *transition);

    QWidget *Form() const { return m_form; }

    // Writes Enabled and both transitions (class and published settings) as
    // the values and sub-keys "ShowTransition" and "HideTransition" of key.
    void SaveSettings(const QString &key) const;
    // Reads what SaveSettings wrote; a missing key changes nothing, a class
    // that is not known leaves that transition out. The transitions made are
    // the component's own (DestroyTransitions is set).
    void LoadSettings(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Replace(QPointer<TTransitionEffect> &slot, TTransitionEffect *transition);
    bool ShowRuns() const;
    void BeginShow();
    void FinishShow();
    void EndShow();
    bool Close(QEvent *event);
    void PlayHide();

    QPointer<QWidget> m_form;
    TFCBackgroundOptions m_options;
    bool m_destroyTransitions = true;
    bool m_enabled = true;
    QPointer<TTransitionEffect> m_show;
    QPointer<TTransitionEffect> m_hide;
    bool m_wasVisible = false;
    bool m_inClose = false;

    // The show under way.
    struct ShowRun;
    ShowRun *m_run = nullptr;
};
