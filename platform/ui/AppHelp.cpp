#include "platform/ui/AppHelp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace {

const char *const kHelpFileProperty = "pvHelpFile";
const char *const kHelpContextProperty = "pvHelpContext";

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

class TF1Filter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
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
    for (const QWidget *w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const int context = w->property(kHelpContextProperty).toInt();
        if (context != 0) return context;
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
