// The preferences dialog and the element-style panels, opened by their
// commands or hosts and driven by the editor's test script.
#include "DialogScript.h"
#include "EditorForms.h"
#include "EditorSession.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/QVObjectTypes_QV.h"
#include "Src/Editor/PreferenceStyles.h"
#include "Src/Editor/UI/EditSlideObjStylesF_QV.h"
#include "Src/Editor/UI/EditStyles_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/system/SettingsStore.h"
#include "platform/ui/RadioGroup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// "VISIBLE ENABLED<TAB>VALUE" of a control in one "widgets" listing.
QString Seen(const QStringList &shot, const char *name)
{
    // Joining state and value with a tab lets each table row be checked by one EXPECT_EQ, and a
    // failure shows both parts side by side.
    return DialogScript::State(shot, name) + "\t" + DialogScript::Value(shot, name);
}

// Builds the answer that the prompt stub hands back to a font dialog. The colour is the same in
// every answer, and no test here compares it; only name, size and boldness vary between calls.
TFontSpec Font(const char *name, int size, bool bold)
{
    TFontSpec f;
    f.Name = name;
    f.Size = size;
    f.Bold = bold;
    f.Color = TColor(0x0000FF);
    return f;
}

}

// The script takes two "widgets" snapshots. The first is taken right after the dialog opens. The
// second is taken after switching to page 1 and picking thumbnail-size item 0. The script then
// returns to page 0, sets the row combo and confirms with OK.
TEST(Preferences, TheControlsOfItsThreePages)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QStringList log = DialogScript::Run(*s.form, "action PreferencesAction\n"
                                                       "widgets\n"
                                                       "set PageControl 1\n"
                                                       "set ThumbnailSizeRadioGroup 0\n"
                                                       "widgets\n"
                                                       "set PageControl 0\n"
                                                       "set MaxRowsComboBox 7\n"
                                                       "press OK\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    // One snapshot is expected per "widgets" command. On failure the whole log is printed so the
    // point where the script stopped can be seen.
    ASSERT_EQ(shots.size(), 2) << log.join('\n').toStdString();
    const QStringList &first = shots[0];
    // A snapshot's first entry names its dialog before the first tab.
    EXPECT_EQ(first.value(0).section('\t', 0, 0), "dialog=Preferences");
    // Each row pairs a control's object name with its expected Seen string. The styles-panel rows
    // show that the panel exists while the dialog is up. The inherits box and the revert button
    // are disabled because the headline has no style of the user's own yet.
    const struct {
        const char *name, *seen;
    } rows[] = {
        {"LoadLastPrjAtStartupCheckBox", "1 1\t1"},
        {"AutoCreateEmptyPrjAtStartupCheckBox", "1 1\t0"},
        {"HideMenuesCheckBox", "1 1\t1"},
        {"StartupFlexGroupBox", "1 1\t"},
        {"ProjectLayoutFlexGroupBox", "1 1\tProject Layout"},
        {"MaxRowsComboBox", "1 1\t0 150"},
        {"LastPrjEdit", "0 1\t"},
        {"ThumbnailSizeRadioGroup", "0 1\t1"},
        {"ThumbnailWidthLabel", "0 1\t160"},
        {"ThumbnailHeightLabel", "0 1\t120"},
        {"RealGfxInThumbnailsCheckBox", "0 1\t0"},
        {"ThumbnailStyleComboBox", "0 1\t0 Flat"},
        {"BrowseForStartupFolderButton", "0 1\t..."},
        {"SaveStartupFolderAtExitCheckBox", "0 1\t1"},
        {"FullscreenDefaultCheckBox", "0 1\t1"},
        {"EmbedCheckBox", "0 1\t1"},
        {"QuitOnClickCheckBox", "0 1\t1"},
        {"ShowMenuCheckBox", "0 1\t1"},
        {"TileCheckBox", "0 1\t0"},
        {"CenterCheckBox", "0 1\t1"},
        {"AutoEnableQnhancedZoomQualityCheckBox", "0 1\t1"},
        {"EnhancedZoomQualityCheckBox", "0 1\t0"},
        {"ShrinkToFitCheckBox", "0 1\t1"},
        {"EnlargeToFitCheckBox", "0 1\t0"},
        {"DualViewCheckBox", "0 1\t0"},
        {"ShowLoadProgressCheckBox", "0 0\t1"},
        {"UpdateFromActionsButton", "0 1\tUpdate from current settings"},
        // The styles panel of the user's styles, made as the dialog shows.
        {"EditStylesPanel", "1 1\tElement styles"},
        {"ElementTypeComboBox", "1 1\t0 Headline"},
        {"ElementTypeGroupBox", "1 1\tHeadline"},
        {"InheritsCheckBox", "1 0\t1"},
        {"RevertToInheritedButton", "1 0\tRevert to inherited"},
        {"WipeComboBox", "1 1\t1 Row wipe "},
    };
    // Each mismatch is tagged with the control's name, so one failing row does not hide the
    // others.
    for (const auto &r : rows) EXPECT_EQ(Seen(first, r.name), r.seen) << r.name;
    // "&Small" shows its size.
    EXPECT_EQ(DialogScript::Value(shots[1], "ThumbnailSizeRadioGroup"), "0");
    // Picking item 0 rewrites both labels to 80 and 60, down from the 160 and 120 of the first
    // snapshot.
    EXPECT_EQ(DialogScript::Value(shots[1], "ThumbnailWidthLabel"), "80");
    EXPECT_EQ(DialogScript::Value(shots[1], "ThumbnailHeightLabel"), "60");
    // The form outlives its dialog run, so the accessors read back what OK kept.
    TOptionsForm &prefs = GetOptionsForm();
    EXPECT_EQ(prefs.GetThumbnailSize(), QSize(80, 60));
    // Choosing combo index 7 reads back as 0 rows, the value the message calls fit to width.
    EXPECT_EQ(prefs.GetMaxRows(), 0) << "Fit to width";
    // The styles panel existed in the first snapshot but is null once OK has hidden the dialog.
    EXPECT_EQ(prefs.StylesPanel(), nullptr) << "the panel goes when the dialog hides";

    // A stored size of no item: no item is chosen, the labels show it.
    prefs.ShowThumbnailSize(100, 75);
    // These checks go straight to the child widgets rather than through a snapshot, because the
    // dialog is not showing.
    EXPECT_EQ(prefs.findChild<TRadioGroup *>("ThumbnailSizeRadioGroup")->ItemIndex(), -1);
    EXPECT_EQ(prefs.findChild<QLabel *>("ThumbnailWidthLabel")->text(), "100");
    EXPECT_EQ(prefs.findChild<QLabel *>("ThumbnailHeightLabel")->text(), "75");
    // Page(2) is the third tab; ShowPage makes it the tab widget's current index.
    prefs.ShowPage(prefs.Page(2));
    EXPECT_EQ(prefs.findChild<QTabWidget *>("PageControl")->currentIndex(), 2);
}

