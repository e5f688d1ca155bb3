#include "platform/ui/AppHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace {

const char *const kHelpFileProperty = "pvHelpFile";
const char *const kHelpContextProperty = "pvHelpContext";
const char *const kOpenerProperty = "pvHelpOpener";

THelpEvent &Handler()
{
    static THelpEvent handler;
    return handler;
}

QString &ApplicationHelpFile()
{
    static QString file;
    return file;
}

QPointer<QWidget> &MainWindowRef()
{
    static QPointer<QWidget> window;
    return window;
}

// The window a window without a parent was opened from: the modal window
// that takes the input while it shows, else the active window, else the
// main window. Dialogs are mostly made without a parent, so this is all that
// ties them to the window whose command opened them.
void RememberOpener(QWidget *window)
{
    QWidget *opener = QApplication::activeModalWidget();
    if (!opener || opener == window) opener = QApplication::activeWindow();
    if (!opener || opener == window) opener = AppHelp::MainWindow();
    if (opener == window) opener = nullptr;
    window->setProperty(kOpenerProperty, QVariant::fromValue(QPointer<QWidget>(opener)));
}

// The window a window was opened from: its parent's, else the one
// remembered when it showed.
const QWidget *OpenerOf(const QWidget *window)
{
    if (const QWidget *parent = window->parentWidget()) return parent;
    return window->property(kOpenerProperty).value<QPointer<QWidget>>().data();
}

bool IsOwnWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

class TF1Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && IsOwnWindow(w) && !w->parentWidget()) RememberOpener(w);
            return false;
        }
        if (event->type() != QEvent::KeyPress || !Handler()) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        QWidget *control = qobject_cast<QWidget *>(watched);
        if (!control) control = QApplication::focusWidget();
        AppHelp::HelpForControl(control);
        return true;
    }
};

}

namespace AppHelp {

THelpEvent SetHelpHandler(THelpEvent handler)
{
    THelpEvent previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool HelpCommand(unsigned command, const QVariant &data)
{
    // A copy: the handler may replace itself while it runs.
    const THelpEvent handler = Handler();
    if (!handler) return false;
    bool callHelp = true;
    return handler(command, data, callHelp);
}

void SetHelpFile(const QString &file) { ApplicationHelpFile() = file; }

QString HelpFile() { return ApplicationHelpFile(); }

void SetWindowHelpFile(QWidget *window, const QString &file)
{
    if (window) window->window()->setProperty(kHelpFileProperty, file);
}

QString WindowHelpFile(const QWidget *window)
{
    return window ? window->window()->property(kHelpFileProperty).toString() : QString();
}

void SetHelpContext(QWidget *control, int context)
{
    if (control) control->setProperty(kHelpContextProperty, context);
}

int HelpContext(const QWidget *control)
{
    // Windows opened from each other never form a ring, but a window shown
    // again may remember any window as its opener: each window is asked once.
    QList<const QWidget *> windows;
    for (const QWidget *w = control; w; w = w->isWindow() ? OpenerOf(w) : w->parentWidget()) {
        const int context = w->property(kHelpContextProperty).toInt();
        if (context != 0) return context;
        if (w->isWindow()) {
            if (windows.contains(w)) break;
            windows << w;
        }
    }
    return 0;
}

void SetMainWindow(QWidget *window) { MainWindowRef() = window; }

QWidget *MainWindow()
{
    if (MainWindowRef()) return MainWindowRef();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) return w;
    return QApplication::activeWindow();
}

void InstallF1()
{
    static QPointer<TF1Filter> filter;
    if (filter || !qApp) return;
    filter = new TF1Filter(qApp);
    qApp->installEventFilter(filter);
}

bool HelpForControl(QWidget *control)
{
    const int context = HelpContext(control);
    return context != 0 ? HelpCommand(HELP_CONTEXT, context) : HelpCommand(HELP_CONTENTS, 0);
}

}
