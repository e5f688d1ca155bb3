/*
 * Probes the help router with a viewer that records each call. TPrintingViewer wraps the desktop
 * help viewer and prints every call before passing it on. TPrintingPrompts replaces the global
 * prompt service for its lifetime and prints each box. MakeRouter sets the help files and hangs a
 * THTMLhelpRouter, which owns the viewer, on the form. help-route then sends one help command;
 * help-demo shows a window, reports when it is ready, and ends after the first F1 request or after
 * a minute. The prompts are built after the router because they print through its viewer, and they
 * are destroyed before the form.
 */
#include "tools/pvtool/Commands.h"

#include "platform/ui/DisplayRoundTrip.h"

#include "kits/controls/HelpRouter.h"
#include "platform/system/DesktopOpen.h"
#include "platform/ui/Prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>

namespace {

// The desktop's viewers with every call printed first; a page is printed and
// only opened when asked.
class TPrintingViewer : public IHelpViewer {
public:
    TPrintingViewer(QTextStream &out, bool htmlProgram, bool open) : m_out(out), m_htmlProgram(htmlProgram)
    {
        // Each page opening is printed. Without --open, Started is reported and nothing is opened,
        // so the router still sees a success.
        m_desktop.OpenPage = [this, open](const QString &url) {
            Line(QStringLiteral("open ") + url);
            return open ? Desktop::OpenPage(url) : Desktop::OpenResult::Started;
        };
        // With --no-html-viewer, the desktop viewer is told that no page program exists.
        if (!htmlProgram) m_desktop.HasPageProgram = [] { return false; };
    }
    bool HtmlHelpAvailable() override { return m_desktop.HtmlHelpAvailable(); }
    bool HtmlHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override
    {
        Line(QStringLiteral("html %1 %2 %3").arg(file).arg(command).arg(data.toString()));
        // The call is printed even when --no-html-viewer keeps it from the desktop viewer; the
        // answer is then false.
        return m_htmlProgram && m_desktop.HtmlHelp(caller, file, command, data);
    }
    bool WinHelp(QWidget *caller, const QString &file, unsigned command, const QVariant &data) override
    {
        Line(QStringLiteral("winhelp %1 %2 %3").arg(file).arg(command).arg(data.toString()));
        return m_desktop.WinHelp(caller, file, command, data);
    }
    void Line(const QString &text)
    {
        m_out << text << "\n";
        // Flushed on every line, so each line appears as it is printed, even while the demo's
        // event loop runs.
        m_out.flush();
    }

private:
    QTextStream &m_out;
    bool m_htmlProgram;
    TDesktopHelpViewer m_desktop;
};

// Boxes become lines ("box TEXT"), answered with their default button.
class TPrintingPrompts : public IPromptService {
public:
    // Saves the current prompt service and installs itself; the destructor puts the saved one
    // back, so nested instances must end in reverse order.
    explicit TPrintingPrompts(TPrintingViewer &viewer) : m_viewer(viewer), m_before(&Prompts::Instance())
    {
        Prompts::SetInstance(this);
    }
    ~TPrintingPrompts() override { Prompts::SetInstance(m_before); }
    PromptAnswer Ask(const PromptRequest &request) override
    {
        m_viewer.Line(QStringLiteral("box ") + request.Text);
        PromptAnswer a;
        // Only a box whose default is OK is answered OK; any other default is answered Cancel.
        a.Result = request.DefaultButton == mbOK ? mrOk : mrCancel;
        return a;
    }

private:
    TPrintingViewer &m_viewer;
    IPromptService *m_before;
};

// By default the help type is auto, the show type is default, an HTML program is assumed, pages
// are not opened, and the context is 0.
struct RouteOptions {
    THelpType type = htAuto;
    TShowType show = stDefault;
    QString file, formFile, helpfile;
    bool htmlProgram = true, open = false;
    int context = 0;
};

// The options both commands take, from args[first] on; false on one it does not know.
bool ParseOptions(const QStringList &args, int first, RouteOptions &o)
{
    // The flags without values are tested first. A valued option with nothing after it then
    // returns false instead of reading past the end: "--file" as the last argument fails.
    for (int i = first; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--no-html-viewer")) o.htmlProgram = false;
        else if (a == QLatin1String("--open")) o.open = true;
        else if (!hasValue) return false;
        else if (a == QLatin1String("--file")) o.file = args[++i];
        else if (a == QLatin1String("--form-file")) o.formFile = args[++i];
        else if (a == QLatin1String("--helpfile")) o.helpfile = args[++i];
        else if (a == QLatin1String("--context")) o.context = PvTool::IntArg(args[++i]);
        else if (a == QLatin1String("--type")) {
            const QString t = args[++i];
            if (t == QLatin1String("auto")) o.type = htAuto;
            else if (t == QLatin1String("html")) o.type = htHTMLhelp;
            else if (t == QLatin1String("winhelp")) o.type = htWinhelp;
            else return false;
        } else if (a == QLatin1String("--show")) {
            const QString s = args[++i];
            if (s == QLatin1String("default")) o.show = stDefault;
            else if (s == QLatin1String("main")) o.show = stMain;
            else if (s == QLatin1String("popup")) o.show = stPopup;
            else return false;
        } else return false;
    }
    return true;
}

// A router over the printing viewer, owned by the form.
TPrintingViewer &MakeRouter(const RouteOptions &o, QTextStream &out, QWidget &form)
{
    AppHelp::SetHelpFile(o.file);
    if (!o.formFile.isEmpty()) AppHelp::SetWindowHelpFile(&form, o.formFile);
    auto viewer = std::make_unique<TPrintingViewer>(out, o.htmlProgram, o.open);
    TPrintingViewer &printing = *viewer;
    // The router gets the form as its parent and takes ownership of the viewer, so both are
    // destroyed with the form. The returned reference is valid only as long as the form.
    auto *router = new THTMLhelpRouter(&form, std::move(viewer));
    router->SetHelpType(o.type);
    router->ShowType = o.show;
    router->Helpfile = o.helpfile;
    return printing;
}

}

