// The settings dialogs' binding: properties to same-named dataset fields and
// back, the lookup lists (checked against the raw catalogue and through the
// probe), the inherit boxes, checked input, the folder and picture dialogs
// and the sample pictures.
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"
#include "Src/Editor/System/ExtraObjects/EditPropsUtils.h"
#include "Src/Editor/System/ExtraObjects/SamplePictures_QV.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "kits/shell/FSkFolderBrowseDlg.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DbControls.h"
#include "platform/graphics/Font.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// The rows of a lookup list, "KEY TEXT" each, in the order the list holds them.
QStringList Rows(TDataSet &table, const QString &key, const QString &text)
{
    // Walks the table from First to Eof, so the cursor is left past the last row.
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next())
        rows << QStringLiteral("%1\t%2").arg(table.FieldByName(key)->AsInteger()).arg(table.FieldByName(text)->AsString());
    return rows;
}

void AddLookupFields(TvrnMemTable &t, const char *key, const char *text)
{
    // Adds an integer key and a string text of size 100, the two fields the lookup fillers write.
    t.FieldDefs().Add(QString::fromLatin1(key), ftInteger);
    t.FieldDefs().Add(QString::fromLatin1(text), ftString, 100);
}

void ExpectAssertion(const std::function<void()> &call, const char *what)
{
    // Passes only when the call throws EAssertionFailed with a message naming Utils_QV. Any other
    // exception type leaves this function and fails the test.
    try {
        call();
        ADD_FAILURE() << what << " was accepted";
    } catch (const EAssertionFailed &e) {
        EXPECT_TRUE(e.Message().contains("Src\\Editor\\System\\ExtraObjects\\Utils_QV")) << e.Message().toStdString();
    }
}

// One property of each kind; "Size" is governed by the flag "InheritSize".
struct Properties {
    // descrs holds the descriptions that both value lists use. list takes the values it does not
    // own from parent.
    TPropDescrList descrs;
    TPropValueList parent, list;
    Properties()
    {
        // The flag is added first so that Size can name it. While the list's flag is set, its Size
        // reads the parent's 640 until it is written.
        TPropDescr *flag = descrs.AddInheritFlag("InheritSize", true);
        descrs.AddInt("Size", true, QString(), flag);
        descrs.AddStr("Name", false);
        descrs.AddBool("Loop", false);
        descrs.AddColor("Back", false);
        for (TPropValueList *l : {&parent, &list}) l->SetDescrs(&descrs);
        list.SetParent(&parent);
        // The parent's flag is false, so its own 640 is the value the list inherits.
        parent.ValueByName("InheritSize")->SetBool(false);
        parent.ValueByName("Size")->SetInt(640);
        list.ValueByName("Name")->SetStr("Holiday");
        list.ValueByName("Loop")->SetBool(true);
        list.ValueByName("Back")->SetColor(TColor(0x00336699));
    }
};

}

