// "Defaults..." and "Create New Project (Wizard)..." opened by their commands
// and driven by the editor's test script, as in the real program.
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "FrameSizeDialog.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/UI/NewPrjWizForm_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// The program folder with the wizard's explanation texts beside the program.
QString ProgramDirWithTexts()
{
    // FreshProgramDir gives the folder the session treats as the program's own. Every .rtf file
    // under PV_WIZARD_TEXTS is copied into it under its bare name, where the wizard's constructor
    // looks for its texts. The missing-file test below removes one copy to make that constructor
    // throw.
    const QString dir = EditorSession::FreshProgramDir();
    for (const QString &name : QDir(PV_WIZARD_TEXTS).entryList({"*.rtf"}))
        QFile::copy(QStringLiteral(PV_WIZARD_TEXTS) + "/" + name, dir + "/" + name);
    return dir;
}

// The first line of a snapshot is its "dialog=" line. The text before its first tab, less the
// seven characters of "dialog=", is the caption, so "dialog=Defaults\t..." gives "Defaults". An
// empty snapshot gives an empty caption, since value(0) then yields a null string.
QString Caption(const QStringList &shot) { return shot.value(0).section('\t', 0, 0).mid(7); }
// Value takes the first logged line of that name, visible or not. On the wizard, whose steps
// repeat control names, Shown is used instead.
QString Value(const QStringList &shot, const char *name) { return DialogScript::Value(shot, name); }
// The state column reads "VISIBLE ENABLED", so "1 0" is a control on show but greyed out.
QString State(const QStringList &shot, const char *name) { return DialogScript::State(shot, name); }
// The value of the visible control of that name (every step has its own
// controls of the same names; only the step on show is visible).
QString Shown(const QStringList &shot, const char *name)
{
    // A line counts only if it has at least five tab-separated columns, the name in the first and
    // a third column starting with "1", the visible flag of the state. The fourth column is
    // returned; with no visible match the result is a null string.
    for (const QString &line : shot) {
        const QStringList cols = line.split('\t');
        if (cols.size() >= 5 && cols[0] == name && cols[2].startsWith('1')) return cols[3];
    }
    return QString();
}

}

