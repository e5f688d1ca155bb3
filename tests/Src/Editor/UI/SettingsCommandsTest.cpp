// The settings, output and preferences commands with stand-in dialogs
// registered in the form factory: what each command hands its dialog, the
// undo snapshot kept or dropped, the commands held disabled while their
// dialog is missing, and the preferences rebuilding the strip from the
// project in memory.
#include "EditorSession.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/SettingsCommands_QV.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// What the stand-in dialogs were given and how they answer.
struct DialogLog {
    // created counts constructions, alive counts fakes not yet destroyed, and shown counts exec
    // calls. After use, alive 1 means the command kept its dialog and alive 0 means it freed it.
    int created = 0, alive = 0, shown = 0;
    // Decides what exec returns; false makes every dialog cancel.
    bool answerOk = true;
    QString form, title, kindText;
    // -2 is neither index the tests expect (1 for a slide, -1 for a node without project), so an
    // unset index cannot pass.
    int nodeIndex = -2;
    bool groupBox = false, timing = false, addAudio = false, nodeGiven = false;
    // The list the command handed over, compared by address with the project's, node's or global
    // properties to prove the dialog works on that very object.
    TPropValueList *props = nullptr;
    TPrjView *loadedFrom = nullptr, *savedTo = nullptr;
    QString newSignature; // what the node dialog types as caption on OK
};
// The factory lambdas build fakes with no access to the fixture, so every fake reports here; SetUp
// empties it for each test.
DialogLog g_log;

class FakeDialog : public QDialog {
public:
    // Records which registered form name the factory was asked for.
    explicit FakeDialog(const QString &form)
    {
        ++g_log.created;
        ++g_log.alive;
        g_log.form = form;
    }
    ~FakeDialog() override { --g_log.alive; }
    // Overridden so no modal loop runs: it records the title as shown, lets a subclass act as the
    // user, then answers Accepted or Rejected by answerOk.
    int exec() override
    {
        ++g_log.shown;
        g_log.title = windowTitle();
        Answered();
        return g_log.answerOk ? Accepted : Rejected;
    }
    virtual void Answered() {}
};

class FakeProjectSettings : public FakeDialog, public IProjectSettingsDialog {
public:
    using FakeDialog::FakeDialog;
    // Hands props out, and on OK sets Loop as a user would, so the test can tell a kept change
    // from a dropped one; cancel leaves props untouched.
    bool Execute(TPropValueList &props) override
    {
        g_log.props = &props;
        if (exec() != Accepted) return false;
        props.ValueByName("Loop")->SetBool(true);
        return true;
    }
};

class FakeNodeSettings : public FakeDialog, public INodeSettingsDialog {
public:
    using FakeDialog::FakeDialog;
    void SetNodeIndex(int index) override { g_log.nodeIndex = index; }
    void SetShowGroupBoxVisible(bool visible) override { g_log.groupBox = visible; }
    void SetTiming(bool on) override { g_log.timing = on; }
    void SetAddAudio(bool on) override { g_log.addAudio = on; }
    void SetNode(TQVNodeData &) override { g_log.nodeGiven = true; }
    void LoadFrom(TPropValueList &props) override { g_log.props = &props; }
    void SetKindText(const QString &text) override { g_log.kindText = text; }
    // Runs inside exec, after LoadFrom has stored the node's properties in g_log.props. On OK with
    // a signature set, it writes that signature there like typed input. Without LoadFrom first,
    // props would still be null.
    void Answered() override
    {
        if (g_log.answerOk && !g_log.newSignature.isEmpty())
            g_log.props->ValueByName("Signature")->SetStr(g_log.newSignature);
    }
};

class FakeGlobalDefaults : public FakeDialog, public IGlobalDefaultsDialog {
public:
    using FakeDialog::FakeDialog;
    // Records the defaults list, checked against the global project properties.
    void SetDefaults(TPropValueList &defaults) override { g_log.props = &defaults; }
};

class FakeOutput : public FakeDialog, public IOutputDialog {
public:
    using FakeDialog::FakeDialog;
    void LoadSettings(TPrjView &view) override { g_log.loadedFrom = &view; }
    // Called only on OK: the cancelled trigger leaves savedTo null.
    void SaveSettings(TPrjView &view) override { g_log.savedTo = &view; }
};

// A session whose project goes without the question to save it.
struct Session : EditorSession {
    Session() : EditorSession(FreshProgramDir()) {}
    // Clears the modified flag so ending the session closes the project without a save question;
    // View() is checked since no project may be open.
    ~Session()
    {
        if (View()) View()->SetModified(false);
    }
};