// The script runs the dialog three times. The first run sets the headline font and presses OK. The
// second sets another font, unticks the full-screen box and cancels. The third only unticks the
// box and presses OK. Only the first run takes a snapshot.
TEST(Preferences, OkWritesTheUsersStylesAndCancelBringsTheFilesBack)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QString file = TPreferenceStyles::FileName();
    // The file must not exist yet, so whatever is read from it later was written by this test's
    // OKs.
    ASSERT_FALSE(QFile::exists(file));
    // Answers are consumed in order: Serif 44 goes to the first run's font dialog, and bold Mono
    // 12 goes to the cancelled run's.
    TestEnv::Prompts().AnswerFont(Font("Liberation Serif", 44, false));
    TestEnv::Prompts().AnswerFont(Font("Liberation Mono", 12, true));
    const QStringList log = DialogScript::Run(*s.form, "action PreferencesAction\n"
                                                       "press Button1\n"
                                                       "widgets\n"
                                                       "press OK\n"
                                                       "action PreferencesAction\n"
                                                       "press Button1\n"
                                                       "set PageControl 2\n"
                                                       "set FullscreenDefaultCheckBox 0\n"
                                                       "press Cancel\n"
                                                       "action PreferencesAction\n"
                                                       "set PageControl 2\n"
                                                       "set FullscreenDefaultCheckBox 0\n"
                                                       "press OK\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    // The script has a single "widgets" command, inside the first run.
    ASSERT_EQ(shots.size(), 1) << log.join('\n').toStdString();
    // After the font is set, the inherits box stays disabled ("1 0") but is unticked, and the
    // revert button becomes enabled.
    EXPECT_EQ(Seen(shots[0], "InheritsCheckBox"), "1 0\t0") << "setting the font made the style the user's own";
    EXPECT_EQ(Seen(shots[0], "RevertToInheritedButton"), "1 1\tRevert to inherited");

    // The file: one style, the headline, with the font chosen.
    TFastMemIniFile ini(file);
    // The count is 1 because only the headline was given a style of the user's own. The font
    // fields hold the first run's answer, not the cancelled run's.
    EXPECT_EQ(ini.ReadString(".styles", "Count", ""), "1");
    EXPECT_EQ(ini.ReadString(".styles.ElemStyle0", "ElementKind", ""), "1");
    EXPECT_EQ(ini.ReadString(".styles.ElemStyle0", "Font.Name", ""), "Liberation Serif");
    EXPECT_EQ(ini.ReadString(".styles.ElemStyle0", "Font.Size", ""), "44");
    EXPECT_EQ(ini.ReadString(".styles.ElemStyle0", "WipeIdx", ""), "1") << "kept from the inherited headline";

    // The cancelled edit is gone: the file's style is the user's again, and
    // the cancelled check box is back too.
    TElementStyles &user = s.dm->PreferenceStyles().UserStyles();
    // The in-memory user styles must agree with the file after Cancel, with Serif 44 rather than
    // Mono 12.
    ASSERT_NE(user.FindStyle(ekHeadline), nullptr);
    EXPECT_EQ(user.FindStyle(ekHeadline)->FontName, "Liberation Serif");
    EXPECT_EQ(user.FindStyle(ekHeadline)->FontSize, 44);
    // The last OK unticked the full-screen default: View/Play is the default item.
    EXPECT_FALSE(GetOptionsForm().FullscreenDefault());
    EXPECT_EQ(s.form->Menu("SelectedThumbnailsMenuItem")->defaultAction()->objectName(), "ViewThumbnailAction");
}

