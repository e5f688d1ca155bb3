/*
 * Exercises the editor's commands through an EditorSession, which provides the main form, the
 * action list and the document module over a program folder. Run and Run Folder are checked end to
 * end: a shell script placed where the replayer belongs records its arguments and copies the show,
 * and PlayedShow then checks where that show was put and that its folder was removed.
 * TestEnv::Prompts answers dialogs from a queue and records every text asked, so each test queues
 * its answers before it triggers a command. Tests that add slides mark the project unmodified
 * before the session closes.
 */
#include "EditorSession.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/System/ExtraObjects/OutputSingleFile_QV.h"
#include "kits/controls/quorixProgressDialog.h"
#include "platform/base/Folders.h"
#include "platform/ui/Screen.h"
#include "tests/support/RequireTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>

#include <functional>

namespace {

// A program folder whose replayer records its arguments and keeps a copy of
// the show it was given.
QString ProgramDirWithFakeReplayer()
{
    const QString dir = EditorSession::FreshProgramDir();
    // The script writes each argument on a line of its own into args.txt beside itself, and copies
    // its first argument, the show file, to show.QVP so the show outlives the run folder.
    const QString start = TestEnv::WriteFile(dir + "/Elements/Start",
                                             "#!/bin/sh\n"
                                             "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"
                                             "cp \"$1\" \"$(dirname \"$0\")/show.QVP\"\n");
    // The owner's execute bit is added so the editor can start the script as a program.
    QFile::setPermissions(start, QFile::permissions(start) | QFile::ExeOwner);
    return dir;
}

// A picture the run can read: runs name the pictures they could not.
QString Picture(const QString &path, const char *format)
{
    // A 4 by 3 picture saved in the given format. The expectation fails the test when the format
    // cannot be written, because a run reports the pictures it could not read instead of playing
    // them.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

// The show the fake replayer was given: a run folder of its own inside the
// private temp folder, not used by an earlier run, and gone once the show
// ended. Empty when the arguments were not the show and the switch.
QString PlayedShow(const QString &dir, QStringList &earlier)
{
    // printf ends every argument with a newline, so two arguments split into three parts and the
    // last part is empty. A size of 3 therefore means exactly two arguments: the show path first,
    // then the switch.
    const QStringList args = QString::fromUtf8(TestEnv::ReadFile(dir + "/Elements/args.txt")).split(u'\n');
    if (args.size() != 3 || args[1] != "55061ScKyibgi" || !args[0].endsWith("/AUTOSHOW.QVP")) return {};
    // The show's folder is the parent of AUTOSHOW.QVP, and that folder's own parent must be the
    // private temp folder.
    const QFileInfo folder(QFileInfo(args[0]).path());
    EXPECT_EQ(folder.path(), Folders::TempDir());
    EXPECT_TRUE(folder.fileName().startsWith(TActionsDM::RunFolderName + '-')) << folder.fileName().toStdString();
    EXPECT_FALSE(earlier.contains(folder.filePath())) << "a run folder used twice";
    // This is checked after trigger() has returned, so the run must have removed its folder by the
    // time the command finishes.
    EXPECT_FALSE(folder.exists()) << "the run folder stayed after the show";
    earlier << folder.filePath();
    return args[0];
}

void AddSlides(TPrjDataSaved &project, int n)
{
    // Each pass creates a kind 13 node under the project's properties and hands it to the project,
    // so n slides are appended.
    for (int i = 0; i < n; ++i) project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
}

}

TEST(Commands, EachCommandExistsInItsMenuWithItsKey)
{
    EditorSession s(EditorSession::FreshProgramDir());
    TActionsDM &a = *s.actions;
    const struct {
        const char *name, *caption, *key;
    } table[] = {{"PrjNewAction", "&Create New Project", ""},
                 {"PrjSaveAction", "&Save", "Ctrl+S"},
                 {"ViewBrowserSlideShowAction", "Run Folder as a Slide Show ", "Ctrl+V"},
                 {"RunPrjAction", "&Run", "Ctrl+R"},
                 {"OutputPrjAction", "&Output...", "Ctrl+O"},
                 {"DelSlideAction", "Delete Slide", "Del"},
                 {"AddThumbnailsAction", "&Add Selected Thumbnails", "Ins"},
                 {"ViewFolderTreeAction", "Folder Tree", "Shift+F1"},
                 {"RefreshAction", "&Refresh", "F5"}};
    // Each command is looked up by object name. A missing one stops the test, because the checks
    // that follow would dereference null.
    for (const auto &t : table) {
        QAction *action = a.Action(t.name);
        ASSERT_NE(action, nullptr) << t.name;
        EXPECT_EQ(action->text(), t.caption);
        EXPECT_EQ(action->shortcut(), QKeySequence(t.key)) << t.name;
    }
    // Order matters: the File menu list must hold exactly these seven actions, in this sequence.
    EXPECT_EQ(a.ListNames("FileActionList"),
              QStringList({"PrjNewAction", "PrjNewWizAction", "PrjOpenAction", "PrjSaveAction", "PrjSaveAsAction",
                           "PrjCloseAction", "ExitAction"}));
    // The template and style commands exist but stay hidden. The folder tree starts shown, and
    // sub-folders start excluded.
    EXPECT_FALSE(a.Action("InsertTemplateAction")->isVisible());
    EXPECT_FALSE(a.Action("EditStylesAction")->isVisible());
    EXPECT_TRUE(a.Action("ViewFolderTreeAction")->isChecked());
    EXPECT_FALSE(a.Action("IncludeSubFoldersAction")->isChecked());
    // Output waits for its dialog: disabled, with its hint.
    s.dm->DocHandler().New();
    // UpdateUI runs after New so that the enabled states checked below are those of an open
    // project.
    s.form->UpdateUI();
    EXPECT_TRUE(a.Action("RunPrjAction")->isEnabled());
    EXPECT_FALSE(a.Action("OutputPrjAction")->isEnabled());
    EXPECT_EQ(a.Action("OutputPrjAction")->statusTip(), "Output stand-alone slide show / files");
    EXPECT_EQ(a.Action("UndoAction")->text(), "&Undo ");
}

TEST(Commands, ANewProjectIsInTodaysFormatBeforeItsFirstSave)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.dm->GetPrjView()->Project();
    // New itself sets version 3, before any save has written the file.
    EXPECT_EQ(project.GetVersion(), 3);
    // What the version decides: a plain text stays plain.
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
    std::unique_ptr<TQVObject> object = TQVObject::CreateMediaObjectType(otText, node.get());
    auto *text = dynamic_cast<TQVTextObject *>(object.get());
    ASSERT_NE(text, nullptr);
    // Under version 3, applying FontTypo 0 to the font must leave the bold flag clear.
    text->Props().ValueByName(QStringLiteral("FontTypo"))->SetInt(0);
    text->ApplyFontProperties();
    EXPECT_FALSE(text->GetFont().Style() & fsBold);
}