// Every form name a test may register; TearDown unregisters each, so a dialog registered in one
// test cannot enable a command in the next.
const QStringList kForms{"TEditPrjSettings", "TEditMenuThumbnailForm", "TEditImageThumbnailForm",
                         "TAudioEditSettingsForm", "TGlobalDefaultsEdit", "TOutputForm"};

template <class Fake>
void Register(const QString &name)
{
    // The lambda captures name by value, so each fake logs the form name it was registered under;
    // the factory's caller gets ownership through the unique_ptr.
    FormFactory().RegisterFormClass(name, [name] { return std::unique_ptr<QWidget>(new Fake(name)); });
}

class SettingsCommands : public ::testing::Test {
protected:
    void SetUp() override { g_log = {}; }
    void TearDown() override
    {
        for (const QString &name : kForms) FormFactory().UnregisterFormClass(name);
    }
    static void RegisterNodeForms()
    {
        // The three node forms share one fake; only g_log.form tells which was made.
        for (const char *name : {"TEditMenuThumbnailForm", "TEditImageThumbnailForm", "TAudioEditSettingsForm"})
            Register<FakeNodeSettings>(name);
    }
    // A new project of nodes of these kinds, the strip's current slide at current.
    static void NewProject(Session &s, const QList<int> &kinds, int current = 0)
    {
        // Replaces any open document with an empty project.
        s.dm->DocHandler().New();
        TPrjDataSaved &project = s.View()->Project();
        // Each node gets the project's properties and the project itself, as nodes of that
        // project.
        for (int kind : kinds) project.AddNode(TQVNodeData::CreateOfKind(kind, &project.Properties(), &project));
        s.View()->SetCurrentIndex(current);
        // Commands enable only on an update, so it comes after the current slide is set.
        s.actions->UpdateActions();
    }
};

TEST_F(SettingsCommands, ProjectSettingsKeepTheirSnapshotOnOkAndDropItOnCancel)
{
    Session s;
    NewProject(s, {6, 6});
    QAction *edit = s.actions->Action("EditPrjSettingsAction");
    // The dialog is not part of the program: the command waits for it.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->statusTip(), "Edit the slide show projects settings");
    Register<FakeProjectSettings>("TEditPrjSettings");
    // Registering alone changes nothing visible; the update re-reads which dialogs exist.
    s.actions->UpdateActions();
    ASSERT_TRUE(edit->isEnabled());

    // Cancel: the dialog got the project's own properties, yet no undo step remains and Loop is
    // unchanged.
    g_log.answerOk = false;
    edit->trigger();
    EXPECT_EQ(g_log.props, &s.View()->Project().Properties());
    EXPECT_FALSE(TUndoHandler::Instance().CanUndo());
    EXPECT_FALSE(s.View()->Project().Properties().ValueByName("Loop")->GetBool());

    // OK: Loop is set and the undo step stays, its caption also shown in the Undo item's text.
    g_log.answerOk = true;
    edit->trigger();
    EXPECT_TRUE(s.View()->Project().Properties().ValueByName("Loop")->GetBool());
    ASSERT_TRUE(TUndoHandler::Instance().CanUndo());
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), "'Project -> Edit Settings'");
    EXPECT_EQ(s.actions->Action("UndoAction")->text(), "&Undo 'Project -> Edit Settings'");
    // One dialog, made on first use and kept.
    EXPECT_EQ(g_log.created, 1);
    EXPECT_EQ(g_log.shown, 2);
    EXPECT_EQ(g_log.alive, 1);
}

