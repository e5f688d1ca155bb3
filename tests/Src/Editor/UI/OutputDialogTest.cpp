// The output dialog: its rules as a table, its maps and destination checks,
// and the dialog itself on an open project (validation with the answers of
// its boxes, the resets of each opening, what Close, Cancel and Go write,
// runs and "Test &Result").
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/UI/OutputDestination_QV.h"
#include "Src/Editor/UI/OutputF_QV.h"
#include "Src/Editor/UI/OutputRules_QV.h"
#include "kits/controls/ColorBtn.h"
#include "kits/controls/quorixProgressDialog.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/data/DbControls.h"
#include "platform/data/Fields.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/FileUrl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Builds the names of the visible pages, in page order and separated by spaces, so that one string
// in a table row checks every page's visibility flag at once. The names must stay in the order of
// the page indices, one name for each of the OutputPageCount pages.
QString Pages(const TOutputLayout &l)
{
    static const char *names[] = {"Graphics", "Replayer", "CD-ROM", "Internet", "Scaling", "Navigator", "Advanced",
                                  "Installation"};
    QStringList shown;
    for (int i = 0; i < OutputPageCount; ++i)
        if (l.PageVisible[i]) shown << names[i];
    return shown.join(' ');
}

}

// Each row gives a purpose and the page that was active, then the visible pages, the page that
// stays active and the state of Prev and Next. For example, purpose 2 with the Replayer page
// active hides Replayer, so the active page falls back to Graphics, and Prev is off because
// Graphics is the first visible page.
TEST(OutputRules, PagesFollowThePurposeAndTheActivePageStaysVisible)
{
    // One row of the table. The purpose and active page go in; the visible page names, the
    // resulting active page and the Prev/Next enabled flags come out.
    const struct {
        int purpose, active;
        const char *pages;
        int activeAfter;
        bool prev, next;
    } table[] = {
        {0, pgGraphics, "Graphics Replayer Scaling Advanced", pgGraphics, false, true},
        {0, pgReplayer, "Graphics Replayer Scaling Advanced", pgReplayer, true, true},
        {1, pgCDROM, "Graphics Replayer CD-ROM Scaling Advanced", pgCDROM, true, true},
        {2, pgGraphics, "Graphics Internet Scaling Navigator Advanced", pgGraphics, false, true},
        // The Replayer page goes with "Internet (as HTML)": "Grap&hics" takes over.
        {2, pgReplayer, "Graphics Internet Scaling Navigator Advanced", pgGraphics, false, true},
        {2, pgNavigator, "Graphics Internet Scaling Navigator Advanced", pgNavigator, true, true},
        {3, pgCDROM, "Graphics Scaling Advanced", pgGraphics, false, true},
        // "Installation" never shows, so nothing follows "Advanced".
        {3, pgAdvanced, "Graphics Scaling Advanced", pgAdvanced, true, false},
        {1, pgInstallation, "Graphics Replayer CD-ROM Scaling Advanced", pgGraphics, false, true},
    };
    // Each row starts from a default TOutputChoices, so only the purpose and the active page vary.
    // A failure message names both, because a row has no index of its own.
    for (const auto &t : table) {
        TOutputChoices c;
        c.Purpose = t.purpose;
        c.ActivePage = t.active;
        const TOutputLayout l = OutputLayout(c);
        EXPECT_EQ(Pages(l), t.pages) << t.purpose << " " << t.active;
        EXPECT_EQ(l.ActivePage, t.activeAfter) << t.purpose << " " << t.active;
        EXPECT_EQ(l.PrevEnabled, t.prev) << t.purpose << " " << t.active;
        EXPECT_EQ(l.NextEnabled, t.next) << t.purpose << " " << t.active;
    }
}

// Each row sets the format (JPEG or BMP), the "256" colours flag, single-file and the last run's
// outcome and purpose, then checks which controls are enabled or visible. The Test Result flag
// depends on the last run, not on the current purpose. The first "Test &Result" row has purpose 3
// but shows the button because its last run had purpose 0 and succeeded, while a last run of
// purpose 3 or a failed run shows nothing.
TEST(OutputRules, ControlsFollowFormatColoursReplayerAndTheLastRun)
{
    const struct {
        int purpose;
        bool jpeg, few, singleFile, succeeded;
        int lastPurpose;
        bool colours, reduction, quality, replayer, autorun, testResult;
    } table[] = {
        // JPEG: no colour choices, the quality shows.
        {0, true, false, false, false, -1, false, false, true, true, false, false},
        // BMP enables "256"; "256" enables the colour reduction.
        {0, false, false, false, false, -1, true, false, false, true, false, false},
        {0, false, true, false, false, -1, true, true, false, true, false, false},
        // JPEG with "256" still set (the click handler clears it) disables both.
        {0, true, true, false, false, -1, false, false, true, true, false, false},
        // Single-file packs the replayer anyway.
        {0, true, false, true, false, -1, false, false, true, false, false, false},
        {1, true, false, false, false, -1, false, false, true, true, true, false},
        {2, true, false, false, false, -1, false, false, true, false, false, false},
        {3, true, false, false, false, -1, false, false, true, false, false, false},
        // "Test &Result" after runs of disks, CD-ROMs and web pages that succeeded.
        {3, true, false, false, true, 0, false, false, true, false, false, true},
        {0, true, false, false, true, 1, false, false, true, true, false, true},
        {0, true, false, false, true, 2, false, false, true, true, false, true},
        {0, true, false, false, true, 3, false, false, true, true, false, false},
        {0, true, false, false, false, 0, false, false, true, true, false, false},
    };
    // The row number is streamed with each expectation, because the rows have no key that names
    // them.
    int row = 0;
    for (const auto &t : table) {
        TOutputChoices c;
        c.Purpose = t.purpose;
        c.Jpeg = t.jpeg;
        c.FewColors = t.few;
        c.SingleFile = t.singleFile;
        c.LastRunSucceeded = t.succeeded;
        c.LastRunPurpose = t.lastPurpose;
        const TOutputLayout l = OutputLayout(c);
        EXPECT_EQ(l.ColorsGroupEnabled, t.colours) << row;
        EXPECT_EQ(l.ColorReductionEnabled, t.reduction) << row;
        EXPECT_EQ(l.JpegQualityVisible, t.quality) << row;
        EXPECT_EQ(l.IncludeReplayerEnabled, t.replayer) << row;
        EXPECT_EQ(l.AutorunEnabled, t.autorun) << row;
        EXPECT_EQ(l.TestResultVisible, t.testResult) << row;
        ++row;
    }
}