TEST(Preferences, TheStartupFolderButtonAndTheViewersSettings)
{
    EditorSession s(EditorSession::FreshProgramDir());
    TOptionsForm &prefs = GetOptionsForm();
    QTemporaryDir start, trip;
    // The start folder is set first so the browse prompt's initial directory can be checked
    // against it.
    prefs.SetStartupFolder(start.path());
    auto *browse = prefs.findChild<QPushButton *>("BrowseForStartupFolderButton");
    // A cancelled folder prompt leaves the folder as it was. The recorded request still shows that
    // a folder prompt was opened at the current folder.
    TestEnv::Prompts().AnswerCancel();
    browse->click();
    EXPECT_EQ(prefs.StartupFolder(), start.path());
    EXPECT_EQ(TestEnv::Prompts().Requests().back().Kind, PromptKind::Folder);
    EXPECT_EQ(TestEnv::Prompts().Requests().back().InitialDir, start.path());
    // A file answer is the path that the next folder prompt returns.
    TestEnv::Prompts().AnswerFile(trip.path());
    browse->click();
    EXPECT_EQ(prefs.StartupFolder(), trip.path());

    // Without a preview window the button changes nothing; with one, the six
    // boxes take its settings.
    auto *update = prefs.findChild<QPushButton *>("UpdateFromActionsButton");
    // With no ViewerSetting hook, the click leaves EnlargeToFit at false, its value in the first
    // test's table.
    update->click();
    EXPECT_FALSE(prefs.EnlargeToFit());
    // The hook is asked once per box by name. A returned value overwrites that box, and nullopt
    // leaves the box unchanged.
    prefs.ViewerSetting = [](const QString &box) -> std::optional<bool> {
        if (box == "EnlargeToFitCheckBox" || box == "TileCheckBox") return true;
        if (box == "CenterCheckBox") return false;
        return std::nullopt;
    };
    update->click();
    EXPECT_TRUE(prefs.EnlargeToFit());
    EXPECT_TRUE(prefs.TilePreview());
    EXPECT_FALSE(prefs.CenterPreview());
    EXPECT_TRUE(prefs.ShrinkToFit()) << "a setting the viewer does not give stays";
    EXPECT_FALSE(prefs.GetDualView()) << "not one of the six";
    // The hook is cleared so the lambda is not called after this test.
    prefs.ViewerSetting = nullptr;
}

