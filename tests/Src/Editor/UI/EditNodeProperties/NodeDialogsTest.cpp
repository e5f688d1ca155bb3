// The settings dialogs of slides and sounds, opened by the editor's
// "Settings..." command and driven by its test script, as in the program, and
// the help each asks for.
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/EditNodeProperties/EditMenuThumbnailF.h"
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/HelpContexts_QV.h"
#include "tests/Src/Editor/UI/DialogScript.h"
#include "tests/Src/Editor/UI/EditorSession.h"
#include "platform/ui/AppHelp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QRegularExpression>

namespace {

// Registers the settings forms in the factory and opens a new document. The destructor unregisters
// the same four class names, so the next Session can register them again.
struct Session : EditorSession {
    explicit Session(const QString &dir = FreshProgramDir()) : EditorSession(dir)
    {
        RegisterNodeSettingsForms(FormFactory());
        dm->DocHandler().New();
    }
    ~Session()
    {
        for (const char *name : {"TEditThumbnailForm", "TEditImageThumbnailForm", "TEditMenuThumbnailForm",
                                 "TAudioEditSettingsForm"})
            FormFactory().UnregisterFormClass(name);
        // Clears the modified flag that the tests' insertions left on the view.
        if (View()) View()->SetModified(false);
    }
    TPrjDataSaved &Project() { return View()->Project(); }
    // Appends at the end, at index GetNodeCount. An empty file leaves the node's media path as its
    // kind created it.
    TQVNodeData *Add(int kind, const QString &file = QString())
    {
        auto node = TQVNodeData::CreateOfKind(kind, &Project().Properties(), &Project());
        if (!file.isEmpty()) node->SetMediaFilePath(file);
        TQVNodeData *raw = node.get();
        View()->InsertNode(Project().GetNodeCount(), std::move(node), true);
        return raw;
    }
    // The script run with node index current as the strip's current slide.
    QStringList Run(int current, const QString &script)
    {
        // The strip has the keyboard focus, as after a click on the slide.
        form->activateWindow();
        // The window is activated and the strip given focus before the current index is set.
        // UpdateActions then refreshes the actions for that slide before the script runs the
        // action that opens the dialog.
        QApplication::setActiveWindow(form.get());
        View()->ListView()->setFocus();
        View()->SetCurrentIndex(current);
        Settle();
        actions->UpdateActions();
        return DialogScript::Run(*form, "action EditThumbnailPropertiesAction\n" + script);
    }
};

// Takes the first tab column of the snapshot's first line and drops its first seven characters,
// which come before the window title.
QString Caption(const QStringList &shot) { return shot.value(0).section('\t', 0, 0).mid(7); }
// Reads "x y w h", for example "10 20 300 40" gives a rect with top 20 and bottom 59, since in Qt
// bottom is top + height - 1. Any other number of fields gives an empty rect.
QRect Rect(const QString &text)
{
    const QStringList n = text.split(' ');
    return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
}
QRect DialogRect(const QStringList &shot) { return Rect(shot.value(0).section('\t', 1, 1)); }
// Returns the geometry in the fifth column of the first line that names the control and has at
// least five columns, or an empty rect if there is none.
QRect ControlRect(const QStringList &shot, const char *name)
{
    for (const QString &line : shot) {
        const QStringList cols = line.split('\t');
        if (cols.size() >= 5 && cols[0] == name) return Rect(cols[4]);
    }
    return QRect();
}

}

// Node i is the one added i-th, so Run(i) opens that node's dialog. The two sounds differ only in
// extension, and the test expects the extension to select the Wave or MP3 caption.
TEST(NodeDialogs, EachKindHasItsCaption)
{
    Session s;
    s.Add(6);
    s.Add(10);
    s.Add(4);
    s.Add(13, "a.wav");
    s.Add(13, "b.MP3");
    const char *captions[] = {"Edit Image Slide Settings", "Edit Complex Slide Settings", "Edit Menu Slide Settings",
                              "Edit Wave Sound Settings", "Edit MP3 Settings"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QStringList log = s.Run(i, "widgets\npress Cancel\n");
        EXPECT_EQ(Caption(DialogScript::Snapshots(log).value(0)), captions[i]);
    }
}