// The five quality items map to 30, 50, 70, 90 and 100 and back again. A quality between two of
// them goes to the first item whose quality is not below it: 31 goes to item 1 (50), 71 to item 3
// (90), 0 to item 0, and anything above 90 to item 4. FormatCodes gives the same pair for JPEG
// whatever the colours flag, and only BMP's pair changes with it.
TEST(OutputRules, QualityAndFormatMaps)
{
    const int qualities[] = {30, 50, 70, 90, 100};
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(OutputMaps::JpegQualityOfItem(item), qualities[item]);
        EXPECT_EQ(OutputMaps::JpegItemOfQuality(qualities[item]), item);
    }
    // Pairs of a quality and the item it is expected to map to, including values off the five
    // steps and one beyond the top step.
    const std::pair<int, int> reverse[] = {{0, 0}, {31, 1}, {51, 2}, {71, 3}, {91, 4}, {95, 4}, {200, 4}};
    for (const auto &[quality, item] : reverse) EXPECT_EQ(OutputMaps::JpegItemOfQuality(quality), item) << quality;
    EXPECT_EQ(OutputMaps::FormatCodes(true, false), std::make_pair(2, 2));
    EXPECT_EQ(OutputMaps::FormatCodes(true, true), std::make_pair(2, 2));
    EXPECT_EQ(OutputMaps::FormatCodes(false, true), std::make_pair(0, 0));
    EXPECT_EQ(OutputMaps::FormatCodes(false, false), std::make_pair(0, 2));
}

// CollapseSeparators turns each run of '/' into one and keeps a trailing one. Suggested takes the
// project's folder and the name up to its first dot, then appends "-show", so "My.Holiday.QVP"
// gives "My-show". HasDrive holds only for absolute paths, so the Windows-style "c:\\Show" has
// none.
TEST(OutputDestination, DrivesDiscsAndRoots)
{
    EXPECT_EQ(OutputDestination::CollapseSeparators("//a///b/c//"), "/a/b/c/");
    EXPECT_EQ(OutputDestination::Blank(), QDir::homePath() + "/No Name Slide Show");
    EXPECT_EQ(OutputDestination::Suggested("/shows/Summer.QVP"), "/shows/Summer-show");
    EXPECT_EQ(OutputDestination::Suggested("/shows/AUTOSHOW.QVP"), "/shows/AUTOSHOW-show");
    EXPECT_EQ(OutputDestination::Suggested("/shows/My.Holiday.QVP"), "/shows/My-show");
    EXPECT_TRUE(OutputDestination::HasDrive("/a/b"));
    EXPECT_FALSE(OutputDestination::HasDrive("a/b"));
    EXPECT_FALSE(OutputDestination::HasDrive("c:\\Show"));
    const QString dir = TestEnv::MakeTempDir();
    QDir().mkpath(dir + "/disc");
    QStringList asked;
    // Replaces the file-system lookup with one that records each folder it is asked about. A
    // folder ending in "/disc" reports "ISO9660" and one ending in "/dvd" reports "udf", and both
    // count as disc volumes.
    OutputDestination::FileSystemTypeOf = [&](const QString &folder) {
        asked << folder;
        return QString(folder.endsWith("/disc") ? "ISO9660" : folder.endsWith("/dvd") ? "udf" : "ext4");
    };
    // A folder still to be made counts by the volume of its nearest folder.
    EXPECT_TRUE(OutputDestination::IsOnDisc(dir + "/disc/new/show"));
    // Only the nearest existing folder, "disc", was looked up, and only once. The missing
    // "new/show" below it is never passed to the lookup.
    EXPECT_EQ(asked, QStringList{dir + "/disc"});
    EXPECT_FALSE(OutputDestination::IsOnDisc(dir + "/other"));
    QDir().mkpath(dir + "/dvd");
    EXPECT_TRUE(OutputDestination::IsOnDisc(dir + "/dvd"));
    // With the hook cleared, the real lookup runs, and the temporary folder is not taken for a
    // disc.
    OutputDestination::FileSystemTypeOf = nullptr;
    EXPECT_FALSE(OutputDestination::IsOnDisc(dir));
    // "/" is a drive root. An existing folder below it is not, and neither is a path that does not
    // exist.
    EXPECT_TRUE(OutputDestination::IsDriveRoot("/"));
    EXPECT_FALSE(OutputDestination::IsDriveRoot(dir + "/disc"));
    EXPECT_FALSE(OutputDestination::IsDriveRoot(dir + "/missing"));
}