namespace {

// The panel over a list of its own whose parent holds the program defaults.
struct StylesPanel {
    // The defaults list is created without a parent and is owned here; styles points to it as its
    // parent. Members are destroyed in reverse order, so host (and with it the panel) goes first,
    // then styles, then the defaults that styles refers to.
    std::unique_ptr<TElementStyles> defaults{TPreferenceStyles::CreateDefaultElementStyles(nullptr)};
    TElementStyles styles;
    QWidget host;
    // A raw pointer is used because host deletes the panel as its Qt child.
    TEditStylesForm *panel = new TEditStylesForm(&host);
    StylesPanel()
    {
        // The parent is set before SetStyles, so the panel shows inherited values for kind 0 from
        // the start.
        styles.SetParentStyles(defaults.get());
        panel->PlaceInto(&host);
        panel->SetStyles(&styles);
        panel->SelectKind(0);
        host.show();
    }
};

}

TEST(StylesPanel, InheritedKindsTheFontAndTheDisplayEffect)
{
    StylesPanel p;
    // The headline has no entry in styles, so it inherits. The box is ticked but only displays
    // this state, and the revert button has nothing to revert.
    EXPECT_TRUE(p.panel->InheritsCheckBox->isChecked());
    EXPECT_FALSE(p.panel->InheritsCheckBox->isEnabled());
    EXPECT_FALSE(p.panel->RevertToInheritedButton->isEnabled());

    // A cancelled font dialog keeps the inheritance; it was preset from the style.
    TestEnv::Prompts().AnswerCancel();
    // The font prompt is preset from the inherited headline: Courier New, 40 and bold all come
    // from the defaults list.
    p.panel->Button1->click();
    const TFontSpec asked = TestEnv::Prompts().Requests().back().Font;
    EXPECT_EQ(asked.Name, "Courier New");
    EXPECT_EQ(asked.Size, 40);
    EXPECT_TRUE(asked.Bold);
    EXPECT_TRUE(p.panel->InheritsCheckBox->isChecked());
    // A cancelled font dialog creates no style of the user's own.
    EXPECT_EQ(p.styles.FindStyle(ekHeadline), nullptr);

    // Setting the font unticks it.
    TestEnv::Prompts().AnswerFont(Font("Liberation Sans", 33, false));
    // Accepting a font copies the inherited headline into styles and applies the new font to the
    // copy.
    p.panel->Button1->click();
    EXPECT_FALSE(p.panel->InheritsCheckBox->isChecked());
    EXPECT_TRUE(p.panel->RevertToInheritedButton->isEnabled());
    ASSERT_NE(p.styles.FindStyle(ekHeadline), nullptr);
    EXPECT_EQ(p.styles.FindStyle(ekHeadline)->FontName, "Liberation Sans");
    // The answer is not bold, so FontStyle is 0, although the inherited style was bold.
    EXPECT_EQ(p.styles.FindStyle(ekHeadline)->FontStyle, 0u);
    EXPECT_EQ(p.styles.FindStyle(ekHeadline)->WipeIdx, 1) << "copied from the inherited style";
    // The copy is separate; changing it leaves the parent's entry as it was.
    EXPECT_EQ(p.defaults->FindStyle(ekHeadline)->FontName, "Courier New") << "the parent is untouched";

    // Reverting asks; Cancel keeps the own style, OK drops it.
    TestEnv::Prompts().Answer(mrCancel);
    // The revert asks for confirmation. A Cancel answer keeps the style of the user's own.
    p.panel->RevertToInheritedButton->click();
    EXPECT_EQ(TestEnv::Prompts().Texts().last(), "This will delete the current style and inherit the style. Continue?");
    EXPECT_NE(p.styles.FindStyle(ekHeadline), nullptr);
    TestEnv::Prompts().Answer(mrOk);
    p.panel->RevertToInheritedButton->click();
    EXPECT_EQ(p.styles.FindStyle(ekHeadline), nullptr);
    EXPECT_TRUE(p.panel->InheritsCheckBox->isChecked());

    // Another kind: the footer, then "<none (paint immediately)>".
    p.panel->SelectKind(2);
    EXPECT_EQ(p.panel->ElementTypeGroupBox->title(), "Footer");
    EXPECT_EQ(p.panel->WipeComboBox->currentIndex(), 0);
    // setCurrentIndex does not emit activated, so the test emits the signal itself to run the
    // panel's handler. Even re-picking the shown index creates a footer style of the user's own,
    // copied from the inherited one (Arial).
    p.panel->WipeComboBox->setCurrentIndex(0);
    emit p.panel->WipeComboBox->activated(0);
    ASSERT_NE(p.styles.FindStyle(ekFooter), nullptr);
    EXPECT_EQ(p.styles.FindStyle(ekFooter)->WipeIdx, 0);
    EXPECT_EQ(p.styles.FindStyle(ekFooter)->FontName, "Arial");
    EXPECT_FALSE(p.panel->InheritsCheckBox->isChecked());
    p.panel->SelectKind(0);
    // The headline was reverted above, so this pick makes it the user's own again, this time with
    // wipe 7.
    p.panel->WipeComboBox->setCurrentIndex(7);
    emit p.panel->WipeComboBox->activated(7);
    EXPECT_EQ(p.styles.FindStyle(ekHeadline)->WipeIdx, 7);
}

