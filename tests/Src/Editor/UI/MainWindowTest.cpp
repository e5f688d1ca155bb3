/*
 * Tests of the editor's main window, each built on its own fresh program folder through
 * EditorSession: what a first start shows, what a later start on the same folder brings back (last
 * project, layout, recent projects), and how the window handles a changed project on close, status
 * notices, sorting, the title and recent-project choices. Tests that check what comes back close
 * or end a first session, then open a second on the same folder. Answers to questions and file
 * dialogs are queued on TestEnv::Prompts() before the action that asks, and Texts() afterwards
 * lists what was asked. EditorSession::Settle runs after actions whose effects arrive as posted
 * messages, before the checks.
 */
#include "EditorSession.h"
#include "Src/Editor/System/ExtraObjects/EditorHooks.h"
#include "kits/controls/MRUFList.h"
#include "kits/controls/StatusBar_Prj.h"
#include "platform/base/NativeNames.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>
#include <unistd.h>

namespace {
// Reads the visibility of the menu's own action, which is what shows or hides the menu's title in
// the menu bar; the QMenu widget itself is only shown while it is open.
bool MenuVisible(TMainForm &form, const QString &name) { return form.Menu(name)->menuAction()->isVisible(); }
}

TEST(EditorStart, AFirstStartShowsAnEmptyEditorReady)
{
    // A fresh folder, so this start finds no stored layout, recent list or last project.
    const QString programDir = EditorSession::FreshProgramDir();
    EditorSession s(programDir);
    TMainForm &form = *s.form;
    EXPECT_EQ(form.windowTitle(), "Pictavio");
    // The project menu is hidden while no project is open; it shows once New has made one.
    EXPECT_FALSE(MenuVisible(form, "PrjMenu"));
    EXPECT_TRUE(MenuVisible(form, "FileMenu"));
    // "Ready" stood there until the scan of the start-up folder ended, which
    // clears the hint.
    EXPECT_EQ(form.StatusBar()->PanelText(0), "");
    // Panel 2 holds the counts text, and panel 3 the modified mark, as the tests below show.
    EXPECT_EQ(form.StatusBar()->PanelText(2), "No thumbnails in files tab.");
    EXPECT_EQ(s.View(), nullptr);
    EXPECT_FALSE(form.SlideShowPanel()->isVisible());
    // The start creates the Thumbnails folder inside the program folder.
    EXPECT_TRUE(QFileInfo(programDir + "/Thumbnails").isDir());

    // The panels exist with their names, the Templates tab hidden.
    for (const char *name : {"ClientAreaPanel", "BrowserPanel", "FolderTreePanel", "TreeSplitter", "FolderTree",
                             "ShellList", "PreviewPanel", "BrowsersPageControl", "FilesTabSheet", "FilesView",
                             "Repository", "FileListBox", "SlideShowPanel", "PrjSplitter", "ToolBar1",
                             "ToolBar3", "StatusBar"})
        EXPECT_NE(form.findChild<QWidget *>(name), nullptr) << name;
    QTabWidget *tabs = form.BrowsersPageControl();
    // Three tabs: index 1 is the Templates tab, hidden.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Files");
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->tabText(2), "Repository");
    EXPECT_EQ(tabs->currentIndex(), 0);

    // The start writes its steps to JobLog.txt in the program folder.
    const QString log = QString::fromUtf8(TestEnv::ReadFile(programDir + "/JobLog.txt"));
    EXPECT_TRUE(log.contains("Action: Program started")) << log.toStdString();
    EXPECT_TRUE(log.contains("Action: Restoring old layout"));
    EXPECT_TRUE(log.contains("Action: Auto open or new"));
}

