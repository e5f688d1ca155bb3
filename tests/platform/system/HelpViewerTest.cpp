// The desktop's help viewers: which page of the help folder each HTML help
// call shows (and none for what the folder does not hold), the page's address
// handed to the program for HTML pages, the one box per WinHelp file, and the
// one box that says the desktop has no program for HTML pages.
#include "platform/system/HelpViewer.h"
#include "platform/ui/AppHelp.h"
#include "tests/support/FileUrl.h"
#include "tests/support/RecordingDesktopProgram.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

class HelpViewerTest : public ::testing::Test {
protected:
    QString dir = TestEnv::MakeTempDir();
    QString help = dir + "/Show.chm";
    QString pages = TestEnv::FileUrl(dir + "/Show-help/");

    void SetUp() override
    {
        // Lines as an editor on any system may leave them: CR LF, blanks,
        // text that is no mapping, a Windows-1252 name.
        TestEnv::WriteFile(dir + "/Show-help/context.txt", "# map\r\n1000 a.html\r\n  1003\tb.html#part \r\n"
                                                           "x 1 c.html\r\n1004\r\n1005 ../outside.html\r\n"
                                                           "1006 gone.html\r\n1007 /a.html\r\n1008 caf\xe9.html\r\n");
        for (const char *page : {"a.html", "b.html", "index.html", "keywords.html", "../outside.html"})
            TestEnv::WriteFile(dir + "/Show-help/" + page, "<p></p>");
        TestEnv::WriteFile(dir + "/Show-help/caf\xc3\xa9.html", "<p></p>");
    }
};

}

TEST_F(HelpViewerTest, EachCallShowsItsPageOfTheHelpFolder)
{
    const struct {
        QString file;
        unsigned command;
        QVariant data;
        QString page;
    } cases[] = {
        {help, HH_DISPLAY_TOC, QVariant(), pages + "index.html"},
        {help, HH_DISPLAY_INDEX, "red sky", pages + "keywords.html#red%20sky"},
        {help, HH_DISPLAY_INDEX, QVariant(), pages + "keywords.html"},
        {help, HH_HELP_CONTEXT, 1000, pages + "a.html"},
        {help, HH_HELP_CONTEXT, "1000", pages + "a.html"},
        {help, HH_HELP_CONTEXT, 1003, pages + "b.html#part"},
        {help, HH_HELP_CONTEXT, 1007, pages + "a.html"},
        {help, HH_HELP_CONTEXT, 1008, pages + "caf%C3%A9.html"},
        // No such number, no page named, a page outside the folder or missing.
        {help, HH_HELP_CONTEXT, 1001, ""},
        {help, HH_HELP_CONTEXT, 1, ""},
        {help, HH_HELP_CONTEXT, 1004, ""},
        {help, HH_HELP_CONTEXT, 1005, ""},
        {help, HH_HELP_CONTEXT, 1006, ""},
        {help, HH_HELP_CONTEXT, "a lot", ""},
        {help, HH_CLOSE_ALL, QVariant(), ""},
        {help, 99, QVariant(), ""},
        {dir + "/Other.chm", HH_DISPLAY_TOC, QVariant(), ""},
        {"", HH_DISPLAY_TOC, QVariant(), ""},
        {".chm", HH_DISPLAY_TOC, QVariant(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDesktopHelpViewer::PageAddress(c.file, c.command, c.data), c.page)
            << c.file.toStdString() << " " << c.command << " " << c.data.toString().toStdString();
}

TEST_F(HelpViewerTest, APageOpensAndCountsAsAWindowWhenItsProgramStarted)
{
    TDesktopHelpViewer viewer;
    QStringList opened;
    bool starts = true;
    viewer.OpenPage = [&](const QString &url) {
        opened << url;
        return starts ? Desktop::OpenResult::Started : Desktop::OpenResult::Failed;
    };
    EXPECT_TRUE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1000));
    EXPECT_FALSE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1001));
    EXPECT_FALSE(viewer.HtmlHelp(nullptr, QString(), HH_CLOSE_ALL, QVariant()));
    starts = false;
    EXPECT_FALSE(viewer.HtmlHelp(nullptr, help, HH_DISPLAY_TOC, QVariant()));
    EXPECT_EQ(opened, QStringList({pages + "a.html", pages + "index.html"}));
}