TEST(SlideStylesPopup, OkRestylesTheLinkedTextsAndCancelChangesNothing)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    // The dynamic_cast asserts that kind 10 produced a frame node. The node is then moved into the
    // project, and frame stays valid as a raw pointer.
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(10, &project.Properties(), &project);
    auto *frame = dynamic_cast<TFrameNodeData *>(node.get());
    ASSERT_TRUE(frame);
    project.AddNode(std::move(node));
    QList<TQVTextObject *> texts;
    // Two texts are linked to the headline and one to no kind. All start as Mono 9, so any restyle
    // shows up.
    for (TElementKind kind : {ekHeadline, ekHeadline, ekNone}) {
        auto *t = dynamic_cast<TQVTextObject *>(frame->AddObject(otText, nullptr));
        ASSERT_TRUE(t);
        t->GetFont().SetName("Liberation Mono");
        t->GetFont().SetSize(9);
        t->SetLinkElementKind(kind);
        texts << t;
    }
    // The popup opens from a button of the main window's, as from its opener.
    auto *open = new QPushButton("Open", s.form.get());
    open->setObjectName("OpenPopup");
    open->show();
    // The popup runs modally inside the click handler. The script's following commands act on the
    // popup while exec is running.
    QObject::connect(open, &QPushButton::clicked, [&] {
        TEditSlideObjStylesPopup popup;
        popup.SetFrameNode(*frame);
        popup.exec();
    });
    TestEnv::Prompts().AnswerFont(Font("Liberation Serif", 27, true));
    QStringList log = DialogScript::Run(*s.form, "press OpenPopup\npress Button1\nwidgets\npress Cancel\n");
    // The popup's title is read from the snapshot's header line.
    EXPECT_EQ(log.value(2).section('\t', 0, 0), "dialog=Edit Element Styles");
    EXPECT_EQ(DialogScript::Value(log, "ElementTypeGroupBox"), "Headline");
    // Cancel must leave every text's font untouched.
    for (TQVTextObject *t : texts) EXPECT_EQ(t->GetFont().Name(), "Liberation Mono") << "Cancel changed a text";

    // The previous answer was consumed, so a new one is queued for this run's font dialog.
    TestEnv::Prompts().AnswerFont(Font("Liberation Serif", 27, true));
    log = DialogScript::Run(*s.form, "press OpenPopup\npress Button1\npress OK\n");
    // Both headline-linked texts take the name, size and boldness from the answer.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(texts[i]->GetFont().Name(), "Liberation Serif") << i;
        EXPECT_EQ(texts[i]->GetFont().Size(), 27);
        EXPECT_TRUE(texts[i]->GetFont().Bold());
    }
    EXPECT_EQ(texts[2]->GetFont().Name(), "Liberation Mono") << "a text linked to no kind keeps its font";
    // The flag is cleared so the session ends without unsaved changes.
    s.View()->SetModified(false);
}