// The Defaults dialog is opened three times in one script. The first ends with OK after a typed
// size, the second with Cancel after ticking the inherit box, the third with a dismiss after sizes
// chosen from the combo box. Only the first may change the stored defaults.
TEST(GlobalDefaultsDialog, TheSizeBoxTheInheritBoxAndCancel)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    // Instance is one shared list, so the test reads the same object the dialog writes. The
    // assertion pins the starting point of a fresh program folder: frame size inherited.
    TPropValueList &defaults = TGlobalPrjProperties::Instance();
    ASSERT_TRUE(defaults.ValueByName("InheritFrameSize")->GetBool());

    // Answers are queued before the script runs. The one message expected, from ticking the box in
    // the second opening, takes this OK.
    TestEnv::Prompts().Answer(mrOk); // the inherit box's message
    // Six "widgets" lines give six snapshots: the fresh dialog, after typing 1024 by 768, reopened
    // after OK, after ticking the box, after combo item 1, and after combo item 0.
    const QStringList log = DialogScript::Run(*s.form, "action EditGlobalDefaultsAction\n"
                                                       "widgets\n"
                                                       "set FrameWidthDBEdit 1024\n"
                                                       "set FrameHeightDBEdit 768\n"
                                                       "widgets\n"
                                                       "press OK\n"
                                                       "action EditGlobalDefaultsAction\n"
                                                       "widgets\n"
                                                       "set InheritFrameSizeDBCheckBox 1\n"
                                                       "widgets\n"
                                                       "press Cancel\n"
                                                       "action EditGlobalDefaultsAction\n"
                                                       "set DefaultFrameSizeComboBox 1\n"
                                                       "widgets\n"
                                                       "set DefaultFrameSizeComboBox 0\n"
                                                       "widgets\n"
                                                       "dismiss\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    // On a wrong count the whole log is printed, which shows where the script stopped.
    ASSERT_EQ(shots.size(), 6) << log.join('\n').toStdString();
    // The built-in size, inherited.
    EXPECT_EQ(Caption(shots[0]), "Defaults");
    EXPECT_EQ(Value(shots[0], "FrameWidthDBEdit"), "800");
    EXPECT_EQ(Value(shots[0], "FrameHeightDBEdit"), "600");
    // The combo box is logged as its item index and text; item 2 carries the built-in 800 by 600.
    EXPECT_EQ(Value(shots[0], "DefaultFrameSizeComboBox"), "2 Medium (800*600)");
    EXPECT_EQ(Value(shots[0], "InheritFrameSizeDBCheckBox"), "1");
    // Typing a size selects its item and unticks the box.
    EXPECT_EQ(Value(shots[1], "DefaultFrameSizeComboBox"), "3 Large (1024*768)");
    EXPECT_EQ(Value(shots[1], "InheritFrameSizeDBCheckBox"), "0");
    // OK stored it.
    EXPECT_EQ(Value(shots[2], "FrameWidthDBEdit"), "1024");
    EXPECT_EQ(Value(shots[2], "InheritFrameSizeDBCheckBox"), "0");
    // Ticking the box shows the built-in size; Cancel keeps the stored one.
    EXPECT_EQ(Value(shots[3], "FrameWidthDBEdit"), "800");
    EXPECT_EQ(Value(shots[3], "FrameHeightDBEdit"), "600");
    EXPECT_EQ(Value(shots[3], "DefaultFrameSizeComboBox"), "2 Medium (800*600)");
    EXPECT_EQ(Value(shots[3], "InheritFrameSizeDBCheckBox"), "1");
    // Exactly one message appeared in the whole script; choosing sizes in the third opening asked
    // nothing.
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"This will cause the global project setting for 'frame size' to be set to the default setting."});
    // A size chosen from the box is written; the empty item writes nothing.
    EXPECT_EQ(Value(shots[4], "FrameWidthDBEdit"), "640");
    EXPECT_EQ(Value(shots[4], "FrameHeightDBEdit"), "480");
    EXPECT_EQ(Value(shots[5], "FrameWidthDBEdit"), "640");
    EXPECT_EQ(Value(shots[5], "DefaultFrameSizeComboBox"), "1 Small (640*480)");

    // After Cancel and dismiss, the stored values are those the first OK confirmed: inherit off,
    // 1024 by 768.
    EXPECT_FALSE(defaults.ValueByName("InheritFrameSize")->GetBool());
    EXPECT_EQ(defaults.ValueByName("FrameWidth")->GetInt(), 1024);
    EXPECT_EQ(defaults.ValueByName("FrameHeight")->GetInt(), 768);
}

