/*
 * Checks how TqxSettingsPanel keeps the values of the named controls on its form in
 * TSettingsStore. Each value goes in a section named by the form, the panel and the chain of named
 * parents down to the control, under the key the company and product names give. The Form fixture
 * builds a dialog laid out like the preferences dialog, and SetUp deletes the test keys so each
 * test starts with an empty store. The tests cover the first Loaded storing the built-in values,
 * Snapshot writing only what this panel changed, Restore reading the store again, malformed or
 * out-of-range values, what is left out of the store, and the prompts a broken precondition
 * raises.
 */
#include "Src/Pool/quorixSettingsPanel.h"
#include "platform/base/Exceptions.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

namespace {

// The store key that panels with company "quorix" and product "PanelTest" write under, as the
// reads of kKey + "\\OptionsForm" show; SetUp deletes it before each test.
const QString kKey = "Software\\quorix\\PanelTest";

// A form laid out as the preferences dialog is: the panel holds the page
// control, a group on a page holds controls, others lie on the panel itself.
struct Form {
    // Only the dialog is owned here; every other widget is a Qt child of it and is deleted with
    // it, so the raw pointers below are valid only while the Form lives.
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    TqxSettingsPanel *panel;
    QWidget *group;
    QCheckBox *check;
    QComboBox *combo;
    QLineEdit *edit;
    QLabel *label;
    TRadioGroup *radio;

    Form()
    {
        // The object names make up the stored paths: "OptionsForm" names both the key that holds
        // "Saved" and the "Settings for OptionsForm.SavedPanel" sections.
        dialog->setObjectName("OptionsForm");
        panel = new TqxSettingsPanel(dialog.get());
        panel->setObjectName("SavedPanel");
        panel->SetCompanyName("quorix");
        panel->SetProductName("PanelTest");
        auto *tabs = new QTabWidget(panel);
        tabs->setObjectName("PageControl");
        auto *page = new QWidget;
        page->setObjectName("GeneralSheet");
        // The page's object name, GeneralSheet, appears in the stored path; the tab's caption does
        // not.
        tabs->addTab(page, "&General");
        group = new QWidget(page);
        group->setObjectName("Group");
        check = new QCheckBox("Load last", group);
        check->setObjectName("LoadCheck");
        check->setChecked(true);
        combo = new QComboBox(group);
        combo->setObjectName("RowsCombo");
        // Adding items to an empty QComboBox selects the first one, so the built-in index that the
        // first Loaded stores is 0.
        combo->addItems({"150", "100", "50"});
        edit = new QLineEdit(panel);
        edit->setObjectName("FolderEdit");
        label = new QLabel("160", panel);
        label->setObjectName("WidthLabel");
        // Marks this label's caption as a value to keep; the captions of other labels are never
        // stored, as the OnlyNamedValues test checks.
        TqxSettingsPanel::KeepCaption(*label);
        radio = new TRadioGroup(panel);
        radio->setObjectName("SizeRadio");
        radio->SetItems({"&Small", "&Medium", "&Large"});
        radio->SetItemIndex(1);
    }
};

// Builds a control's section from its path below the panel, for example Section(".FolderEdit")
// gives kKey + "\\Settings for OptionsForm.SavedPanel.FolderEdit", because the edit lies on the
// panel itself.
QString Section(const QString &path) { return kKey + "\\Settings for OptionsForm.SavedPanel" + path; }

class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        TSettingsStore::Instance().DeleteKey(kKey);
        // The PvTool key is the one the pvtool process writes in
        // ChangedInOneProcessIsRestoredInTheNext, so that test's first run also starts from an
        // empty store.
        TSettingsStore::Instance().DeleteKey("Software\\quorix\\PvTool");
    }
};

}