TEST(DialogBinding, EveryPropertyKindCopiesToItsFieldAndBack)
{
    Properties p;
    TvrnMemTable record;
    // The fields are named like the properties. Back is a colour held as an integer.
    record.FieldDefs().Add("InheritSize", ftBoolean);
    record.FieldDefs().Add("Size", ftInteger);
    record.FieldDefs().Add("Name", ftString, 100);
    record.FieldDefs().Add("Loop", ftBoolean);
    record.FieldDefs().Add("Back", ftInteger);
    record.Open();
    record.Edit();
    const QStringList names{"InheritSize", "Size", "Name", "Loop", "Back"};
    // PropToField copies each effective value, so Size takes the inherited 640 and the flag field
    // reads true.
    for (const QString &n : names) TQVUtils::PropToField(p.list, record, n);
    EXPECT_TRUE(record.FieldByName("InheritSize")->AsBoolean());
    EXPECT_EQ(record.FieldByName("Size")->AsInteger(), 640) << "the effective value: the parent's";
    EXPECT_EQ(record.FieldByName("Name")->AsString(), "Holiday");
    EXPECT_TRUE(record.FieldByName("Loop")->AsBoolean());
    EXPECT_EQ(record.FieldByName("Back")->AsInteger(), 0x00336699);

    record.FieldByName("Size")->SetAsInteger(1024);
    record.FieldByName("Name")->SetAsString("Trip");
    record.FieldByName("Loop")->SetAsBoolean(false);
    record.FieldByName("Back")->SetAsInteger(0x00FF0000);
    record.Post();
    // FieldToProp writes each field into the list. Writing Size clears the list's InheritSize, so
    // 1024 becomes the list's own value.
    for (const char *n : {"Size", "Name", "Loop", "Back"}) TQVUtils::FieldToProp(p.list, record, n);
    EXPECT_EQ(p.list.ValueByName("Size")->GetInt(), 1024);
    EXPECT_FALSE(p.list.ValueByName("Size")->IsInherited()) << "a written value clears its inherit flag";
    EXPECT_FALSE(p.list.ValueByName("InheritSize")->GetBool());
    EXPECT_EQ(p.list.ValueByName("Name")->GetStr(), "Trip");
    EXPECT_FALSE(p.list.ValueByName("Loop")->GetBool());
    EXPECT_EQ(p.list.ValueByName("Back")->GetColor(), TColor(0x00FF0000));
    EXPECT_EQ(p.parent.ValueByName("Size")->GetInt(), 640) << "the parent is untouched";

    // The flag itself is a boolean field too.
    record.Edit();
    record.FieldByName("InheritSize")->SetAsBoolean(true);
    record.Post();
    // Writing the flag back as true makes Size inherit again, so it reads the parent's 640 even
    // though 1024 was written before.
    TQVUtils::FieldToProp(p.list, record, "InheritSize");
    EXPECT_TRUE(p.list.ValueByName("Size")->IsInherited());
    EXPECT_EQ(p.list.ValueByName("Size")->GetInt(), 640);

    // A name that has no field or description throws.
    EXPECT_ANY_THROW(TQVUtils::PropToField(p.list, record, "Missing"));
}

TEST(DialogBinding, AlignmentLookupsReadInIndexOrder)
{
    TvrnMemTable vert, horz;
    for (TvrnMemTable *t : {&vert, &horz}) AddLookupFields(*t, "Idx", "Text");
    // Each alignment list holds indexes 0 to 2, each with its text.
    TQVUtils::FillVertAlignLookup(vert);
    TQVUtils::FillHorzAlignLookup(horz);
    EXPECT_EQ(Rows(vert, "Idx", "Text"), QStringList({"0\tTop", "1\tMiddle", "2\tBottom"}));
    EXPECT_EQ(Rows(horz, "Idx", "Text"), QStringList({"0\tLeft", "1\tCenter", "2\tRight"}));
}

TEST(DialogBinding, WipeEntryTexts)
{
    // Group 0 lists every wipe; wipe 8 is for objects only, wipe 11 for
    // backgrounds only; group 3 picks at random in other groups.
    const struct {
        int group, entry;
        const char *text;
    } rows[] = {{0, 0, " * Select random"},
                {0, 1, " * Select next"},
                {0, 2, "No transition (Draw immediately)"},
                {0, 3, "Side blinds from left - size 1 (objects only)"},
                {0, 6, "Side blinds from left - size 4 (backgrounds only)"},
                {3, 2, "--> Select random in group \"2.2  Mosaic\""}};
    for (const auto &r : rows) EXPECT_EQ(TQVUtils::WipeEntryText(r.group, r.entry), r.text) << r.group << " " << r.entry;

    // No entry of the catalogue picks the next of another group; entry 1 of
    // the mosaic group is its "next".
    ASSERT_EQ(TWipeGroups::GetEntry(13, 1).Kind, weNext);
    TWipeGroupEntry next;
    next.Kind = weSubGroup;
    next.SubGroup = 13;
    // A sub-group entry is named after the entry its Value points at in the target group. Value 1
    // points at the 'next' entry there, which gives 'Select next'.
    next.Value = 1;
    EXPECT_EQ(TQVUtils::WipeEntryText(next), "--> Select next in group \"2.2  Mosaic\"");
    next.Value = 2; // a fixed wipe: not something an entry may point at
    ExpectAssertion([&] { TQVUtils::WipeEntryText(next); }, "a group entry pointing at a fixed wipe");
}