// Only the test's own desktop: a generic one, none of the machine's MIME
// defaults, no screen (so xdg-open looks for no graphical browser of the
// machine), no browser named.
class GenericDesktopTest : public HelpViewerTest {
protected:
    EnvironmentVariable dataHome{"XDG_DATA_HOME", TestEnv::MakeTempDir().toUtf8()};
    EnvironmentVariable dataDirs{"XDG_DATA_DIRS", TestEnv::MakeTempDir().toUtf8()};
    EnvironmentVariable configDirs{"XDG_CONFIG_DIRS", TestEnv::MakeTempDir().toUtf8()};
    EnvironmentVariable desktop{"XDG_CURRENT_DESKTOP", QByteArray()};
    EnvironmentVariable session{"DESKTOP_SESSION", QByteArray()};
    EnvironmentVariable display{"DISPLAY", QByteArray()};
    EnvironmentVariable wayland{"WAYLAND_DISPLAY", QByteArray()};
    EnvironmentVariable browserVariable{"BROWSER", QByteArray()};
    QString bin = TestEnv::MakeTempDir();
    QString record = bin + "/args.txt";
    // The browsers go by their names, found on PATH: $BROWSER names a
    // command, which the opener splits at blanks (a temp folder under "My
    // Projects").
    EnvironmentVariable browsersOnPath{"PATH", bin.toUtf8() + ':' + qgetenv("PATH")};

    // A browser program that notes the address it was started with; its name.
    QString MakeBrowser(const QString &name)
    {
        const QString script = TestEnv::WriteFile(bin + "/" + name, "#!/bin/sh\nprintf '%s' \"$1\" > \"" +
                                                                         record.toUtf8() + ".part\"\nmv \"" +
                                                                         record.toUtf8() + ".part\" \"" +
                                                                         record.toUtf8() + "\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
        return name;
    }
    QString Opened()
    {
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(record); }, TestEnv::kHangMs)) return "(not started)";
        const QString url = QString::fromUtf8(TestEnv::ReadFile(record));
        QFile::remove(record);
        return url;
    }
};

TEST_F(GenericDesktopTest, HtmlHelpIsThereWhenTheDesktopHasAnOpenerForPages)
{
    {
        const EnvironmentVariable path("PATH", TestEnv::MakeTempDir().toUtf8());
        EXPECT_FALSE(TDesktopHelpViewer().HtmlHelpAvailable()) << "neither a default program nor xdg-open";
    }
    EXPECT_TRUE(TDesktopHelpViewer().HtmlHelpAvailable()) << "xdg-open may find a browser";
}

// No default program for pages, but the desktop's opener finds a browser:
// one named by $BROWSER, or one of those it looks for by itself. The page
// opens with its fragment.
TEST_F(GenericDesktopTest, APageOpensInABrowserOnlyTheOpenerFinds)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "$BROWSER" : "the opener's own list");
        std::unique_ptr<EnvironmentVariable> how;
        if (named) how = std::make_unique<EnvironmentVariable>("BROWSER", MakeBrowser("pvtest-browser").toUtf8());
        else MakeBrowser("www-browser");
        TDesktopHelpViewer viewer;
        ASSERT_TRUE(viewer.HtmlHelpAvailable());
        EXPECT_TRUE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1003));
        EXPECT_EQ(Opened(), pages + "b.html#part");
    }
}

// The first press finds no browser and says so when the desktop's verdict
// comes; a browser set up while the program runs serves the next press.
TEST_F(GenericDesktopTest, ABrowserSetWhileTheProgramRunsServesTheNextPress)
{
    auto &prompts = TestEnv::Prompts();
    TDesktopHelpViewer viewer;
    auto press = [&] {
        return viewer.HtmlHelpAvailable() && viewer.HtmlHelp(nullptr, help, HH_DISPLAY_TOC, QVariant())
                   ? true
                   : viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTENTS, 0);
    };
    {
        // The opener as it answers when it finds no browser.
        const QString opener = TestEnv::MakeTempDir();
        const QString stub = TestEnv::WriteFile(opener + "/xdg-open", "#!/bin/sh\nexit 3\n");
        QFile::setPermissions(stub, QFile::permissions(stub) | QFile::ExeOwner);
        const EnvironmentVariable path("PATH", (opener + ":" + qgetenv("PATH")).toUtf8());
        const EnvironmentVariable none("BROWSER", "pvtest-no-such-browser");
        prompts.Answer(mrOk);
        EXPECT_TRUE(press()) << "asked; the verdict comes later";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.Texts().isEmpty(); }, TestEnv::kHangMs));
        EXPECT_EQ(prompts.Texts().size(), 1);
        EXPECT_TRUE(prompts.Texts().front().startsWith("The help cannot be shown: this desktop has no program for "
                                                       "HTML pages"));
    }
    const EnvironmentVariable browser("BROWSER", MakeBrowser("pvtest-browser").toUtf8());
    EXPECT_TRUE(press());
    EXPECT_EQ(Opened(), pages + "index.html");
    TRecordingDesktopProgram program;
    EXPECT_TRUE(press());
    EXPECT_EQ(program.Recorded(), QStringList({pages + "index.html"}));
}

