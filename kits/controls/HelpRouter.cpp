/*
 * Routes the application's help requests to an HTML help or WinHelp viewer. The constructor claims
 * the one global instance, then installs HandleHelp as the application's handler and keeps the
 * handler it replaces; the destructor puts that one back. A request goes first to OnHelp, then to
 * the previous handler. Route runs only while callHelp is still true, and it picks the file, the
 * window and the viewer call.
 */
#include "kits/controls/HelpRouter.h"

#include "platform/base/Exceptions.h"

#include <QApplication>
#include <QWidget>

namespace {

// This is set by the constructor and cleared by the destructor. A second router throws before it
// installs any handler.
THTMLhelpRouter *g_instance = nullptr;

// The file with its extension replaced (added when it has none).
QString WithExtension(const QString &file, const QString &ext)
{
    // With "docs/app.v2/help" the last dot comes before the last separator, so ".chm" is appended;
    // "app.hlp" becomes "app.chm".
    const qsizetype slash = qMax(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    const qsizetype dot = file.lastIndexOf(u'.');
    return (dot > slash ? file.left(dot) : file) + ext;
}

}

THTMLhelpRouter::THTMLhelpRouter(QObject *owner, std::unique_ptr<IHelpViewer> viewer) : QObject(owner)
{
    if (g_instance) throw Exception(QStringLiteral("Multiple instances of THTMLhelpRouter are not allowed"));
    m_viewer = viewer ? std::move(viewer) : std::make_unique<TDesktopHelpViewer>();
    g_instance = this;
    m_previous = AppHelp::SetHelpHandler(
        [this](unsigned command, const QVariant &data, bool &callHelp) { return HandleHelp(command, data, callHelp); });
}

THTMLhelpRouter::~THTMLhelpRouter()
{
    AppHelp::SetHelpHandler(std::move(m_previous));
    g_instance = nullptr;
}

THTMLhelpRouter *THTMLhelpRouter::Instance() { return g_instance; }

bool THTMLhelpRouter::HandleHelp(unsigned command, const QVariant &data, bool &callHelp)
{
    bool handled = false;
    if (OnHelp) handled = OnHelp(command, data, callHelp);
    // If OnHelp clears callHelp, the previous handler is never asked.
    if (callHelp && m_previous) handled = m_previous(command, data, callHelp);
    if (callHelp) {
        handled = Route(command, data);
        // Cleared after routing, so the caller does not run its own help as well.
        callHelp = false;
    }
    return handled;
}

bool THTMLhelpRouter::Route(unsigned command, const QVariant &data)
{
    // With htAuto the viewer is asked on every request.
    const bool html = m_helpType == htHTMLhelp || (m_helpType == htAuto && m_viewer->HtmlHelpAvailable());

    QString file = AppHelp::HelpFile();
    QWidget *window = AppHelp::MainWindow();
    QWidget *form = QApplication::activeWindow();
    if (!form)
        if (auto *ownerWidget = qobject_cast<QWidget *>(parent())) form = ownerWidget->window();
    if (form && !AppHelp::WindowHelpFile(form).isEmpty()) {
        file = AppHelp::WindowHelpFile(form);
        window = form;
    }
    if (!Helpfile.isEmpty()) {
        file = Helpfile;
        // Helpfile also sends the request back to the main window, even when the active form had
        // its own file.
        window = AppHelp::MainWindow();
    }

    bool handled = false;
    if (html) {
        const QString chm = WithExtension(file, QStringLiteral(".chm"));
        switch (command) {
        case HELP_CONTEXT:
        case HELP_CONTEXTPOPUP: handled = m_viewer->HtmlHelp(window, chm, HH_HELP_CONTEXT, data); break;
        case HELP_QUIT: handled = m_viewer->HtmlHelp(nullptr, QString(), HH_CLOSE_ALL, QVariant()); break;
        case HELP_CONTENTS:
        case HELP_FINDER: handled = m_viewer->HtmlHelp(window, chm, HH_DISPLAY_TOC, QVariant()); break;
        case HELP_KEY: handled = m_viewer->HtmlHelp(window, chm, HH_DISPLAY_INDEX, data); break;
        default: break;
        }
    }
    // Reached when HTML help is off or did not handle the command, unless the type is HTML only.
    if (!handled && m_helpType != htHTMLhelp) {
        const QString hlp = WithExtension(file, QStringLiteral(".hlp"));
        // With stMain, pop-up positioning is swallowed because pop-ups become HELP_CONTEXT in the
        // main window.
        if (ShowType == stMain && command == HELP_SETPOPUP_POS) handled = true;
        else
            handled = m_viewer->WinHelp(window, hlp, ShowType == stMain && command == HELP_CONTEXTPOPUP ? HELP_CONTEXT : command,
                                        data);
    }
    return handled;
}