namespace {

// A project "Summer.QVP" of two image slides (PNG pictures) at 640 x 480.
QString WriteProject(const QString &dir)
{
    // The same image is filled and saved twice, so the two slides get different pictures. The
    // project text uses CRLF line endings, and its 640 x 480 frame is what the maximum size fields
    // start from. The Signature texts "one" and "two" are what later shows as the pages' alt text.
    QImage one(320, 240, QImage::Format_RGB32);
    one.fill(Qt::darkCyan);
    one.save(dir + "/one.png");
    one.fill(Qt::darkYellow);
    one.save(dir + "/two.png");
    return TestEnv::WriteFile(dir + "/Summer.QVP",
                              "[Nodes]\r\nCount=2\r\n\r\n"
                              "[Nodes0]\r\nKind=6\r\nFilePath=\"one.png\"\r\nSignature=\"one\"\r\n\r\n"
                              "[Nodes1]\r\nKind=6\r\nFilePath=\"two.png\"\r\nSignature=\"two\"\r\n\r\n"
                              "[Settings]\r\nVersion=3\r\nInheritFrameSize=0\r\nFrameWidth=640\r\nFrameHeight=480\r\n");
}

// A program folder whose replayer notes what it was started with, beside
// itself, and the navigator pictures web pages need.
QString ProgramDirWithReplayer()
{
    // The Start script writes each argument it got, one per line, to args.txt in its own folder,
    // so a test can read what "Test &Result" started it with. It needs the owner's execute bit to
    // be started at all.
    const QString dir = EditorSession::FreshProgramDir();
    const QString start = TestEnv::WriteFile(dir + "/Elements/Start",
                                             "#!/bin/sh\n"
                                             "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    QFile::setPermissions(start, QFile::permissions(start) | QFile::ExeOwner);
    // Web-page runs need these navigator pictures in Elements, so they are copied there from the
    // shipped set.
    for (const QString &gif : TPrjVisitorOutput::NavigatorPictures())
        QFile::copy(QStringLiteral(PV_SHIPPED_ELEMENTS) + "/" + gif, dir + "/Elements/" + gif);
    return dir;
}

// An editor with Summer.QVP open and the dialog loaded from it and shown.
struct OpenDialog {
    // The members are initialised in declaration order: the session first, then the temporary
    // folder, then the project written into that folder. The project needs dir, so dir must stay
    // declared before project. Prompts raised while the file opens are cleared, so each test sees
    // only the dialog's own boxes.
    explicit OpenDialog(const QString &programDir = EditorSession::FreshProgramDir())
        : s(programDir), dir(TestEnv::MakeTempDir()), project(WriteProject(dir))
    {
        s.dm->DocHandler().OpenFile(project);
        TestEnv::Prompts().Clear();
        Open();
    }
    // Hides the dialog, then clears the modified flag, so the session is not left with a changed
    // project when the fixture goes away.
    ~OpenDialog()
    {
        form.hide();
        if (s.View()) s.View()->SetModified(false);
    }
    // Loads the dialog from the current view before showing it. This is the same path a reopening
    // takes, so a test can check what each opening resets.
    void Open()
    {
        form.LoadSettings(*s.View());
        form.show();
    }
    void Reopen()
    {
        form.hide();
        Open();
    }
    // Presses "&Go" with these answers to its boxes; the texts it showed.
    QStringList Go(const QList<int> &answers = {})
    {
        // The queued answers are used in order, one by each box the press raises. The returned
        // texts list every box shown during the press, in order, which is how the tests learn how
        // far validation got.
        TestEnv::Prompts().Clear();
        for (int a : answers) TestEnv::Prompts().Answer(a);
        form.GoButton->click();
        return TestEnv::Prompts().Texts();
    }
    // Dereferences the lookup directly, so the name must be a property the project has.
    TPropValue &Prop(const char *name) { return *s.View()->Project().Properties().ValueByName(name); }

    EditorSession s;
    QString dir, project;
    // Declared last, so the dialog is built after the session it loads from and destroyed before
    // it.
    TOutputForm form;
};

}

TEST(OutputDialog, ItsCommandOpensItAndCloseAndCancelDecideWhatIsWritten)
{
    // Drives the editor through a script. Each "action" opens the dialog from its command, each
    // "widgets" takes a snapshot, and "press Button1" is the Close button.
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    const QString dir = TestEnv::MakeTempDir();
    s.dm->DocHandler().OpenFile(WriteProject(dir));
    s.form->UpdateUI();
    const QStringList log = DialogScript::Run(*s.form, "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "set PageControl 4\n"
                                                       "set ScalePctEdit 50\n"
                                                       "set PurposeComboBox 2\n"
                                                       "widgets\n"
                                                       "press Button1\n"
                                                       "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "set PageControl 4\n"
                                                       "set ScalePctEdit 70\n"
                                                       "press CancelButton\n"
                                                       "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "dismiss\n");
    // Four "widgets" commands give four snapshots: the first opening, the state after the edits,
    // the opening after Close and the opening after Cancel.
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 4) << log.join('\n').toStdString();
    EXPECT_TRUE(shots[0][0].startsWith("dialog=Output\t")) << shots[0][0].toStdString();
    // Snapshot values read as the item index followed by its text.
    EXPECT_EQ(DialogScript::Value(shots[0], "PurposeComboBox"), "0 Normal disk (harddisk/single 1.44 MB disk)");
    // The destination starts as the suggested folder beside the project.
    EXPECT_EQ(DialogScript::Value(shots[0], "DestPathEdit"), dir + "/Summer-show");
    EXPECT_EQ(DialogScript::Value(shots[0], "ScalePctEdit"), "100");
    EXPECT_EQ(DialogScript::State(shots[0], "RunOutputtedPrjButton"), "0 0");
    EXPECT_EQ(DialogScript::State(shots[0], "GoButton"), "1 1");
    EXPECT_EQ(DialogScript::Value(shots[0], "JPEGQualityComboBox"), "3 High quality (9)");
    // Close wrote the scale; Cancel did not; the dialog kept the purpose.
    EXPECT_EQ(DialogScript::Value(shots[2], "ScalePctEdit"), "50");
    EXPECT_EQ(DialogScript::Value(shots[2], "PurposeComboBox"), "2 Internet (as HTML)");
    // Cancel threw away the 70, so the third opening still shows the 50 that Close wrote, and the
    // project holds 50 too.
    EXPECT_EQ(DialogScript::Value(shots[3], "ScalePctEdit"), "50");
    EXPECT_EQ(s.View()->Project().Properties().ValueByName("ScalePct")->GetInt(), 50);
    // Clears the modified flag that Close's write set on the project.
    s.View()->SetModified(false);
}

// The dialog's own choices of the Internet and Advanced pages stay in the
// dialog after Cancel too, as the README and the help page say (the
// project's settings and the values each opening resets are held by
// EachOpeningResetsItsValuesAndCloseWritesTheProjectSettings).
TEST(OutputDialog, ItsOwnChoicesStayInTheDialogAfterCancel)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    s.dm->DocHandler().OpenFile(WriteProject(TestEnv::MakeTempDir()));
    s.form->UpdateUI();
    // Purpose 2 makes the Internet page (index 3) available, where ExitEdit lives. Page 6 is
    // Advanced, with the file-name box. The only snapshot is taken after Cancel and a fresh
    // opening.
    const QStringList log = DialogScript::Run(*s.form, "action OutputPrjAction\n"
                                                       "set PurposeComboBox 2\n"
                                                       "set PageControl 3\n"
                                                       "set ExitEdit ../end.html\n"
                                                       "set PageControl 6\n"
                                                       "set UnAlteredFileNamesCheckBox 1\n"
                                                       "press CancelButton\n"
                                                       "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "dismiss\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 1) << log.join('\n').toStdString();
    EXPECT_EQ(DialogScript::Value(shots[0], "PurposeComboBox"), "2 Internet (as HTML)");
    EXPECT_EQ(DialogScript::Value(shots[0], "ExitEdit"), "../end.html");
    EXPECT_EQ(DialogScript::Value(shots[0], "UnAlteredFileNamesCheckBox"), "1");
    // Only the dialog kept these choices. The project was not marked as changed.
    EXPECT_FALSE(s.View()->IsModified()) << "Cancel wrote nothing into the project";
}