TEST(NodeDialogs, MoreShowsTheAutoAdvanceGroupAndGrowsTheWindow)
{
    Session s;
    s.Add(6);
    const QStringList log = s.Run(0, "widgets\npress MoreButton\nwidgets\npress MoreButton\nwidgets\npress Cancel\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 3) << log.join('\n').toStdString();
    EXPECT_EQ(DialogScript::Value(shots[0], "MoreButton"), "More >>");
    EXPECT_EQ(DialogScript::State(shots[0], "TimeOutGroupBox"), "0 0");
    EXPECT_EQ(DialogScript::Value(shots[1], "MoreButton"), "<< Less");
    EXPECT_EQ(DialogScript::State(shots[1], "TimeOutGroupBox"), "1 1");
    // The group's height is read from the expanded snapshot, the only one in which it is visible.
    const int group = ControlRect(shots[1], "TimeOutGroupBox").height();
    ASSERT_GT(group, 0);
    // For example, a group 60 pixels high should grow the window, the show box and the offset of
    // the box below it by 74.
    EXPECT_EQ(DialogRect(shots[1]).height() - DialogRect(shots[0]).height(), group + 14);
    EXPECT_EQ(ControlRect(shots[1], "ShowGroupBox").height() - ControlRect(shots[0], "ShowGroupBox").height(), group + 14);
    EXPECT_EQ(ControlRect(shots[1], "SpecificGroupBox").top() - ControlRect(shots[0], "SpecificGroupBox").top(), group + 14);
    // The group lies 7 pixels under the menu box.
    EXPECT_EQ(ControlRect(shots[1], "TimeOutGroupBox").top() - ControlRect(shots[1], "VisibleInMenuDBCheckBox").bottom(), 8);
    EXPECT_EQ(DialogScript::Value(shots[2], "MoreButton"), "More >>");
    EXPECT_EQ(DialogScript::State(shots[2], "TimeOutGroupBox"), "0 0");
    // The second press must restore the exact original height, not merely hide the group.
    EXPECT_EQ(DialogRect(shots[2]).height(), DialogRect(shots[0]).height());
}

TEST(NodeDialogs, ASoundHasNoFlowYetStoresItsCaptionAndDescription)
{
    Session s;
    s.Add(6);
    TQVNodeData *sound = s.Add(13, "tune.mp3");
    const QStringList log = s.Run(1, "widgets\n"
                                     "set DBEdit1 Morning tune\n"
                                     "set DBMemo1 Plays while the sun rises\n"
                                     "set SecondChannelDBCheckBox 1\n"
                                     "press OK\n");
    // Each of the slide's flow controls is expected in state "0" for a sound node.
    for (const char *hidden : {"ShowGroupBox", "MoreButton", "AddAudioButton", "FadeOutPreviousDBCheckBox"})
        EXPECT_TRUE(DialogScript::State(log, hidden).startsWith('0')) << hidden;
    EXPECT_EQ(sound->GetSignature(), "Morning tune");
    EXPECT_EQ(sound->GetDescription(), "Plays while the sun rises");
    EXPECT_TRUE(sound->Properties().ValueByName("SecondChannelSelected")->GetBool());
}

// The project holds 12 seconds with the timeout on, and the slide overrides these with 5, off and
// a ticked wait, so inheriting visibly changes each value.
TEST(NodeDialogs, InheritBesideTheSecondsAndBoxesLeftTickedAtOk)
{
    Session s;
    s.Project().Properties().ValueByName("TimeOutSecs")->SetInt(12);
    s.Project().Properties().ValueByName("UseTimeOut")->SetBool(true);
    TQVNodeData *slide = s.Add(6);
    TPropValueList &p = slide->Properties();
    p.ValueByName("TimeOutSecs")->SetInt(5);
    p.ValueByName("UseTimeOut")->SetBool(false);
    p.ValueByName("WaitForNarration")->SetBool(true);
    // One answer for the single confirmation that ticking the seconds box raises in the first run.
    TestEnv::Prompts().Answer(mrOk);
    const QStringList log = s.Run(0, "press MoreButton\n"
                                     "widgets\n"
                                     "set InheritTimeOutSecsDBCheckBox 1\n"
                                     "widgets\n"
                                     "set TimeOutSecsDBEdit 7\n"
                                     "widgets\n"
                                     "press Cancel\n");
    const QList<QStringList> shots = DialogScript::Snapshots(log);
    ASSERT_EQ(shots.size(), 3) << log.join('\n').toStdString();
    EXPECT_EQ(DialogScript::Value(shots[0], "TimeOutSecsDBEdit"), "5");
    EXPECT_EQ(DialogScript::Value(shots[0], "InheritTimeOutSecsDBCheckBox"), "0");
    // Ticking inherit shows the project's 12, and typing 7 then unticks the box, as the third
    // snapshot expects.
    EXPECT_EQ(DialogScript::Value(shots[1], "TimeOutSecsDBEdit"), "12");
    EXPECT_EQ(DialogScript::Value(shots[1], "InheritTimeOutSecsDBCheckBox"), "1");
    EXPECT_EQ(DialogScript::Value(shots[2], "TimeOutSecsDBEdit"), "7");
    EXPECT_EQ(DialogScript::Value(shots[2], "InheritTimeOutSecsDBCheckBox"), "0");
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 1);
    EXPECT_TRUE(TestEnv::Prompts().Texts()[0].startsWith("This will cause the 'Seconds to next slide' to be inherited"))
        << TestEnv::Prompts().Texts()[0].toStdString();
    EXPECT_EQ(p.ValueByName("TimeOutSecs")->GetInt(), 5) << "Cancel keeps the list";

    TestEnv::Prompts().Clear();
    // Three answers, one per inherit box ticked in the second run.
    for (int i = 0; i < 3; ++i) TestEnv::Prompts().Answer(mrOk);
    s.Run(0, "press MoreButton\n"
             "set InheritTimeOutSecsDBCheckBox 1\n"
             "set InheritUseTimeOutDBCheckBox 1\n"
             "set InheriteWaitForNarrationDBCheckBox 1\n"
             "press OK\n");
    for (const char *name : {"TimeOutSecs", "UseTimeOut", "WaitForNarration"})
        EXPECT_TRUE(p.ValueByName(name)->IsInherited()) << name;
    // After OK the values are read through the project, so 12 and true come from the list set at
    // the top of the test.
    EXPECT_EQ(p.ValueByName("TimeOutSecs")->GetInt(), 12);
    EXPECT_TRUE(p.ValueByName("UseTimeOut")->GetBool());
}