TEST(GlobalDefaultsDialog, OkPutsTheDefaultsOnDiskAtOnceAndCancelWritesNothing)
{
    // The editor may end without its data module's end (its display gone, a
    // logout): what OK confirmed is in the file when OK is taken.
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    // WritableFile names where the defaults file lives for this program folder. It must not exist
    // yet, so every byte checked below was written by the dialog.
    const QString file = Folders::WritableFile(TGlobalPrjProperties::FileName);
    ASSERT_FALSE(QFile::exists(file));
    // Only the last step ticks the inherit box, so one queued answer serves the whole loop.
    TestEnv::Prompts().Answer(mrOk); // the inherit box's message
    // Each step opens the dialog afresh and runs its script; written is the whole expected file
    // text right after it. Steps two and three change an edit or the combo box and then Cancel or
    // dismiss, so the file stays as step one left it. The last step, with the box ticked and OK,
    // expects no bytes at all.
    const struct {
        const char *script;
        const char *written; // after the dialog
    } steps[] = {
        {"set FrameWidthDBEdit 1280\nset FrameHeightDBEdit 720\npress OK\n",
         "[]\r\nInheritFrameSize=0\r\nFrameWidth=1280\r\nFrameHeight=720\r\n\r\n"},
        {"set FrameWidthDBEdit 640\npress Cancel\n",
         "[]\r\nInheritFrameSize=0\r\nFrameWidth=1280\r\nFrameHeight=720\r\n\r\n"},
        {"set DefaultFrameSizeComboBox 3\ndismiss\n",
         "[]\r\nInheritFrameSize=0\r\nFrameWidth=1280\r\nFrameHeight=720\r\n\r\n"},
        {"set InheritFrameSizeDBCheckBox 1\npress OK\n", ""},
    };
    // The steps run in order on one session, each starting from the file the step before left.
    for (const auto &step : steps) {
        const QStringList log =
            DialogScript::Run(*s.form, QStringLiteral("action EditGlobalDefaultsAction\n") + step.script);
        // The file is compared byte for byte, including the "\r\n" line ends and the "[]" header
        // line; a mismatch prints the step's script and the log.
        EXPECT_EQ(TestEnv::ReadFile(file), QByteArray(step.written)) << step.script << log.join('\n').toStdString();
        // Nothing is left for the editor's end to write.
        EXPECT_FALSE(TGlobalPrjProperties::Instance().IsModified()) << step.script;
    }
}

TEST(GlobalDefaultsDialog, OkWithTheBoxTickedInheritsAgain)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    TPropValueList &defaults = TGlobalPrjProperties::Instance();
    // Explicit values make FrameWidth and FrameHeight stored rather than inherited before the
    // dialog opens.
    defaults.ValueByName("FrameWidth")->SetInt(1280);
    defaults.ValueByName("FrameHeight")->SetInt(1024);
    // Answers the message shown when the box is ticked.
    TestEnv::Prompts().Answer(mrOk);
    const QStringList log = DialogScript::Run(*s.form, "action EditGlobalDefaultsAction\n"
                                                       "widgets\n"
                                                       "set InheritFrameSizeDBCheckBox 1\n"
                                                       "press OK\n");
    // 1280 by 1024 shows as combo item 0, whose text is empty, because no item carries that size.
    EXPECT_EQ(Value(DialogScript::Snapshots(log).value(0), "DefaultFrameSizeComboBox"), "0 ");
    // OK with the box ticked sets InheritFrameSize and makes FrameWidth inherited again. The reads
    // then give the built-in 800 by 600, and the 1280 by 1024 set above is no longer what the list
    // reports.
    EXPECT_TRUE(defaults.ValueByName("InheritFrameSize")->GetBool());
    EXPECT_TRUE(defaults.ValueByName("FrameWidth")->IsInherited());
    EXPECT_EQ(defaults.ValueByName("FrameWidth")->GetInt(), 800);
    EXPECT_EQ(defaults.ValueByName("FrameHeight")->GetInt(), 600);
}