TEST(EditorStart, ASavedProjectReopensOnTheNextStartAndAMissingOneOpensNothing)
{
    const QString programDir = EditorSession::FreshProgramDir();
    // The project lies in a subfolder that is created first, so the path the save dialog returns
    // names a folder that exists.
    const QString project = TestEnv::MakeTempDir() + "/t/Trip.QVP";
    QDir().mkpath(QFileInfo(project).path());
    {
        EditorSession s(programDir);
        s.dm->DocHandler().New();
        // UpdateUI is called after each change of project state so the menu, title and panel
        // follow it before they are checked.
        s.form->UpdateUI();
        EXPECT_TRUE(MenuVisible(*s.form, "PrjMenu"));
        EXPECT_EQ(s.form->windowTitle(), "Pictavio - (unnamed project)");
        EXPECT_TRUE(s.form->SlideShowPanel()->isVisible());
        // Saving a project that has no file name asks for one, and the queued answer supplies it.
        TestEnv::Prompts().AnswerFile(project);
        s.dm->DocHandler().Save();
        s.form->UpdateUI();
        EXPECT_EQ(s.form->windowTitle(), "Pictavio - \"Trip.QVP\"");
        ASSERT_TRUE(QFileInfo(project).isFile());
        EXPECT_TRUE(s.Close());
    }
    {
        // A second start on the same folder reopens the project that was last saved.
        EditorSession s(programDir);
        ASSERT_NE(s.View(), nullptr);
        EXPECT_EQ(s.View()->FileName(), project);
        EXPECT_EQ(s.form->windowTitle(), "Pictavio - \"Trip.QVP\"");
        EXPECT_TRUE(s.Close());
    }
    // With the file deleted, the third start opens nothing and keeps the plain title.
    QFile::remove(project);
    {
        EditorSession s(programDir);
        EXPECT_EQ(s.View(), nullptr);
        EXPECT_EQ(s.form->windowTitle(), "Pictavio");
    }
}

TEST(EditorStart, AutoCreateMakesANewProjectOnlyWithoutALastOne)
{
    const QString programDir = EditorSession::FreshProgramDir();
    {
        EditorSession s(programDir);
        // The option is set on the shared options form; ending the session stores it for the next
        // start on this folder.
        GetOptionsForm().findChild<QCheckBox *>("AutoCreateEmptyPrjAtStartupCheckBox")->setChecked(true);
        s.End();
    }
    // The first session saved no project, so no last one exists and the option makes a new unnamed
    // one: its file name is empty.
    EditorSession s(programDir);
    ASSERT_NE(s.View(), nullptr);
    EXPECT_TRUE(s.View()->FileName().isEmpty());
}

TEST(EditorWindow, ADirtyProjectAnsweredCancelKeepsTheProjectAndTheWindow)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    // Adding a node is enough to mark the project modified.
    s.View()->Project().AddNode(TQVNodeData::CreateOfKind(13, &s.View()->Project().Properties(), &s.View()->Project()));
    ASSERT_TRUE(s.View()->IsModified());
    // The modified mark reaches panel 3 only once posted messages have been handled.
    EditorSession::Settle();
    EXPECT_EQ(s.form->StatusBar()->PanelText(3), "Modified");

    // Cancel at the save question stops the close: Close returns false and the project stays open.
    TestEnv::Prompts().Answer(mrCancel);
    EXPECT_FALSE(s.Close());
    EXPECT_NE(s.View(), nullptr);
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Save changes to the current project?"}));

    // No discards the changes, so the second Close goes through.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(s.Close());
}

