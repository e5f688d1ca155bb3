/*
 * Drives the editor through its failure paths: damaged project files, saves that cannot write, and
 * key presses that must stay in text fields or reach commands. Each test starts an EditorSession
 * on a fresh program folder, scripts the answers of TestEnv::Prompts in the order the prompts will
 * come, and then triggers the action. A second session on the same folder is a second start of the
 * program, so it shows what the first one stored, such as the project reopened as the last one.
 * Each failed open must leave the window as it was, with no strip added and the file's bytes
 * unchanged.
 */
#include "EditorSession.h"
#include "kits/controls/StatusBar_Prj.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace {

void AddFailingSlides(TPrjDataSaved &project, int n)
{
    // Appends n slides built by CreateOfKind(13) with the project's properties and the project as
    // owner. Adding them to an open project marks it modified.
    for (int i = 0; i < n; ++i) project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
}

// A project of three slides whose second lost its "Kind=" line.
QString DamagedProject(const QString &file)
{
    {
        // Scoped so the project is destroyed before its file is read back as text.
        TPrjDataSaved project;
        AddFailingSlides(project, 3);
        project.SaveToFile(file);
    }
    QByteArray text = TestEnv::ReadFile(file);
    const qsizetype section = text.indexOf("[Nodes1]");
    // The first "Kind=" after [Nodes1] belongs to the second slide, since sections count from 0.
    const qsizetype kind = text.indexOf("Kind=", section);
    EXPECT_GT(section, 0);
    EXPECT_GT(kind, section);
    // Removes the whole line: its length runs to the line feed and the +1 takes that too. For
    // "Kind=13\r\n", nine bytes go, carriage return included.
    text.remove(kind, text.indexOf('\n', kind) - kind + 1);
    return TestEnv::WriteFile(file, text);
}

// Counts the list strips in the slide show panel: zero with no project open, one with a project
// shown.
int StripCount(TMainForm &form) { return int(form.SlideShowPanel()->findChildren<TPrjListView *>().size()); }

}

TEST(EditorFailures, ADamagedProjectOpensNothingChangesNothingAndIsNotRemembered)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString file = TestEnv::MakeTempDir() + "/Show.QVP";
    QByteArray bytes;
    {
        EditorSession s(programDir);
        bytes = TestEnv::ReadFile(DamagedProject(file));
        // MessageOf runs the call, catches the Exception and returns its message text.
        const QString message = MessageOf<Exception>([&] { s.dm->DocHandler().OpenFile(file); });
        // Slides are numbered from 1 in the message, so section [Nodes1] is reported as slide 2 of
        // 3.
        EXPECT_EQ(message, "The project file \"Show.QVP\" is damaged: slide 2 of the 3 it names is missing or has no "
                           "kind (section [Nodes1]).");
        // The load's late "modified" notice arrives after the project went.
        EditorSession::Settle();
        // Nothing opened: no view, a bare title, an empty modified panel, a hidden slide panel and
        // Save disabled.
        EXPECT_EQ(s.View(), nullptr);
        EXPECT_EQ(s.form->windowTitle(), "Pictavio");
        EXPECT_EQ(s.form->StatusBar()->PanelText(3), "");
        EXPECT_FALSE(s.form->SlideShowPanel()->isVisible());
        EXPECT_EQ(StripCount(*s.form), 0);
        EXPECT_FALSE(s.actions->Action("PrjSaveAction")->isEnabled());
        EXPECT_TRUE(s.Close());
    }
    // The failed open and the session's end left the damaged file byte for byte as it was.
    EXPECT_EQ(TestEnv::ReadFile(file), bytes);
    EditorSession s(programDir);
    // The second start opens nothing, so the damaged file was not stored as the last project.
    EXPECT_EQ(s.View(), nullptr);
}