TEST(GlobalDefaultsDialog, LaidOutAsTheProjectSettingsFrameSizeWithNoEmptyArea)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    // A new document and a fresh UpdateActions come before the script, because the script runs
    // EditPrjSettingsAction after the Defaults dialog.
    s.dm->DocHandler().New();
    s.actions->UpdateActions();
    // Snapshot 0 is the Defaults dialog and snapshot 1 the project settings dialog. Both are
    // cancelled, so nothing is stored.
    const QStringList log = DialogScript::Run(*s.form, "action EditGlobalDefaultsAction\nwidgets\npress Cancel\n"
                                                       "action EditPrjSettingsAction\nwidgets\npress Cancel\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 2) << log.join('\n').toStdString();
    // Returns the column at index from the first line whose first column is name, or a null
    // string. Column 1 holds the class name, column 4 the geometry.
    const auto column = [](const QStringList &shot, const char *name, int index) {
        for (const QString &line : shot)
            if (line.section('\t', 0, 0) == name) return line.section('\t', index, index);
        return QString();
    };
    // The geometry column holds four space-separated numbers, read as x, y, width and height. Any
    // other shape gives a null QRect, which the assertion below rejects as invalid.
    const auto rect = [&](const QStringList &shot, const char *name) {
        const QStringList r = column(shot, name, 4).split(' ');
        return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
    };
    // The same group, with the same bold caption and etched frame.
    EXPECT_EQ(column(shots[1], "FrameSizeGroupBox", 1), "TqxFlexGroupBox");
    EXPECT_EQ(column(shots[0], "FrameSizeGroupBox", 1), column(shots[1], "FrameSizeGroupBox", 1));
    // The buttons follow the last control, no empty block between.
    const QRect inherit = rect(shots[0], "InheritFrameSizeDBCheckBox"), ok = rect(shots[0], "OKButton");
    ASSERT_TRUE(inherit.isValid() && ok.isValid()) << shots[0].join('\n').toStdString();
    // The gap from the checkbox's bottom edge to the OK button's top edge may be at most 32
    // pixels. A checkbox ending at y 200 and a button starting at 228 gives 28 and passes.
    EXPECT_LE(ok.top() - inherit.bottom(), 32) << shots[0].join('\n').toStdString();
    // Marks the new project unchanged before the session ends, as EditSession's destructor does
    // elsewhere.
    s.View()->SetModified(false);
}

TEST(GlobalDefaultsDialog, AnEmptyOrImpossibleSizeIsRefusedByNameAndNothingIsWritten)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    TPropValueList &defaults = TGlobalPrjProperties::Instance();
    // Known stored values, so each refused OK can be seen to change neither of them.
    defaults.ValueByName("FrameWidth")->SetInt(1024);
    defaults.ValueByName("FrameHeight")->SetInt(768);
    // Width 0 is below the range, an empty height has no value, and 9000 is above 8192.
    const struct {
        const char *width, *height, *message;
    } cases[] = {
        {"0", "768", "0 is not a valid value for field 'Width'. The allowed range is 1 to 8192"},
        {"1024", "", "Field 'Height' must have a value"},
        {"9000", "768", "9000 is not a valid value for field 'Width'. The allowed range is 1 to 8192"},
    };
    for (const auto &c : cases) {
        // Each case starts with an empty prompt record and one OK for its error box.
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        // The case's width and height fill %1 and %2; the empty height leaves "set
        // FrameHeightDBEdit " with nothing after it. The "widgets" after the refused OK captures
        // the dialog still up, and Cancel then closes it.
        const QStringList log = DialogScript::Run(*s.form, QStringLiteral("action EditGlobalDefaultsAction\n"
                                                                          "set FrameWidthDBEdit %1\n"
                                                                          "set FrameHeightDBEdit %2\n"
                                                                          "press OK\n"
                                                                          "widgets\n"
                                                                          "press Cancel\n")
                                                               .arg(c.width, c.height));
        // The message names the field; the dialog stays open until Cancel.
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{c.message}) << c.width << "x" << c.height;
        EXPECT_EQ(Caption(DialogScript::Snapshots(log).value(0)), "Defaults") << log.join('\n').toStdString();
        // Neither stored value moved, even in cases where one of the two typed values was itself
        // in range.
        EXPECT_EQ(defaults.ValueByName("FrameWidth")->GetInt(), 1024);
        EXPECT_EQ(defaults.ValueByName("FrameHeight")->GetInt(), 768);
    }
    // The sizes at the edges of a slide's: each refused by its reason, or kept.
    ExpectFrameSizesConfirmed(*s.form, "EditGlobalDefaultsAction", [&] {
        // The helper is handed a way to read the stored size as a QSize whenever it needs to.
        return QSize(defaults.ValueByName("FrameWidth")->GetInt(), defaults.ValueByName("FrameHeight")->GetInt());
    });
    // A damaged defaults file's size is shown within the range, on a side
    // and in all, so that OK can be given.
    const struct {
        // Each row holds the size written into the defaults and the size the dialog must show, and
        // then store on OK.
        int width, height, shownWidth, shownHeight;
    } damaged[] = {{0, 20000, 1, 8192}, {20000, 20000, 8192, 2048}};
    // For {0, 20000} the width is raised to 1 and the height lowered to 8192. For {20000, 20000}
    // each side alone would be 8192, yet the height shows as 2048, so there is also a limit on the
    // size as a whole.
    for (const auto &d : damaged) {
        defaults.ValueByName("FrameWidth")->SetInt(d.width);
        defaults.ValueByName("FrameHeight")->SetInt(d.height);
        TestEnv::Prompts().Clear();
        // No answers are queued: OK with the shown values must pass without any message.
        const QStringList log = DialogScript::Run(*s.form, "action EditGlobalDefaultsAction\nwidgets\npress OK\n");
        EXPECT_EQ(Value(DialogScript::Snapshots(log).value(0), "FrameWidthDBEdit"), QString::number(d.shownWidth));
        EXPECT_EQ(Value(DialogScript::Snapshots(log).value(0), "FrameHeightDBEdit"), QString::number(d.shownHeight));
        EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join('|').toStdString();
        // OK stores the shown values in place of the damaged ones.
        EXPECT_EQ(defaults.ValueByName("FrameWidth")->GetInt(), d.shownWidth);
        EXPECT_EQ(defaults.ValueByName("FrameHeight")->GetInt(), d.shownHeight);
    }
}