TEST_F(SettingsCommands, NodeSettingsOpenTheDialogOfTheNodesKind)
{
    Session s;
    RegisterNodeForms();
    const struct {
        int kind;
        const char *file, *form, *kindText;
        // Kind 13 picks its kind text from the file extension; the rows show that letter case does
        // not matter (.WAV, .Mp3).
        bool timing, addAudio, nodeGiven;
    } rows[] = {{4, "", "TEditMenuThumbnailForm", "Menu Slide", false, true, true},
                {6, "", "TEditImageThumbnailForm", "Image Slide", true, true, false},
                {10, "", "TEditImageThumbnailForm", "Complex Slide", true, true, false},
                {13, "a.WAV", "TAudioEditSettingsForm", "Wave Sound", false, false, false},
                {13, "b.mid", "TAudioEditSettingsForm", "Midi Music", false, false, false},
                {13, "c.Mp3", "TAudioEditSettingsForm", "MP3", false, false, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.kindText));
        // Slide 1 is current, hence nodeIndex 1 below; NewProject replaces the previous row's
        // closed project.
        NewProject(s, {6, r.kind}, 1);
        TQVNodeData *node = s.View()->Project().GetNode(1);
        if (*r.file) node->SetMediaFilePath(r.file);
        // Reset after NewProject, so only this row's dialog is counted.
        g_log = {};
        g_log.answerOk = false;
        s.actions->Settings().EditThumbnailProperties();
        EXPECT_EQ(g_log.form, r.form);
        EXPECT_EQ(g_log.kindText, r.kindText);
        EXPECT_EQ(g_log.timing, r.timing);
        EXPECT_EQ(g_log.addAudio, r.addAudio);
        EXPECT_EQ(g_log.nodeGiven, r.nodeGiven);
        EXPECT_EQ(g_log.nodeIndex, 1);
        EXPECT_TRUE(g_log.groupBox);
        EXPECT_EQ(g_log.props, &node->Properties());
        EXPECT_EQ(g_log.shown, 1);
        // alive 0 with shown 1: each node dialog is made for one use and freed, unlike the project
        // settings dialog.
        EXPECT_EQ(g_log.alive, 0); // freed after use
        // Cancel leaves the snapshot (unlike the project settings).
        EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), "'Thumbnail -> Settings'");
        // Closed so the next row's New starts from no document.
        s.dm->DocHandler().CloseDocument();
    }

    // A sound of another type has no kind text.
    NewProject(s, {13});
    s.View()->Project().GetNode(0)->SetMediaFilePath("d.ogg");
    EXPECT_TRUE(s.actions->Settings().CanEditNodeSettings());
    // An .ogg sound passes the enable check yet raises the assertion on use.
    EXPECT_THROW(s.actions->Settings().EditThumbnailProperties(), EAssertionFailed);
}

TEST_F(SettingsCommands, NodeSettingsOkCarriesTheNewCaptionIntoAComplexSlide)
{
    Session s;
    RegisterNodeForms();
    NewProject(s, {6});
    TPrjDataSaved &project = s.View()->Project();
    // A complex slide made from a picture slide shows its caption as a text object.
    project.Properties().ValueByName("ShowTextInImageSlides")->SetBool(true);
    auto image = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
    image->SetSignature("Old");
    auto frame =
        TFrameNodeData::CreateFromImageNode(static_cast<TImageNodeData &>(*image), &project.Properties(), &project);
    ASSERT_NE(frame->FindAutoCaption(), nullptr);
    // Kept before the move; the project owns the slide after AddNode.
    TFrameNodeData *slide = frame.get();
    project.AddNode(std::move(frame));
    // Index 1 is the complex slide, after the picture NewProject made at 0.
    s.View()->SetCurrentIndex(1);
    g_log.newSignature = "Harbour at dawn";
    s.actions->Settings().EditThumbnailProperties();
    EXPECT_EQ(slide->GetSignature(), "Harbour at dawn");
    // The typed signature reaches both the slide's signature and its caption text object.
    EXPECT_EQ(slide->FindAutoCaption()->GetText(), "Harbour at dawn");
    EXPECT_TRUE(TUndoHandler::Instance().CanUndo());
}

TEST_F(SettingsCommands, NodeSettingsOkGivesTheStripTileItsNewCaptionAtOnce)
{
    Session s;
    RegisterNodeForms();
    // A picture, a complex slide and a menu slide.
    NewProject(s, {6, 10, 4});
    TQV_ListViewScrollBox *strip = s.View()->ListView();
    ASSERT_EQ(strip->GetTileCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        s.View()->SetCurrentIndex(i);
        g_log.newSignature = QStringLiteral("Renamed %1").arg(i);
        s.actions->Settings().EditThumbnailProperties();
        // The tile reads the new caption straight after the command, with no reload of the strip.
        EXPECT_EQ(strip->GetTile(i)->Caption(), g_log.newSignature);
    }
    // Cancel leaves the caption as it was.
    g_log.answerOk = false;
    g_log.newSignature = QStringLiteral("Not taken");
    s.actions->Settings().EditThumbnailProperties();
    // Slide 2 stays current from the loop; Cancel writes nothing, so its tile keeps the loop's
    // last name.
    EXPECT_EQ(strip->GetTile(2)->Caption(), "Renamed 2");
}