TEST_F(HelpViewerTest, AWinHelpFileIsReportedMissingOncePerFile)
{
    TDesktopHelpViewer viewer;
    viewer.HasPageProgram = [] { return true; };
    auto &prompts = TestEnv::Prompts();
    prompts.Answer(mrOk);
    prompts.Answer(mrOk);
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTEXT, 5));
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTENTS, 0));
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Other.hlp", HELP_QUIT, 0));
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Other.hlp", HELP_KEY, "x"));
    EXPECT_EQ(prompts.Texts(), QStringList({"The help file \"Show.hlp\" is not available.",
                                            "The help file \"Other.hlp\" is not available."}));
}

TEST_F(HelpViewerTest, WithoutAProgramForPagesHelpSaysSoOnceAndWhereThePagesAre)
{
    auto &prompts = TestEnv::Prompts();
    const QString hint = "\nThe help pages are in the folder \"" + dir + "/Show-help\"; open \"index.html\" there "
                         "with a web browser.";
    const QString noProgram = "The help cannot be shown: this desktop has no program for HTML pages (a web browser).";
    {
        TDesktopHelpViewer viewer;
        viewer.HasPageProgram = [] { return false; };
        EXPECT_FALSE(viewer.HtmlHelpAvailable());
        prompts.Answer(mrOk);
        // Every request after the first, whichever file, stays silent.
        for (const QString &file : {dir + "/Show.hlp", dir + "/Show.hlp", dir + "/Other.hlp"})
            EXPECT_FALSE(viewer.WinHelp(nullptr, file, HELP_CONTEXT, 1000));
        EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTENTS, 0));
        EXPECT_EQ(prompts.Texts(), QStringList({noProgram + hint}));
    }
    // A help file without pages beside it: the reason alone.
    prompts.Clear();
    TDesktopHelpViewer viewer;
    viewer.HasPageProgram = [] { return false; };
    prompts.Answer(mrOk);
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Other.hlp", HELP_CONTEXT, 1000));
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Other.hlp", HELP_QUIT, 0));
    EXPECT_EQ(prompts.Texts(), QStringList({noProgram}));
}

// The desktop names a program for pages, but it does not start: F1 says so
// and where the pages are, each time, instead of calling the help file of
// the old format missing; a page that opens is no reason for a box.
TEST_F(HelpViewerTest, AProgramForPagesThatDoesNotStartIsReportedAsSuch)
{
    TDesktopHelpViewer viewer;
    viewer.HasPageProgram = [] { return true; };
    bool starts = false;
    viewer.OpenPage = [&](const QString &) {
        return starts ? Desktop::OpenResult::Started : Desktop::OpenResult::Failed;
    };
    auto &prompts = TestEnv::Prompts();
    const QString failed = "The help page could not be opened: this desktop's program for HTML pages (a web browser) "
                           "did not start.\nThe help pages are in the folder \"" +
                           dir + "/Show-help\"; open \"index.html\" there with a web browser.";
    for (int i = 0; i < 2; ++i) {
        prompts.Answer(mrOk);
        EXPECT_FALSE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1000));
        EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTEXT, 1000));
    }
    EXPECT_EQ(prompts.Texts(), QStringList({failed, failed}));
    // A page that opens leaves nothing behind; a context with no page is the
    // missing help file's case, as before.
    prompts.Clear();
    starts = true;
    EXPECT_TRUE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1000));
    prompts.Answer(mrOk);
    EXPECT_FALSE(viewer.HtmlHelp(nullptr, help, HH_HELP_CONTEXT, 1001));
    EXPECT_FALSE(viewer.WinHelp(nullptr, dir + "/Show.hlp", HELP_CONTEXT, 1001));
    EXPECT_EQ(prompts.Texts(), QStringList({"The help file \"Show.hlp\" is not available."}));
}