TEST(DialogBinding, WipeLookupsFollowTheCatalogue)
{
    // The catalogue read directly: the member rows of each group in order.
    TvrnMemTable groups;
    // The group list keys each row by group index and shows the raw group name.
    AddLookupFields(groups, "WipeGroupIdx", "WipeGroupIdxText");
    TQVUtils::FillWipeGroupLookup(groups);
    const QStringList groupRows = Rows(groups, "WipeGroupIdx", "WipeGroupIdxText");
    ASSERT_EQ(groupRows.size(), WipeTables::GroupCount);
    for (int g = 0; g < WipeTables::GroupCount; ++g)
        EXPECT_EQ(groupRows[g], QStringLiteral("%1\t%2").arg(g).arg(QString::fromLatin1(WipeTables::GroupNames[g])));

    TvrnMemTable wipes;
    AddLookupFields(wipes, "WipeIdx", "WipeIdxText");
    // For every group, the expected rows are rebuilt from the raw tables and compared with what
    // FillWipeLookup writes.
    for (int g = 0; g < WipeTables::GroupCount; ++g) {
        TQVUtils::FillWipeLookup(g, wipes); // the list of the previous group goes
        const QStringList rows = Rows(wipes, "WipeIdx", "WipeIdxText");
        QStringList expected;
        // Group 0 holds its random and next rows, then every wipe of the list.
        std::vector<TWipeGroupEntry> entries;
        for (int member = 0; member < WipeTables::MemberCount; ++member)
            if (WipeTables::Members[member].GroupId == g) entries.push_back(WipeTables::Members[member]);
        if (g == 0)
            for (int d = 0; d < WipeTables::DefCount; ++d) entries.push_back({0, weFixed, 14, WipeTables::Defs[d].id});
        for (const TWipeGroupEntry &e : entries) {
            // A fixed entry takes the name of the definition with the same id, plus a suffix for
            // restriction 1 or 2.
            QString text;
            if (e.Kind == weRandom) text = " * Select random";
            else if (e.Kind == weNext) text = " * Select next";
            else if (e.Kind == weSubGroup)
                text = QStringLiteral("--> Select random in group \"%1\"").arg(WipeTables::GroupNames[e.SubGroup]);
            else
                for (int d = 0; d < WipeTables::DefCount; ++d)
                    if (WipeTables::Defs[d].id == e.Value)
                        text = QString::fromLatin1(WipeTables::Defs[d].name) +
                               (WipeTables::Defs[d].restriction == 1   ? " (backgrounds only)"
                                : WipeTables::Defs[d].restriction == 2 ? " (objects only)"
                                                                       : "");
            // Keys are positions in the list, counted from 0, not wipe ids.
            expected << QStringLiteral("%1\t%2").arg(expected.size()).arg(text);
        }
        EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString()) << "group " << g;
    }

    // The probe prints what the dialogs' lists hold.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"wipe-lookup"}).split('\n', Qt::SkipEmptyParts), groupRows);
    // Without a group argument, pvtool's wipe-lookup prints the group rows. With one, it prints
    // that group's wipe rows, which must match the filled table.
    for (int g : {0, 3, 44}) {
        TQVUtils::FillWipeLookup(g, wipes);
        EXPECT_EQ(TestEnv::RunTool("pvtool", {"wipe-lookup", QString::number(g)}).split('\n', Qt::SkipEmptyParts),
                  Rows(wipes, "WipeIdx", "WipeIdxText"))
            << g;
    }
    int code = 0;
    // Group 45 makes the probe exit with code 2.
    TestEnv::RunTool("pvtool", {"wipe-lookup", "45"}, &code);
    EXPECT_EQ(code, 2);
}

namespace {

// A slide's auto-advance settings as a settings dialog shows them: the
// seconds in an edit and "Enabled" in a check box, each with its inherit box.
struct AutoAdvanceDialog {
    // Stands in for the dialog: a node in a project, a record of four fields, and data-aware
    // controls bound to those fields.
    FreshGlobalDefaults defaults;
    RecordingEditorHooks hooks;
    TPrjDataSaved project;
    TImageNodeData *node;
    TvrnMemTable record;
    TDataSource source{&record};
    QWidget window;
    TDBEdit *seconds = new TDBEdit(&window);
    TDBCheckBox *inheritSeconds = new TDBCheckBox(&window);
    TDBCheckBox *enabled = new TDBCheckBox(&window);
    TDBCheckBox *inheritEnabled = new TDBCheckBox(&window);
    bool guard = false;