// The dialog lives as long as the editor: another project opens into it
// with the user's choices. Each project is offered a new folder beside it
// until the user chose one for that project.
TEST(OutputDialog, ItOutlivesTheProjectAndKeepsTheDestinationChosenForEach)
{
    EditorSession s(EditorSession::FreshProgramDir());
    EditorForms forms;
    const QString summer = WriteProject(TestEnv::MakeTempDir());
    const QString winterDir = TestEnv::MakeTempDir();
    const QString winter = winterDir + "/Winter.QVP";
    // A second copy of the project is written into its own folder and renamed to Winter.QVP, so
    // that folder's suggestion is "Winter-show".
    ASSERT_TRUE(QFile::rename(WriteProject(winterDir), winter));
    const QString mine = TestEnv::MakeTempDir() + "/mine";
    s.dm->DocHandler().OpenFile(summer);
    s.form->UpdateUI();
    // The choices are made on Summer and then cancelled. Winter is opened and the dialog is looked
    // at, then Summer is opened again and looked at once more.
    const QStringList log = DialogScript::Run(*s.form, "action OutputPrjAction\n"
                                                       "set JPEGQualityComboBox 2\n"
                                                       "set PurposeComboBox 3\n"
                                                       "set DestPathEdit " + mine + "\n"
                                                       "press CancelButton\n"
                                                       "open " + winter + "\n"
                                                       "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "dismiss\n"
                                                       "open " + summer + "\n"
                                                       "action OutputPrjAction\n"
                                                       "widgets\n"
                                                       "dismiss\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 2) << log.join('\n').toStdString();
    // Winter's opening shows the quality and purpose chosen on Summer, but Winter's own suggested
    // destination. Back on Summer, the folder typed there before Cancel comes back.
    EXPECT_EQ(DialogScript::Value(shots[0], "JPEGQualityComboBox"), "2 Good (7)");
    EXPECT_EQ(DialogScript::Value(shots[0], "PurposeComboBox"), "3 Just color reduction/graphic conversion");
    EXPECT_EQ(DialogScript::Value(shots[0], "DestPathEdit"), winterDir + "/Winter-show");
    EXPECT_EQ(DialogScript::Value(shots[1], "DestPathEdit"), mine);
    s.View()->SetModified(false);
}

TEST(OutputDialog, ThePagesAndControlsFollowTheChoices)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // A fresh opening starts on the Graphics page.
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgGraphics));
    f.PageControl->setCurrentIndex(pgReplayer);
    f.PurposeComboBox->setCurrentIndex(2);
    // Choosing purpose 2 while on Replayer hides that page and moves to Graphics, as in the rules
    // table.
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgGraphics));
    EXPECT_TRUE(f.PageControl->isTabVisible(pgInternet));
    EXPECT_TRUE(f.PageControl->isTabVisible(pgNavigator));
    EXPECT_FALSE(f.PageControl->isTabVisible(pgReplayer));
    EXPECT_FALSE(f.PageControl->isTabVisible(pgInstallation));
    // Next and Prev walk the visible pages.
    f.NextButton->click();
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgInternet));
    f.NextButton->click();
    f.NextButton->click();
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgNavigator));
    f.NextButton->click();
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgAdvanced));
    // Advanced is the last visible page, so Next is off there.
    EXPECT_FALSE(f.NextButton->isEnabled());
    f.PrevButton->click();
    EXPECT_EQ(f.PageControl->currentIndex(), int(pgNavigator));

    f.PageControl->setCurrentIndex(pgGraphics);
    // JPEG is the starting format, so the colour choice is off and the quality group shows.
    EXPECT_FALSE(f.FewColorRadioBtn->isEnabled());
    EXPECT_TRUE(f.JPEGQualityGroupBox->isVisible());
    f.BMPRadioBtn->click();
    EXPECT_TRUE(f.FewColorRadioBtn->isEnabled());
    // BMP enables "256" but leaves the reduction group off until "256" itself is chosen.
    EXPECT_FALSE(f.ColorReductionRadioGroup->isEnabled());
    EXPECT_FALSE(f.JPEGQualityGroupBox->isVisible());
    f.FewColorRadioBtn->click();
    EXPECT_TRUE(f.ColorReductionRadioGroup->isEnabled());
    // Going back to JPEG moves the choice to true colour and disables "256" and the reduction
    // group again.
    f.JPEGRadioBtn->click();
    EXPECT_TRUE(f.TrueColorRadioBtn->isChecked());
    EXPECT_FALSE(f.FewColorRadioBtn->isEnabled());
    EXPECT_FALSE(f.ColorReductionRadioGroup->isEnabled());
    EXPECT_TRUE(f.JPEGQualityGroupBox->isVisible());
}

TEST(OutputDialog, SingleFileTakesTheReplayerAlong)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // Turning the replayer off first makes the single-file click raise its notice. The single
    // queued OK answers it.
    f.IncludePlayerCheckBox->setChecked(false);
    TestEnv::Prompts().Answer(mrOk);
    f.SingleFileCheckBox->click();
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"In order to use single-file, the replayer must be included. A check will be put into the "
                          "\"Include Replayer\" checkbox, when you click [OK]."});
    EXPECT_TRUE(f.IncludePlayerCheckBox->isChecked());
    // Single-file checks the replayer box and locks it while single-file is on.
    EXPECT_FALSE(f.IncludePlayerCheckBox->isEnabled());
    // Unchecked again, or checked with the replayer in: no message.
    TestEnv::Prompts().Clear();
    // Unchecking single-file unlocks the replayer box. Checking it again, with the replayer
    // already in, raises no box, because nothing in the prompt log was cleared or added.
    f.SingleFileCheckBox->click();
    EXPECT_TRUE(f.IncludePlayerCheckBox->isEnabled());
    f.SingleFileCheckBox->click();
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
}

TEST(OutputDialog, ValidationStopsAtTheFirstFaultOnItsControl)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // The destination folder does not exist. Each of the checks below must stop before the
    // question about creating it.
    const QString dest = d.dir + "/out/Summer";
    f.DestPathEdit->setText(dest);
    // Both size limits are on, so all four size fields are checked.
    f.UseMaxSizeCheckBox->setChecked(true);
    f.UseMinSizeCheckBox->setChecked(true);
    // Each try starts on the Graphics page and expects exactly one box. The failing field gets the
    // focus and the Scaling page is shown, which proves the dialog switched pages to reach it.
    const auto go = [&](QWidget *expectedFocus, const QString &text) {
        f.PageControl->setCurrentIndex(pgGraphics);
        EXPECT_EQ(d.Go({mrOk}), QStringList{text});
        EXPECT_EQ(f.focusWidget(), expectedFocus) << text.toStdString();
        EXPECT_EQ(f.PageControl->currentIndex(), int(pgScaling)) << text.toStdString();
    };
    // The percentage must lie between 1 and 9999. Both 0 and 10000 are refused on the percentage
    // field.
    f.ScalePctEdit->setText("0");
    go(f.ScalePctEdit, "% must be larger than 0.");
    f.ScalePctEdit->setText("10000");
    go(f.ScalePctEdit, "% must be less than 10000.");
    // 1 and 9999 pass: the next check speaks.
    f.ScalePctEdit->setText("1");
    // With the percentage at 1 valid, the maximum width is the next field checked. Its range is 1
    // to 99999.
    f.MaxWidthEdit->setText("0");
    go(f.MaxWidthEdit, "Max. width must be larger than 0.");
    f.ScalePctEdit->setText("9999");
    f.MaxWidthEdit->setText("100000");
    go(f.MaxWidthEdit, "Max. width must be less than 100000.");
    f.MaxWidthEdit->setText("800");
    f.MinWidthEdit->setText("0");
    go(f.MinWidthEdit, "Min. width must be larger than 0.");
    // A minimum of 1024 above a maximum of 800 is a fault of the order, and the focus goes to the
    // maximum field.
    f.MinWidthEdit->setText("1024");
    go(f.MaxWidthEdit, "Max. width must be greater than or equal to min. width.");
    // Without the minimum the order is not asked.
    f.UseMinSizeCheckBox->setChecked(false);
    // With the minimum off, the 1024 above 800 is no longer a fault, so the maximum height is the
    // field that speaks.
    f.MaxHeightEdit->setText("0");
    go(f.MaxHeightEdit, "Max. height must be larger than 0.");
    f.UseMinSizeCheckBox->setChecked(true);
    f.MinWidthEdit->setText("100");
    f.MaxHeightEdit->setText("600");
    // 100000 is one past the largest height allowed. 700 then passes the range but is above the
    // maximum of 600.
    f.MinHeightEdit->setText("100000");
    go(f.MinHeightEdit, "Min. height must be less than 100000.");
    f.MinHeightEdit->setText("700");
    go(f.MaxHeightEdit, "Max. height  must be greater than or equal to min. height.");
    // The record refuses a number of digits outside 1..100 before anything
    // else is checked; the record stays in edit.
    f.MinHeightEdit->setText("600");
    // DBEdit1 is bound to the MinDigits field of the record. Typing "0" over its text puts a value
    // outside the field's range into it.
    f.DBEdit1->selectAll();
    QTest::keyClicks(f.DBEdit1, "0");
    // The field's own range check answers before the dialog's checks and raises the only box.
    const QStringList refused = d.Go({mrOk});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("0 is not a valid value for field 'MinDigits'. The allowed range is 1 to 100"))
        << refused[0].toStdString();
    // The record remains in edit mode after the refusal, so the user can correct the value.
    EXPECT_EQ(f.MemTable.State(), dsEdit);
    // Nothing was made while the user corrected.
    EXPECT_FALSE(QFileInfo::exists(d.dir + "/out"));
    // None of the refused presses reached a run: the destination was never made and there is no
    // result to test.
    EXPECT_FALSE(f.RunOutputtedPrjButton->isVisible());
}