TEST(NewProjectWizard, CaptionsAndButtonsWithAndWithoutTabs)
{
    EditorSession s(ProgramDirWithTexts());
    EditorForms forms;
    // The command is not in the menus: its key opens it.
    s.actions->UpdateActions();
    // Hidden from the menus yet enabled, the command still takes its key.
    EXPECT_FALSE(s.actions->Action("PrjNewWizAction")->isVisible());
    EXPECT_TRUE(TActionsDM::IsCommandEnabled(s.actions->Action("PrjNewWizAction")));
    // The snapshots are: step 1 on opening, step 2 after Next, step 2 with tabs shown, page 4
    // picked by tab, page 0, and page 3 picked with the tabs then hidden.
    const QStringList log = DialogScript::Run(*s.form, "key Ctrl+Alt+W\n"
                                                       "widgets\n"
                                                       "press NextButton\n"
                                                       "widgets\n"
                                                       "set ShowTabsCheckBox 1\n"
                                                       "widgets\n"
                                                       "set PageControl 4\n"
                                                       "widgets\n"
                                                       "set PageControl 0\n"
                                                       "widgets\n"
                                                       "set PageControl 3\n"
                                                       "set ShowTabsCheckBox 0\n"
                                                       "widgets\n"
                                                       "press CloseButton\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 6) << log.join('\n').toStdString();
    EXPECT_EQ(Caption(shots[0]), "Create new project - Step #1: Add Files");
    // Without tabs the page control is hidden (first number 0), and the step shows through
    // EmbedInPanel instead.
    EXPECT_EQ(State(shots[0], "PageControl"), "0 1");
    EXPECT_EQ(State(shots[0], "EmbedInPanel"), "1 1");
    // On the first step Previous is shown but disabled, while Next is enabled.
    EXPECT_EQ(State(shots[0], "PrevButton"), "1 0");
    EXPECT_EQ(State(shots[0], "NextButton"), "1 1");
    // Shown picks the visible RichEdit, since every step has one. Line breaks appear in the log as
    // a backslash followed by "n".
    EXPECT_TRUE(Shown(shots[0], "RichEdit").startsWith("Where the slides come from\\nChoose what"))
        << Shown(shots[0], "RichEdit").toStdString();
    EXPECT_EQ(Shown(shots[0], "ExplanationLabel"), "This wizard will help you create and setup a new project");
    EXPECT_EQ(Caption(shots[1]), "Create new project - Step #2: Welcome to slide");
    EXPECT_EQ(State(shots[1], "PrevButton"), "1 1");
    // With the tabs on show, the caption keeps only the step number, not its title.
    EXPECT_EQ(Caption(shots[2]), "Create new project - Step #2");
    // Compares the dialog line's columns from its third space-separated field on, in the second
    // and third snapshots; the failure message names this part as the dialog's size.
    EXPECT_EQ(shots[2].value(0).section('\t', 1).section(' ', 2), shots[1].value(0).section('\t', 1).section(' ', 2))
        << "the dialog keeps its size when the tabs show";
    // Showing the tabs swaps the two: the page control becomes visible and EmbedInPanel hidden.
    EXPECT_EQ(State(shots[2], "PageControl"), "1 1");
    EXPECT_EQ(State(shots[2], "EmbedInPanel"), "0 1");
    // Page index 4 is step 5, the last, so Next is disabled there.
    EXPECT_EQ(Caption(shots[3]), "Create new project - Step #5");
    EXPECT_EQ(State(shots[3], "NextButton"), "1 0");
    // Page index 0 is step 1 again, with Previous disabled and Next enabled, as on opening.
    EXPECT_EQ(Caption(shots[4]), "Create new project - Step #1");
    EXPECT_EQ(State(shots[4], "PrevButton"), "1 0");
    EXPECT_EQ(State(shots[4], "NextButton"), "1 1");
    // Hiding the tabs shows the step they stood at, alone.
    EXPECT_EQ(Caption(shots[5]), "Create new project - Step #4: Finish");
    EXPECT_EQ(Shown(shots[5], "ExplanationLabel"), "Additional Features");
    // The visible FitToScreenRadioButton is logged as checked on this step.
    EXPECT_EQ(Shown(shots[5], "FitToScreenRadioButton"), "1");
    EXPECT_EQ(State(shots[5], "FrameFinishButton"), "1 1");
}

TEST(NewProjectWizard, AMissingExplanationFileKeepsTheDialogClosed)
{
    const QString dir = ProgramDirWithTexts();
    // The test needs Step2.3.rtf among the copied texts, and removing it must succeed before the
    // editor starts.
    ASSERT_TRUE(QFile::remove(dir + "/Step2.3.rtf"));
    EditorSession s(dir);
    EditorForms forms;
    // Building the wizard directly must throw EFOpenError, whose message carries the full path of
    // the missing file.
    try {
        TNewPrjWizForm form;
        // Reached only when the constructor returned without throwing.
        ADD_FAILURE() << "the wizard was made without its texts";
    } catch (const EFOpenError &e) {
        EXPECT_TRUE(e.Message().contains(dir + "/Step2.3.rtf")) << e.Message().toStdString();
    }
    // The command reports it as any failed command; no window opens.
    TestEnv::Prompts().Answer(mrOk);
    // The key runs the command. log.value(2) is taken as the "widgets" snapshot's dialog line,
    // which must belong to the main window, not the wizard.
    const QStringList log = DialogScript::Run(*s.form, "key Ctrl+Alt+W\nquiet\nwidgets\n");
    // Exactly one box, answered by the queued OK, and it names the missing file.
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("Step2.3.rtf")) << TestEnv::Prompts().Texts()[0].toStdString();
    EXPECT_TRUE(log.value(2).startsWith("dialog=Pictavio\t")) << "the main window is the one on top";
}

TEST(NewProjectWizard, AnIllegalStepIsAProgramError)
{
    EditorSession s(ProgramDirWithTexts());
    // Made directly with the texts in place, so construction succeeds and only FrameOf is under
    // test.
    TNewPrjWizForm form;
    // -1 and 5 lie just outside the page indexes 0 to 4, which the first wizard test shows as
    // steps 1 to 5.
    for (int index : {-1, 5}) {
        try {
            form.FrameOf(index);
            // Reached only when FrameOf returned for an index outside that range.
            ADD_FAILURE() << index;
        } catch (const EProgError &e) {
            // The EProgError message must carry both "Illegal value" and the code number "565646",
            // each checked on its own.
            EXPECT_TRUE(e.Message().contains("Illegal value")) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("565646"));
        }
    }
}