TEST_F(SettingsPanel, FirstLoadStoresTheBuiltInValuesThenRestoresThem)
{
    auto &store = TSettingsStore::Instance();
    {
        Form f;
        // Set before Loaded, so the stored Text shows that the first load writes the controls as
        // they are at that moment.
        f.edit->setText("/home/pics");
        f.panel->Loaded();
        // Nothing was stored: nothing changes, and the built-in values are written.
        EXPECT_TRUE(f.check->isChecked());
        // "Saved" = "1" records that values are stored; the malformed-value tests write it
        // themselves so that Loaded reads the store instead of writing the built-in values.
        EXPECT_EQ(store.ReadString(kKey + "\\OptionsForm", "Saved"), "1");
        EXPECT_EQ(store.ReadString(Section(".PageControl.GeneralSheet.Group.LoadCheck"), "Checked"), "1");
        EXPECT_EQ(store.ReadString(Section(".PageControl.GeneralSheet.Group.RowsCombo"), "ItemIndex"), "0");
        EXPECT_EQ(store.ReadString(Section(".FolderEdit"), "Text"), "/home/pics");
        EXPECT_EQ(store.ReadString(Section(".WidthLabel"), "Caption"), "160");
        EXPECT_EQ(store.ReadString(Section(".SizeRadio"), "ItemIndex"), "1");

        f.check->setChecked(false);
        f.combo->setCurrentIndex(2);
        f.edit->setText("/data");
        f.label->setText("320");
        f.radio->SetItemIndex(2);
        f.panel->Snapshot();
    }
    // A fresh Form starts from the built-in values again, so every value it shows after Loaded
    // came from the Snapshot of the destroyed Form f.
    Form g;
    g.panel->Loaded();
    EXPECT_FALSE(g.check->isChecked());
    EXPECT_EQ(g.combo->currentIndex(), 2);
    EXPECT_EQ(g.edit->text(), "/data");
    EXPECT_EQ(g.label->text(), "320");
    EXPECT_EQ(g.radio->ItemIndex(), 2);

    // Restore brings back what was stored, discarding later edits.
    g.edit->setText("edited");
    g.check->setChecked(true);
    g.panel->Restore();
    EXPECT_EQ(g.edit->text(), "/data");
    EXPECT_FALSE(g.check->isChecked());
}

TEST_F(SettingsPanel, ASnapshotWritesOnlyWhatChangedHereSinceItLastLooked)
{
    // Two programs on one settings file: what the other one stored after
    // this panel read the values stays, unless this panel changed that very
    // value.
    auto &store = TSettingsStore::Instance();
    Form f;
    f.panel->Loaded();
    // These writes stand for the other program storing values after this panel's Loaded read them.
    store.WriteString(Section(".PageControl.GeneralSheet.Group.LoadCheck"), "Checked", "0");
    store.WriteString(Section(".PageControl.GeneralSheet.Group.RowsCombo"), "ItemIndex", "2");
    store.WriteString(Section(".FolderEdit"), "Text", "/theirs");
    // Only the radio group and the combo change here; the combo's section was also written by the
    // other program, which makes it the case changed on both sides.
    f.radio->SetItemIndex(0);
    f.combo->setCurrentIndex(1);
    f.panel->Snapshot();
    EXPECT_EQ(store.ReadString(Section(".PageControl.GeneralSheet.Group.LoadCheck"), "Checked"), "0");
    EXPECT_EQ(store.ReadString(Section(".FolderEdit"), "Text"), "/theirs");
    EXPECT_EQ(store.ReadString(Section(".SizeRadio"), "ItemIndex"), "0");
    EXPECT_EQ(store.ReadString(Section(".PageControl.GeneralSheet.Group.RowsCombo"), "ItemIndex"), "1") << "changed on both sides: this one wins";

    // Written once, a value counts as stored: the other program's later
    // change stays too, and a change back is written.
    store.WriteString(Section(".SizeRadio"), "ItemIndex", "2");
    f.check->setChecked(false);
    f.panel->Snapshot();
    EXPECT_EQ(store.ReadString(Section(".SizeRadio"), "ItemIndex"), "2");
    // 1 differs from the 0 this panel last wrote, so this Snapshot writes it over the other
    // program's 2.
    f.radio->SetItemIndex(1);
    f.panel->Snapshot();
    EXPECT_EQ(store.ReadString(Section(".SizeRadio"), "ItemIndex"), "1");

    // Restore looks again: what it brought is no change of this panel's.
    store.WriteString(Section(".WidthLabel"), "Caption", "80");
    f.panel->Restore();
    // The 80 came in through Restore, so this Snapshot sees no change of the label here and leaves
    // the other program's 320.
    store.WriteString(Section(".WidthLabel"), "Caption", "320");
    f.panel->Snapshot();
    EXPECT_EQ(store.ReadString(Section(".WidthLabel"), "Caption"), "320");
}