TEST(OutputDialog, TheDestinationIsCheckedAndAskedAbout)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // A destination of spaces counts as blank. The blank default path is put in, fully selected
    // and focused, so the user can type over it.
    f.DestPathEdit->setText("   ");
    EXPECT_EQ(d.Go({mrOk}), QStringList{"The \"Destination\" field was left blank. The path has now automatically been "
                                  "filled in.\r\nEdit the path if needed, then press [Go] again."});
    EXPECT_EQ(f.DestPathEdit->text(), QDir::homePath() + "/No Name Slide Show");
    EXPECT_EQ(f.DestPathEdit->selectedText(), f.DestPathEdit->text());
    EXPECT_EQ(f.focusWidget(), f.DestPathEdit);

    f.DestPathEdit->setText("shows/Summer");
    // A relative path has no drive and is refused.
    EXPECT_EQ(d.Go({mrOk}), QStringList{"You must specify a drive in in the destination."});

    QDir().mkpath(d.dir + "/disc");
    // Only folders ending in "/disc" report a disc file system. Since "Summer" does not exist, the
    // lookup is made for its existing parent, "disc".
    OutputDestination::FileSystemTypeOf = [](const QString &folder) {
        return QString(folder.endsWith("/disc") ? "iso9660" : "ext4");
    };
    f.DestPathEdit->setText(d.dir + "//disc///Summer");
    const QStringList disc = d.Go({mrOk});
    // The hook is cleared right after this press, so the later checks use the real lookup.
    OutputDestination::FileSystemTypeOf = nullptr;
    // The collapsed form of the path is written back into the edit before the disc question is
    // asked.
    EXPECT_EQ(f.DestPathEdit->text(), d.dir + "/disc/Summer") << "runs of / collapse";
    ASSERT_EQ(disc.size(), 1);
    EXPECT_TRUE(disc[0].startsWith("You have entered a destination located on a CD-ROM drive.\r\nTo save the results"));

    // The project's own folder, also through a link: refused before any
    // question, whatever the answers would have been, for what it is (the
    // show's own folder; the published show file would not replace a
    // project of another name).
    const QStringList files = QDir(d.dir).entryList(QDir::Files);
    const QString link = TestEnv::MakeTempDir() + "/link";
    QFile::link(d.dir, link);
    for (const QString &dest : {d.dir, link + "/"}) {
        f.DestPathEdit->setText(dest);
        EXPECT_EQ(d.Go({mrOk}), QStringList{"The destination folder \"" + QDir::cleanPath(dest) +
                                             "\" holds this slide show's own files (its project file \"Summer.QVP\"): "
                                             "the published show would be mixed with them.\r\nChoose another "
                                             "destination folder."});
        EXPECT_EQ(f.focusWidget(), f.DestPathEdit);
        EXPECT_EQ(QDir(d.dir).entryList(QDir::Files), files);
    }

    // An existing folder: No stops before anything is written.
    QDir().mkpath(d.dir + "/existing");
    // The trailing slash is dropped in the message. Answering No leaves the existing folder empty.
    f.DestPathEdit->setText(d.dir + "/existing/");
    EXPECT_EQ(d.Go({mrNo}), QStringList{"Warning: The destination folder \"" + d.dir +
                                        "/existing\" exists and may hold some of your files already.\r\nExisting "
                                        "files in the folder will be overridden, without any further warning. "
                                        "Continue?"});
    EXPECT_TRUE(QDir(d.dir + "/existing").isEmpty());

    // The root: its question after the existing folder's; No stops.
    f.DestPathEdit->setText("/");
    // "/" exists, so the existing-folder question comes first and is answered Yes. The root
    // question follows and is answered No.
    const QStringList root = d.Go({mrYes, mrNo});
    ASSERT_EQ(root.size(), 2);
    EXPECT_TRUE(root[1].startsWith("The destination location \"/\" is the root of the drive.\r\n\r\nIf would be"));

    // A missing folder: No aborts, Yes makes it (and its parents).
    f.DestPathEdit->setText(d.dir + "/new/deeper");
    // The missing-folder question quotes the path with a trailing slash. No makes neither the
    // folder nor its parent.
    EXPECT_EQ(d.Go({mrNo}),
              QStringList{"The destination path " + d.dir + "/new/deeper/ does not exist. Create it? No will abort."});
    EXPECT_FALSE(QFileInfo::exists(d.dir + "/new"));
    // After these stopped presses the project's InstPath reads "c:\Show".
    EXPECT_EQ(d.Prop("InstPath").GetStr(), "c:\\Show");
}

// A destination named by each name of the table, beside a folder its name
// would be taken for as text: a folder that is there is asked about as one
// that may hold files, one that is not as one to make; No writes nothing and
// makes no folder of another name.
TEST(OutputDialog, TheDestinationOfEachNameIsCheckedByItsBytes)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // The temporary folder is turned into native bytes so that each name from the table can be
    // appended byte for byte. Each path is decoded only for the edit and the expected messages.
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    for (const QByteArray &name : TestEnv::HostileNames("")) {
        // Labels each failure with the name in hex, so the name does not have to be printed as
        // text.
        SCOPED_TRACE(name.toHex().toStdString());
        const QString folder = NativeNames::Decode(dir + '/' + name);
        // The folder is made with the raw bytes, so it exists under exactly that name, whatever
        // text the name would decode to.
        ASSERT_EQ(::mkdir((dir + '/' + name).constData(), 0755), 0);
        const QStringList before = TestEnv::Entries(NativeNames::Decode(dir));
        f.DestPathEdit->setText(folder);
        // An existing folder must be asked about as one that may hold files. A missing one below
        // it must be asked about as one to make. No stops both.
        EXPECT_EQ(d.Go({mrNo}), QStringList{"Warning: The destination folder \"" + folder +
                                            "\" exists and may hold some of your files already.\r\nExisting files "
                                            "in the folder will be overridden, without any further warning. Continue?"});
        const QString missing = folder + "/new";
        f.DestPathEdit->setText(missing);
        EXPECT_EQ(d.Go({mrNo}),
                  QStringList{"The destination path " + missing + "/ does not exist. Create it? No will abort."});
        // The parent's listing is unchanged and the folder itself is empty, so neither No made
        // anything under another name.
        EXPECT_EQ(TestEnv::Entries(NativeNames::Decode(dir)), before);
        EXPECT_TRUE(TestEnv::Entries(folder).isEmpty());
    }
}