TEST(Commands, SharedKeysReachTheFirstCommandInMenuOrder)
{
    EditorSession s(EditorSession::FreshProgramDir());
    // MenuOrder lists the menu bar's actions in menu order. KeyTarget returns the first action in
    // that list whose shortcut matches, or null when none does.
    const QList<QAction *> order = TActionsDM::MenuOrder(s.form->menuBar());
    const struct {
        const char *key, *target;
    } keys[] = {{"Ctrl+C", "CopyAction"},          {"Ctrl+P", "PasteAction"},
                {"Ctrl+V", "ViewThumbnailAction"}, {"Ctrl+S", "PrjSaveAction"},
                {"Ctrl+E", "EditThumbnailPropertiesAction"}, {"Ctrl+R", "RunPrjAction"}};
    // Ctrl+V also belongs to ViewBrowserSlideShowAction in the first test. Here it resolves to
    // ViewThumbnailAction, which comes earlier in menu order.
    for (const auto &k : keys) {
        QAction *target = TActionsDM::KeyTarget(order, QKeySequence(k.key));
        ASSERT_NE(target, nullptr) << k.key;
        EXPECT_EQ(target->objectName(), k.target) << k.key;
    }
    EXPECT_EQ(TActionsDM::KeyTarget(order, QKeySequence("Ctrl+F12")), nullptr);

    // The docked preview brings its Switches and Zoom submenus into the Thumbnail
    // menu: Ctrl+R then reaches Zoom Rectangle before Run, while Ctrl+S and
    // Ctrl+E still reach the earlier Save and Settings.
    QMenu *thumbnail = s.form->Menu("SelectedThumbnailsMenuItem");
    QMenu *switches = thumbnail->addMenu("Switches");
    switches->addAction("&Enlarge to Fit")->setShortcut(QKeySequence("Ctrl+E"));
    switches->addAction("&Shrink to Fit")->setShortcut(QKeySequence("Ctrl+S"));
    QAction *zoomRect = thumbnail->addMenu("&Zoom")->addAction("Zoom &Rectangle");
    zoomRect->setShortcut(QKeySequence("Ctrl+R"));
    // The order is taken again after the menus change, because the earlier list does not hold the
    // new actions.
    const QList<QAction *> docked = TActionsDM::MenuOrder(s.form->menuBar());
    EXPECT_EQ(TActionsDM::KeyTarget(docked, QKeySequence("Ctrl+R")), zoomRect);
    EXPECT_EQ(TActionsDM::KeyTarget(docked, QKeySequence("Ctrl+S"))->objectName(), "PrjSaveAction");
    EXPECT_EQ(TActionsDM::KeyTarget(docked, QKeySequence("Ctrl+E"))->objectName(), "EditThumbnailPropertiesAction");
    // Both added submenus are deleted so the menu bar is as it was for the key presses below. The
    // Zoom menu is zoomRect's parent, and deleting it deletes the action it owns.
    delete switches;
    delete zoomRect->parent();

    // A disabled first command swallows the key: the later one does not run.
    QSignalSpy contents(s.actions->Action("EditThumbnailContentsAction"), &QAction::triggered);
    // No project is open yet, so the first command for Ctrl+C is disabled. The spy shows that the
    // later Edit Thumbnail Contents command was not triggered either.
    QTest::keyClick(s.form->FileListBox(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(contents.count(), 0);
    // An enabled one runs.
    s.dm->DocHandler().New();
    s.form->UpdateUI();
    // Shift+F3 reaches the project window toggle, which ends unchecked.
    QTest::keyClick(s.form->FileListBox(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_FALSE(s.actions->Action("ViewProjectWindowAction")->isChecked());
}

TEST(Commands, RunPlaysACopyOfTheSelectedRunOrTheWholeProject)
{
    const QString dir = ProgramDirWithFakeReplayer();
    EditorSession s(dir);
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    AddSlides(project, 3);
    const struct {
        QList<int> selected;
        int slides;
    } cases[] = {{{0, 1}, 2}, {{1, 2}, 2}, {{0, 2}, 3}, {{1}, 3}, {{}, 3}, {{0, 1, 2}, 3}};
    QStringList folders;
    for (const auto &c : cases) {
        // Removing the previous record keeps a stale args.txt from passing the check.
        QFile::remove(dir + "/Elements/args.txt");
        s.View()->SetSelectedIndexes(c.selected);
        s.form->UpdateUI();
        s.actions->Action("RunPrjAction")->trigger();
        // The folder list carries over between cases, so every run must use a folder not used
        // before.
        EXPECT_NE(PlayedShow(dir, folders), "") << TestEnv::ReadFile(dir + "/Elements/args.txt").toStdString();
        TPrjDataSaved played;
        // The copy the script kept is read back to count the slides that were actually played.
        played.LoadFromIniFile(dir + "/Elements/show.QVP", true);
        EXPECT_EQ(played.GetNodeCount(), c.slides) << c.selected.size();
    }
    // The user's project is untouched.
    EXPECT_EQ(project.GetNodeCount(), 3);
    // The run must not have given the project a file name, so nothing was saved.
    EXPECT_TRUE(project.FileName().isEmpty());
    project.SetModified(false);
}

namespace {
// Watches for the progress window: what it showed, and (when asked) its
// Cancel button pressed at once.
class ProgressWatch : public QObject {
public:
    // Installed on the application, the filter sees the events of every object, including a
    // progress dialog created while a command runs. The destructor removes it.
    explicit ProgressWatch(bool cancel) : m_cancel(cancel) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the Show event of a TProgressDialog is recorded, as its title, main job label and
        // close button caption joined by "|".
        auto *dialog = qobject_cast<TProgressDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            Shown << dialog->windowTitle() + "|" + dialog->MainJobLabel->text() + "|" + dialog->CloseButton->text();
            Modal = dialog->windowModality() == Qt::ApplicationModal;
            // With cancel set, the close button is clicked while the dialog is being shown.
            if (m_cancel) dialog->CloseButton->click();
        }
        // Returning false lets every event go on to its target.
        return false;
    }
    QStringList Shown;
    bool Modal = false;

private:
    bool m_cancel;
};
}

TEST(Commands, RunAndRunFolderShowTheirProgressAndCancelStopsThem)
{
    const QString dir = ProgramDirWithFakeReplayer();
    EditorSession s(dir);
    s.dm->DocHandler().New();
    AddSlides(s.View()->Project(), 3);
    s.form->UpdateUI();
    s.form->FileListBox()->addItem(Picture(TestEnv::MakeTempDir() + "/one.bmp", "BMP"));
    const struct {
        const char *action, *label;
    } commands[] = {{"RunPrjAction", "Preparing \"Run\""},
                    {"ViewBrowserSlideShowAction", "Preparing \"Run Folder as a Slide Show\""}};
    for (const auto &c : commands) {
        // Each command runs twice: once left alone, and once cancelled as soon as its progress
        // window appears.
        for (bool cancel : {false, true}) {
            QFile::remove(dir + "/Elements/args.txt");
            // Clearing first drops any answer the previous pass left unused, so the queue holds
            // only this pass's answer.
            TestEnv::Prompts().Clear();
            TestEnv::Prompts().Answer(mrOk); // Run Folder's notice
            ProgressWatch watch(cancel);
            s.actions->Action(c.action)->trigger();
            // Exactly one progress window appears per trigger, with the command's name in its
            // label and Cancel on its button.
            EXPECT_EQ(watch.Shown, QStringList({QString("Progress...|") + c.label + "|&Cancel"})) << c.action;
            EXPECT_TRUE(watch.Modal) << c.action;
            // The replayer is started only when the run was not cancelled.
            EXPECT_EQ(QFile::exists(dir + "/Elements/args.txt"), !cancel) << c.action << " " << cancel;
            // After either outcome no modal window remains, and the main form is enabled again.
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is gone";
            EXPECT_TRUE(s.form->isEnabled());
        }
    }
    s.View()->Project().SetModified(false);
}

TEST(Commands, RunOnAnEmptyProjectStartsNothing)
{
    const QString dir = ProgramDirWithFakeReplayer();
    EditorSession s(dir);
    s.dm->DocHandler().New();
    s.form->UpdateUI();
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("RunPrjAction")->trigger();
    // The empty-project message is the only prompt, and the single queued OK dismisses it.
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"There are no slides in the project."}));
    EXPECT_FALSE(QFile::exists(dir + "/Elements/args.txt"));
}

