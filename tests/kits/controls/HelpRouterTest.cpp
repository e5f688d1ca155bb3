// The help router's routing over a recording viewer: which viewer, which
// file, which command and window for each request and help type; the one
// instance; the order OnHelp, the handler from before, the viewers. The probe
// pvtool help-route over the desktop's viewers and a help folder.
#include "kits/controls/HelpRouter.h"
#include "platform/base/Exceptions.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/FileUrl.h"
#include "tests/support/RecordingDesktopProgram.h"
#include "tests/support/RecordingHelpViewer.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QWidget>

namespace {

class HelpRouterTest : public ::testing::Test {
protected:
    QWidget mainWindow;
    TRecordingHelpViewer *viewer = nullptr;
    std::unique_ptr<THTMLhelpRouter> router;

    void SetUp() override
    {
        AppHelp::SetHelpFile("/p/App.HLP");
        AppHelp::SetMainWindow(&mainWindow);
        auto v = std::make_unique<TRecordingHelpViewer>();
        viewer = v.get();
        router = std::make_unique<THTMLhelpRouter>(nullptr, std::move(v));
    }
    void TearDown() override
    {
        router.reset();
        AppHelp::SetMainWindow(nullptr);
        AppHelp::SetHelpFile(QString());
    }
};

}

TEST_F(HelpRouterTest, RoutesEachCommandAsItsHelpTypeSays)
{
    const struct {
        THelpType type;
        TShowType show;
        bool available;
        unsigned command;
        QVariant data;
        QStringList calls;
        bool handled;
    } cases[] = {
        {htAuto, stDefault, true, HELP_CONTEXT, 1000, {"html /p/App.chm 15 1000"}, true},
        {htAuto, stDefault, true, HELP_CONTEXTPOPUP, 7, {"html /p/App.chm 15 7"}, true},
        {htAuto, stDefault, true, HELP_CONTENTS, 0, {"html /p/App.chm 1 "}, true},
        {htAuto, stDefault, true, HELP_FINDER, 0, {"html /p/App.chm 1 "}, true},
        {htAuto, stDefault, true, HELP_KEY, "sunset", {"html /p/App.chm 2 sunset"}, true},
        // Quit closes every HTML window, which shows none: WinHelp quits too.
        {htAuto, stDefault, true, HELP_QUIT, 0, {"html  18 ", "winhelp /p/App.hlp 2 0"}, true},
        {htAuto, stDefault, true, 999, 1, {"winhelp /p/App.hlp 999 1"}, true},
        // Without an HTML viewer, auto falls back to the ".hlp" file.
        {htAuto, stDefault, false, HELP_CONTEXT, 1000, {"winhelp /p/App.hlp 1 1000"}, true},
        {htAuto, stDefault, false, HELP_KEY, "sunset", {"winhelp /p/App.hlp 257 sunset"}, true},
        // HTML only: asked even without a viewer, and nothing else.
        {htHTMLhelp, stDefault, false, HELP_CONTEXT, 1000, {"html /p/App.chm 15 1000"}, false},
        {htHTMLhelp, stDefault, true, 999, 1, {}, false},
        {htWinhelp, stDefault, true, HELP_CONTEXT, 3, {"winhelp /p/App.hlp 1 3"}, true},
        {htWinhelp, stDefault, true, HELP_CONTEXTPOPUP, 3, {"winhelp /p/App.hlp 8 3"}, true},
        {htWinhelp, stDefault, true, HELP_SETPOPUP_POS, 9, {"winhelp /p/App.hlp 13 9"}, true},
        // In the main window: pop-ups become context help, their position is
        // dropped and counts as handled.
        {htWinhelp, stMain, true, HELP_CONTEXTPOPUP, 3, {"winhelp /p/App.hlp 1 3"}, true},
        {htWinhelp, stMain, true, HELP_SETPOPUP_POS, 9, {}, true},
        {htAuto, stMain, false, HELP_CONTEXTPOPUP, 3, {"winhelp /p/App.hlp 1 3"}, true},
    };
    for (const auto &c : cases) {
        const std::string what = QString("type %1 show %2 available %3 command %4")
                                     .arg(c.type).arg(c.show).arg(c.available).arg(c.command).toStdString();
        viewer->calls.clear();
        viewer->available = c.available;
        router->SetHelpType(c.type);
        router->ShowType = c.show;
        EXPECT_EQ(AppHelp::HelpCommand(c.command, c.data), c.handled) << what;
        EXPECT_EQ(viewer->calls, c.calls) << what;
    }
    // WinHelp that cannot serve leaves the request unhandled.
    viewer->calls.clear();
    viewer->available = false;
    viewer->winHelpServes = false;
    router->SetHelpType(htAuto);
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTEXT, 1));
}

