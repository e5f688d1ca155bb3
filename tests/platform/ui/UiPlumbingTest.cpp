#include "platform/ui/Cursors.h"
#include "platform/ui/Idle.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Prompts.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QTimer>

namespace {
class Receiver : public QWidget, public IMessageHandler {
public:
    bool HandleMessage(TMessage &m) override
    {
        if (m.Msg != WM_USER + 9) return false;
        got.push_back({m.WParam, m.LParam});
        m.Result = 42;
        return true;
    }
    std::vector<std::pair<intptr_t, intptr_t>> got;
};
}

TEST(Messages, SendIsSynchronousAndPostIsQueued)
{
    Receiver r;
    EXPECT_EQ(Messages::SendMessage(&r, WM_USER + 9, 1, 2), 42);
    ASSERT_EQ(r.got.size(), 1u);
    EXPECT_EQ(r.got[0], std::make_pair(intptr_t(1), intptr_t(2)));
    EXPECT_EQ(Messages::SendMessage(&r, WM_USER + 3), 0); // not handled
    EXPECT_EQ(Messages::SendMessage(nullptr, WM_USER + 9), 0);

    EXPECT_TRUE(Messages::PostMessage(&r, WM_USER + 9, 5, 6));
    EXPECT_EQ(r.got.size(), 1u); // nothing until the loop runs
    QCoreApplication::processEvents();
    ASSERT_EQ(r.got.size(), 2u);
    EXPECT_EQ(r.got[1], std::make_pair(intptr_t(5), intptr_t(6)));
    EXPECT_FALSE(Messages::PostMessage(nullptr, WM_USER + 9));
}

TEST(Idle, HandlersRunUntilDoneAndWaitForTransitions)
{
    // Positive expectations wait for the event loop (however loaded the
    // machine); the short fixed waits only check that nothing more happens.
    int calls = 0;
    const int id = Idle::Add([&] { return ++calls < 3; }); // asks twice to be called again
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 3; }, TestEnv::kHangMs));
    TestEnv::LetPass(20);
    EXPECT_EQ(calls, 3); // done: the handler rests
    Idle::Wake();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 4; }, TestEnv::kHangMs)); // woken once more, done again

    {
        Transition::RunningGuard running;
        Idle::Wake();
        TestEnv::LetPass(20);
        EXPECT_EQ(calls, 4); // nothing idle while a transition runs
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 5; }, TestEnv::kHangMs)); // the end of the transition wakes the handlers
    Idle::Remove(id);
    Idle::Wake();
    TestEnv::LetPass(20);
    EXPECT_EQ(calls, 5);
}

TEST(Prompts, ScriptedDoubleRecordsTextsAndAnswersFromItsQueue)
{
    auto &p = TestEnv::Prompts();
    p.Answer(mrNo);
    p.AnswerFile("/tmp/x.jpg");
    EXPECT_EQ(Prompts::MessageDlg("Continue?", mtConfirmation, mbYesNo, mbNo), mrNo);
    QString f = "preset.jpg";
    EXPECT_TRUE(Prompts::OpenFile(f, "Pictures (*.jpg)", "/tmp"));
    EXPECT_EQ(f, QString("/tmp/x.jpg"));
    ASSERT_EQ(p.Requests().size(), 2u);
    EXPECT_EQ(p.Requests()[0].Text, QString("Continue?"));
    EXPECT_EQ(p.Requests()[0].Buttons, mbYesNo);
    EXPECT_EQ(p.Requests()[0].Caption, Prompts::ApplicationTitle());
    EXPECT_EQ(p.Requests()[1].FileName, QString("preset.jpg"));

    // An unscripted prompt is reported and answered Cancel.
    TScriptedPromptService local;
    QStringList unscripted;
    local.OnUnscripted = [&](const PromptRequest &r) { unscripted << r.Text; };
    Prompts::SetInstance(&local);
    const int result = Prompts::MessageDlg("Nobody expects this", mtError, Btn(mbOK));
    Prompts::SetInstance(&TestEnv::Prompts());
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(unscripted, QStringList{"Nobody expects this"});
}

TEST(Prompts, TheQtBoxAnswersWithTheClickedButtonsResult)
{
    // Each button alone in a real box, clicked as the user would.
    const struct {
        TMsgDlgBtn button;
        int result;
        const char *caption;
    } cases[] = {{mbAll, mrAll, "All"},          {mbYesToAll, mrYesToAll, "Yes to All"},
                 {mbNoToAll, mrNoToAll, "No to All"}, {mbYes, mrYes, "Yes"}, {mbIgnore, mrIgnore, "Ignore"}};
    for (const auto &c : cases) {
        QString shown;
        QTimer clicker;
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box->buttons().size() != 1) return;
            clicker.stop();
            shown = box->buttons().first()->text().remove(u'&');
            box->buttons().first()->click();
        });
        clicker.start(10);
        PromptRequest r;
        r.Text = "Replace the files?";
        r.Buttons = Btn(c.button);
        r.DefaultButton = c.button;
        TQtPromptService qt;
        EXPECT_EQ(qt.Ask(r).Result, c.result) << c.caption;
        EXPECT_EQ(shown, QString(c.caption));
    }
}