TEST(NodeDialogs, AddAudioPutsTheSoundsBeforeTheSlideOnOkOnly)
{
    Session s;
    s.Add(6, "first.jpg");
    TQVNodeData *slide = s.Add(6, "second.jpg");
    const QString dir = TestEnv::MakeTempDir();
    QStringList files;
    for (const char *name : {"A.wav", "B.wav", "C.wav"}) files << TestEnv::WriteFile(dir + "/" + name, "RIFF");
    // Each round queues the chosen files and the OK for the notice. The Cancel round must add
    // nothing, and the OK round adds the three sounds.
    for (const char *close : {"press Cancel", "press OK"}) {
        SCOPED_TRACE(close);
        PromptAnswer chosen;
        chosen.Result = mrOk;
        chosen.Files = files;
        TestEnv::Prompts().Queue(chosen);
        TestEnv::Prompts().Answer(mrOk); // "Audio thumbnail(s) will be added ..."
        s.Run(1, QStringLiteral("press AddAudioButton\n%1\n").arg(close));
        // The notice is the last request, so the file dialog is the one before it.
        const PromptRequest &open = TestEnv::Prompts().Requests().at(TestEnv::Prompts().Requests().size() - 2);
        EXPECT_EQ(open.Kind, PromptKind::OpenFiles);
        EXPECT_EQ(open.Caption, "Select Audio Files");
        EXPECT_EQ(open.Filter.toStdString(), "All Audio Formats (*.WAV *.MID *.MP3);;Wave Sound (*.WAV);;Midi Music (*.MID);;MP3 (*.MP3)");
        EXPECT_TRUE(TestEnv::Prompts().Texts().last().startsWith("Audio thumbnail(s) will be added to the project when "
                                                                 "you click [OK]."));
    }
    TPrjDataSaved &project = s.Project();
    ASSERT_EQ(project.GetNodeCount(), 5) << "Cancel added nothing, OK three";
    QStringList order;
    for (int i = 0; i < 5; ++i) order << QFileInfo(project.GetNode(i)->GetMediaFilePath()).fileName();
    // The sounds go in front of slide index 1 and come out in reverse of their selection order.
    EXPECT_EQ(order, (QStringList{"first.jpg", "C.wav", "B.wav", "A.wav", "second.jpg"}));
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(project.GetNode(i)->GetShortCut());
    // The slide object itself has moved to index 4 and is not a copy.
    EXPECT_EQ(project.GetNode(4), slide);
    EXPECT_EQ(s.View()->CurrentIndex(), 4) << "the slide keeps the focus";
}