TEST_F(HelpRouterTest, AWindowsOwnFileWinsAndHelpfileWinsOverBoth)
{
    QWidget form;
    AppHelp::SetWindowHelpFile(&form, "/forms/Form.hlp");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, TestEnv::kHangMs));

    AppHelp::HelpCommand(HELP_CONTENTS, 0);
    router->Helpfile = "/over/All";
    AppHelp::HelpCommand(HELP_CONTENTS, 0);
    EXPECT_EQ(viewer->calls, QStringList({"html /forms/Form.chm 1 ", "html /over/All.chm 1 "}));
    EXPECT_EQ(viewer->windows, QList<QWidget *>({&form, &mainWindow}));

    // A window without a file of its own takes the application's.
    router->Helpfile.clear();
    AppHelp::SetWindowHelpFile(&form, QString());
    viewer->calls.clear();
    viewer->windows.clear();
    AppHelp::HelpCommand(HELP_CONTENTS, 0);
    EXPECT_EQ(viewer->calls, QStringList({"html /p/App.chm 1 "}));
    EXPECT_EQ(viewer->windows, QList<QWidget *>({&mainWindow}));
}

TEST_F(HelpRouterTest, OnHelpIsAskedFirstAndTheHandlerFromBeforeSecond)
{
    router.reset();
    QStringList order;
    bool previousClears = true;
    AppHelp::SetHelpHandler([&](unsigned command, const QVariant &, bool &callHelp) {
        order << QString("before %1").arg(command);
        if (previousClears) callHelp = false;
        return true;
    });
    auto v = std::make_unique<TRecordingHelpViewer>();
    viewer = v.get();
    router = std::make_unique<THTMLhelpRouter>(nullptr, std::move(v));
    bool onHelpClears = false;
    router->OnHelp = [&](unsigned command, const QVariant &, bool &callHelp) {
        order << QString("OnHelp %1").arg(command);
        if (onHelpClears) callHelp = false;
        return false;
    };

    EXPECT_TRUE(AppHelp::HelpCommand(HELP_CONTEXT, 5));
    EXPECT_EQ(order, QStringList({"OnHelp 1", "before 1"}));
    EXPECT_TRUE(viewer->calls.isEmpty());

    previousClears = false;
    EXPECT_TRUE(AppHelp::HelpCommand(HELP_CONTEXT, 6));
    EXPECT_EQ(viewer->calls, QStringList({"html /p/App.chm 15 6"}));

    onHelpClears = true;
    order.clear();
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTEXT, 7));
    EXPECT_EQ(order, QStringList({"OnHelp 1"}));

    // Gone, the router puts the handler from before back.
    router.reset();
    order.clear();
    EXPECT_TRUE(AppHelp::HelpCommand(HELP_QUIT));
    EXPECT_EQ(order, QStringList({"before 2"}));
    AppHelp::SetHelpHandler(nullptr);
}

TEST_F(HelpRouterTest, OneRouterAtATimeAndAFixedVersion)
{
    try {
        THTMLhelpRouter second;
        ADD_FAILURE() << "a second router was made";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Multiple instances of THTMLhelpRouter are not allowed");
    }
    // The refused one changed nothing.
    EXPECT_EQ(THTMLhelpRouter::Instance(), router.get());
    AppHelp::HelpCommand(HELP_CONTENTS);
    EXPECT_EQ(viewer->calls.size(), 1);

    router->SetVersion("9.99");
    EXPECT_EQ(router->Version(), "2.02");
    router.reset();
    EXPECT_EQ(THTMLhelpRouter::Instance(), nullptr);
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTENTS));
    THTMLhelpRouter again;
    EXPECT_EQ(THTMLhelpRouter::Instance(), &again);
}