TEST_F(SettingsPanel, MissingOrMalformedValuesKeepTheControlsValue)
{
    auto &store = TSettingsStore::Instance();
    // With "Saved" present, Loaded reads the stored values instead of writing the built-in ones.
    store.WriteString(kKey + "\\OptionsForm", "Saved", "1");
    // Neither "two" nor "yes" parses as that property's value, so the combo and the check box keep
    // what they held.
    store.WriteString(Section(".PageControl.GeneralSheet.Group.RowsCombo"), "ItemIndex", "two");
    store.WriteString(Section(".PageControl.GeneralSheet.Group.LoadCheck"), "Checked", "yes");
    Form f;
    f.combo->setCurrentIndex(1);
    f.edit->setText("kept");
    f.panel->Loaded();
    EXPECT_EQ(f.combo->currentIndex(), 1);
    EXPECT_TRUE(f.check->isChecked());
    EXPECT_EQ(f.edit->text(), "kept");
    EXPECT_EQ(f.radio->ItemIndex(), 1);
}

TEST_F(SettingsPanel, StoredIndexOutOfRangeMeansNoSelection)
{
    auto &store = TSettingsStore::Instance();
    store.WriteString(kKey + "\\OptionsForm", "Saved", "1");
    // Index 7 lies past the combo's three items and -5 lies below zero; both load as no selection
    // (-1) rather than keeping the control's index.
    store.WriteString(Section(".PageControl.GeneralSheet.Group.RowsCombo"), "ItemIndex", "7");
    store.WriteString(Section(".SizeRadio"), "ItemIndex", "-5");
    Form f;
    f.panel->Loaded();
    EXPECT_EQ(f.combo->currentIndex(), -1);
    EXPECT_EQ(f.radio->ItemIndex(), -1);
}

TEST_F(SettingsPanel, OnlyNamedValuesAreKeptNeverCaptionsOrWhatIsLeftOut)
{
    auto &store = TSettingsStore::Instance();
    Form f;
    // Captions of other controls (a form layout's row labels are nameless,
    // some are named), nameless edits, a nameless container holding a named
    // control, and a part of the form that belongs to another editor.
    new QLabel("Startup &folder", f.panel);
    (new QLabel("Max Rows", f.panel))->setObjectName("MaxRowsLabel");
    new QLabel("x", f.panel);
    new QLineEdit("first", f.panel);
    // The holder has no name, yet its named check box is stored as ".InnerCheck": nameless parents
    // drop out of the path.
    auto *holder = new QWidget(f.panel);
    auto *inner = new QCheckBox("inner", holder);
    inner->setObjectName("InnerCheck");
    auto *other = new QWidget(f.panel);
    other->setObjectName("StylesHost");
    auto *foreign = new QComboBox(other);
    foreign->setObjectName("FontCombo");
    foreign->addItems({"a", "b"});
    // Everything below StylesHost, the named FontCombo included, stays out of the store.
    TqxSettingsPanel::LeaveOut(*other);
    // What an earlier version kept of nameless controls goes.
    store.WriteString(Section("."), "Caption", "Startup &folder");
    store.WriteString(Section(".PageControl.GeneralSheet."), "Text", "x");
    // Another panel of the same form (a name that begins like this one's
    // too) keeps what it stored.
    for (const char *panel : {"OtherPanel", "SavedPanel2"})
        store.WriteString(kKey + "\\Settings for OptionsForm." + panel + ".Edit", "Text", "kept");
    f.panel->Snapshot();

    QStringList kept;
    // Gathers this panel's sections by the prefix with its trailing dot, which keeps "SavedPanel2"
    // out and would catch the stale "SavedPanel." and ".GeneralSheet." sections if Snapshot had
    // left them.
    for (const QString &section : store.GetKeyNames(kKey))
        if (section.startsWith("Settings for OptionsForm.SavedPanel."))
            kept << section.mid(QString("Settings for OptionsForm.SavedPanel").size());
    kept.sort();
    for (const char *panel : {"OtherPanel", "SavedPanel2"})
        EXPECT_EQ(store.ReadString(kKey + "\\Settings for OptionsForm." + panel + ".Edit", "Text"), "kept") << panel;
    EXPECT_EQ(kept, QStringList({".FolderEdit", ".InnerCheck", ".PageControl.GeneralSheet.Group.LoadCheck",
                                 ".PageControl.GeneralSheet.Group.RowsCombo", ".SizeRadio", ".WidthLabel"}))
        << "no key ends in \".\", no caption, nothing of the left-out part";

    // A second start on the same settings: every caption reads as built.
    Form g;
    auto *caption2 = new QLabel("Startup &folder", g.panel);
    auto *x2 = new QLabel("x", g.panel);
    auto *nameless2 = new QLineEdit("second", g.panel);
    // Loaded runs on captions and a nameless edit that hold the same texts as the stale entries
    // written above.
    g.panel->Loaded();
    EXPECT_EQ(caption2->text(), "Startup &folder");
    EXPECT_EQ(x2->text(), "x");
    EXPECT_EQ(nameless2->text(), "second");
    EXPECT_EQ(g.label->text(), "160") << "a label marked as a value is kept";
}