TEST(EditorWindow, ThousandsOfSlideNoticesAreOneMessageAndTheLastOneShows)
{
    // A load clears every slide's modified mark, each a notice: handled one
    // by one, each walked all the slides again (an open of 20,000 slides took
    // minutes). The notices that come before the window handles one are one
    // message, and the last of them is the state shown.
    EditorSession s(EditorSession::FreshProgramDir());
    const QString file = TestEnv::MakeTempDir() + "/Many.QVP";
    {
        TPrjDataSaved project;
        // 300 slides saved straight through TPrjDataSaved; opening the file then sends one notice
        // per slide.
        for (int i = 0; i < 300; ++i)
            project.AddNode(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
        project.SaveToFile(file);
    }
    // Counts posted-message events reaching the form; it returns false, so each event is still
    // handled as usual.
    struct Counter : QObject {
        int Posted = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == Messages::PostedMessageEventType()) ++Posted;
            return false;
        }
    } counter;
    s.form->installEventFilter(&counter);
    s.dm->DocHandler().OpenFile(file);
    EditorSession::Settle();
    s.form->removeEventFilter(&counter);
    ASSERT_EQ(s.View()->Project().GetNodeCount(), 300);
    // The whole open of 300 slides may post at most three messages, not one per slide.
    EXPECT_LE(counter.Posted, 3) << "the messages the open posted to the window";
    EXPECT_EQ(s.form->StatusBar()->PanelText(3), "");

    const struct {
        const char *Notices; // m: modified, n: not modified
        const char *Shown;
    } cases[] = {{"m", "Modified"}, {"mn", ""}, {"nm", "Modified"}, {"mnm", "Modified"}, {"nmn", ""}, {"n", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Notices);
        // A new slide first brings the mark to "Modified", so an empty result can only come from
        // the notices themselves.
        s.View()->Project().AddNode(TQVNodeData::CreateOfKind(4, &s.View()->Project().Properties(), &s.View()->Project()));
        EditorSession::Settle();
        ASSERT_EQ(s.form->StatusBar()->PanelText(3), "Modified");
        for (const char *n = c.Notices; *n; ++n) {
            if (*n == 'm') EditorHooks::Instance().ShowModified();
            else EditorHooks::Instance().ShowNotModified();
        }
        EditorSession::Settle();
        EXPECT_EQ(s.form->StatusBar()->PanelText(3), c.Shown);
    }
    // Clearing the modified mark keeps the end of the session from asking to save.
    s.View()->Project().SetModified(false);
}

TEST(EditorWindow, CountTextsFollowTheFilesAndTheSlides)
{
    EditorSession s(EditorSession::FreshProgramDir());
    QListWidget *files = s.form->FileListBox();
    // UpdateCounts is called directly, so the counts text is current without Settle.
    auto counts = [&] {
        s.form->UpdateCounts();
        return s.form->StatusBar()->PanelText(2);
    };
    // The text is singular for one thumbnail and plural for two; the slides part appears only once
    // a project is open.
    EXPECT_EQ(counts(), "No thumbnails in files tab.");
    files->addItem("/a.jpg");
    EXPECT_EQ(counts(), "1 thumbnail in files tab.");
    files->addItem("/b.jpg");
    s.dm->DocHandler().New();
    EXPECT_EQ(counts(), "2 thumbnails in files tab. No slides in project.");
    TPrjDataSaved &project = s.View()->Project();
    for (int i = 0; i < 3; ++i) project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
    // Emptying the file list gives "No thumbnails", while the slide count follows the project's
    // three nodes.
    files->clear();
    EXPECT_EQ(counts(), "No thumbnails in files tab. 3 slides in project.");
    project.SetModified(false);
}

TEST(EditorWindow, EveryOrderingIsOneChoiceAndRefreshesUnlessNone)
{
    EditorSession s(EditorSession::FreshProgramDir());
    int refreshes = 0;
    // OnRefresh counts each refresh the sort items cause.
    s.form->OnRefresh = [&] { ++refreshes; };
    // The window starts with sort kind 5.
    EXPECT_EQ(s.form->GetSortKind(), 5);
    const struct {
        const char *item;
        int kind, refreshes;
    } steps[] = {{"SortByNumberMenuItem", 6, 1}, {"SortBySizeMenuItem", 3, 2}, {"SortByNoneMenuItem", 0, 2},
                 {"SortByNameMenuItem", 1, 3},   {"SortByExtMenuItem", 2, 4},  {"SortByDateCreatedMenuItem", 4, 5}};
    for (const auto &step : steps) {
        s.form->findChild<QAction *>(step.item)->trigger();
        EXPECT_EQ(s.form->GetSortKind(), step.kind) << step.item;
        EXPECT_EQ(refreshes, step.refreshes) << step.item;
    }
}