namespace {

// Every label of the preferences with its caption, sorted.
QStringList Captions()
{
    // Each label is keyed by object name and the list is sorted, so two starts compare equal
    // whatever order the children come in.
    QStringList texts;
    for (const QLabel *label : GetOptionsForm().findChildren<QLabel *>())
        texts << label->objectName() + "=" + label->text();
    texts.sort();
    return texts;
}

// The sections of the user settings that the preferences' panel wrote.
QStringList PanelSections()
{
    QStringList sections;
    // Only keys starting with the options form's prefix are kept; sections of other forms are
    // ignored.
    for (const QString &name : TSettingsStore::Instance().GetKeyNames("Software\\quorix\\Pictavio"))
        if (name.startsWith("Settings for OptionsForm.")) sections << name;
    return sections;
}

}

TEST(Preferences, ASecondStartReadsAsTheFirstAndKeepsOnlyTheUsersValues)
{
    // Both sessions share one program directory, so the second start reads what the first one
    // wrote.
    const QString programDir = EditorSession::FreshProgramDir();
    QStringList first;
    {
        EditorSession s(programDir);
        first = Captions();
        // A label without an object name yields an entry beginning with "=".
        ASSERT_TRUE(first.contains("=Startup &folder")) << first.join('|').toStdString();
        // Shown with its styles panel and confirmed, then the program ends.
        DialogScript::Run(*s.form, "action PreferencesAction\nset PageControl 1\npress OK\n");
        // Showing the dialog with its styles panel and pressing OK must not add, remove or change
        // any label.
        EXPECT_EQ(Captions(), first);
        // Close must succeed here, before PanelSections reads the stored settings.
        EXPECT_TRUE(s.Close());
    }
    const QStringList sections = PanelSections();
    EXPECT_TRUE(sections.contains("Settings for OptionsForm.SavedPanel.PageControl.BrowserTabSheet.ThumbnailWidthLabel"))
        << "the tile size is kept";
    EXPECT_TRUE(sections.contains(
        "Settings for OptionsForm.SavedPanel.PageControl.PreviewerTabSheet.FullscreenDefaultCheckBox"));
    // No section name may end with a dot. None may come from the styles host, since the styles are
    // kept in their own file.
    for (const QString &section : sections) {
        EXPECT_FALSE(section.endsWith('.')) << section.toStdString();
        EXPECT_FALSE(section.contains("StylesHostPanel")) << "the styles have their own file: " << section.toStdString();
    }

    // The first session was destroyed at the end of its block, so this start reads only what it
    // stored.
    EditorSession s(programDir);
    EXPECT_EQ(Captions(), first) << "a second start shows the captions of the first";
    // The size stays at 160 by 120 because the first run never changed it.
    EXPECT_EQ(GetOptionsForm().GetThumbnailSize(), QSize(160, 120));
}