TEST_F(SettingsPanel, LocationCollapsesBackslashes)
{
    TqxSettingsPanel p;
    // Leading, trailing and doubled backslashes in the company name collapse, giving one separator
    // between each part.
    p.SetCompanyName("\\quorix\\\\");
    p.SetProductName("Pictavio");
    EXPECT_EQ(p.GetIniLocation(), "\\Software\\quorix\\Pictavio");
}

TEST_F(SettingsPanel, ChangedInOneProcessIsRestoredInTheNext)
{
    auto run = [](const QStringList &args) { return TestEnv::RunTool("pvtool", QStringList{"settings-panel"} + args); };
    // The first run sets and prints the values; the second run, given no values, prints the same
    // lines, so they were stored by one process and read back by the next.
    const QString first = run({"CheckBox=0", "ComboBox=2", "Edit=hello world", "Label=320", "RadioGroup=0"});
    EXPECT_EQ(first, "CheckBox=0\nComboBox=2\nEdit=hello world\nLabel=320\nRadioGroup=0\n");
    EXPECT_EQ(run({}), first);
}

TEST_F(SettingsPanel, APanelOnNoFormIsAViolatedPrecondition)
{
    TqxSettingsPanel alone;
    alone.SetCompanyName("quorix");
    alone.SetProductName("PanelTest");
    // Answering yes lets Snapshot return without an exception after the single prompt, yet nothing
    // is written under kKey.
    TestEnv::Prompts().Answer(mrYes);
    alone.Snapshot();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("Message: owner is not a form"));
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("(It happened at TqxSettingsPanel.Snapshot)"));
    EXPECT_FALSE(TSettingsStore::Instance().KeyExists(kKey));

    // Answering no makes Restore throw instead.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_THROW(alone.Restore(), Exception);
}

TEST_F(SettingsPanel, AnEmptyProductNameIsReportedThenUsed)
{
    Form f;
    // An empty product name is reported from GetIniLocation, and the location is then used without
    // the product part, so "Saved" lands under "Software\\quorix\\OptionsForm".
    f.panel->SetProductName("");
    TestEnv::Prompts().Answer(mrYes);
    f.panel->Snapshot();
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("Message: no productname"));
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].contains("(It happened at TqxSettingsPanel.GetIniLocation)"));
    EXPECT_EQ(TSettingsStore::Instance().ReadString("Software\\quorix\\OptionsForm", "Saved"), "1");
    // SetUp does not delete this key, so the test removes it itself.
    TSettingsStore::Instance().DeleteKey("Software\\quorix\\OptionsForm");
}