TEST(Commands, AMissingReplayerIsReported)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    AddSlides(s.View()->Project(), 1);
    s.form->UpdateUI();
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("RunPrjAction")->trigger();
    // The fresh program folder has no Elements/Start, so starting the replayer fails and this
    // message is shown.
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Failed to run external program."}));
    s.View()->Project().SetModified(false);
}

TEST(Commands, ClearingTheThumbnailCacheDeletesOnlyThumbnails)
{
    const QString dir = EditorSession::FreshProgramDir();
    EditorSession s(dir);
    // Both spellings of the thumbnail extension are removed, so the match ignores case. A file of
    // another type in the same folder stays.
    const QString a = TestEnv::WriteFile(dir + "/Thumbnails/a.QVT", "x");
    const QString b = TestEnv::WriteFile(dir + "/Thumbnails/b.qvt", "x");
    const QString keep = TestEnv::WriteFile(dir + "/Thumbnails/keep.jpg", "x");
    s.actions->Action("ClearImageCacheAction")->trigger();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(keep));
}

TEST(Commands, ViewTogglesShowAndHideTheirPanels)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const struct {
        const char *action, *widget;
    } toggles[] = {{"ViewToolbarAction", "ToolBar1"}, {"ViewStatusbarAction", "StatusBar"},
                   {"ViewPathPanelAction", "FileListScrollBox"}, {"ViewFolderTreeAction", "FolderTree"},
                   {"ViewExplorerFolderAction", "ShellList"}, {"ViewBrowserAction", "BrowserPanel"}};
    for (const auto &t : toggles) {
        QAction *a = s.actions->Action(t.action);
        auto *w = s.form->findChild<QWidget *>(t.widget);
        ASSERT_NE(w, nullptr) << t.widget;
        // The panel's state is read first, so each toggle is checked from whatever state it starts
        // in. One trigger flips both the check mark and the visibility; a second restores the
        // visibility.
        const bool before = w->isVisible();
        a->trigger();
        EXPECT_EQ(a->isChecked(), !before) << t.action;
        EXPECT_EQ(w->isVisible(), !before) << t.action;
        a->trigger();
        EXPECT_EQ(w->isVisible(), before) << t.action;
    }
}