// Object sections a project from outside lacks or names wrongly: the open
// says so in the user's words, not as the program's own fault, and opens
// nothing.
TEST(EditorFailures, AProjectOfDamagedObjectsOpensNothingAndSaysWhy)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString dir = TestEnv::MakeTempDir();
    // A single slide naming two objects, with only object 0 given. Each case appends the second
    // object's section, or nothing at all.
    const QByteArray slide = "[Nodes]\nCount=1\n[Nodes0]\nKind=10\nObjectCount=2\n[Nodes0 Object0]\nType=0\nParentIdx=-1\n";
    const struct {
        QByteArray second;
        const char *reason;
    } cases[] = {
        {"", "object 2 of the 2 that slide 1 names is missing"},
        {"[Nodes0 Object1]\nParentIdx=0\n", "object 2 of slide 1 has no type"},
        {"[Nodes0 Object1]\nType=77\nParentIdx=0\n", "object 2 of slide 1 is of type 77, which this program does not know"},
    };
    // One session serves all cases, and each failed open must leave it with no view.
    EditorSession s(programDir);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        const QString file = TestEnv::WriteFile(dir + "/Show.QVP", slide + c.second);
        EXPECT_EQ(MessageOf<Exception>([&] { s.dm->DocHandler().OpenFile(file); }),
                  QStringLiteral("The project file \"Show.QVP\" is damaged: %1.").arg(c.reason));
        EditorSession::Settle();
        EXPECT_EQ(s.View(), nullptr);
        EXPECT_EQ(StripCount(*s.form), 0);
    }
    EXPECT_TRUE(s.Close());
}

// Slides a project holds beyond the count it names (no count line, a count
// of 0, a count short of its sections) would open as an empty project or a
// shorter one and be lost at the next save: the open says why and opens
// nothing, and the file stays as it was. Beside them the same seven slides
// with their count open, and a save keeps all seven.
TEST(EditorFailures, SlidesBeyondTheCountOpenNothingAndLoseNothing)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString dir = TestEnv::MakeTempDir();
    TestEnv::WriteFile(dir + "/tune.wav", "a sound");
    QByteArray seven;
    // Seven sections of kind 13 referring to tune.wav, which exists beside the project, so only
    // the count line decides whether the file opens.
    for (int i = 0; i < 7; ++i) seven += "[Nodes" + QByteArray::number(i) + "]\nKind=13\nFilePath=\"tune.wav\"\n";
    const struct {
        QByteArray nodes;
        const char *reason; // empty: opens
    } cases[] = {
        {"[Nodes]\n", "it names no slides but holds the section [Nodes0]"},
        {"[Nodes]\nCount=0\n", "it names no slides but holds the section [Nodes0]"},
        {"[Nodes]\nCount=5\n", "it names 5 slides but holds the section [Nodes5]"},
        {"[Nodes]\nCount=7\n", ""},
    };
    EditorSession s(programDir);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nodes.toStdString());
        const QString file = TestEnv::WriteFile(dir + "/Show.QVP", c.nodes + seven + "[Settings]\nVersion=3\n");
        const QByteArray bytes = TestEnv::ReadFile(file);
        // An empty reason marks the case that must open.
        if (*c.reason == 0) {
            s.dm->DocHandler().OpenFile(file);
            EditorSession::Settle();
            ASSERT_NE(s.View(), nullptr);
            EXPECT_EQ(s.View()->Project().GetNodeCount(), 7);
            s.dm->DocHandler().Save();
            const QByteArray saved = TestEnv::ReadFile(file);
            // A save writes sections with CRLF line ends, and all seven must be present.
            for (int i = 0; i < 7; ++i) EXPECT_TRUE(saved.contains("[Nodes" + QByteArray::number(i) + "]\r\n")) << i;
            continue;
        }
        EXPECT_EQ(MessageOf<Exception>([&] { s.dm->DocHandler().OpenFile(file); }),
                  QStringLiteral("The project file \"Show.QVP\" is damaged: %1.").arg(c.reason));
        EditorSession::Settle();
        EXPECT_EQ(s.View(), nullptr);
        EXPECT_EQ(StripCount(*s.form), 0);
        // The refused file is not rewritten.
        EXPECT_EQ(TestEnv::ReadFile(file), bytes);
    }
    EXPECT_TRUE(s.Close());
}