TEST(OutputDialog, EachOpeningResetsItsValuesAndCloseWritesTheProjectSettings)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    TvrnMemTable &record = f.MemTable;
    // A first opening shows the suggested destination, MinDigits 3 and the project's 640 x 480
    // frame as the maximum size, with the maximum size on and the focus on Go.
    EXPECT_EQ(f.DestPathEdit->text(), d.dir + "/Summer-show");
    EXPECT_EQ(record.FieldByName("MinDigits")->AsInteger(), 3);
    EXPECT_EQ(f.MaxWidthEdit->text(), "640");
    EXPECT_EQ(f.MaxHeightEdit->text(), "480");
    EXPECT_TRUE(f.UseMaxSizeCheckBox->isChecked());
    EXPECT_EQ(f.focusWidget(), f.GoButton);

    // Everything the dialog edits of the project.
    f.ScalePctEdit->setText("75");
    f.UseMaxSizeCheckBox->setChecked(false);
    f.MaxWidthEdit->setText("1000");
    f.MaxHeightEdit->setText("700");
    f.UseMinSizeCheckBox->setChecked(false);
    f.MinWidthEdit->setText("20");
    f.MinHeightEdit->setText("30");
    f.UseBorderColorCheckBox->setChecked(true);
    f.BorderColorButton->SetColor(TColor(0x123456));
    f.NavigatorVisibleCheckBox->setChecked(false);
    f.NavigatorPositionComboBox->setCurrentIndex(4);
    f.CenterSlidesCheckBox->setChecked(false);
    record.FieldByName("AlternateTextType")->SetAsInteger(3);
    record.FieldByName("AlternateTextCustom")->SetAsString("Picture");
    record.FieldByName("MinDigits")->SetAsInteger(5);
    record.FieldByName("PreventGfxChange")->SetAsBoolean(true);
    // done(mrOk) stands for Close. SaveSettings is then called on the view directly to write the
    // dialog into the project.
    f.done(mrOk);
    EXPECT_EQ(f.result(), mrOk);
    f.SaveSettings(*d.s.View());
    // Each setting Close writes, with the value expected as text.
    const struct {
        const char *name;
        QString value;
    } written[] = {{"InstPath", "c:\\Show"},
                   {"ScalePct", "75"},
                   {"UseMaxSize", "0"},
                   {"MaxWidth", "1000"},
                   {"MaxHeight", "700"},
                   {"UseMinSize", "0"},
                   {"MinWidth", "20"},
                   {"MinHeight", "30"},
                   {"UseBorderColor", "1"},
                   {"BorderColor", QString::number(0x123456)},
                   {"NavigatorVisible", "0"},
                   {"NavigatorPosition", "4"},
                   {"NavigatorNearFrame", "0"},
                   {"CenterSlides", "0"},
                   {"AlternateTextCustom", "Picture"},
                   {"AlternateTextType", "3"}};
    for (const auto &w : written) {
        TPropValue &p = d.Prop(w.name);
        // Reads each property by its type: type 1 as a string, 3 as a boolean, 4 as a colour, and
        // any other type as an integer. This way every expected value is compared as text.
        const int type = int(p.GetPropType());
        const QString value = type == 1   ? p.GetStr()
                              : type == 3 ? QString::number(int(p.GetBool()))
                              : type == 4 ? QString::number(int(p.GetColor()))
                                          : QString::number(p.GetInt());
        EXPECT_EQ(value, w.value) << w.name;
        // Each written value is set on the project itself rather than taken over from elsewhere.
        EXPECT_FALSE(p.IsInherited()) << w.name;
    }

    // The next opening loads them and resets its own.
    d.Reopen();
    EXPECT_EQ(f.ScalePctEdit->text(), "75");
    EXPECT_EQ(f.MinWidthEdit->text(), "20");
    EXPECT_EQ(f.BorderColorButton->Color(), TColor(0x123456));
    EXPECT_EQ(f.NavigatorPositionComboBox->currentIndex(), 4);
    EXPECT_EQ(record.FieldByName("AlternateTextCustom")->AsString(), "Picture");
    EXPECT_EQ(record.FieldByName("AlternateTextType")->AsInteger(), 3);
    EXPECT_EQ(record.FieldByName("MinDigits")->AsInteger(), 3);
    EXPECT_FALSE(record.FieldByName("PreventGfxChange")->AsBoolean());
    EXPECT_TRUE(f.UseMaxSizeCheckBox->isChecked());
    EXPECT_EQ(f.MaxWidthEdit->text(), "640");

    // A number that is none keeps the dialog open.
    f.ScalePctEdit->setText("7x");
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    f.done(mrOk);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"'7x' is not a valid integer value"});
}

namespace {
// Cancels the dialog's run as soon as its progress window shows.
class CancelOnProgress : public QObject {
public:
    // Installs itself as a filter on every object of the application while it exists, and removes
    // itself when destroyed.
    CancelOnProgress() { qApp->installEventFilter(this); }
    ~CancelOnProgress() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When a progress dialog is shown, its close button is clicked at once. Returning false
        // lets the show event go on as usual.
        auto *dialog = qobject_cast<TProgressDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) dialog->CloseButton->click();
        return false;
    }
};
}

// The project's choice of alternate texts is the dialog's until the user
// changes it: opening the dialog, a run of web pages and "&Close" leave it
// as the project has it, and the pages use it.
TEST(OutputDialog, TheAlternateTextsStayAsTheProjectHasThem)
{
    OpenDialog d(ProgramDirWithReplayer());
    TOutputForm &f = d.form;
    // The project starts with type 1, and the dialog's record takes it over unchanged.
    ASSERT_EQ(d.Prop("AlternateTextType").GetInt(), 1) << "a project's caption texts";
    EXPECT_EQ(f.MemTable.FieldByName("AlternateTextType")->AsInteger(), 1);
    f.PurposeComboBox->setCurrentIndex(2);
    const QString pages = d.dir + "/pages";
    f.DestPathEdit->setText(pages);
    // Yes makes the missing pages folder. The OK answers the box that follows the run.
    d.Go({mrYes, mrOk});
    EXPECT_TRUE(f.LastRunSucceeded());
    const QString second = QString::fromLatin1(TestEnv::ReadFile(pages + "/Slide002.html"));
    // The second slide's page carries "two", the text given for that slide in the project.
    EXPECT_TRUE(second.contains("alt=\"two\"")) << second.toStdString();
    f.done(mrOk);
    f.SaveSettings(*d.s.View());
    // Neither the run nor Close changed the type, and a reopening still loads 1.
    EXPECT_EQ(d.Prop("AlternateTextType").GetInt(), 1);
    d.Reopen();
    EXPECT_EQ(f.MemTable.FieldByName("AlternateTextType")->AsInteger(), 1);
}