namespace {
// A program that holds the lock of folder as a live run does, until its
// input ends or it is killed; true once it holds it.
bool HoldLock(QProcess &holder, const QString &folder)
{
    // The script takes an exclusive, non-blocking flock on the folder's descriptor, prints
    // "locked" and then waits on standard input, so the lock lasts until the process ends. If the
    // lock is already held, flock raises an error and no line is printed.
    holder.start("python3", {"-c",
                             "import fcntl, os, sys\n"
                             "fd = os.open(sys.argv[1], os.O_RDONLY)\n"
                             "fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                             "print('locked', flush=True)\n"
                             "sys.stdin.read()\n",
                             folder});
    // The line may come in more than one piece.
    while (!holder.canReadLine())
        if (!holder.waitForReadyRead(TestEnv::kHangMs)) return false;
    // A wait that times out without data already gave false above. Here, any line other than the
    // exact one, such as a Python error, also gives false.
    return holder.readLine() == "locked\n";
}
}

TEST(Commands, ARunRemovesTheFoldersRunsThatEndedLeftAndLeavesThoseOfLiveRuns)
{
    // Requires python3, which HoldLock runs.
    PV_NEED_TOOLS("python3");
    const QString dir = ProgramDirWithFakeReplayer();
    EditorSession s(dir);
    s.dm->DocHandler().New();
    AddSlides(s.View()->Project(), 1);
    // A folder outside the temp folder, reached only through links. Its file must survive the
    // sweep.
    const QString outside = TestEnv::MakeTempDir();
    TestEnv::WriteFile(outside + "/kept", "x");
    // Both kinds of run folder: Run's, and single-file publishing's.
    const struct {
        QString name;
        std::function<void()> run;
    } runs[] = {
        {TActionsDM::RunFolderName, [&s] { s.actions->Action("RunPrjAction")->trigger(); }},
        {OutputSingleFile::WorkFolderName, [] { const OutputSingleFile::TWorkFolder work; }},
    };
    // Each kind of run sweeps folders named with its own prefix, so every case builds its
    // leftovers under that prefix.
    for (const auto &r : runs) {
        const QString base = Folders::TempDir() + '/' + r.name + '-';
        // Left by runs that ended: one killed while it held its lock, one of
        // a program that never locked; files, a folder inside, links out.
        const QStringList dead{Folders::MakeUniqueFolder(base), Folders::MakeUniqueFolder(base)};
        QProcess killed;
        ASSERT_TRUE(HoldLock(killed, dead[0]));
        // Killing the holder closes its descriptor, and the kernel drops a flock when its last
        // descriptor closes, so this folder looks like that of a run that ended.
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(TestEnv::kHangMs));
        TestEnv::WriteFile(dead[0] + "/Slide001.BMP", "x");
        QDir().mkpath(dead[0] + "/sub/deeper");
        QFile::link(outside, dead[0] + "/sub/link");
        // A link named AUTOSHOW.QVP pointing outside the folder. Removing the folder must remove
        // the link, not the file behind it.
        QFile::link(outside + "/kept", dead[1] + "/AUTOSHOW.QVP");
        // A run that lives on in another program, and what is no run's folder.
        const QString live = Folders::MakeUniqueFolder(base);
        TestEnv::WriteFile(live + "/Slide001.BMP", "live");
        QProcess holder;
        ASSERT_TRUE(HoldLock(holder, live));
        // A plain file and a link that share the prefix are not run folders, so they must be left
        // in place.
        TestEnv::WriteFile(base + "file", "x");
        QFile::link(outside, base + "link");

        // Constructing and dropping a TWorkFolder is expected to sweep, just as a Run does.
        r.run();
        for (const QString &d : dead) EXPECT_FALSE(QFileInfo::exists(d)) << d.toStdString();
        EXPECT_EQ(TestEnv::ReadFile(live + "/Slide001.BMP"), "live") << r.name.toStdString();
        EXPECT_TRUE(QFileInfo(base + "file").isFile()) << r.name.toStdString();
        EXPECT_TRUE(QFileInfo(base + "link").isSymLink()) << r.name.toStdString();
        EXPECT_EQ(TestEnv::ReadFile(outside + "/kept"), "x");
        // The live holder is stopped, and its folder and the decoys are removed, so the next case
        // starts clean.
        holder.kill();
        holder.waitForFinished(TestEnv::kHangMs);
        QDir(live).removeRecursively();
        QFile::remove(base + "file");
        QFile::remove(base + "link");
    }
    s.View()->Project().SetModified(false);
}