    AutoAdvanceDialog()
    {
        hooks.Project = &project;
        // The node's address is kept before the unique pointer moves into the project. Moving the
        // pointer does not move the object.
        std::unique_ptr<TQVNodeData> n = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
        node = dynamic_cast<TImageNodeData *>(n.get());
        project.AddNode(std::move(n));
        // The project has 7 seconds with auto-advance on, and the node has its own 3 with it off.
        // Ticking an inherit box therefore shows a value different from the node's.
        project.SetTimeOutSecs(7);
        project.Properties().ValueByName("UseTimeOut")->SetBool(true);
        node->SetTimeOutSecs(3);
        node->SetUseTimeOut(false);

        record.FieldDefs().Add("TimeOutSecs", ftInteger);
        record.FieldDefs().Add("InheritTimeOutSecs", ftBoolean);
        record.FieldDefs().Add("UseTimeOut", ftBoolean);
        record.FieldDefs().Add("InheritUseTimeOut", ftBoolean);
        record.Open();
        record.FieldByName("TimeOutSecs")->SetDisplayLabel("Seconds to next slide");
        record.FieldByName("UseTimeOut")->SetDisplayLabel("Enabled");
        record.Edit();
        for (const char *f : {"TimeOutSecs", "InheritTimeOutSecs", "UseTimeOut", "InheritUseTimeOut"})
            TQVUtils::PropToField(node->Properties(), record, f);
        // Posting and then editing again leaves the record in edit mode, so the bound controls can
        // write to it.
        record.Post();
        record.Edit();

        auto *layout = new QVBoxLayout(&window);
        const std::pair<TDBControl *, const char *> bound[] = {
            {seconds, "TimeOutSecs"}, {inheritSeconds, "InheritTimeOutSecs"}, {enabled, "UseTimeOut"},
            {inheritEnabled, "InheritUseTimeOut"}};
        for (const auto &[control, field] : bound) {
            control->SetDataSource(&source);
            control->SetDataField(field);
        }
        for (QWidget *w : std::initializer_list<QWidget *>{seconds, inheritSeconds, enabled, inheritEnabled})
            layout->addWidget(w);
        // The click handlers share guard by reference. While guard is true the helpers do nothing,
        // as the second InheritBoxes test shows.
        QObject::connect(inheritSeconds, &QCheckBox::clicked, [this] {
            TEditPropsUtils::InheritEditCheckBoxClick(guard, seconds, node->Properties(), inheritSeconds);
        });
        QObject::connect(inheritEnabled, &QCheckBox::clicked, [this] {
            TEditPropsUtils::InheritCheckBoxClick(guard, enabled, node->Properties(), inheritEnabled);
        });
        window.show();
    }
    // Reads the record's field, not the node, because the dialog has not stored anything to the
    // node.
    int Seconds() { return record.FieldByName("TimeOutSecs")->AsInteger(); }
};

}

TEST(InheritBoxes, TickingShowsTheMessageAndTheProjectsValue)
{
    AutoAdvanceDialog d;
    ASSERT_FALSE(d.inheritSeconds->isChecked());
    EXPECT_EQ(d.seconds->text(), "3");
    // The answer is queued before the click that raises the prompt.
    TestEnv::Prompts().Answer(mrOk);
    d.inheritSeconds->click();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_EQ(TestEnv::Prompts().Texts()[0],
              "This will cause the 'Seconds to next slide' to be inherited from the project's \"Output\" window "
              "setting. If you then later on, change the inherited value in the Output window, then the slide's "
              "value will automatically be the same value.");
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Kind, PromptKind::CheckMessage) << "it can be switched off";
    // Both the field and the edit show the project's 7.
    EXPECT_EQ(d.Seconds(), 7);
    EXPECT_EQ(d.seconds->text(), "7");
    EXPECT_FALSE(d.guard);
    EXPECT_EQ(d.node->GetTimeOutSecs(), 3) << "the slide changes only when the dialog stores it";

    // A boolean property the same way.
    TestEnv::Prompts().Answer(mrOk);
    d.inheritEnabled->click();
    EXPECT_TRUE(TestEnv::Prompts().Texts().last().contains("'Enabled'"));
    EXPECT_TRUE(d.record.FieldByName("UseTimeOut")->AsBoolean());
    EXPECT_TRUE(d.enabled->isChecked());
    TestEnv::Prompts().Clear();

    // Unticking shows nothing and changes no value.
    d.record.FieldByName("TimeOutSecs")->SetAsInteger(9);
    // Unticking keeps the value last set in the field, here 9.
    d.inheritSeconds->click();
    EXPECT_FALSE(d.inheritSeconds->isChecked());
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
    EXPECT_EQ(d.Seconds(), 9);
}