TEST(OutputDialog, RunsAndTestResult)
{
    const QString program = ProgramDirWithReplayer();
    OpenDialog d(program);
    TOutputForm &f = d.form;
    const QString dest = d.dir + "/out";

    // A disk run at "Good (7)", with the replayer.
    f.DestPathEdit->setText(dest);
    // Item 2 is "Good (7)", which the quality map turns into 70.
    f.JPEGQualityComboBox->setCurrentIndex(2);
    // Only the question about creating the missing folder is shown. A successful disk run adds no
    // box of its own here.
    const QStringList boxes = d.Go({mrYes});
    EXPECT_EQ(boxes, QStringList{"The destination path " + dest + "/ does not exist. Create it? No will abort."});
    EXPECT_TRUE(f.LastRunSucceeded());
    EXPECT_TRUE(f.RunOutputtedPrjButton->isVisible());
    EXPECT_TRUE(f.RunOutputtedPrjButton->isEnabled());
    const QStringList pictures = QDir(dest).entryList({"*.JPG"});
    ASSERT_GE(pictures.size(), 2) << QDir(dest).entryList().join(' ').toStdString();
    // Each JPEG in the output must report a quality of 70.
    for (const QString &picture : pictures)
        EXPECT_EQ(RunProgram("identify", {"-format", "%Q", dest + "/" + picture}), "70") << picture.toStdString();
    EXPECT_TRUE(QFileInfo(dest + "/AUTOSHOW.QVP").isFile());
    // InstPath is set on the project itself by the run.
    EXPECT_EQ(d.Prop("InstPath").GetStr(), "c:\\Show") << "Go writes InstPath";
    EXPECT_FALSE(d.Prop("InstPath").IsInherited());

    // "Test &Result" starts the copied replayer on the copied show, after
    // its notice.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    // The notice is answered OK. The copied Start script then records the full path of the copied
    // AUTOSHOW.QVP as its only argument.
    f.RunOutputtedPrjButton->click();
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList{"The files now being used to run the slide show, are all located in the folder you "
                          "specified as destination. \r\nSimply copy these files to deploy the slide show."});
    EXPECT_EQ(TestEnv::ReadFile(dest + "/args.txt"), (dest + "/AUTOSHOW.QVP\n").toUtf8());

    // The quality stays chosen at the next opening.
    d.Reopen();
    // The quality chosen before the run comes back at the next opening.
    EXPECT_EQ(f.JPEGQualityComboBox->currentText(), "Good (7)");

    // A failed run (no replayer to copy) hides the button.
    QFile::remove(program + "/Elements/Start");
    // Yes answers the folder question for the existing "out" folder, and the second box is the
    // failure, answered OK.
    const QStringList failed = d.Go({mrYes, mrOk});
    ASSERT_EQ(failed.size(), 2);
    // It names the missing file and where it was looked for.
    EXPECT_EQ(failed[1], "Slide show output failed. \r\n\r\nThe file \"Start\" that the show needs is missing: it was "
                         "looked for in the folder \"" + program + "/Elements\", which is installed with the program.");
    EXPECT_FALSE(f.RunOutputtedPrjButton->isVisible());

    // Web pages: their first page is opened as a file:/// address.
    QStringList opened;
    // Replaces the page opener with one that records the address and reports that it started, so
    // no browser is needed.
    TOutputForm::OpenPage = [&](const QString &url) {
        opened << url;
        return Desktop::OpenResult::Started;
    };
    f.PurposeComboBox->setCurrentIndex(2);
    const QString pages = d.dir + "/pages";
    f.DestPathEdit->setText(pages);
    // The pages take the dialog's exit page and the options of its pages.
    f.ExitEdit->setText("http://example.org/end.html");
    f.NavigatorVisibleCheckBox->setChecked(false);
    f.MemTable.FieldByName("AlternateTextType")->SetAsInteger(0);
    f.MemTable.FieldByName("AlternateTextCustom")->SetAsString("A & B");
    d.Go({mrYes, mrOk});
    EXPECT_TRUE(f.RunOutputtedPrjButton->isVisible());
    const QString last = QString::fromLatin1(TestEnv::ReadFile(pages + "/Slide002.html"));
    EXPECT_TRUE(last.contains("href=\"http://example.org/end.html\"")) << last.toStdString();
    // The '&' is written as "&amp;" inside the alt attribute.
    EXPECT_TRUE(last.contains("alt=\"A &amp; B\"")) << last.toStdString();
    EXPECT_FALSE(last.contains("Exit.GIF")) << "no navigator";
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    f.RunOutputtedPrjButton->click();
    // The first page is opened as a file address. Only the notice was shown, with no box reporting
    // an error.
    EXPECT_EQ(opened, QStringList{TestEnv::FileUrl(pages + "/Slide001.html")});
    EXPECT_TRUE(TestEnv::Prompts().Texts().size() == 1) << TestEnv::Prompts().Texts().join('|').toStdString();
    // Nothing to open it with: the desktop's opener starts, finds no
    // program and says so by its exit code, however long that takes (past
    // the wait for a program that fails at once); the dialog takes its
    // input meanwhile.
    TOutputForm::OpenPage = nullptr;
    {
        // The fake opener stands in for the desktop's own opener. It waits for as long as the Hold
        // file exists and then ends with the exit code it was built with.
        TFakeOpener opener(3);
        TestEnv::WriteFile(opener.Hold, "");
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        TestEnv::Prompts().Answer(mrOk);
        f.RunOutputtedPrjButton->click();
        EXPECT_EQ(opener.Recorded(), QStringList{pages + "/Slide001.html"});
        // The loop runs past the time the dialog waits for a verdict from a program that fails at
        // once, plus a second. During that time keys must keep reaching ExitEdit, and no second
        // box may appear.
        QElapsedTimer held; // the opener runs from here
        held.start();
        const QString exitPage = f.ExitEdit->text();
        while (held.elapsed() <= Desktop::kOpenerVerdictMs + 1000) {
            QTest::keyClick(f.ExitEdit, Qt::Key_End);
            QTest::keyClick(f.ExitEdit, Qt::Key_X);
            ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1) << "no verdict while the opener runs";
            TestEnv::LetPass(50);
        }
        // At least two of the typed 'x' characters reached the edit. The edit is then restored, so
        // the exit page is unchanged for the later runs.
        EXPECT_TRUE(f.ExitEdit->text().startsWith(exitPage + "xx")) << "the keys reached the dialog";
        f.ExitEdit->setText(exitPage);
        // Removing the Hold file lets the opener finish. Its exit code must then bring the second
        // box, within the hang limit.
        QFile::remove(opener.Hold);
        EXPECT_TRUE(QTest::qWaitFor([] { return TestEnv::Prompts().Texts().size() == 2; }, TestEnv::kHangMs));
        EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "Unable to start your internet browser.");
    }
    // A failure while opening it is reported with its reason.
    TOutputForm::OpenPage = [](const QString &) -> Desktop::OpenResult { throw EInOutError(QStringLiteral("no display")); };
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    TestEnv::Prompts().Answer(mrOk);
    f.RunOutputtedPrjButton->click();
    EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "There was a failure while using your current internet browser to "
                                                   "display the slide show. (System message: \"no display\")");
    TOutputForm::OpenPage = nullptr;

    // A conversion run hides the button, and so does a cancelled run.
    f.PurposeComboBox->setCurrentIndex(3);
    f.DestPathEdit->setText(d.dir + "/converted");
    d.Go({mrYes});
    EXPECT_TRUE(f.LastRunSucceeded());
    EXPECT_FALSE(f.RunOutputtedPrjButton->isVisible());
    f.PurposeComboBox->setCurrentIndex(0);
    // A disk run without the replayer still shows the button.
    f.IncludePlayerCheckBox->setChecked(false);
    f.DestPathEdit->setText(d.dir + "/disk");
    d.Go({mrYes});
    ASSERT_TRUE(f.RunOutputtedPrjButton->isVisible());
    {
        // The filter cancels the run once its progress window shows. It is removed at the end of
        // this block, so later runs are unaffected.
        CancelOnProgress cancel;
        EXPECT_EQ(d.Go({mrYes, mrOk}).last(), "Cancelled.");
    }
    // A cancelled run counts as failed and hides the button.
    EXPECT_FALSE(f.LastRunSucceeded());
    EXPECT_FALSE(f.RunOutputtedPrjButton->isVisible());
}