TEST(Preferences, EveryMnemonicLeadsToItsControl)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const TOptionsForm &prefs = GetOptionsForm();
    // A label containing '&' carries a mnemonic, so it needs a buddy for the key to move focus
    // anywhere.
    for (const QLabel *label : prefs.findChildren<QLabel *>())
        if (label->text().contains('&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    // Returns the text of the label whose buddy has the given name, or an empty string if no label
    // has that buddy.
    const auto captionOf = [&](const char *control) {
        for (const QLabel *label : prefs.findChildren<QLabel *>())
            if (label->buddy() && label->buddy()->objectName() == control) return label->text();
        return QString();
    };
    EXPECT_EQ(captionOf("StartupFolderEdit"), "Startup &folder");
    EXPECT_EQ(captionOf("ThumbnailStyleComboBox"), "Thumbnail s&tyle");
    // This label has no '&', but it still has the combo as its buddy.
    EXPECT_EQ(captionOf("MaxRowsComboBox"), "Max Rows");
}

TEST(Preferences, TheFullscreenDefaultAndTheOrderingHoldAcrossARestart)
{
    const QString programDir = EditorSession::FreshProgramDir();
    // Returns an empty name when the menu has no default action, so the comparison fails with a
    // readable value instead of dereferencing null.
    const auto defaultItem = [](EditorSession &s) {
        const QAction *item = s.form->Menu("SelectedThumbnailsMenuItem")->defaultAction();
        return item ? item->objectName() : QString();
    };
    {
        EditorSession s(programDir);
        EXPECT_EQ(defaultItem(s), "ViewFullscreenAction") << "the built-in preference, from the start";
        // A fresh start has sort kind 5; triggering SortByNameMenuItem changes it to 1.
        EXPECT_EQ(s.form->GetSortKind(), 5);
        DialogScript::Run(*s.form, "action PreferencesAction\n"
                                   "set PageControl 2\n"
                                   "set FullscreenDefaultCheckBox 0\n"
                                   "press OK\n");
        EXPECT_EQ(defaultItem(s), "ViewThumbnailAction");
        s.form->findChild<QAction *>("SortByNameMenuItem")->trigger();
        // A cancelled dialog brings back the stored preferences; the ordering
        // chosen since stays the one the program ends with.
        DialogScript::Run(*s.form, "action PreferencesAction\npress Cancel\n");
        // Cancel restores the stored preferences, but the sort kind stays 1, so the ordering is
        // not among the values Cancel restores.
        EXPECT_EQ(s.form->GetSortKind(), 1);
        EXPECT_TRUE(s.Close());
    }
    // The restart in the same directory must show both the thumbnail default action and the name
    // ordering.
    EditorSession s(programDir);
    EXPECT_EQ(defaultItem(s), "ViewThumbnailAction");
    EXPECT_EQ(s.form->GetSortKind(), 1);
    EXPECT_TRUE(s.form->findChild<QAction *>("SortByNameMenuItem")->isChecked());
}

TEST(Preferences, FitToWidthLaysTheStripOutAtOk)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    TPrjView *view = s.View();
    // Twelve nodes are inserted at positions 0 to 11.
    for (int i = 0; i < 12; ++i)
        view->InsertNode(i, TQVNodeData::CreateOfKind(4, &view->Project().Properties(), &view->Project()), true);
    // Settle lets pending layout finish before the rows are counted.
    EditorSession::Settle();
    // The combo's first snapshot value was "0 150", so all twelve tiles fit in one row.
    ASSERT_EQ(view->Rows(), 1) << "150 tiles a row";
    DialogScript::Run(*s.form, "action PreferencesAction\nset MaxRowsComboBox 7\npress OK\n");
    // Index 7 fits the strip to its width, which wraps the twelve tiles into more than two rows.
    EXPECT_GT(view->Rows(), 2) << "twelve tiles fitted to the strip's width";
    DialogScript::Run(*s.form, "action PreferencesAction\nset MaxRowsComboBox 6\npress OK\n");
    // Index 6 gives five tiles a row, so twelve tiles fill rows of 5, 5 and 2, which makes 3 rows.
    EXPECT_EQ(view->Rows(), 3) << "5 tiles a row";
    // The flag is cleared so the session ends without unsaved changes.
    view->Project().SetModified(false);
}