TEST(Commands, RunFolderPlaysTheFoundFilesAtScreenSize)
{
    const QString dir = ProgramDirWithFakeReplayer();
    EditorSession s(dir);
    QListWidget *files = s.form->FileListBox();
    // With the file list empty, the command shows one message and starts nothing.
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("ViewBrowserSlideShowAction")->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"There are no slides to view."}));
    EXPECT_FALSE(QFile::exists(dir + "/Elements/args.txt"));

    const QString pictures = TestEnv::MakeTempDir();
    files->addItem(Picture(pictures + "/one.jpg", "JPEG"));
    files->addItem(Picture(pictures + "/two.bmp", "BMP"));
    // Prompts are cleared so that only this run's notice is counted; the queued OK dismisses it.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("ViewBrowserSlideShowAction")->trigger();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].startsWith(
        "Using the \"Run Folder as a Slide Show\" option will automatically show the files"));
    QStringList folders;
    EXPECT_NE(PlayedShow(dir, folders), "") << TestEnv::ReadFile(dir + "/Elements/args.txt").toStdString();
    TPrjDataSaved played;
    played.LoadFromIniFile(dir + "/Elements/show.QVP", true);
    ASSERT_EQ(played.GetNodeCount(), 2);
    // The first played slide carries the shortcut flag.
    EXPECT_TRUE(played.GetNode(0)->GetShortCut());
    // The replayer plays complex slides: each picture became one.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(played.GetNode(i)->GetKind(), 10) << i;
    EXPECT_EQ(played.GetFrameWidth(), Screen::Width());
    EXPECT_EQ(played.GetFrameHeight(), Screen::Height());
}