// The probe over the desktop's viewers: a help folder beside the help file,
// a desktop told there is a program for HTML pages or not.
TEST(HelpRouteProbe, PrintsTheViewerCallsThePageAndWhetherItWasHandled)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString help = dir + "/Pictavio.chm";
    TestEnv::WriteFile(dir + "/Pictavio-help/context.txt", "1000 a.html\r\n1002 ../outside.html\r\n");
    TestEnv::WriteFile(dir + "/Pictavio-help/a.html", "<p>a</p>");
    TestEnv::WriteFile(dir + "/Pictavio-help/index.html", "<p>index</p>");
    TestEnv::WriteFile(dir + "/Pictavio-help/keywords.html", "<p>keywords</p>");
    TestEnv::WriteFile(dir + "/outside.html", "<p>outside</p>");
    // The program for HTML pages is started only with --open.
    TRecordingDesktopProgram browser;
    const QString page = TestEnv::FileUrl(dir + "/Pictavio-help/");
    const QString box = "box The help file \"Pictavio.hlp\" is not available.";

    const struct {
        QStringList args;
        QStringList out;
    } cases[] = {
        {{"1", "1000", "--file", help}, {"html " + help + " 15 1000", "open " + page + "a.html", "handled 1"}},
        {{"1", "1001", "--file", help},
         {"html " + help + " 15 1001", "winhelp " + dir + "/Pictavio.hlp 1 1001", box, "handled 0"}},
        {{"1", "1002", "--file", help},
         {"html " + help + " 15 1002", "winhelp " + dir + "/Pictavio.hlp 1 1002", box, "handled 0"}},
        {{"3", "0", "--file", help}, {"html " + help + " 1 ", "open " + page + "index.html", "handled 1"}},
        {{"257", "red sky", "--file", help},
         {"html " + help + " 2 red sky", "open " + page + "keywords.html#red%20sky", "handled 1"}},
        // Without a program for pages, what is missing is said, not a WinHelp file.
        {{"1", "1000", "--file", help, "--no-html-viewer"},
         {"winhelp " + dir + "/Pictavio.hlp 1 1000",
          "box The help cannot be shown: this desktop has no program for HTML pages (a web browser).",
          "The help pages are in the folder \"" + dir + "/Pictavio-help\"; open \"index.html\" there with a web browser.",
          "handled 0"}},
        {{"1", "1000", "--file", help, "--type", "winhelp"}, {"winhelp " + dir + "/Pictavio.hlp 1 1000", box, "handled 0"}},
        {{"2", "0", "--file", help}, {"html  18 ", "winhelp " + dir + "/Pictavio.hlp 2 0", "handled 0"}},
        {{"8", "1000", "--file", help, "--type", "winhelp", "--show", "main"},
         {"winhelp " + dir + "/Pictavio.hlp 1 1000", box, "handled 0"}},
        {{"3", "0", "--file", "/none/App.hlp", "--form-file", help}, {"html " + help + " 1 ", "open " + page + "index.html", "handled 1"}},
        {{"3", "0", "--file", help, "--helpfile", "/none/Other.hlp", "--type", "html"}, {"html /none/Other.chm 1 ", "handled 0"}},
    };
    for (const auto &c : cases) {
        const QString out = TestEnv::RunTool("pvtool", QStringList{"help-route"} + c.args);
        EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts), c.out) << c.args.join(' ').toStdString();
    }
    // No run above asked for pages to be opened: none was started.
    EXPECT_FALSE(browser.Started());
    TestEnv::RunTool("pvtool", {"help-route", "1", "1000", "--file", help, "--open"});
    EXPECT_EQ(browser.Recorded(), QStringList({page + "a.html"}));
}

// F1 on a busy machine without a browser: the desktop's opener takes seconds
// to find none (here 5 s, past the wait for a program that fails at once).
// The window takes its keys all the while, and the box comes with the
// verdict.
TEST(HelpRouterF1, ALateVerdictOfNoBrowserShowsTheBoxWhileTheWindowTakesItsKeys)
{
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/Show-help/context.txt", "1000 a.html\n");
    TestEnv::WriteFile(dir + "/Show-help/a.html", "<p>a</p>");
    TestEnv::WriteFile(dir + "/Show-help/index.html", "<p>index</p>");
    TFakeOpener opener(3);
    TestEnv::WriteFile(opener.Hold, "");
    QLineEdit window;
    AppHelp::SetHelpFile(dir + "/Show.chm");
    AppHelp::SetMainWindow(&window);
    AppHelp::SetHelpContext(&window, 1000);
    AppHelp::InstallF1();
    const auto cleanup = qScopeGuard([] {
        AppHelp::SetMainWindow(nullptr);
        AppHelp::SetHelpFile(QString());
    });
    THTMLhelpRouter router;
    window.show();
    const auto type = [&window] {
        const QString before = window.text();
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        return QTest::qWaitFor([&] { return window.text() != before; }, TestEnv::kHangMs);
    };
    // F1 and a key behind it, through the window's queue as the user's keys
    // come: the key is taken before the opener could have said anything.
    QElapsedTimer pending;
    pending.start();
    QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    ASSERT_TRUE(type());
    EXPECT_LT(pending.elapsed(), Desktop::kOpenerVerdictMs) << "the key waited for the desktop";
    const QString page = QUrl::fromLocalFile(dir + "/Show-help/a.html").toString(QUrl::FullyEncoded);
    EXPECT_EQ(opener.Recorded(), QStringList{page});
    QElapsedTimer running; // the opener runs from here
    running.start();
    while (running.elapsed() < 5000) {
        ASSERT_TRUE(type());
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList()) << "no verdict while the opener runs";
        TestEnv::LetPass(100);
    }
    TestEnv::Prompts().Answer(mrOk);
    QFile::remove(opener.Hold);
    ASSERT_TRUE(QTest::qWaitFor([] { return !TestEnv::Prompts().Texts().isEmpty(); }, TestEnv::kHangMs));
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList({"The help cannot be shown: this desktop has no program for HTML pages (a web browser).\n"
                           "The help pages are in the folder \"" + dir + "/Show-help\"; open \"index.html\" there "
                           "with a web browser."}));
}