TEST(OutputDialog, TheDestinationAndThePaletteAreChosenInTheirDialogs)
{
    OpenDialog d;
    TOutputForm &f = d.form;
    // "..." starts at the edit's folder; a cancel leaves it.
    QDir().mkpath(d.dir + "/shows/picked");
    f.DestPathEdit->setText(d.dir + "/shows");
    // The file request is answered with "picked". The request must start in the folder shown in
    // the edit.
    TestEnv::Prompts().AnswerFile(d.dir + "/shows/picked");
    f.BrowseDestButton->click();
    EXPECT_EQ(f.DestPathEdit->text(), d.dir + "/shows/picked");
    EXPECT_EQ(TestEnv::Prompts().Requests().back().InitialDir, d.dir + "/shows");
    // A cancelled request leaves the edit as it was.
    TestEnv::Prompts().AnswerCancel();
    f.BrowseDestButton->click();
    EXPECT_EQ(f.DestPathEdit->text(), d.dir + "/shows/picked");

    // "De&fine" keeps a bitmap with a palette only.
    RunProgram("convert", {"-size", "8x8", "xc:red", "-type", "Palette", "BMP3:" + d.dir + "/palette.bmp"});
    RunProgram("convert", {"-size", "8x8", "xc:red", "-type", "TrueColor", "BMP3:" + d.dir + "/true.bmp"});
    TestEnv::WriteFile(d.dir + "/broken.bmp", "BM not a bitmap");
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().AnswerFile(d.dir + "/palette.bmp");
    f.DefineBmpButton->click();
    // The palette bitmap is kept and its palette has entries.
    ASSERT_NE(f.PaletteBitmap(), nullptr);
    EXPECT_GT(f.PaletteBitmap()->Palette().Count(), 0);
    const PromptRequest &open = TestEnv::Prompts().Requests().back();
    EXPECT_EQ(open.Caption, "Select a bitmap picture with a valid 256-colour palette");
    EXPECT_EQ(open.Filter, "Bitmap files (*.BMP *.bmp)");
    // Remembers the kept bitmap, so the refused files can be shown to leave it in place.
    const TBitmap *kept = f.PaletteBitmap();
    TestEnv::Prompts().AnswerFile(d.dir + "/true.bmp");
    TestEnv::Prompts().Answer(mrOk);
    f.DefineBmpButton->click();
    // A bitmap without a palette is refused with its message, and the earlier bitmap stays.
    EXPECT_EQ(TestEnv::Prompts().Texts().last(), "No palette in file, please select another.");
    EXPECT_EQ(f.PaletteBitmap(), kept);
    TestEnv::Prompts().AnswerFile(d.dir + "/broken.bmp");
    TestEnv::Prompts().Answer(mrOk);
    // An unreadable file is reported in a box and also leaves the kept bitmap unchanged.
    f.DefineBmpButton->click();
    EXPECT_EQ(TestEnv::Prompts().Requests().size(), 5u) << "the failure is shown";
    EXPECT_EQ(f.PaletteBitmap(), kept);
}

TEST(OutputDialog, ASingleFileShowIsTestedThroughItsPackage)
{
    const QString program = ProgramDirWithReplayer();
    const QString stub = program + "/Elements/Extractor";
    // The extractor stub is copied into Elements beside the replayer and marked executable, so a
    // single-file run can pack the show.
    ASSERT_TRUE(QFile::copy(PV_EXTRACTOR, stub));
    QFile::setPermissions(stub, QFile::permissions(stub) | QFile::ExeOwner);
    OpenDialog d(program);
    TOutputForm &f = d.form;
    // A fresh opening has the replayer in, so single-file turns on without its notice.
    f.SingleFileCheckBox->click();
    const QString dest = d.dir + "/single";
    f.DestPathEdit->setText(dest);
    d.Go({mrYes});
    ASSERT_TRUE(f.LastRunSucceeded());
    // A single-file run leaves exactly one file in the destination, the executable "Summer.run",
    // named after the project.
    EXPECT_EQ(QDir(dest).entryList(QDir::Files), QStringList{"Summer.run"});
    EXPECT_TRUE(QFileInfo(dest + "/Summer.run").isExecutable());

    // "Test &Result" starts the package, which plays the packed replayer on
    // the packed show (the fake replayer's note stays in the folder it was
    // unpacked into).
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    f.RunOutputtedPrjButton->click();
    QStringList notes;
    // The package unpacks into a temporary folder whose name matches this pattern. Exactly one
    // such folder with the replayer's note is expected.
    for (const QString &folder : QDir(QDir::tempPath()).entryList({"pictavio-show-*"}, QDir::Dirs))
        notes << QString::fromUtf8(TestEnv::ReadFile(QDir::tempPath() + "/" + folder + "/args.txt"));
    ASSERT_EQ(notes.size(), 1);
    // The show by its name in the folder the replayer runs in.
    EXPECT_EQ(notes[0], "AUTOSHOW.QVP\n");
}