PV_COMMAND("help-route", "COMMAND DATA [--type auto|html|winhelp] [--show default|main|popup] [--file F] "
                         "[--form-file F] [--helpfile F] [--no-html-viewer] [--open]   one help request through "
                         "the help router: each viewer call, the page, a box, and whether it was handled")
{
    RouteOptions o;
    if (args.size() < 2 || !ParseOptions(args, 2, o)) return 2;
    // COMMAND is held to 0..0xFFFF.
    const unsigned command = unsigned(PvTool::NumberArg(args[0], 0, 0xFFFF));
    bool isNumber = false;
    const qlonglong number = args[1].toLongLong(&isNumber);
    // DATA that parses as an integer is passed as a number, and anything else as text: "42"
    // becomes 42, while "index.htm" stays a string.
    const QVariant data = isNumber ? QVariant(number) : QVariant(args[1]);
    QWidget form;
    TPrintingViewer &viewer = MakeRouter(o, out, form);
    TPrintingPrompts prompts(viewer);
    viewer.Line(QStringLiteral("handled %1").arg(AppHelp::HelpCommand(command, data) ? 1 : 0));
    return 0;
}

PV_COMMAND("help-demo", "--file F --context N [--type ...] [--no-html-viewer]   a window whose edit field has "
                        "help context N; F1 in it prints what help-route prints, opens the page and ends")
{
    RouteOptions o;
    // Set before parsing so the demo opens pages by default; --open can only set it again.
    o.open = true;
    if (!ParseOptions(args, 0, o)) return 2;
    QWidget form;
    form.setWindowTitle(QStringLiteral("Help demo"));
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new QLineEdit(&form);
    edit->setObjectName(QStringLiteral("HelpEdit"));
    layout->addWidget(edit);
    AppHelp::SetHelpContext(edit, o.context);
    TPrintingViewer &viewer = MakeRouter(o, out, form);
    TPrintingPrompts prompts(viewer);
    AppHelp::InstallF1();

    QEventLoop loop;
    int result = 0;
    // One request is all the demo shows: its outcome is printed and the demo
    // ends a moment later, so that a program it started is on its way.
    const THelpEvent route = AppHelp::SetHelpHandler(nullptr);
    AppHelp::SetHelpHandler([&](unsigned command, const QVariant &data, bool &callHelp) {
        const bool handled = route(command, data, callHelp);
        viewer.Line(QStringLiteral("handled %1").arg(handled ? 1 : 0));
        // The loop quits 300 ms after a request. A second request within that time only schedules
        // another quit.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        return handled;
    });
    // If no request comes within a minute, "timeout" is printed and the command returns 1.
    QTimer::singleShot(60000, &loop, [&] {
        viewer.Line(QStringLiteral("timeout"));
        result = 1;
        loop.quit();
    });
    form.resize(320, 80);
    form.show();
    form.activateWindow();
    edit->setFocus();
    // Ready once the window is on the screen and its edit field has the
    // keyboard, and the X server has done what the probe asked of it.
    QTimer ready;
    // Polled every 5 ms. The timer is stopped once all four conditions hold, so "ready" is printed
    // once.
    QObject::connect(&ready, &QTimer::timeout, &loop, [&] {
        if (!form.isActiveWindow() || !edit->hasFocus() || !form.windowHandle() || !form.windowHandle()->isExposed())
            return;
        ready.stop();
        TDisplayRoundTrip::Sync();
        viewer.Line(QStringLiteral("ready"));
    });
    ready.start(5);
    loop.exec();
    return result;
}