TEST_F(SettingsCommands, ADoubleClickOnAMenuSlidesTileOpensItsSettings)
{
    Session s;
    RegisterNodeForms();
    NewProject(s, {6, 4});
    TQVNodeIconView *menu = s.View()->ListView()->GetTile(1);
    ASSERT_TRUE(menu->isVisible());
    // On its picture, not on its caption: a menu slide has nothing to
    // preview, so its settings open.
    QTest::mouseDClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(menu->width() / 2, 10));
    // Polled, so the check holds whether the dialog opens during the click or later in the event
    // loop.
    ASSERT_TRUE(QTest::qWaitFor([] { return g_log.shown == 1; }, TestEnv::kHangMs));
    EXPECT_EQ(g_log.form, "TEditMenuThumbnailForm");
    EXPECT_EQ(g_log.nodeIndex, 1);
}

TEST_F(SettingsCommands, NodeSettingsReportAKindWithoutDialogAndKeepTheSnapshot)
{
    Session s;
    RegisterNodeForms();
    // Kind 5 has no node form at all.
    NewProject(s, {5});
    // A kind without dialog stays enabled so that the command can say so.
    EXPECT_TRUE(s.actions->Settings().CanEditNodeSettings());
    try {
        s.actions->Settings().EditThumbnailProperties();
        ADD_FAILURE() << "no error";
    } catch (const EProgError &e) {
        EXPECT_TRUE(e.Message().contains("No edit window defined for this slide type")) << e.what();
        EXPECT_TRUE(e.Message().contains("4677")) << e.what();
    }
    // The error comes before any dialog is made, yet the undo snapshot was already taken.
    EXPECT_EQ(g_log.created, 0);
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), "'Thumbnail -> Settings'");
}

TEST_F(SettingsCommands, NodeSettingsWaitForTheDialogOfTheFocusedKind)
{
    Session s;
    NewProject(s, {6, 13, 5});
    const TSettingsCommands &settings = s.actions->Settings();
    // Slide 0, a picture, has no registered form, so the command waits.
    EXPECT_FALSE(settings.CanEditNodeSettings());
    s.View()->SetCurrentIndex(2);
    EXPECT_TRUE(settings.CanEditNodeSettings()); // reported as a kind without dialog
    Register<FakeNodeSettings>("TEditImageThumbnailForm");
    s.View()->SetCurrentIndex(0);
    EXPECT_TRUE(settings.CanEditNodeSettings());
    s.View()->SetCurrentIndex(1);
    // The sound's form is still unregistered; only the image form was added.
    EXPECT_FALSE(settings.CanEditNodeSettings());
}

TEST_F(SettingsCommands, NodeSettingsOfANodeFileWithoutProjectTakeNoSnapshot)
{
    Session s;
    RegisterNodeForms();
    // Empty undo history, so CanUndo below reflects this edit alone.
    TUndoHandler::Instance().Clear();
    ASSERT_FALSE(s.actions->HasProject());
    const QString file = TestEnv::MakeTempDir() + "/beach.qvn";
    {
        auto made = TQVNodeData::CreateOfKind(6, &TGlobalPrjProperties::Instance(), nullptr);
        made->SetSignature("Beach");
        made->SaveToShortCutFile(file);
    }
    auto node = TQVNodeData::CreateFromFile(file, &TGlobalPrjProperties::Instance(), nullptr);
    ASSERT_NE(node, nullptr);
    g_log.newSignature = "Beach at noon";
    // -1: the node has no place in a project.
    EXPECT_NO_THROW(s.actions->Settings().EditNodeSettings(*node, -1));
    EXPECT_FALSE(TUndoHandler::Instance().CanUndo());
    EXPECT_EQ(g_log.form, "TEditImageThumbnailForm");
    EXPECT_FALSE(g_log.groupBox); // the "Flow" settings belong to a project
    EXPECT_EQ(g_log.nodeIndex, -1);
    EXPECT_EQ(node->GetSignature(), "Beach at noon");
}

TEST_F(SettingsCommands, GlobalDefaultsEditTheDefaultsOfNewProjects)
{
    Session s;
    QAction *defaults = s.actions->Action("EditGlobalDefaultsAction");
    s.actions->UpdateActions();
    EXPECT_FALSE(defaults->isEnabled());
    Register<FakeGlobalDefaults>("TGlobalDefaultsEdit");
    s.actions->UpdateActions();
    // No project is open in this session, yet the command enables once its form exists.
    ASSERT_TRUE(defaults->isEnabled()); // with or without a project
    defaults->trigger();
    EXPECT_EQ(g_log.props, &TGlobalPrjProperties::Instance());
    EXPECT_EQ(g_log.title, "Defaults");
    EXPECT_EQ(g_log.shown, 1);
    // The defaults dialog is freed after use.
    EXPECT_EQ(g_log.alive, 0);
}