TEST(Prompts, TheQtSaveDialogTellsTheChosenFilterAndLeavesTheOverwriteQuestionToTheCaller)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString existing = TestEnv::WriteFile(dir + "/old.png", "keep");
    QStringList boxes;
    bool chosen = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            if (QAbstractButton *no = box->button(QMessageBox::No)) no->click();
            else box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            // Chosen once; a dialog still open after that is cancelled.
            if (chosen) {
                dialog->reject();
                return;
            }
            chosen = true;
            dialog->selectNameFilter("PNG (*.png)");
            dialog->selectFile(existing);
            // Accepted after this tick, so that a box it opens meets the next one.
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
        }
    });
    user.start(10);
    PromptRequest r;
    r.Kind = PromptKind::SaveFile;
    r.Filter = "JPEG (*.jpeg *.jpg);;PNG (*.png);;Bitmap (*.bmp)";
    r.InitialDir = dir;
    r.ConfirmOverwrite = false;
    TQtPromptService qt;
    const PromptAnswer a = qt.Ask(r);
    EXPECT_EQ(a.Result, mrOk);
    EXPECT_EQ(a.Files, QStringList{existing});
    EXPECT_EQ(a.FilterIndex, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// The framework's file dialog deletes a chosen folder tree for good on the
// Delete key or from its context menu, after one question. The programs'
// open, save and folder dialogs choose files: there, the user's Delete and
// Yes delete nothing.
TEST(Prompts, TheQtFileDialogsDeleteNothing)
{
    for (const PromptKind kind : {PromptKind::OpenFile, PromptKind::SaveFile, PromptKind::Folder}) {
        SCOPED_TRACE(int(kind));
        const QString dir = TestEnv::MakeTempDir();
        TestEnv::WriteFile(dir + "/album/photo.jpg", "a photo");
        TestEnv::WriteFile(dir + "/album/inner/more.jpg", "another photo");
        QStringList boxes;
        int step = 0;
        int ticks = 0;
        QString failure;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // The user says Yes to whatever the dialog asks.
                boxes << box->text();
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) yes->click();
                else box->accept();
                return;
            }
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog) return;
            if (++ticks > TestEnv::kHangMs / 10) {
                failure = "the folder was never listed";
                dialog->reject();
                return;
            }
            if (step == 2) {
                dialog->reject();
                return;
            }
            // The view the dialog shows (its list or its details).
            QAbstractItemView *list = nullptr;
            for (const char *name : {"listView", "treeView"})
                if (auto *view = dialog->findChild<QAbstractItemView *>(name); view && view->isVisible()) list = view;
            if (!list || !list->model()) return;
            QModelIndex album;
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex at = list->model()->index(row, 0, list->rootIndex());
                if (at.data().toString() == "album") album = at;
            }
            if (!album.isValid()) {
                // Gone after the first step: nothing more to delete.
                if (step > 0) dialog->reject();
                return;
            }
            list->setCurrentIndex(album);
            list->selectionModel()->select(album, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QApplication::setActiveWindow(dialog);
            list->setFocus();
            if (QApplication::focusWidget() != list) return;
            // One step a tick, each after this tick, so that a box a step
            // opens meets the next one (a timer never runs inside itself).
            if (step == 0) {
                ++step;
                QTimer::singleShot(0, list, [list] { QTest::keyClick(list, Qt::Key_Delete); });
            } else {
                ++step;
                // The delete of its context menu, as a click on it would.
                if (auto *remove = dialog->findChild<QAction *>("qt_delete_action")) {
                    EXPECT_FALSE(remove->isVisible()) << "the context menu offers to delete";
                    QTimer::singleShot(0, remove, &QAction::trigger);
                }
            }
        });
        user.start(10);
        PromptRequest r;
        r.Kind = kind;
        r.InitialDir = dir;
        TQtPromptService qt;
        EXPECT_EQ(qt.Ask(r).Result, mrCancel);
        user.stop();
        EXPECT_EQ(failure.toStdString(), "");
        EXPECT_GE(step, 1);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
        EXPECT_EQ(TestEnv::ReadFile(dir + "/album/photo.jpg"), "a photo");
        EXPECT_EQ(TestEnv::ReadFile(dir + "/album/inner/more.jpg"), "another photo");
    }
}