TEST(EditorWindow, LayoutAndWindowStateComeBackOnTheNextStart)
{
    const QString programDir = EditorSession::FreshProgramDir();
    {
        EditorSession s(programDir);
        // Geometry and splitter sizes are set before Close, which stores them.
        s.form->setGeometry(40, 50, 700, 500);
        auto *split = s.form->findChild<QSplitter *>("TreeSplitter");
        split->setSizes({230, 470});
        EXPECT_TRUE(s.Close());
    }
    // The splitter's first size is stored as TreePanelWidth; the registry is freed before the
    // second start is built.
    EXPECT_EQ(GetPrjRegistry()->TreePanelWidth, 230);
    FreePrjRegistry();
    EditorSession s(programDir);
    // Only the size is checked to come back, not the position.
    EXPECT_EQ(s.form->width(), 700);
    EXPECT_EQ(s.form->height(), 500);
    EXPECT_EQ(s.form->findChild<QWidget *>("FolderTreePanel")->width(), 230);
}

TEST(EditorWindow, TheTitleNamesTheProjectFile)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EXPECT_EQ(s.dm->MakeMainTitle(), "Pictavio");
    s.dm->DocHandler().New();
    // After New the title names no file; after SetFileName it shows the file name alone, in
    // quotes, without its folder.
    EXPECT_EQ(s.dm->MakeMainTitle(), "Pictavio - (unnamed project)");
    s.View()->SetFileName("/home/u/Shows/Trip.QVP");
    EXPECT_EQ(s.dm->MakeMainTitle(), "Pictavio - \"Trip.QVP\"");
    // NextPictureNumber counts up from 0, one step per call.
    EXPECT_EQ(s.dm->NextPictureNumber(), 0);
    EXPECT_EQ(s.dm->NextPictureNumber(), 1);
    EXPECT_EQ(s.dm->NextPictureNumber(), 2);
}

TEST(EditorWindow, RecentProjectsAreInReopenAndOpenWhenChosen)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString dir = TestEnv::MakeTempDir();
    const QString a = dir + "/A.QVP", b = dir + "/B.QVP";
    // The texts of File > Reopen, each with its prefix and the path as it
    // shows (shortened: it is long).
    const auto reopen = [](EditorSession &s) {
        QStringList texts;
        if (QMenu *menu = s.form->findChild<QMenu *>("MRUSubmenu"))
            for (QAction *item : menu->actions()) texts << item->text();
        return texts;
    };
    // Builds the texts expected in the menu: the prefix for each position and the path shortened
    // to 200 pixels in the menu font.
    const auto shown = [](const QStringList &paths) {
        QStringList texts;
        for (int i = 0; i < paths.size(); ++i)
            texts << TMRUFileList::Prefix(i) +
                         TMRUFileList::ShortenPath(paths[i], QFontMetrics(QApplication::font("QMenu")), 200);
        return texts;
    };
    {
        EditorSession s(programDir);
        EXPECT_TRUE(reopen(s).isEmpty());
        s.dm->DocHandler().New();
        TestEnv::Prompts().AnswerFile(a);
        s.dm->DocHandler().Save();
        // Saved as A, A opened, then saved as B: the list holds the newest first, {b, a}.
        s.dm->DocHandler().OpenFile(a);
        TestEnv::Prompts().AnswerFile(b);
        ASSERT_TRUE(s.dm->DocHandler().SaveAs());
        EXPECT_EQ(s.form->RecentFiles()->Items(), QStringList({b, a}));
        EXPECT_EQ(reopen(s), shown({b, a}));
        // In the File menu, before its last separator and Exit.
        QStringList file;
        for (QAction *item : s.form->Menu("FileMenu")->actions())
            file << (item->objectName().isEmpty() ? item->text() : item->objectName());
        ASSERT_GE(file.size(), 7);
        EXPECT_EQ(file.mid(file.size() - 7), QStringList({"PrjCloseAction", "Reopen", "", "&Clear List",
                                                          "&Remove Obsolete", "N2", "ExitAction"}));

        TestEnv::Prompts().Clear();
        // MRUItem numbers count from 1, so MRUItem2 is A; choosing it opens A and moves it to the
        // front, giving {a, b}.
        s.form->findChild<QAction *>("MRUItem2")->trigger();
        EditorSession::Settle();
        ASSERT_NE(s.View(), nullptr);
        EXPECT_EQ(s.View()->FileName(), a);
        EXPECT_EQ(s.form->RecentFiles()->Items(), QStringList({a, b}));
        // Nothing changed since the last save, so choosing A asks no question.
        EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join("|").toStdString();
        EXPECT_TRUE(s.Close());
        // Closed: the menu no longer holds the list's items.
        EXPECT_TRUE(reopen(s).isEmpty());
    }
    // The next start lists them again.
    EditorSession s(programDir);
    // The next start lists the order left after the last choice: a, then b.
    EXPECT_EQ(reopen(s), shown({a, b}));
}