// The dialog keeps the user's choices while other projects open into it.
TEST_F(SettingsCommands, TheOutputDialogIsKeptUntilTheEditorEnds)
{
    Session s;
    NewProject(s, {6});
    QAction *output = s.actions->Action("OutputPrjAction");
    EXPECT_FALSE(output->isEnabled());
    EXPECT_EQ(output->statusTip(), "Output stand-alone slide show / files");
    Register<FakeOutput>("TOutputForm");
    s.actions->UpdateActions();
    ASSERT_TRUE(output->isEnabled());

    g_log.answerOk = false;
    output->trigger();
    EXPECT_EQ(g_log.title, "Output");
    EXPECT_EQ(g_log.loadedFrom, s.View());
    EXPECT_EQ(g_log.savedTo, nullptr);
    g_log.answerOk = true;
    output->trigger();
    // OK both loads from and saves to the open view; one dialog served both triggers.
    EXPECT_EQ(g_log.savedTo, s.View());
    EXPECT_EQ(g_log.created, 1);
    EXPECT_EQ(g_log.alive, 1);

    s.dm->DocHandler().CloseDocument();
    // Closing the project does not free the dialog.
    EXPECT_EQ(g_log.alive, 1);
    NewProject(s, {6});
    output->trigger();
    EXPECT_EQ(g_log.created, 1);
    // The kept dialog loads from the new project's view.
    EXPECT_EQ(g_log.loadedFrom, s.View());
}

TEST_F(SettingsCommands, PreferencesRebuildTheStripFromTheProjectInMemory)
{
    Session s;
    NewProject(s, {6, 10, 13});
    TPrjDataSaved *project = &s.View()->Project();
    const QList<TQVNodeData *> nodes{project->GetNode(0), project->GetNode(1), project->GetNode(2)};
    const QString file = TestEnv::MakeTempDir() + "/holiday.QVP";
    s.View()->SetFileName(file);
    project->SetFileName(file);
    // The file is named but never written, and marked modified, so the checks below can prove
    // preferences neither saved nor reloaded it.
    s.View()->SetModified(true);
    // The form the Preferences command shows, so the widgets found here are the ones the timer
    // edits.
    TOptionsForm &prefs = GetOptionsForm();
    auto *icons = prefs.findChild<QCheckBox *>("ShowWindowsAssociatedIconsCheckBox");
    auto *style = prefs.findChild<QComboBox *>("ThumbnailStyleComboBox");
    auto *fullscreen = prefs.findChild<QCheckBox *>("FullscreenDefaultCheckBox");
    ASSERT_TRUE(icons && style && fullscreen);
    QMenu *thumbnailMenu = s.form->Menu("SelectedThumbnailsMenuItem");

    const struct {
        const char *what;
        std::function<void()> change;
        bool rebuilt;
        bool fullscreenDefault;
    } rows[] = {{"nothing", [] {}, false, false},
                {"size", [&] { prefs.SetThumbnailSize(80, 60); }, true, true},
                {"icons", [&] { icons->setChecked(!icons->isChecked()); }, true, false},
                {"style", [&] { style->setCurrentIndex(2); }, true, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        // Reselected every row, so an empty selection afterwards can only come from this row's
        // rebuild.
        s.View()->SetSelectedIndexes({0, 1});
        // trigger blocks in the dialog's loop; a zero timer runs inside that loop to make the
        // change and press OK.
        QTimer::singleShot(0, [&] {
            r.change();
            fullscreen->setChecked(r.fullscreenDefault);
            prefs.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        s.actions->Action("PreferencesAction")->trigger();
        // A rebuilt strip loses its selection: the "nothing" row keeps it, the others clear it.
        EXPECT_EQ(s.View()->SelectedIndexes().isEmpty(), r.rebuilt);
        // The default item follows the preference whether or not anything else changed.
        EXPECT_EQ(thumbnailMenu->defaultAction()->objectName(),
                  r.fullscreenDefault ? "ViewFullscreenAction" : "ViewThumbnailAction");
        // The same project in memory: nothing reloaded, nothing written over the user's file.
        ASSERT_EQ(&s.View()->Project(), project);
        EXPECT_EQ(project->GetNodeCount(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(project->GetNode(i), nodes[i]);
        EXPECT_EQ(s.View()->FileName(), file);
        EXPECT_EQ(project->FileName(), file);
        EXPECT_TRUE(s.View()->IsModified());
        EXPECT_FALSE(QFile::exists(file));
    }
    // The last size and style set in the rows stay in the preferences.
    EXPECT_EQ(prefs.GetThumbnailSize(), QSize(80, 60));
    EXPECT_EQ(prefs.GetThumbnailStyle(), 2);
}

}