TEST(NodeDialogs, TheMenuDialogListsTheTemplatesAndWritesTheBackgroundOnOkOnly)
{
    const QString programDir = EditorSession::FreshProgramDir();
    QDir(programDir).mkpath("MenuThumbsLayoutTemplates/Old");
    // Only the two top-level .html and .htm files are expected in the list. The .txt file and the
    // file in a subfolder must not appear.
    for (const char *name : {"Framed.html", "Plain.htm", "notes.txt", "Old/Gone.html"})
        TestEnv::WriteFile(programDir + "/MenuThumbsLayoutTemplates/" + name, "<html></html>");
    Session s(programDir);
    TQVNodeData *menu = s.Add(4);
    auto *frame = static_cast<TFrameNodeData *>(menu);
    if (frame->GetObjectCount() == 0) frame->CreateDefaultObjects();
    auto *background = static_cast<TQVMediaObject *>(frame->GetObject(0));
    // Vertical alignment starts at 0, so the 2 chosen on page 2 shows only if OK writes the
    // background.
    background->SetVertAlign(0);
    for (const char *close : {"press Cancel", "press OK"}) {
        SCOPED_TRACE(close);
        const QStringList log = s.Run(0, QStringLiteral("widgets\n"
                                                        "set PageControl 2\n"
                                                        "set PlaceDBLookupComboBox 2\n"
                                                        "set PageControl 0\n"
                                                        "set RowCountDBEdit 5\n"
                                                        "%1\n")
                                             .arg(close));
        // The snapshot is taken before the changes, so page 0 and 3 rows are expected in both
        // rounds. This holds because the Cancel round kept the row count.
        const QStringList shot = DialogScript::Snapshots(log).value(0);
        EXPECT_EQ(DialogScript::Value(shot, "PageControl"), "0");
        EXPECT_EQ(DialogScript::Value(shot, "RowCountDBEdit"), "3");
        // Only OK writes, the background included.
        const bool ok = QString(close) == "press OK";
        EXPECT_EQ(background->GetVertAlign(), ok ? 2 : 0);
        EXPECT_EQ(static_cast<TMenuNodeData *>(menu)->GetRowCount(), ok ? 5 : 3);
    }
    TEditMenuThumbnailForm form;
    QStringList templates = form.LayoutTemplates();
    // Sorting makes the check independent of the order in which the listing returns the files.
    templates.sort();
    EXPECT_EQ(templates, (QStringList{"Framed.html", "Plain.htm"}));
}

TEST(NodeDialogs, TheTilesMakeTheDialogsOfTheirKinds)
{
    Session s;
    TQVNodeData *image = s.Add(6, "a.jpg");
    TQVNodeData *menu = s.Add(4);
    // The test expects kind 5 to open the plain form, whose caption repeats "Slide".
    TQVNodeData *slide = s.Add(5);
    const struct {
        TQVNodeData *node;
        const char *form, *caption;
    } rows[] = {{image, "TEditImageThumbnailForm", "Edit Image Slide Settings"},
                {menu, "TEditMenuThumbnailForm", "Edit Menu Slide Settings"},
                {slide, "TEditThumbnailForm", "Edit Slide Slide Settings"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.form);
        std::unique_ptr<TQVNodeIconView> tile = TQVNodeIconView::CreateTileForNode(r.node, 0);
        std::unique_ptr<QWidget> form = tile->CreateSettingsForm();
        ASSERT_TRUE(form);
        EXPECT_STREQ(form->metaObject()->className(), r.form);
        // The tile prepares and loads the form, the properties are loaded, and the form is shown;
        // isVisible below is only meaningful once the form is shown.
        tile->PrepareSettingsForm(*form);
        tile->LoadSettingsForm(*form);
        dynamic_cast<INodeSettingsDialog &>(*form).LoadFrom(r.node->Properties());
        form->show();
        EXPECT_EQ(form->windowTitle(), r.caption);
        // The plain dialog shows no kind settings and, for a tile outside the
        // strip, no flow settings.
        const bool plain = QString(r.form) == "TEditThumbnailForm";
        EXPECT_EQ(form->findChild<QWidget *>("SpecificGroupBox")->isVisible(), !plain);
        EXPECT_EQ(form->findChild<QWidget *>("ShowGroupBox")->isVisible(), !plain);
        if (auto *m = dynamic_cast<TEditMenuThumbnailForm *>(form.get())) {
            EXPECT_TRUE(m->ImagePanel) << "the menu's dialog has the menu node";
        }
        // The form is closed with Cancel before the tile's save step runs on it.
        static_cast<QDialog *>(form.get())->done(mrCancel);
        tile->SaveSettingsForm(*form);
    }
}

// F1 in a settings dialog asks for the help of its kind: image and complex
// slides, menu slides and sounds each have their own number.
TEST(NodeDialogHelp, EachSettingsDialogAsksForTheNumberOfItsKind)
{
    // The plain and image forms share the slide help number, while menus and sounds have their
    // own.
    const std::pair<const char *, int> dialogs[] = {
        {"TEditThumbnailForm", HelpContexts::SlideSettings},
        {"TEditImageThumbnailForm", HelpContexts::SlideSettings},
        {"TEditMenuThumbnailForm", HelpContexts::MenuSlideSettings},
        {"TAudioEditSettingsForm", HelpContexts::SoundSettings},
    };
    for (const auto &[name, context] : dialogs) {
        const std::unique_ptr<QWidget> dialog = CreateNodeSettingsForm(QString::fromLatin1(name));
        ASSERT_NE(dialog, nullptr) << name;
        // A control of the dialog, which takes its window's number.
        QWidget *control = dialog->findChildren<QWidget *>().value(0, dialog.get());
        EXPECT_EQ(AppHelp::HelpContext(control), context) << name;
    }
}