// A dialog that chooses a file changes none: every open, save and folder
// dialog's list of files takes no drop, no new name and no new folder, and
// none of its views starts or takes a drag. A drop of one folder onto
// another, given to the dialog's own files as a drag would give it, moves
// nothing. (The real drag: tests/platform/ui/xvfb.)
TEST(Prompts, TheQtFileDialogsChangeNoFile)
{
    for (const PromptKind kind : {PromptKind::OpenFile, PromptKind::OpenFiles, PromptKind::SaveFile, PromptKind::Folder}) {
        SCOPED_TRACE(int(kind));
        const QString dir = TestEnv::MakeTempDir();
        TestEnv::WriteFile(dir + "/Holiday photos/beach.jpg", "a photo");
        TestEnv::WriteFile(dir + "/Zz other/notes.txt", "notes");
        const QStringList before = TestEnv::Entries(dir);
        int ticks = 0;
        bool looked = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto *files = dialog->findChild<QFileSystemModel *>();
            const QModelIndex from = files ? files->index(dir + "/Holiday photos") : QModelIndex();
            const QModelIndex onto = files ? files->index(dir + "/Zz other") : QModelIndex();
            if ((!from.isValid() || !onto.isValid()) && ++ticks < TestEnv::kHangMs / 10) return;
            looked = true;
            user.stop();
            ASSERT_NE(files, nullptr);
            ASSERT_TRUE(from.isValid() && onto.isValid()) << "the folder was never listed";
            EXPECT_TRUE(files->isReadOnly());
            for (const QModelIndex &at : {from, onto}) {
                EXPECT_FALSE(files->flags(at) & Qt::ItemIsDropEnabled);
                EXPECT_FALSE(files->flags(at) & Qt::ItemIsEditable);
            }
            const QList<QAbstractItemView *> views = dialog->findChildren<QAbstractItemView *>();
            EXPECT_FALSE(views.isEmpty());
            for (QAbstractItemView *view : views) {
                SCOPED_TRACE(view->objectName().toStdString());
                EXPECT_FALSE(view->dragEnabled());
                EXPECT_EQ(view->dragDropMode(), QAbstractItemView::NoDragDrop);
                EXPECT_FALSE(view->acceptDrops());
                EXPECT_FALSE(view->viewport()->acceptDrops());
            }
            for (const char *action : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"}) {
                if (auto *a = dialog->findChild<QAction *>(action)) {
                    EXPECT_FALSE(a->isEnabled() && a->isVisible()) << action;
                }
            }
            if (auto *button = dialog->findChild<QAbstractButton *>("newFolderButton")) {
                EXPECT_FALSE(button->isEnabled() && button->isVisible());
            }
            // The drop a drag of the first folder onto the second would end
            // with.
            QMimeData dragged;
            dragged.setUrls({QUrl::fromLocalFile(dir + "/Holiday photos")});
            EXPECT_FALSE(files->dropMimeData(&dragged, Qt::MoveAction, -1, -1, onto));
            dialog->reject();
        });
        user.start(10);
        PromptRequest r;
        r.Kind = kind;
        r.InitialDir = dir;
        TQtPromptService qt;
        EXPECT_EQ(qt.Ask(r).Result, mrCancel);
        user.stop();
        EXPECT_TRUE(looked);
        EXPECT_EQ(TestEnv::Entries(dir), before);
        EXPECT_EQ(TestEnv::ReadFile(dir + "/Holiday photos/beach.jpg"), "a photo");
        EXPECT_EQ(TestEnv::Entries(dir + "/Zz other"), QStringList{"notes.txt"});
    }
}

TEST(Screen, TrueColourUnlessEmulated)
{
    EXPECT_EQ(Screen::PixelsPerInch(), 96);
    EXPECT_GT(Screen::Width(), 0);
    Screen::SetOverride({800, 600, 8});
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_EQ(Screen::BitsPerPixel(), 8);
    EXPECT_EQ(Screen::NumColors(), 256);
    Screen::SetOverride({});
}

TEST(Screen, DepthEmulationFollowsTheVariable)
{
    // The variable is read once per process: each value gets a fresh one.
    struct Case {
        const char *value; // null: unset
        const char *shown;
    } cases[] = {
        {nullptr, "bits 32\ncolours 0\n"}, {"8", "bits 8\ncolours 256\n"}, {"15", "bits 15\ncolours 32768\n"},
        {"16", "bits 16\ncolours 65536\n"}, {"24", "bits 24\ncolours 0\n"}, {"4", "bits 4\ncolours 16\n"},
        {"7", "bits 32\ncolours 0\n"}, {"eight", "bits 32\ncolours 0\n"}, {"", "bits 32\ncolours 0\n"},
    };
    // An emulated depth draws on the real display, which the probe's is.
    const QString drawable = "drawable yes\n";
    const QByteArray saved = qgetenv("PICTAVIO_DISPLAY_BPP");
    const bool wasSet = qEnvironmentVariableIsSet("PICTAVIO_DISPLAY_BPP");
    for (const Case &c : cases) {
        if (c.value) qputenv("PICTAVIO_DISPLAY_BPP", c.value);
        else qunsetenv("PICTAVIO_DISPLAY_BPP");
        EXPECT_EQ(TestEnv::RunTool("pvtool", {"screen-info"}), QString(c.shown) + drawable) << (c.value ? c.value : "unset");
    }
    if (wasSet) qputenv("PICTAVIO_DISPLAY_BPP", saved);
    else qunsetenv("PICTAVIO_DISPLAY_BPP");
}

TEST(Cursors, NestedPushesRestoreInOrder)
{
    Cursors::Push(Qt::WaitCursor);
    Cursors::Push(Qt::BusyCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    Cursors::Pop();
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Cursors::Pop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Cursors::Pop(); // an extra pop does nothing
    EXPECT_EQ(Cursors::Depth(), 0);
}