TEST(Commands, TheStripsCurrentSlideIsTheFocusedTileWhileTheStripHasFocus)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    // A kind 6 node holding a .Gif path with its shortcut set, followed by nodes of kinds 4 and
    // 13.
    std::unique_ptr<TQVNodeData> image = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
    image->SetMediaFilePath("/pics/a.Gif");
    image->SetShortCut(true);
    project.AddNode(std::move(image));
    project.AddNode(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
    project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));

    s.View()->SetCurrentIndex(0);
    // Setting the current index alone is not enough while the list view lacks focus.
    EXPECT_FALSE(s.actions->GatherState().FocusedTile) << "the strip has no focus";
    s.View()->ListView()->setFocus();
    // Settle lets the focus change be processed before the state is gathered.
    s.Settle();
    s.View()->SetSelectedIndexes({0, 1});
    TUiState st = s.actions->GatherState();
    EXPECT_TRUE(st.FocusedTile && st.StripFocused && st.StripHasCurrent);
    EXPECT_EQ(st.NodeKind, 6);
    EXPECT_TRUE(st.NodeExactlyImage && st.NodeShortCut);
    EXPECT_FALSE(st.NodeIsFrame);
    // The extension keeps the letter case it had in the path.
    EXPECT_EQ(st.NodeMediaExtension, ".Gif");
    EXPECT_TRUE(st.StripSelectionTransformable);

    s.View()->SetSelectedIndexes({0, 2}); // a sound cannot become a complex slide
    EXPECT_FALSE(s.actions->GatherState().StripSelectionTransformable);
    s.View()->SetCurrentIndex(1);
    st = s.actions->GatherState();
    // The kind 4 node reports as exactly a menu and as a frame, but not as exactly a frame.
    EXPECT_TRUE(st.NodeExactlyMenu && st.NodeIsMenu && st.NodeIsFrame);
    EXPECT_FALSE(st.NodeExactlyFrame);
    s.View()->SetCurrentIndex(3);
    // Index 3 is one past the three nodes, so the strip has no current slide.
    EXPECT_FALSE(s.actions->GatherState().StripHasCurrent) << "past the last slide";
    project.SetModified(false);
}

TEST(Commands, SaveAsOverAnExistingProjectAsksOnce)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    AddSlides(s.View()->Project(), 1);
    // The file on disk holds a project with no nodes, so a node count of 1 after saving shows the
    // file was replaced.
    const QString existing = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/old.QVP", "[Nodes]\r\nCount=0\r\n");
    // The file dialog returns the existing path, and the queued OK answers the replace question.
    TestEnv::Prompts().AnswerFile(existing);
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("PrjSaveAsAction")->trigger();
    const auto &asked = TestEnv::Prompts().Requests();
    ASSERT_EQ(asked.size(), 2u);
    // The file dialog is opened with its own overwrite check turned off, so the editor's question
    // is the only one asked.
    EXPECT_FALSE(asked[0].ConfirmOverwrite) << "the file dialog would ask a second time";
    EXPECT_EQ(asked[1].Text, "The file \"" + existing + "\" already exists. Do you want to replace it?");
    TPrjDataSaved saved;
    saved.LoadFromIniFile(existing, true);
    EXPECT_EQ(saved.GetNodeCount(), 1);
}