TEST(EditorWindow, ARecentProjectStaysWhenItsOpenIsCancelledAndGoesWhenItsFileIsGone)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString dir = TestEnv::MakeTempDir();
    const QString b = dir + "/B.QVP", gone = dir + "/Gone.QVP";
    // B is a minimal project file; Gone is never written.
    TestEnv::WriteFile(b, "[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\n");
    {
        EditorSession s(programDir);
        // Each AddItem puts its path first, so the list is {b, gone}: MRUItem1 is B and MRUItem2
        // is Gone.
        s.form->RecentFiles()->AddItem(gone);
        s.form->RecentFiles()->AddItem(b);
        s.dm->DocHandler().New();
        s.View()->Project().AddNode(
            TQVNodeData::CreateOfKind(13, &s.View()->Project().Properties(), &s.View()->Project()));
        ASSERT_TRUE(s.View()->IsModified());

        // B chosen while the open project has changes, then Cancel at the
        // question: nothing opens and the list stays as it was.
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrCancel);
        s.form->findChild<QAction *>("MRUItem1")->trigger();
        EditorSession::Settle();
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Save changes to the current project?"}));
        EXPECT_TRUE(s.View()->FileName().isEmpty());
        EXPECT_EQ(s.form->RecentFiles()->Items(), QStringList({b, gone}));

        // A project whose file is gone: said, dropped from the list, and the
        // open project is not asked about.
        TestEnv::Prompts().Clear();
        // Ok answers the message saying the file does not exist.
        TestEnv::Prompts().Answer(mrOk);
        s.form->findChild<QAction *>("MRUItem2")->trigger();
        EditorSession::Settle();
        ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1) << TestEnv::Prompts().Texts().join('|').toStdString();
        EXPECT_TRUE(TestEnv::Prompts().Texts()[0].startsWith("The file " + gone + " does not exist."));
        EXPECT_EQ(s.form->RecentFiles()->Items(), QStringList({b}));
        EXPECT_TRUE(s.View()->IsModified()) << "the open project stays";
        // No at the close question discards the changed project.
        TestEnv::Prompts().Answer(mrNo);
        EXPECT_TRUE(s.Close());
    }
    EditorSession s(programDir);
    EXPECT_EQ(s.form->RecentFiles()->Items(), QStringList({b})) << "the stored list";
}