TEST(InheritBoxes, NothingHappensWhileTheGuardIsSet)
{
    AutoAdvanceDialog d;
    // With the guard set, the click only toggles the box.
    d.guard = true;
    d.inheritSeconds->click();
    EXPECT_TRUE(d.inheritSeconds->isChecked());
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
    EXPECT_EQ(d.Seconds(), 3);
    EXPECT_TRUE(d.guard) << "the guard belongs to whoever set it";
}

TEST(DialogHelpers, CheckInputShowsTheMessageAndTheControl)
{
    QTabWidget tabs;
    auto *first = new QWidget, *second = new QWidget;
    tabs.addTab(first, "One");
    tabs.addTab(second, "Two");
    auto *edit = new QLineEdit(second);
    tabs.show();
    // The window must be active for focus to move to the edit.
    QApplication::setActiveWindow(&tabs);
    EXPECT_TRUE(TQVUtils::CheckInput(true, "Enter a width", edit));
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty());
    EXPECT_EQ(tabs.currentIndex(), 0);

    TestEnv::Prompts().Answer(mrOk);
    // A failed check adds a full stop to the text and shows it. It then switches to the tab that
    // holds the control and focuses the control.
    EXPECT_FALSE(TQVUtils::CheckInput(false, "Enter a width", edit));
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList{"Enter a width."});
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].Kind, PromptKind::Message) << "not one that can be switched off";
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(tabs.focusWidget(), edit);
}

TEST(DialogHelpers, TheFontPreviewStandsOnABackgroundThatSetsItsColourOff)
{
    const struct {
        TColor font;
        QColor background;
    } cases[] = {{TColor(0xFFFFFF), Qt::black}, {TColor(0x00FFFF), Qt::black} /* yellow */,
                 {TColor(0x00FF00), Qt::black}, {TColor(0), Qt::white},
                 {TColor(0x800000), Qt::white} /* navy */, {TColor(0x0000FF), Qt::white} /* red */};
    QLabel label(QStringLiteral("Font preview."));
    label.resize(200, 40);
    // Light font colours get a black background and dark ones a white background. Each case is
    // checked both in the palette and in the painted label.
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.font));
        TFont font;
        font.SetColor(c.font);
        DialogFonts::Show(label, font);
        EXPECT_EQ(label.palette().color(QPalette::Window), c.background);
        // As painted: the corner is the background.
        EXPECT_EQ(QColor(label.grab().toImage().pixel(1, 1)), c.background);
    }
}

TEST(DialogHelpers, BrowsingForAFolderRunsTheFolderDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString start = dir.path(), sub = dir.path() + "/sub", gone = dir.path() + "/gone";
    QString result;

    // A cancelled dialog leaves result set to the start folder.
    TestEnv::Prompts().AnswerCancel();
    TQVUtils::BrowseForFolder(start, result);
    EXPECT_EQ(result, start);
    const PromptRequest asked = TestEnv::Prompts().Requests().back();
    EXPECT_EQ(asked.Kind, PromptKind::Folder);
    EXPECT_EQ(asked.Caption, "Browse for Folder");
    EXPECT_EQ(asked.InitialDir, start);
    EXPECT_TRUE(asked.Run) << "the kit's window, not the desktop's folder dialog";
    TestEnv::Prompts().AnswerFile(sub);
    TQVUtils::BrowseForFolder(start, result);
    EXPECT_EQ(result, sub);
    // A start folder that is gone opens the dialog elsewhere; a cancel still
    // hands it back unchanged.
    TestEnv::Prompts().AnswerCancel();
    TQVUtils::BrowseForFolder(gone, result);
    EXPECT_EQ(result, gone);

    // The main window's dialog, once handed over, is the one that runs.
    const std::unique_ptr<TSkFolderBrowseDlg> windows = TQVUtils::NewFolderDialog();
    // The dialog made for the main window allows creating and deleting folders and shows hidden
    // ones.
    EXPECT_EQ(windows->Options, Opt(ptfbCreateDeleteButtons) | Opt(ptfbContextMenus) | Opt(ptfbCreateFolderIcon) |
                                    Opt(ptfbDeleteFolderIcon) | Opt(ptfbShowHidden));
    windows->Title = "The window's";
    // While this dialog is set, BrowseForFolder runs it, so the request carries its title and its
    // selection becomes the result. Clearing it afterwards restores the default dialog for later
    // calls.
    TQVUtils::SetFolderDialog(windows.get());
    TestEnv::Prompts().AnswerFile(sub);
    TQVUtils::BrowseForFolder(start, result);
    TQVUtils::SetFolderDialog(nullptr);
    EXPECT_EQ(TestEnv::Prompts().Requests().back().Caption, "The window's");
    EXPECT_EQ(windows->GetSelectedPath(), sub);
    EXPECT_EQ(result, sub);
}