TEST(EditorFailures, ADamagedProjectLeavesTheProjectThatWasOpenAsItWas)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString folder = TestEnv::MakeTempDir();
    const QString mine = folder + "/Mine.QVP";
    {
        EditorSession s(programDir);
        const QString damaged = DamagedProject(folder + "/Show.QVP");
        // New and then Save: the file prompt is answered with mine, so the open project has a name
        // before slides are added.
        s.dm->DocHandler().New();
        TestEnv::Prompts().AnswerFile(mine);
        s.dm->DocHandler().Save();
        TPrjView *view = s.View();
        AddFailingSlides(view->Project(), 2);
        // The two slides added after the save make the project modified, which the failed open
        // must keep.
        ASSERT_TRUE(view->IsModified());

        EXPECT_THROW(s.dm->DocHandler().OpenFile(damaged), Exception);
        EditorSession::Settle();
        // The same view object remains, with its slides, modified flag, title, strip and Save
        // action all unchanged.
        EXPECT_EQ(s.View(), view);
        EXPECT_EQ(view->Project().GetNodeCount(), 2);
        EXPECT_TRUE(view->IsModified());
        EXPECT_EQ(s.form->windowTitle(), "Pictavio - \"Mine.QVP\"");
        EXPECT_EQ(s.form->StatusBar()->PanelText(3), "Modified");
        EXPECT_TRUE(s.form->SlideShowPanel()->isVisible());
        EXPECT_EQ(StripCount(*s.form), 1);
        EXPECT_TRUE(view->ListView()->isVisible());
        EXPECT_TRUE(s.actions->Action("PrjSaveAction")->isEnabled());

        // No to the save-changes question, so the close does not write. The second start still
        // reopens Mine.QVP as the last project.
        TestEnv::Prompts().Answer(mrNo);
        EXPECT_TRUE(s.Close());
    }
    EditorSession s(programDir);
    ASSERT_NE(s.View(), nullptr);
    EXPECT_EQ(s.View()->FileName(), mine);
}

TEST(EditorFailures, ASaveThatFailsOnExitKeepsTheWindowTheChangesAndTheSettings)
{
    const QString programDir = EditorSession::FreshProgramDir();
    const QString file = TestEnv::MakeTempDir() + "/Trip.QVP";
    {
        EditorSession s(programDir);
        s.dm->DocHandler().New();
        TestEnv::Prompts().AnswerFile(file);
        s.dm->DocHandler().Save();
        const QByteArray saved = TestEnv::ReadFile(file);
        TestEnv::Prompts().Clear();
        AddFailingSlides(s.View()->Project(), 1);
        {
            // While lock lives, writes to the file are refused; the ASSERT stops the test where
            // the lock does not hold.
            LockedFile lock(file);
            ASSERT_TRUE(lock.RefusesWrites());
            // Answers in order: Yes to the save question, then OK to the error box.
            TestEnv::Prompts().Answer(mrYes);
            TestEnv::Prompts().Answer(mrOk);
            s.actions->Action("ExitAction")->trigger();
            EditorSession::Settle();
            ASSERT_EQ(TestEnv::Prompts().Texts().size(), 2u) << TestEnv::Prompts().Texts().join("\n").toStdString();
            EXPECT_EQ(TestEnv::Prompts().Texts()[0], "Save changes to the current project?");
            EXPECT_TRUE(TestEnv::Prompts().Texts()[1].startsWith("Cannot create file \"" + file))
                << TestEnv::Prompts().Texts()[1].toStdString();
            EXPECT_TRUE(s.form->isVisible());
            ASSERT_NE(s.View(), nullptr);
            EXPECT_TRUE(s.View()->IsModified());
            EXPECT_EQ(s.View()->FileName(), file);
            EXPECT_EQ(s.form->StatusBar()->PanelText(3), "Modified");
            EXPECT_EQ(TestEnv::ReadFile(file), saved);
            // Nothing of the closing ran: the last project is not stored yet.
            EXPECT_TRUE(GetOptionsForm().LastPrjPath().isEmpty());
        }
        // With the lock gone, Yes saves, the exit completes and the path is stored.
        TestEnv::Prompts().Answer(mrYes);
        s.actions->Action("ExitAction")->trigger();
        EditorSession::Settle();
        EXPECT_FALSE(s.form->isVisible());
        EXPECT_EQ(GetOptionsForm().LastPrjPath(), file);
    }
    EditorSession s(programDir);
    ASSERT_NE(s.View(), nullptr);
    EXPECT_EQ(s.View()->Project().GetNodeCount(), 1);
    // The second start reopens Trip with its one slide, unmodified, because the exit's save wrote
    // it.
    EXPECT_FALSE(s.View()->IsModified());
}

// File > Save on a full volume, of a project small enough to be buffered
// whole: a box names the reason, and the file keeps every byte and the
// project its changes.
TEST(EditorFailures, ASaveOnAFullVolumeSaysWhyAndKeepsTheFile)
{
    // A 256 KiB volume; Reason says why it could not be made, and the test needs it.
    ScratchVolume volume(256 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    const QString file = volume.Path() + "/Trip.QVP";
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    TestEnv::Prompts().AnswerFile(file);
    s.dm->DocHandler().Save();
    const QByteArray saved = TestEnv::ReadFile(file);
    ASSERT_FALSE(saved.isEmpty());
    // Fill takes up the space left, so the next save cannot write.
    ASSERT_TRUE(volume.Fill());
    TestEnv::Prompts().Clear();
    AddFailingSlides(s.View()->Project(), 1);
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("PrjSaveAction")->trigger();
    EditorSession::Settle();
    // The box gives the path and the system's reason for the failure.
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Cannot write file \"" + file + "\". No space left on device"});
    EXPECT_TRUE(TestEnv::ReadFile(file) == saved) << "the project file changed";
    ASSERT_NE(s.View(), nullptr);
    EXPECT_TRUE(s.View()->IsModified());
    // No to the save-changes question, so closing does not try the full volume again.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(s.Close());
}