// Recent projects named by each name of the table: the next start lists each
// as its own bytes; with the project whose name is U+FFFD's bytes gone (the
// one a name's lone byte would be taken for), Remove Obsolete takes that one
// alone, and choosing each other opens that project, no other.
TEST(EditorWindow, RecentProjectsOfAnyNameReopenAsThemselves)
{
    const QString programDir = EditorSession::FreshProgramDir();
    // The folder is kept as bytes, so each name is joined to it byte by byte rather than through a
    // QString.
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    const QList<QByteArray> names = TestEnv::HostileNames(".QVP");
    QStringList paths;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each project is told apart by its random seed.
        paths << TestEnv::WriteFile(NativeNames::Decode(dir + '/' + names[i]),
                                    "[Nodes]\r\nCount=0\r\n\r\n[Settings]\r\nVersion=3\r\nRandSeed=" +
                                        QByteArray::number(1000 + i) + "\r\n");
    }
    const auto bytes = [](const QStringList &list) {
        QList<QByteArray> out;
        for (const QString &p : list) out << NativeNames::Encode(p);
        return out;
    };
    {
        EditorSession s(programDir);
        // The maximum is raised to the number of names, so no entry is pushed out of the list.
        s.form->RecentFiles()->SetMaximum(int(names.size()));
        for (const QString &path : paths) s.form->RecentFiles()->AddItem(path);
    }
    EditorSession s(programDir);
    TMRUFileList &recent = *s.form->RecentFiles();
    recent.SetMaximum(int(names.size()));
    // The expected list is reversed because each AddItem put its path first.
    QStringList newest = paths;
    std::reverse(newest.begin(), newest.end());
    // Lists are compared as encoded bytes, so names that might map to the same QString are still
    // told apart.
    EXPECT_EQ(bytes(recent.Items()), bytes(newest));
    const QString lookAlike = NativeNames::Decode(dir + '/' + TestEnv::LookAlike(names[0]));
    ASSERT_TRUE(newest.removeOne(lookAlike));
    // The look-alike file is deleted through its raw bytes, so exactly that file goes.
    ASSERT_EQ(::unlink(NativeNames::Encode(lookAlike).constData()), 0);
    // RemoveObsolete drops entries whose file no longer exists; here that is the look-alike alone.
    recent.RemoveObsolete();
    EXPECT_EQ(bytes(recent.Items()), bytes(newest));
    for (const QString &path : std::as_const(newest)) {
        SCOPED_TRACE(NativeNames::Encode(path).toHex().constData());
        TestEnv::Prompts().Clear();
        // The position is looked up again each time, because opening an entry moves it to the
        // front of the list.
        const qsizetype at = recent.Items().indexOf(path);
        ASSERT_GE(at, 0);
        s.form->findChild<QAction *>(QStringLiteral("MRUItem%1").arg(at + 1))->trigger();
        EditorSession::Settle();
        EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join('|').toStdString();
        ASSERT_NE(s.View(), nullptr);
        EXPECT_EQ(NativeNames::Encode(s.View()->FileName()), NativeNames::Encode(path));
        // Each file carries RandSeed 1000 plus its index in paths, which shows which file was
        // opened.
        EXPECT_EQ(s.View()->Project().Properties().ValueByName(QStringLiteral("RandSeed"))->GetInt(),
                  1000 + paths.indexOf(path));
    }
}

TEST(EditorWindow, AMissingSoundIsPickedAmongAllTypesAndTheNewPathIsSaved)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QString dir = TestEnv::MakeTempDir();
    const QString tune = TestEnv::WriteFile(dir + "/found/tune.mp3", "ID3");
    // One node points to a sound under a folder that does not exist, so opening the project meets
    // a missing file.
    const QString project =
        TestEnv::WriteFile(dir + "/show/Show.QVP", "[Settings]\r\nVersion=3\r\n\r\n[Nodes]\r\nCount=1\r\n\r\n[Nodes0]\r\n"
                                                   "Kind=13\r\nShortCut=1\r\nFilePath=\"" +
                                                       (dir + "/gone/tune.mp3").toUtf8() + "\"\r\n");
    TestEnv::Prompts().Clear();
    // Yes answers the question about the missing sound, and the queued file answers the dialog
    // that picks it.
    TestEnv::Prompts().Answer(mrYes);
    TestEnv::Prompts().AnswerFile(tune);
    s.dm->DocHandler().OpenFile(project);
    EditorSession::Settle();
    ASSERT_NE(s.View(), nullptr);
    ASSERT_EQ(s.View()->Project().GetNodeCount(), 1);
    EXPECT_EQ(s.View()->Project().GetNode(0)->GetMediaFilePath(), tune);
    // The dialog offered the sound (and every other supported kind).
    QString filter;
    // The filter of the last open-file dialog asked for is the one checked.
    for (const PromptRequest &r : TestEnv::Prompts().Requests())
        if (r.Kind == PromptKind::OpenFile) filter = r.Filter;
    for (const char *mask : {"*.mp3", "*.wav", "*.mid", "*.jpg", "*.png"})
        EXPECT_TRUE(filter.contains(QLatin1String(mask))) << mask << " in " << filter.toStdString();
    // The picked path is a change of the project, saved with it.
    EXPECT_TRUE(s.View()->IsModified());
    s.dm->DocHandler().Save();
    EXPECT_FALSE(s.View()->IsModified());
    EXPECT_TRUE(TestEnv::ReadFile(project).contains(tune.toUtf8())) << TestEnv::ReadFile(project).toStdString();
}