TEST(DialogHelpers, BrowsingForAPictureHandsBackThePresetOnCancel)
{
    RecordingEditorHooks hooks;
    hooks.Folder = "/pictures/browser";
    QString result;

    const struct {
        const char *preset, *answer, *initialDir, *result;
    } rows[] = {{"/a/b/x.jpg", nullptr, "/a/b", "/a/b/x.jpg"},
                {"", nullptr, "/pictures/browser", ""},
                {"x.jpg", nullptr, "/pictures/browser", "x.jpg"},
                {"/a/b/x.jpg", "/c/y.png", "/a/b", "/c/y.png"}};
    // A preset with a folder opens there, while an empty or bare file name opens in the hooks'
    // folder. A cancel hands back the preset, and a chosen file replaces it.
    for (const auto &r : rows) {
        if (r.answer) TestEnv::Prompts().AnswerFile(r.answer);
        else TestEnv::Prompts().AnswerCancel();
        TQVUtils::BrowseForPicture(r.preset, result);
        const PromptRequest &asked = TestEnv::Prompts().Requests().back();
        EXPECT_EQ(asked.Kind, PromptKind::OpenFile);
        EXPECT_EQ(asked.FileName, r.preset);
        EXPECT_EQ(asked.InitialDir, r.initialDir) << r.preset;
        // The filter starts with all formats, includes the picture extensions and leaves out sound
        // files.
        EXPECT_TRUE(asked.Filter.startsWith("All Formats (")) << asked.Filter.toStdString();
        EXPECT_TRUE(asked.Filter.contains("*.jpg") && asked.Filter.contains("*.png") && !asked.Filter.contains("*.wav"));
        EXPECT_EQ(result, r.result) << r.preset;
    }
}

TEST(SamplePictures, DrawnByTheProgram)
{
    const std::unique_ptr<TBitmap32> splash = TQVUtils::GetSplashBitmap();
    ASSERT_EQ(splash->Width(), 320);
    ASSERT_EQ(splash->Height(), 320);
    // The splash must equal the drawn sample converted to ARGB32, pixel for pixel.
    EXPECT_EQ(splash->ImageView(), SamplePictures::Splash().convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(splash->ImageView().pixel(2, 2) & 0xFFFFFF, 0u) << "black around the slides";

    const std::unique_ptr<TInBitmap> sample = TQVUtils::GetSamplePicture();
    ASSERT_EQ(sample->Width(), 160);
    ASSERT_EQ(sample->Height(), 120);
    const QImage image = sample->ImageView();
    // Only the dominant channel is checked: blue in the top-left sky and green in the bottom-right
    // ground.
    const QColor sky = image.pixelColor(10, 5), ground = image.pixelColor(150, 115);
    EXPECT_GT(sky.blue(), sky.green());
    EXPECT_GT(sky.blue(), sky.red());
    EXPECT_GT(ground.green(), ground.red());
    EXPECT_GT(ground.green(), ground.blue());
    // Each call hands out a picture of its own.
    EXPECT_NE(TQVUtils::GetSamplePicture().get(), sample.get());
}