TEST(EditorKeys, TextFieldsKeepTheirEditingKeysAndPassTheCommandKeysOn)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    AddFailingSlides(s.View()->Project(), 2);
    s.View()->SetCurrentIndex(0);
    // With the first slide current and selected, Delete and Insert would act on slides if they
    // reached their commands.
    s.View()->SetSelectedIndexes({0});
    auto *edit = new QLineEdit("abc", s.form->SlideShowPanel());
    s.form->SlideShowPanel()->layout()->addWidget(edit);
    edit->show();
    edit->setFocus();
    edit->setCursorPosition(0);
    // The window is made active so its shortcuts are live while the edit has focus.
    QApplication::setActiveWindow(s.form.get());
    EditorSession::Settle();

    // Delete removes the character after the cursor at 0, and no slide is deleted.
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "bc");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "bc");
    QTest::keyClick(edit, Qt::Key_Insert);
    // Insert stays with the text field: still two slides.
    EXPECT_EQ(s.View()->Project().GetNodeCount(), 2);

    // Keys no text field uses still reach their commands.
    ASSERT_TRUE(s.actions->Action("ViewFolderTreeAction")->isChecked());
    QTest::keyClick(edit, Qt::Key_F1, Qt::ShiftModifier);
    // Shift+F1 is no text key, so it reaches the action and unchecks it.
    EXPECT_FALSE(s.actions->Action("ViewFolderTreeAction")->isChecked());
    // Clears the modified flag so closing at the session's end asks nothing.
    s.View()->Project().SetModified(false);
}

TEST(EditorKeys, WhichControlsAndKeysAreTheTextFields)
{
    QLineEdit edit, readOnly;
    readOnly.setReadOnly(true);
    QComboBox fixed, editable;
    editable.setEditable(true);
    QSpinBox spin;
    QLabel label;
    // Editable line edits, editable combo boxes and spin boxes count as text fields. Read-only
    // edits, fixed combo boxes, labels and null do not.
    EXPECT_TRUE(TActionsDM::IsEditableText(&edit));
    EXPECT_FALSE(TActionsDM::IsEditableText(&readOnly));
    EXPECT_TRUE(TActionsDM::IsEditableText(&editable));
    EXPECT_FALSE(TActionsDM::IsEditableText(&fixed));
    EXPECT_TRUE(TActionsDM::IsEditableText(&spin));
    EXPECT_FALSE(TActionsDM::IsEditableText(&label));
    EXPECT_FALSE(TActionsDM::IsEditableText(nullptr));

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool text;
    } keys[] = {{Qt::Key_Delete, Qt::NoModifier, true},         {Qt::Key_Insert, Qt::NoModifier, true},
                {Qt::Key_P, Qt::NoModifier, true},              {Qt::Key_Insert, Qt::ShiftModifier, true},
                {Qt::Key_A, Qt::ControlModifier, true},         {Qt::Key_C, Qt::ControlModifier, true},
                {Qt::Key_V, Qt::ControlModifier, true},         {Qt::Key_X, Qt::ControlModifier, true},
                {Qt::Key_Z, Qt::ControlModifier, true},         {Qt::Key_Delete, Qt::KeypadModifier, true},
                {Qt::Key_F5, Qt::NoModifier, false},            {Qt::Key_F1, Qt::ShiftModifier, false},
                {Qt::Key_S, Qt::ControlModifier, false},        {Qt::Key_R, Qt::ControlModifier, false},
                {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, false}};
    for (const auto &k : keys) {
        // The event is built and classified, never sent. A failure prints the key as a shortcut
        // string, such as "Ctrl+Alt+A", which must not count as a text key.
        const QKeyEvent event(QEvent::KeyPress, k.key, k.mods);
        EXPECT_EQ(TActionsDM::IsTextEditingKey(event), k.text) << QKeySequence(k.key | k.mods).toString().toStdString();
    }
}
