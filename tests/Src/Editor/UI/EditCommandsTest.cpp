// The editing commands in a running editor: copy, cut and paste of slides
// and pictures, adding browser tiles, the deletes, the Clear commands, and
// the tool commands that need no dialog of their own.
#include "EditorSession.h"
#include "FakeToolForm.h"
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/NodeClipboard_QV.h"
#include "Src/Editor/UI/Repository_Prj.h"
#include "Src/Editor/UI/StripDrops_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "kits/pictures/PictureKit.h"
#include "kits/controls/StatusBar_Prj.h"
#include "kits/shell/USkShellList.h"
#include "platform/base/NativeNames.h"
#include "platform/base/TextCodec.h"
#include "platform/ui/AppHelp.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/RecordingDesktopProgram.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// ImageMagick's convert writes a 40 by 30 picture of one colour, in the format the name's
// extension gives. The full path is returned for use as a slide's media file.
QString NamedPicture(const QString &dir, const QString &name, const char *colour = "red")
{
    const QString file = dir + "/" + name;
    RunProgram("convert", {"-size", "40x30", QStringLiteral("xc:%1").arg(colour), file});
    return file;
}

// Looks only in the trash's files folder under XDG_DATA_HOME, by bare name. A file is taken as
// trashed when an entry of that name exists there.
bool InTrash(const QString &name)
{
    return QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/" + name);
}

// An editor with a new project and the program's clipboard format.
struct EditSession {
    // Each session gets a fresh program folder, the project globals, a new project and an empty
    // temp folder for the pictures its slides use.
    EditSession() : s(EditorSession::FreshProgramDir())
    {
        InitPrjGlobals();
        s.dm->DocHandler().New();
        dir = TestEnv::MakeTempDir();
    }
    // The project is marked unchanged before End, and ClearPrjGlobals runs only after the session
    // has ended, pairing InitPrjGlobals in the constructor.
    ~EditSession()
    {
        if (s.form) {
            if (s.View()) project().SetModified(false);
            s.End();
        }
        ClearPrjGlobals();
    }
    TPrjDataSaved &project() { return s.View()->Project(); }
    // A kind 6 slide is made from a new picture in dir and appended. The returned reference is to
    // the last node the project holds, valid while the project keeps it.
    TQVNodeData &AddSlide(const QString &name, const char *colour = "red")
    {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &project().Properties(), &project());
        node->SetMediaFilePath(NamedPicture(dir, name, colour));
        node->SetShortCut(true);
        project().AddNode(std::move(node));
        return *project().GetNode(project().GetNodeCount() - 1);
    }
    // The window and strip get the focus first, and the wait ensures the actions see the strip as
    // focused. Only then are the current slide (-1 for none) and the selection set.
    void FocusStrip(int current, const QList<int> &selected)
    {
        s.form->activateWindow();
        s.View()->ListView()->setFocus();
        EditorSession::Settle();
        // Activation may come late on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.actions->GatherState().StripFocused; }, TestEnv::kHangMs));
        s.View()->SetCurrentIndex(current);
        s.View()->SetSelectedIndexes(selected);
    }
    // The Files view shows folder, has the focus and the tiles selected.
    TFilesView &FocusFiles(const QString &folder, const QList<int> &selected)
    {
        s.form->BrowsersPageControl()->setCurrentIndex(0);
        s.form->SetFolder(folder);
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainDM()->Scanning; }, TestEnv::kHangMs));
        TFilesView &files = *s.form->FilesView();
        s.form->activateWindow();
        files.setFocus();
        EditorSession::Settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.actions->GatherState().BrowserFocused; }, TestEnv::kHangMs));
        for (int n = 0; n < selected.size(); ++n)
            files.FocusItem(selected[n], n == 0, n == 0 ? Qt::NoModifier : Qt::ControlModifier, false);
        return files;
    }
    // UpdateActions comes first so the enabled state reflects the focus just set. The ASSERT ends
    // only this helper, not the test, when the command is disabled.
    void Run(const char *action)
    {
        QAction *a = s.actions->Action(action);
        s.actions->UpdateActions();
        ASSERT_TRUE(TActionsDM::IsCommandEnabled(a)) << action;
        a->trigger();
    }
    // The Undo action's text names the last step, as in "&Undo 'Project -> Paste'", and reads
    // "&Undo " when there is none.
    QString UndoText()
    {
        s.actions->UpdateActions();
        return s.actions->Action("UndoAction")->text();
    }
    // Slide signatures in project order; pictures added from files take their names without
    // extension.
    QStringList Signatures()
    {
        QStringList names;
        for (int i = 0; i < project().GetNodeCount(); ++i) names << project().GetNode(i)->GetSignature();
        return names;
    }

    EditorSession s;
    QString dir;
};

}

TEST(EditCommands, PasteRemakesACopyOfFilesAndClonesACopyOfSlides)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    NamedPicture(folder, "a.png", "red");
    NamedPicture(folder, "b.png", "green");
    NamedPicture(folder, "c.png", "blue");
    // The kept slide's timeout and signature let a pasted copy be told apart from one made anew
    // from its file.
    auto &kept = static_cast<TImageNodeData &>(e.AddSlide("kept.png"));
    kept.SetTimeOutSecs(17);
    kept.SetSignature("kept");

    // Files tiles 0 and 2, which the signatures below show to be a.png and c.png.
    e.FocusFiles(folder, {0, 2});
    e.Run("CopyAction");
    // The clipboard holds the two files' nodes, numbered from 0.
    const QByteArray text = NodeClipboard::ClipboardBytes();
    // The clipboard text is read as an ini file, and its node count must be 2. The helper file
    // holds the same bytes.
    EXPECT_EQ(TFastMemIniFile(QString(), text).ReadInteger("Nodes", "Count", 0), 2);
    EXPECT_EQ(TestEnv::ReadFile(ClipboardHelperFileName), text);

    // With no current slide, the paste goes to the front.
    e.FocusStrip(-1, {});
    e.Run("PasteAction");
    // No current slide: the paste goes first, made anew from the files.
    ASSERT_EQ(e.project().GetNodeCount(), 3);
    EXPECT_EQ(e.Signatures(), QStringList({"a", "c", "kept"}));
    // Both pasted slides have their shortcut flag set.
    for (int i : {0, 1}) EXPECT_TRUE(e.project().GetNode(i)->GetShortCut()) << i;
    // The pasted slides end up selected.
    EXPECT_EQ(e.s.View()->SelectedIndexes(), QList<int>({0, 1}));
    EXPECT_EQ(e.UndoText(), "&Undo 'Project -> Paste'");

    // A copy of a slide keeps its own settings, after the current slide.
    e.FocusStrip(2, {2});
    e.Run("CopyAction");
    e.FocusStrip(0, {0});
    e.Run("PasteAction");
    EXPECT_EQ(e.Signatures(), QStringList({"a", "kept", "c", "kept"}));
    // The copy carries the 17 seconds set on the original and is a separate node object.
    EXPECT_EQ(static_cast<TImageNodeData *>(e.project().GetNode(1))->GetTimeOutSecs(), 17);
    EXPECT_NE(e.project().GetNode(1), e.project().GetNode(3));

    // Undo returns to before the last paste.
    e.Run("UndoAction");
    EXPECT_EQ(e.Signatures(), QStringList({"a", "c", "kept"}));
}

TEST(EditCommands, PastedBytesAfterTheTextAreCutAndBytesOfNoSlidesChangeNothing)
{
    EditSession e;
    e.AddSlide("a.png").SetSignature("a");
    e.FocusStrip(0, {0});
    e.Run("CopyAction");
    const QByteArray text = NodeClipboard::ClipboardBytes();
    // 100 zero bytes are appended after the copied text, yet the paste still adds exactly one
    // copy.
    QGuiApplication::clipboard()->setMimeData(NodeClipboard::MakeMimeData(text + QByteArray(100, '\0')).release());
    e.Run("PasteAction");
    EXPECT_EQ(e.Signatures(), QStringList({"a", "a"}));
    // Kept to show that none of the refused pastes below adds an undo step.
    const QString undo = e.UndoText();

    QByteArray random(2000, Qt::Uninitialized);
    // A fixed byte pattern, not random: byte i is (i * 7919 + 13) % 251, so byte 0 is 13 and byte
    // 1 is 151.
    for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
    // A slide the clipboard names by a node file (a browser tile's) is made
    // from that file, which is read by the text's own rule.
    const QString nodes = TestEnv::MakeTempDir();
    // The node files: an empty file, one of unknown kind 999, a complex slide with no objects, the
    // byte pattern, one naming two objects but holding one, a folder with a node file's name, and
    // a path never made.
    const QString empty = TestEnv::WriteFile(nodes + "/empty.qvn", "");
    const QString unknown = TestEnv::WriteFile(nodes + "/unknown.qvn", "[Nodes0]\r\nKind=999\r\n");
    const QString bare = TestEnv::WriteFile(nodes + "/bare.qvn", "[Nodes0]\r\nKind=10\r\nObjectCount=0\r\n");
    const QString junkBytes = TestEnv::WriteFile(nodes + "/junk.qvn", random);
    const QString lost = TestEnv::WriteFile(nodes + "/lost.qvn", "[Nodes0]\r\nKind=10\r\nObjectCount=2\r\n"
                                                                  "[Nodes0 Object0]\r\nType=0\r\n");
    const QString folder = nodes + "/folder.qvn", missing = nodes + "/missing.qvn";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Clipboard text naming one kind 6 slide whose FilePath is the given node file.
    const auto named = [](const QString &file) {
        return "[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=6\r\nShortCut=0\r\nFilePath=\"" + file.toUtf8() + "\"\r\n";
    };
    // Builds the expected reason for a node file: its path in quotes followed by the fault.
    const auto ofFile = [](const QString &file, const char *fault) {
        return QStringLiteral("The node file \"%1\" of the pasted slides %2").arg(file, QLatin1String(fault));
    };
    const QString noSlides = QStringLiteral("The clipboard holds no slides that can be pasted: ");
    // Bad input is no fault of the program: one plain box with the reason.
    struct Junk {
        // asked, when set, is the path whose relocation question comes before the reason box.
        Junk(const QByteArray &t, const QString &b, const QString &a = QString()) : text(t), box(b), asked(a) {}
        QByteArray text;
        QString box;
        QString asked; // the file a project load would ask for first
    };
    // The billion-count case holds one section, so slide 2 is the first missing one. Kind 10 and
    // kind 5 both need objects, so each is refused as a complex slide without objects.
    std::vector<Junk> junk = {
        {random, noSlides + "it names no slides"},
        {"[Nodes]\r\nCount=1000000000\r\n[Nodes0]\r\nKind=6\r\nFilePath=a.png\r\n",
         noSlides + "slide 2 of the 1000000000 it names is missing"},
        {"[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=999\r\n", noSlides + "slide 1 is of kind 999, which this program does not know"},
        // A complex slide (and a template slide) cannot be shown without objects.
        {"[Nodes]\r\nCount=1\r\n[Nodes0]\r\nKind=10\r\nObjectCount=0\r\n", noSlides + "slide 1 is a complex slide without objects"},
        {"[Nodes]\r\nCount=2\r\n[Nodes0]\r\nKind=6\r\n[Nodes1]\r\nKind=5\r\n", noSlides + "slide 2 is a complex slide without objects"},
        {named(empty), ofFile(empty, "has no kind")},
        {named(junkBytes), ofFile(junkBytes, "has no kind")},
        {named(unknown), ofFile(unknown, "is of kind 999, which this program does not know")},
        {named(bare), ofFile(bare, "is a complex slide without objects")},
        {named(lost), QStringLiteral("Object 2 of the 2 that the node file \"%1\" of the pasted slides names is missing").arg(lost)},
        {named(missing), ofFile(missing, "was not found"), missing},
        {named(folder), ofFile(folder, "was not found"), folder},
    };
    // Modes stop everyone but root.
    if (::geteuid() != 0) {
        // Write permission only, so the owner cannot read the file; root reads it anyway, hence
        // the check above.
        const QString closed = TestEnv::WriteFile(nodes + "/closed.qvn", "[Nodes0]\r\nKind=6\r\n");
        ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::WriteOwner));
        junk.push_back({named(closed), ofFile(closed, "cannot be read: Permission denied")});
    }
    for (const auto &j : junk) {
        SCOPED_TRACE(j.box.toStdString());
        // Each case replaces the clipboard and clears the prompt record.
        QGuiApplication::clipboard()->setMimeData(NodeClipboard::MakeMimeData(j.text).release());
        TestEnv::Prompts().Clear();
        QStringList boxes{j.box};
        // For a path that does not exist, the relocation question comes first and is answered No;
        // the reason box then follows.
        if (!j.asked.isEmpty()) {
            TestEnv::Prompts().Answer(mrNo);
            boxes.prepend(QStringLiteral("The media file \"%1\" associated with Slide number 1 was not found in the "
                                         "original location nor in the folder where the project file is located. "
                                         "\n\nDo you want to specify a new location/file name?")
                              .arg(j.asked));
        }
        TestEnv::Prompts().Answer(mrOk);
        e.Run("PasteAction");
        // A refused paste changes neither the slides, nor the undo step, nor the boxes beyond
        // those expected.
        EXPECT_EQ(e.Signatures(), QStringList({"a", "a"}));
        EXPECT_EQ(e.UndoText(), undo);
        EXPECT_EQ(TestEnv::Prompts().Texts(), boxes);
    }
}

// Undo gives the project back as it was: saved after Undo, it is the text it
// was saved as before the command, whatever the command was. The project is
// one opened from its file, with slides of every kind; a template slide's
// texts and a complex slide's text leave their transitions unset.
TEST(EditCommands, AfterUndoTheProjectSavesAsItDidBeforeTheCommand)
{
    EditSession e;
    TPrjDataSaved &made = e.project();
    e.AddSlide("a.png").SetSignature("a");
    // A kind 10 slide goes in at index 1, and its text object is given text, so its transition is
    // left unset.
    made.AddNode(TQVNodeData::CreateOfKind(10, &made.Properties(), &made));
    auto &complex = static_cast<TFrameNodeData &>(*made.GetNode(1));
    static_cast<TQVTextObject *>(complex.AddObject(otText, complex.GetObject(1)))->SetText("unset transition");
    // Kinds 4 and 13 follow, then b.png.
    for (int kind : {4, 13}) made.AddNode(TQVNodeData::CreateOfKind(kind, &made.Properties(), &made));
    e.AddSlide("b.png").SetSignature("b");
    // Editors that open are closed as they come up.
    QTimer closer;
    // Polls every 100 ms and closes whatever modal window is active, so editors the commands open
    // do not wait for a user.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(100);
    e.FocusStrip(1, {1});
    // Inserted after the current slide 1, the template slide lands at index 2, checked below as
    // kind 5.
    e.Run("InsertTemplateAction");
    const QString file = e.dir + "/show.qvp";
    // Saved and reopened, so the project under test is one loaded from its file: six slides.
    e.project().SaveToFile(file);
    e.s.dm->DocHandler().OpenFile(file);
    ASSERT_EQ(e.project().GetNodeCount(), 6);
    ASSERT_EQ(e.project().GetNode(2)->GetKind(), 5);
    // Their thumbnails, as the strip draws them, then a save.
    for (int i : {1, 2, 3}) static_cast<TFrameNodeData *>(e.project().GetNode(i))->RenderBitmap(true, nullptr);
    e.project().SaveToFile(file);
    const QByteArray saved = TestEnv::ReadFile(file);

    // Each command runs with the listed selection, the first entry current, and is undone before
    // the save.
    const struct {
        const char *action;
        QList<int> selected; // the strip's selection, the first one current
    } commands[] = {{"PasteAction", {1}},          {"DelSlideAction", {0, 2}},
                    {"InsertMenuAction", {3}},     {"InsertComplexAction", {0}},
                    {"InsertTemplateAction", {5}}, {"InheritTransitionsAction", {0}},
                    {"InheritTimeOutAction", {0}}, {"TransformThumbnailToComplexAction", {0, 5}}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.action);
        // Paste needs something on the clipboard: all six slides are copied first.
        if (QByteArray(c.action) == "PasteAction") {
            e.FocusStrip(0, {0, 1, 2, 3, 4, 5});
            e.Run("CopyAction");
        }
        e.FocusStrip(c.selected[0], c.selected);
        TestEnv::Prompts().Clear();
        // The Clear commands show "Done!", answered here.
        if (QByteArray(c.action).startsWith("Inherit")) TestEnv::Prompts().Answer(mrOk); // "Done!"
        e.Run(c.action);
        e.Run("UndoAction");
        e.project().SaveToFile(file);
        // Saved text is compared line by line; gained and lost list lines found on one side only,
        // to make a failure readable.
        const QStringList after = QString::fromUtf8(TestEnv::ReadFile(file)).split("\r\n");
        const QStringList before = QString::fromUtf8(saved).split("\r\n");
        QStringList gained, lost;
        for (const QString &line : after)
            if (!before.contains(line)) gained << line;
        for (const QString &line : before)
            if (!after.contains(line)) lost << line;
        EXPECT_EQ(after, before) << "gained: " << gained.join(" | ").toStdString() << "\nlost: " << lost.join(" | ").toStdString();
    }
}

// The editor starts the picture kit at launch, which makes a clipboard bitmap
// come as the kit's own picture class: the paste takes it as a plain bitmap
// all the same.
TEST(EditCommands, PastedBitmapsArePicturesInMemoryNumberedFromZero)
{
    // Runs once without the picture kit and once with it started; each run must give the same
    // slides.
    for (const bool kitStarted : {false, true}) {
        SCOPED_TRACE(kitStarted ? "the picture kit started, as in the editor" : "without the picture kit");
        const bool wasStarted = PictureKit::Started();
        // The guard clears the clipboard and stops the kit only if this test started it, after the
        // session below has ended.
        const auto restore = qScopeGuard([wasStarted] {
            QGuiApplication::clipboard()->clear();
            if (!wasStarted) PictureKit::Stop();
        });
        if (kitStarted) PictureKit::Start();
        {
            EditSession e;
            // Magenta with one green pixel at (1, 2), so the saved file can be read back for both
            // colours.
            QImage image(24, 16, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            image.setPixel(1, 2, qRgb(0, 200, 0));
            QGuiApplication::clipboard()->setImage(image);
            // With no current slide the first paste goes to 0 and becomes current, so the second
            // goes to 1.
            e.FocusStrip(-1, {});
            e.Run("PasteAction");
            e.Run("PasteAction");
            ASSERT_EQ(e.project().GetNodeCount(), 2);
            EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join('\n').toStdString();
            // The second paste went after the first, the current slide.
            for (int i : {0, 1}) {
                TQVNodeData *node = e.project().GetNode(i);
                EXPECT_EQ(node->GetKind(), 6);
                // The in-memory pictures are named by paste order: Picture0.bmp, then
                // Picture1.bmp.
                EXPECT_EQ(node->GetMediaFilePath(), TImageNodeData::InMemoryFolder() + QStringLiteral("/Picture%1.bmp").arg(i));
                EXPECT_EQ(node->GetSignature(), "Pasted from clipboard");
                // As another program reads the file.
                EXPECT_EQ(RunProgram("convert", {node->GetMediaFilePath(), "-format", "%w %h %[pixel:p{1,2}] %[pixel:p{20,10}]",
                                                 "info:"})
                              .trimmed(),
                          "24 16 srgba(0,200,0,1) srgba(255,0,255,1)");
            }
            EXPECT_EQ(e.UndoText(), "&Undo 'Project -> Paste'");
            // The pictures go when the program ends.
            const QString picture = e.project().GetNode(0)->GetMediaFilePath();
            // Ending the session with an unchanged project must remove the in-memory picture
            // files.
            e.project().SetModified(false);
            e.s.End();
            EXPECT_FALSE(QFileInfo::exists(picture));
        }
    }
}

// A save between a change and its Undo: the project Undo gives back is not
// the saved one, and both the status bar and the question on closing say so.
// Every kind of undo step, one of them taken of an empty project.
TEST(EditCommands, UndoAfterASaveLeavesTheProjectModifiedAndSaysSo)
{
    EditSession e;
    const QString file = e.dir + "/show.qvp";
    const QString dropped = NamedPicture(e.dir, "dropped.png");
    // Each case holds the undo caption, the slide count before it and the command. The cases run
    // in turn on one project.
    const struct {
        const char *step;
        int slides; // the slides the project holds before the step
        std::function<void()> run;
    } cases[] = {
        {"Drag-add to project", 0, [&] { TStripDrops::Install(*e.s.View()).AddFiles({dropped}, 0); }},
        {"Project -> Insert Index Slide", 1, [&] { e.Run("InsertMenuAction"); }},
        {"Thumbnail -> Delete Slide", 2, [&] {
             e.FocusStrip(0, {0});
             e.Run("DelSlideAction");
         }},
    };
    // Panel 3 of the status bar, read after Settle so pending updates have reached it.
    const auto modifiedPanel = [&] {
        EditorSession::Settle();
        return e.s.form->StatusBar()->PanelText(3);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        while (e.project().GetNodeCount() < c.slides) e.AddSlide(QStringLiteral("s%1.png").arg(e.project().GetNodeCount()));
        ASSERT_EQ(e.project().GetNodeCount(), c.slides);
        c.run();
        ASSERT_EQ(e.UndoText(), QStringLiteral("&Undo '%1'").arg(c.step));
        // The save clears the modified state, and the panel shows nothing.
        e.project().SaveToFile(file);
        ASSERT_EQ(modifiedPanel(), "");
        // Undo after the save returns the slides but marks the project modified again.
        e.Run("UndoAction");
        EXPECT_EQ(e.project().GetNodeCount(), c.slides);
        EXPECT_TRUE(e.project().IsModified());
        EXPECT_EQ(modifiedPanel(), "Modified");
    }
}

TEST(EditCommands, CutRemovesTheSlidesKeepsTheirFilesAndTakesNoUndoStep)
{
    EditSession e;
    for (const char *name : {"a", "b", "c"}) e.AddSlide(QString::fromLatin1(name) + ".png").SetSignature(name);
    // The index slide goes after the current slide 2, so it becomes slide 3, kind 4.
    e.FocusStrip(2, {2});
    e.Run("InsertMenuAction");
    EXPECT_EQ(e.UndoText(), "&Undo 'Project -> Insert Index Slide'");
    ASSERT_EQ(e.project().GetNodeCount(), 4);
    EXPECT_EQ(e.project().GetNode(3)->GetKind(), 4);

    // Cutting slides 0 and 1 leaves c first and the index slide after it.
    e.FocusStrip(1, {0, 1});
    e.Run("CutAction");
    EXPECT_EQ(e.Signatures().mid(0, 1), QStringList({"c"}));
    EXPECT_EQ(e.project().GetNodeCount(), 2);
    // Both pictures are still on disk, the undo text is still the index slide's, and the clipboard
    // holds the two cut slides.
    for (const char *name : {"a.png", "b.png"}) EXPECT_TRUE(QFileInfo::exists(e.dir + "/" + name)) << name;
    EXPECT_EQ(e.UndoText(), "&Undo 'Project -> Insert Index Slide'");
    EXPECT_EQ(TFastMemIniFile(QString(), NodeClipboard::ClipboardBytes()).ReadInteger("Nodes", "Count", 0), 2);
}

TEST(EditCommands, NewSlidesGoAfterTheCurrentOneAndOpenTheirEditors)
{
    EditSession e;
    e.AddSlide("a.png").SetSignature("a");
    e.AddSlide("b.png").SetSignature("b");
    const struct {
        const char *action;
        int kind;
        const char *caption;
        // editor is the class name of the modal window that opens, or nullptr when none does.
        const char *editor; // the modal window that opens, none for a menu
    } cases[] = {{"InsertComplexAction", 10, "Insert Complex Slide", "TEditFrameForm"},
                 {"InsertTemplateAction", 5, "Insert Template Slide", "TEditSlideForm"},
                 {"InsertMenuAction", 4, "Insert Index Slide", nullptr}};
    for (const auto &c : cases) {
        // With slide 0 current, each new slide is inserted at 1.
        e.FocusStrip(0, {0});
        // The editor can take a while to come up (a slow machine, a sanitized
        // build): keep looking until it does rather than once at a guess.
        QString opened;
        QTimer closer;
        // The timer records the class name of the active modal window and closes it, so Run can
        // return.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                modal->close();
            }
        });
        closer.start(100);
        e.Run(c.action);
        closer.stop();
        // For the index slide no window opens, so opened stays empty.
        EXPECT_EQ(opened, QString::fromLatin1(c.editor ? c.editor : "")) << c.action;
        ASSERT_EQ(e.project().GetNodeCount(), 3) << c.action;
        EXPECT_EQ(e.project().GetNode(1)->GetKind(), c.kind) << c.action;
        EXPECT_EQ(e.s.View()->CurrentIndex(), 1) << c.action;
        EXPECT_EQ(e.UndoText(), QStringLiteral("&Undo 'Project -> %1'").arg(c.caption));
        // Undoing each insert restores a and b, so every case starts from the same two slides.
        e.Run("UndoAction");
        EXPECT_EQ(e.Signatures(), QStringList({"a", "b"}));
    }
}

TEST(EditCommands, DeletingSlidesKeepsOrTrashesTheirFiles)
{
    EditSession e;
    for (const char *name : {"a", "b", "c"}) e.AddSlide(QString::fromLatin1(name) + ".png").SetSignature(name);
    // Delete Slide removes only the slide; its picture stays and the step can be undone.
    e.FocusStrip(1, {1});
    e.Run("DelSlideAction");
    EXPECT_EQ(e.Signatures(), QStringList({"a", "c"}));
    EXPECT_TRUE(QFileInfo::exists(e.dir + "/b.png"));
    EXPECT_EQ(e.UndoText(), "&Undo 'Thumbnail -> Delete Slide'");
    e.Run("UndoAction");
    EXPECT_EQ(e.Signatures(), QStringList({"a", "b", "c"}));

    const QString warning = "WARNING! This will delete all selected slides in the project and also move the associated "
                            "files to the recycle bin. Continue?";
    // Slides 0 and 2 are selected each time. No leaves everything; Yes removes a and c and moves
    // their files to the trash.
    for (int answer : {mrNo, mrYes}) {
        e.FocusStrip(2, {0, 2});
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(answer);
        e.Run("DelFileInProjectAction");
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({warning}));
    }
    EXPECT_EQ(e.Signatures(), QStringList({"b"}));
    for (const char *name : {"a.png", "c.png"}) {
        EXPECT_FALSE(QFileInfo::exists(e.dir + "/" + name)) << name;
        EXPECT_TRUE(InTrash(name)) << name;
    }
    // After the undo above, no undo step is left, so the text is bare.
    EXPECT_EQ(e.UndoText(), "&Undo ") << "no undo step of its own, and the one before went with the undo";
}

TEST(EditCommands, DeleteOnTheFilesTabAsksBeforeTheFilesGoToTheTrash)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    for (const char *name : {"d1.png", "d2.png", "d3.png"}) NamedPicture(folder, name);
    const QString question = "This will delete all selected thumbnails and move the files to the recycle bin. Continue?";
    // Tile 1 is d2.png: No keeps three tiles, Yes trashes it and leaves two.
    for (int answer : {mrNo, mrYes}) {
        TFilesView &files = e.FocusFiles(folder, {1});
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(answer);
        e.Run("DelFileAction");
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({question}));
        EXPECT_EQ(files.GetTileCount(), answer == mrYes ? 2 : 3);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + "/d2.png"));
    EXPECT_TRUE(InTrash("d2.png"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/d1.png"));
}

// A delete the trash refuses leaves the file and says so: one box names
// each file that stayed and why. The Files tab keeps the tiles from the
// refused one on; the strip's Delete File takes the slides, and its box
// names their files that stayed. Refusals: a read-only volume (no trash to
// make there) and a folder that takes no change on the home volume.
TEST(EditCommands, DeletesTheTrashRefusesNameEachFileThatStayed)
{
    // A 4 MiB scratch volume (4 << 20 bytes) gives a place that can be made read-only.
    ScratchVolume volume(4 << 20);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    EditSession e;
    const QString readOnly = volume.Path() + "/ro", closed = e.dir + "/closed";
    QDir().mkpath(readOnly);
    QDir().mkpath(closed);
    // Each folder gets f1.png and f2.png; slide.png is added below, so each holds three pictures.
    for (const QString &folder : {readOnly, closed})
        for (const char *name : {"f1.png", "f2.png"}) NamedPicture(folder, name);
    // Slides are first.png, the read-only folder's slide.png, the closed folder's slide.png, then
    // last.png.
    e.AddSlide("first.png");
    for (const QString &folder : {readOnly, closed}) {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &e.project().Properties(), &e.project());
        node->SetMediaFilePath(NamedPicture(folder, "slide.png"));
        node->SetShortCut(true);
        e.project().AddNode(std::move(node));
    }
    e.AddSlide("last.png");
    // Made read-only only after its pictures were written.
    ASSERT_TRUE(volume.MakeReadOnly());
    ClosedFolder closing(closed);
    ASSERT_TRUE(closing.RefusesNewFiles());
    const QString stayed = "These items could not be moved to the trash and were left where they are:\n\n";
    // The read-only volume's reason is fixed text; the closed folder's comes from ClosedFolder
    // itself.
    const QString readOnlyReason = ": Read-only file system", closedReason = ": " + closing.Refusal();

    const QString question = "This will delete all selected thumbnails and move the files to the recycle bin. Continue?";
    // Both tiles are picked; Yes answers the question and OK the error box.
    for (const auto &[folder, reason] : {std::pair(readOnly, readOnlyReason), std::pair(closed, closedReason)}) {
        SCOPED_TRACE(folder.toStdString());
        TFilesView &files = e.FocusFiles(folder, {0, 1});
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrYes);
        TestEnv::Prompts().Answer(mrOk);
        e.Run("DelFileAction");
        // Only f1.png is named, because the delete stops at the first refused file.
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({question, stayed + folder + "/f1.png" + reason}));
        EXPECT_EQ(TestEnv::Prompts().Requests().back().Type, mtError);
        // The folder holds f1.png, f2.png and slide.png, so three tiles stay.
        EXPECT_EQ(files.GetTileCount(), 3) << "the refused tile and those after it stay";
        for (const char *name : {"f1.png", "f2.png"}) EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << name;
    }

    // All four slides are picked for the strip's Delete File.
    e.FocusStrip(0, {0, 1, 2, 3});
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrYes);
    TestEnv::Prompts().Answer(mrOk);
    e.Run("DelFileInProjectAction");
    ASSERT_EQ(TestEnv::Prompts().Texts().size(), 2);
    // Both refused files are named in slide order, one per line.
    EXPECT_EQ(TestEnv::Prompts().Texts()[1],
              stayed + readOnly + "/slide.png" + readOnlyReason + "\n" + closed + "/slide.png" + closedReason);
    // The slides go even when their files stay; first.png and last.png reach the trash.
    EXPECT_EQ(e.project().GetNodeCount(), 0);
    for (const QString &folder : {readOnly, closed}) EXPECT_TRUE(QFileInfo::exists(folder + "/slide.png"));
    for (const char *name : {"first.png", "last.png"}) EXPECT_TRUE(InTrash(name)) << name;
}

// A "*", "?" or "[" in a file name is a letter of it: a delete on the Files
// tab, the strip's Delete File and a delete on the Repository tab take
// exactly the chosen file to the trash, never the names it would match as a
// mask.
TEST(EditCommands, DeletesTakeExactlyTheChosenFile)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    const QString picture = NamedPicture(TestEnv::MakeTempDir(), "p.png");
    const auto make = [&](const QString &dir, const QStringList &names) {
        for (const QString &name : names) ASSERT_TRUE(QFile::copy(picture, dir + "/" + name)) << name.toStdString();
    };
    // Each name with "*", "?" or "[" sits beside plain names a mask would match: a1.png, ab.png
    // and a.png.
    const QStringList tiles = {"a*.png", "a?.png", "[a].png"}, slides = {"b*.png", "b?.png", "[b].png"};
    make(folder, tiles + QStringList{"a1.png", "ab.png", "a.png"});
    make(e.dir, QStringList{"b1.png", "bb.png", "b.png"});
    // Each tile is found by its full path and picked alone before the delete.
    for (const QString &name : tiles) {
        TFilesView &files = e.FocusFiles(folder, {});
        int index = -1;
        for (int i = 0; i < files.GetTileCount(); ++i)
            if (files.GetTile(i)->Node()->GetMediaFilePath() == folder + "/" + name) index = i;
        ASSERT_GE(index, 0) << name.toStdString();
        files.FocusItem(index, true, Qt::NoModifier, false);
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrYes);
        e.Run("DelFileAction");
        EXPECT_TRUE(InTrash(name)) << name.toStdString();
    }
    // Only the three plain decoys remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"a.png", "a1.png", "ab.png"}));

    // Three slides with mask-like names, deleted together, with b1.png, bb.png and b.png as
    // decoys.
    for (const QString &name : slides) {
        ASSERT_TRUE(QFile::copy(picture, e.dir + "/" + name));
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &e.project().Properties(), &e.project());
        node->SetMediaFilePath(e.dir + "/" + name);
        node->SetShortCut(true);
        e.project().AddNode(std::move(node));
    }
    e.FocusStrip(0, {0, 1, 2});
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrYes);
    e.Run("DelFileInProjectAction");
    EXPECT_EQ(e.project().GetNodeCount(), 0);
    for (const QString &name : slides) EXPECT_TRUE(InTrash(name)) << name.toStdString();
    // The "b*" filter lists every file starting with b in e.dir; only the decoys may remain.
    QStringList left = QDir(e.dir).entryList({"b*"}, QDir::Files, QDir::Name);
    EXPECT_EQ(left, QStringList({"b.png", "b1.png", "bb.png"}));

    // Node files in the Repository's folder, as another program may leave them.
    const QStringList nodes = {"c*.qvn", "c?.qvn", "[c].qvn"};
    {
        // One node, made from the picture, is saved as shortcut files under six names in the
        // Repository's folder, then dropped at the end of the block.
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(picture, &e.project().Properties(), &e.project());
        for (const QString &name : nodes + QStringList{"c1.qvn", "cc.qvn", "c.qvn"})
            node->SaveToShortCutFile(TRepository::Folder() + "/" + name);
    }
    TRepository &repository = *e.s.form->Repository();
    // Tab 2 is the Repository.
    e.s.form->BrowsersPageControl()->setCurrentIndex(2);
    EditorSession::Settle();
    for (const QString &name : nodes) {
        int index = -1;
        for (int i = 0; i < repository.GetTileCount(); ++i)
            if (repository.GetTile(i)->Node()->FileName() == TRepository::Folder() + "/" + name) index = i;
        ASSERT_GE(index, 0) << name.toStdString();
        e.s.form->activateWindow();
        repository.setFocus();
        repository.FocusItem(index, true, Qt::NoModifier, false);
        EditorSession::Settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return e.s.actions->GatherState().BrowserFocused; }, TestEnv::kHangMs));
        // No prompt is queued: a Repository delete asks nothing.
        e.Run("DelFileAction");
        EXPECT_TRUE(InTrash(name)) << name.toStdString();
    }
    EXPECT_EQ(QDir(TRepository::Folder()).entryList({"*.qvn"}, QDir::Files, QDir::Name),
              QStringList({"c.qvn", "c1.qvn", "cc.qvn"}));
}

// A file named by each name of the table, alone in its folder: the strip's
// Delete File and a delete on the Files tab take it to the trash, and nothing
// says it could not be found.
TEST(EditCommands, DeletesTakeTheFileOfEachName)
{
    EditSession e;
    const QByteArray picture = TestEnv::ReadFile(NamedPicture(TestEnv::MakeTempDir(), "p.png"));
    // The trash folder's entries are counted before and after each delete.
    const QString trash = NativeNames::Decode(qgetenv("XDG_DATA_HOME")) + "/Trash/files";
    for (const bool strip : {true, false}) {
        for (const QByteArray &name : TestEnv::HostileNames(".png")) {
            // The name is traced in hex so names with unprintable bytes still show in the log.
            SCOPED_TRACE((strip ? "strip " : "files ") + name.toHex().toStdString());
            const QString folder = TestEnv::MakeTempDir();
            const QString file = TestEnv::WriteFile(folder + u'/' + NativeNames::Decode(name), picture);
            const qsizetype trashed = TestEnv::Entries(trash).size();
            TestEnv::Prompts().Clear();
            // On the strip, the slide of that file is the only one, since the previous strip case
            // removed its slide.
            if (strip) {
                std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(6, &e.project().Properties(), &e.project());
                node->SetMediaFilePath(file);
                node->SetShortCut(true);
                e.project().AddNode(std::move(node));
                e.FocusStrip(0, {0});
                TestEnv::Prompts().Answer(mrYes);
                e.Run("DelFileInProjectAction");
                EXPECT_EQ(e.project().GetNodeCount(), 0);
            } else {
                TFilesView &files = e.FocusFiles(folder, {0});
                ASSERT_EQ(files.GetTileCount(), 1);
                TestEnv::Prompts().Answer(mrYes);
                e.Run("DelFileAction");
                EXPECT_EQ(files.GetTileCount(), 0);
            }
            // The one prompt is the delete question; any "not found" box would make two.
            EXPECT_EQ(TestEnv::Prompts().Texts().size(), 1) << TestEnv::Prompts().Texts().join('|').toStdString();
            EXPECT_FALSE(TestEnv::Exists(file));
            EXPECT_EQ(TestEnv::Entries(trash).size(), trashed + 1);
        }
    }
}

TEST(EditCommands, TheRepositoryTabAddsItsNodesWithTheirSettingsAndDeletesWithoutAsking)
{
    EditSession e;
    TRepository &repository = *e.s.form->Repository();
    const QString picture = NamedPicture(e.dir, "kept.png");
    TPrjDataSaved &p = e.project();
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(picture, &p.Properties(), &p);
    static_cast<TImageNodeData &>(*node).SetTimeOutSecs(23);
    // The node is stored in the Repository with its 23-second timeout.
    repository.AddNode(*node);
    e.s.form->BrowsersPageControl()->setCurrentIndex(2);
    EditorSession::Settle();
    ASSERT_EQ(repository.GetTileCount(), 1);
    const QString nodeFile = repository.GetTile(0)->Node()->FileName();
    e.s.form->activateWindow();
    repository.setFocus();
    repository.FocusItem(0, true, Qt::NoModifier, false);
    EditorSession::Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.s.actions->GatherState().BrowserFocused; }, TestEnv::kHangMs));

    // Adding from the Repository gives one slide that carries the node file's settings.
    e.Run("AddAllThumbsAction");
    ASSERT_EQ(p.GetNodeCount(), 1);
    EXPECT_EQ(static_cast<TImageNodeData *>(p.GetNode(0))->GetTimeOutSecs(), 23) << "the node file's settings";
    EXPECT_TRUE(p.GetNode(0)->GetShortCut());

    repository.setFocus();
    repository.FocusItem(0, true, Qt::NoModifier, false);
    EditorSession::Settle();
    TestEnv::Prompts().Clear();
    // The delete asks nothing and removes the node file, not the picture it names.
    e.Run("DelFileAction");
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << "nothing is asked";
    EXPECT_EQ(repository.GetTileCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(nodeFile));
    EXPECT_TRUE(QFileInfo::exists(picture)) << "the picture stays";
}

TEST(EditCommands, AddAllAddAndInsertMakeSlidesOfTheFilesTiles)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    for (const char *name : {"f1.png", "f2.png", "f3.png"}) NamedPicture(folder, name);
    TFilesView &files = e.FocusFiles(folder, {0});
    // All three tiles become slides in order and are marked Used.
    e.Run("AddAllThumbsAction");
    EXPECT_EQ(e.Signatures(), QStringList({"f1", "f2", "f3"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(files.GetTile(i)->Used) << i;
        EXPECT_TRUE(e.project().GetNode(i)->GetShortCut()) << i;
    }
    // The last added slide is current and all three are selected.
    EXPECT_EQ(e.s.View()->CurrentIndex(), 2);
    EXPECT_EQ(e.s.View()->SelectedIndexes(), QList<int>({0, 1, 2}));
    EXPECT_TRUE(files.hasFocus()) << "the browser keeps the focus";
    EXPECT_EQ(e.UndoText(), "&Undo 'Project -> Add All Thumbnails'");

    files.FocusItem(1, true, Qt::NoModifier, false);
    // Add appends the picked tile, f2, at the end.
    e.Run("AddThumbnailsAction");
    EXPECT_EQ(e.Signatures(), QStringList({"f1", "f2", "f3", "f2"}));
    // Insert goes after the strip's current slide.
    e.s.View()->SetCurrentIndex(0);
    files.FocusItem(2, true, Qt::NoModifier, false);
    e.Run("InsertThumbnailsAction");
    EXPECT_EQ(e.Signatures(), QStringList({"f1", "f3", "f2", "f3", "f2"}));
    EXPECT_EQ(e.s.View()->CurrentIndex(), 1);
}

// Names whose bytes are no text (an old camera's, a CD's, a zip file's) are
// files like any other: their tiles show with their thumbnails, and a show of
// them saves and opens again, beside the pictures or elsewhere, with every
// picture found and none asked for.
TEST(EditCommands, PicturesWhoseNamesAreNoTextAreShownAddedSavedAndFound)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    // Byte names that are not valid UTF-8, one with a "%", and one plain name.
    const QByteArray names[] = {"caf\xE9.jpg", "\xFF\xFE.png", "50%\xE9 off.png", "ok.png"};
    QStringList paths;
    for (const QByteArray &name : names) {
        // convert writes a lime picture in the format the suffix names; ::rename then gives it the
        // exact bytes of the name.
        const QString made = NamedPicture(folder, "made." + QFileInfo(QString::fromLatin1(name)).suffix(), "lime");
        const QByteArray raw = QFile::encodeName(folder) + '/' + name;
        ASSERT_EQ(::rename(QFile::encodeName(made).constData(), raw.constData()), 0) << name.toStdString();
        // The expected path is the one NativeNames::Decode makes of those bytes.
        paths << NativeNames::Decode(raw);
    }
    TFilesView &files = e.FocusFiles(folder, {0});
    ASSERT_EQ(files.GetTileCount(), 4);
    // A thumbnail counts as drawn when its centre pixel is strongly green.
    const auto green = [](const TBitmap *thumbnail) {
        if (!thumbnail) return false;
        const QImage image = thumbnail->ToImage();
        const QRgb c = image.pixel(image.width() / 2, image.height() / 2);
        return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
    };
    QStringList shown;
    for (int i = 0; i < files.GetTileCount(); ++i) {
        shown << files.GetTile(i)->GetFileName();
        // Each tile is given up to TestEnv::kHangMs for its thumbnail.
        EXPECT_TRUE(QTest::qWaitFor([&] { return green(files.GetTile(i)->Thumbnail()); }, TestEnv::kHangMs))
            << shown.last().toStdString();
    }
    // Both lists are sorted, so tile order does not matter.
    shown.sort();
    paths.sort();
    EXPECT_EQ(shown, paths);

    e.Run("AddAllThumbsAction");
    ASSERT_EQ(e.project().GetNodeCount(), 4);
    QStringList added;
    for (int i = 0; i < 4; ++i) added << e.project().GetNode(i)->GetMediaFilePath();
    added.sort();
    EXPECT_EQ(added, paths);
    // The show is saved beside the pictures and in another folder, with an upper-case extension.
    // AnswerFile supplies the path for SaveAs.
    for (const QString &show : {folder + "/show.QVP", TestEnv::MakeTempDir() + "/show.QVP"}) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().AnswerFile(show);
        ASSERT_TRUE(e.s.dm->DocHandler().SaveAs());
        TestEnv::Prompts().Clear();
        e.s.dm->DocHandler().OpenFile(show);
        // Reopening asks nothing, so every picture was found under its own name.
        EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join('\n').toStdString();
        ASSERT_EQ(e.project().GetNodeCount(), 4);
        QStringList opened;
        for (int i = 0; i < 4; ++i) opened << e.project().GetNode(i)->GetMediaFilePath();
        opened.sort();
        EXPECT_EQ(opened, paths) << show.toStdString();
    }
}

TEST(EditCommands, ClearCommandsResetTheSettingsOfEverySlideButSounds)
{
    EditSession e;
    TPrjDataSaved &p = e.project();
    // Kinds 6, 10, 5 and 4 are set up as image slides; node 4, kind 13, is the sound.
    for (int kind : {6, 10, 5, 4, 13}) p.AddNode(TQVNodeData::CreateOfKind(kind, &p.Properties(), &p));
    for (int i = 0; i < 4; ++i) {
        auto *image = static_cast<TImageNodeData *>(p.GetNode(i));
        image->SetWipeGroupIdx(3);
        image->SetWipeIdx(1);
        image->SetTimeOutSecs(9);
        image->SetUseTimeOut(true);
        image->SetWaitForNarration(false);
    }
    // The sound's settings are saved as ini text to compare after both commands.
    TFastMemIniFile before{QString(), QByteArray()};
    p.GetNode(4)->Properties().SaveToIni(before, 4, -1);
    // reset lists the values a command makes inherited, and kept those it must leave set.
    const struct {
        const char *action, *caption;
        QStringList reset, kept;
    } cases[] = {{"InheritTransitionsAction", "Clear Transition Settings for all image slides",
                  {"WipeGroupIdx", "WipeIdx"}, {"TimeOutSecs", "UseTimeOut", "WaitForNarration"}},
                 {"InheritTimeOutAction", "Clear Auto Advance settings for all slides",
                  {"TimeOutSecs", "UseTimeOut", "WaitForNarration"}, {}}};
    for (const auto &c : cases) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        e.Run(c.action);
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Done!"}));
        EXPECT_EQ(e.UndoText(), QStringLiteral("&Undo 'Thumbnail -> %1'").arg(c.caption));
        // Each of the four image slides is checked value by value.
        for (int i = 0; i < 4; ++i) {
            for (const QString &name : c.reset)
                EXPECT_TRUE(p.GetNode(i)->Properties().ValueByName(name)->IsInherited()) << c.action << i << name.toStdString();
            for (const QString &name : c.kept)
                EXPECT_FALSE(p.GetNode(i)->Properties().ValueByName(name)->IsInherited()) << c.action << i << name.toStdString();
        }
    }
    TFastMemIniFile after{QString(), QByteArray()};
    p.GetNode(4)->Properties().SaveToIni(after, 4, -1);
    EXPECT_EQ(after.Text(), before.Text()) << "the sound is left alone";
}

TEST(EditCommands, ExifRefusesOtherFormatsAndWaitsForItsDialog)
{
    EditSession e;
    // A png slide: the command runs but refuses the format.
    e.AddSlide("photo.png").SetShortCut(false);
    e.FocusStrip(0, {0});
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    e.Run("ExifAction");
    EXPECT_EQ(TestEnv::Prompts().Texts(),
              QStringList({"Only jpeg and tiff files contains IPTC and/or EXIF information. \r\nIt is not possible to "
                           "use the \"IPTC/EXIF File Information...\" feature on files in other image formats."}));
    // With a .JPG path the command is disabled, because no form of its class is registered yet.
    e.project().GetNode(0)->SetMediaFilePath(e.dir + "/photo.JPG");
    e.s.actions->UpdateActions();
    EXPECT_FALSE(TActionsDM::IsCommandEnabled(e.s.actions->Action("ExifAction")));
}

TEST(EditCommands, PictureToolsOpenTheirDialogsByClassNameOnceRegistered)
{
    EditSession e;
    e.AddSlide("photo.jpg").SetShortCut(false);
    e.FocusStrip(0, {0});
    const char *forms[] = {"TWallPaperForm", "TAdjustForm", "TExifForm"};
    const char *actions[] = {"SetWindowsWallpaperAction", "AdjustAction", "ExifAction"};
    e.s.actions->UpdateActions();
    // Each tool is disabled while its dialog class is not registered.
    for (const char *action : actions)
        EXPECT_FALSE(TActionsDM::IsCommandEnabled(e.s.actions->Action(action))) << action << " waits for its dialog";
    for (const char *name : forms)
        FormFactory().RegisterFormClass(name, [name] { return std::make_unique<TFakeToolForm>(name); });
    TFakeToolForm::Log().clear();
    for (const char *action : actions) {
        // The window is active again once the dialog went.
        e.FocusStrip(0, {0});
        e.Run(action);
    }
    // Unregistered again, so later tests see no fake forms.
    for (const char *name : forms) FormFactory().UnregisterFormClass(name);
    // Each fake logs its class and caption; the Adjust form also logs the picture it loads.
    EXPECT_EQ(TFakeToolForm::Log(),
              QStringList({"TWallPaperForm Change Windows Wallpaper", "TAdjustForm Adjust Picture",
                           "load " + e.dir + "/photo.jpg", "TExifForm IPTC/EXIF File Information"}));
}

TEST(EditCommands, SelectAllSelectsInTheFocusedListOrTheShellList)
{
    EditSession e;
    for (const char *name : {"a", "b", "c"}) e.AddSlide(QString::fromLatin1(name) + ".png");
    e.FocusStrip(1, {1});
    // With the strip focused, all three slides are selected.
    e.Run("SelectAllAction");
    EXPECT_EQ(e.s.View()->SelectedIndexes(), QList<int>({0, 1, 2}));

    const QString folder = TestEnv::MakeTempDir();
    for (const char *name : {"f1.png", "f2.png"}) NamedPicture(folder, name);
    TFilesView &files = e.FocusFiles(folder, {1});
    // With the Files view focused, both tiles are selected.
    e.Run("SelectAllAction");
    EXPECT_TRUE(files.GetTile(0)->Selected() && files.GetTile(1)->Selected());

    // Neither list has the focus: the shell list, when shown.
    e.s.actions->Action("ViewExplorerFolderAction")->trigger();
    auto *shellList = e.s.form->findChild<TSkShellList *>();
    ASSERT_TRUE(shellList && shellList->isVisible());
    // The folder holds two pictures, so two rows are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shellList->RowCount() == 2; }, TestEnv::kHangMs));
    shellList->View()->setFocus();
    EditorSession::Settle();
    e.Run("SelectAllAction");
    EXPECT_EQ(shellList->SelectedRows().size(), 2);
}

TEST(EditCommands, MailHelpContentsAndTheWebPages)
{
    EditSession e;
    {
        // Records what is handed to the mailto handler.
        TRecordingDesktopProgram mail({"x-scheme-handler/mailto"});
        e.Run("MailAction");
        EXPECT_EQ(mail.Recorded(), QStringList({"mailto:mail@quorix.invalid?subject=Pictavio"}));
        // No mail program, and nothing to hand the address to.
        QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", TestEnv::MakeTempDir().toLocal8Bit());
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(mrOk);
        e.Run("MailAction");
        // The desktop is asked off the window's thread: the box comes with
        // its verdict.
        const bool told = QTest::qWaitFor([] { return !TestEnv::Prompts().Texts().isEmpty(); }, TestEnv::kHangMs);
        qputenv("PATH", path);
        EXPECT_TRUE(told);
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Unable to start your mail program."}));
    }
    {
        TRecordingDesktopProgram browser({"x-scheme-handler/http"});
        e.Run("WWWquorixAction");
        EXPECT_EQ(browser.Recorded(), QStringList({"http://www.quorix.example"}));
    }
    // A fake in the router's place.
    QList<unsigned> commands;
    // The handler records each command and sets callHelp to false; the previous handler is put
    // back after the command.
    const THelpEvent previous = AppHelp::SetHelpHandler([&](unsigned command, const QVariant &, bool &callHelp) {
        commands << command;
        callHelp = false;
        return true;
    });
    e.Run("HelpContentsAction");
    AppHelp::SetHelpHandler(previous);
    EXPECT_EQ(commands, QList<unsigned>({HELP_CONTENTS}));
}

TEST(EditCommands, NewFolderAsksToShowTheExplorerFolderFirst)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    e.s.form->SetFolder(folder);
    EditorSession::Settle();
    QAction *explorer = e.s.actions->Action("ViewExplorerFolderAction");
    ASSERT_FALSE(explorer->isChecked());
    auto *shellList = e.s.form->findChild<TSkShellList *>();
    ASSERT_TRUE(shellList);
    const QString question = "In order to create a new folder, Pictavio must display the \"Explorer Folder\" (You can "
                             "do this manually next time in the View Menu)\n\nContinue?";
    // No leaves the explorer folder hidden and makes no folder; Yes shows it and creates "New
    // Folder" in the current folder.
    for (int answer : {mrNo, mrYes}) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().Answer(answer);
        e.Run("NewFolderAction");
        EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({question}));
        EXPECT_EQ(explorer->isChecked(), answer == mrYes);
        EXPECT_EQ(shellList->isVisible(), answer == mrYes);
        EXPECT_EQ(QFileInfo(folder + "/New Folder").isDir(), answer == mrYes);
    }
}

TEST(EditCommands, AMissingPictureIsFoundBesideTheProjectOrAskedFor)
{
    EditSession e;
    const QString show = TestEnv::MakeTempDir(), elsewhere = TestEnv::MakeTempDir();
    NamedPicture(show, "beside.png");
    const QString picked = NamedPicture(elsewhere, "picked.png");
    // Three slides with old paths: beside.png exists beside the project, while gone1 and gone2
    // exist nowhere.
    TestEnv::WriteFile(show + "/show.QVP", "[Div]\r\nVersion=3\r\n[Nodes]\r\nCount=3\r\n"
                                           "[Nodes0]\r\nKind=6\r\nFilePath=\"/old/place/beside.png\"\r\n"
                                           "[Nodes1]\r\nKind=6\r\nFilePath=\"/old/place/gone1.png\"\r\n"
                                           "[Nodes2]\r\nKind=6\r\nFilePath=\"/old/place/gone2.png\"\r\n");
    const QString question = "The media file \"/old/place/gone1.png\" associated with Slide number 2 was not found in "
                             "the original location nor in the folder where the project file is located. \n\nDo you "
                             "want to specify a new location/file name?";
    // No to all on the first question: no second one.
    TestEnv::Prompts().Clear();
    // No to All on slide 2's question stops the question for slide 3; beside.png is relocated
    // without one.
    TestEnv::Prompts().Answer(mrNoToAll);
    e.s.dm->DocHandler().OpenFile(show + "/show.QVP");
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({question}));
    EXPECT_EQ(e.project().GetNode(0)->GetMediaFilePath(), show + "/beside.png") << "taken without a question";
    EXPECT_EQ(e.project().GetNode(1)->GetMediaFilePath(), "/old/place/gone1.png");

    // Opened again, it asks again; Yes and a picked file replace the path.
    TestEnv::Prompts().Clear();
    // Yes, then a picked file for slide 2, then No for slide 3: three requests in all.
    TestEnv::Prompts().Answer(mrYes);
    TestEnv::Prompts().AnswerFile(picked);
    TestEnv::Prompts().Answer(mrNo);
    e.s.dm->DocHandler().OpenFile(show + "/show.QVP");
    const auto &asked = TestEnv::Prompts().Requests();
    ASSERT_EQ(asked.size(), 3u);
    // The file dialog starts in the old folder with the old name and a filter that lists *.png.
    EXPECT_EQ(asked[1].Kind, PromptKind::OpenFile);
    EXPECT_EQ(asked[1].FileName, "gone1.png");
    EXPECT_EQ(asked[1].InitialDir, "/old/place");
    EXPECT_TRUE(asked[1].Filter.contains("*.png")) << asked[1].Filter.toStdString();
    EXPECT_TRUE(asked[2].Text.startsWith("The media file \"/old/place/gone2.png\" associated with Slide number 3"));
    EXPECT_EQ(e.project().GetNode(1)->GetMediaFilePath(), picked);
    EXPECT_EQ(e.project().GetNode(2)->GetMediaFilePath(), "/old/place/gone2.png");
}

// Whether the open project uses a file is a look-up in a set of its media
// names (a folder of thousands of files is held against a project of
// thousands of slides): through every way the project's slides and their
// pictures change, the set answers as a comparison with every slide does.
TEST(EditCommands, TheProjectsUsedFilesFollowEveryChangeOfItsSlides)
{
    EditSession e;
    const QString folder = TestEnv::MakeTempDir();
    for (const char *name : {"a.png", "B.png", "moved.png", "c.png", "d.png", "e.png", "f.png", "g.png"})
        NamedPicture(folder, name);
    QStringList probes;
    // The reference answer: a plain walk over every slide using TextCodec::SameName.
    const auto walk = [&e](const QString &file) {
        for (int i = 0; i < e.project().GetNodeCount(); ++i)
            if (TextCodec::SameName(e.project().GetNode(i)->GetMediaFilePath(), file)) return true;
        return false;
    };
    // Adds each slide's path as written, in upper case and in lower case, to probes. Probes build
    // up across steps, so paths no longer used are asked again. Every probe must agree with the
    // walk; the count of used probes is returned.
    const auto check = [&](const char *step) {
        SCOPED_TRACE(step);
        for (int i = 0; i < e.project().GetNodeCount(); ++i) {
            const QString name = e.project().GetNode(i)->GetMediaFilePath();
            for (const QString &probe : {name, name.toUpper(), name.toLower()})
                if (!probes.contains(probe)) probes << probe;
        }
        int used = 0;
        for (const QString &probe : probes) {
            EXPECT_EQ(e.project().ContainsMediaFile(probe), walk(probe)) << probe.toStdString();
            used += walk(probe) ? 1 : 0;
        }
        return used;
    };
    const auto node = [&e](int i) { return e.project().GetNode(i); };
    const auto picture = [&folder](const char *name) { return folder + u'/' + QLatin1String(name); };
    // Starting probes include an empty string and a bare name without a folder.
    probes << picture("a.png") << picture("b.png") << picture("nothing.png") << QString() << "a.png";

    // Open: a project of two pictures and one found beside it (relocated).
    const QString file = folder + "/show.qvp";
    TestEnv::WriteFile(file, QStringLiteral("[Nodes]\r\nCount=3\r\n\r\n"
                                            "[Nodes0]\r\nKind=6\r\nFilePath=\"%1\"\r\nShortCut=1\r\n\r\n"
                                            "[Nodes1]\r\nKind=6\r\nFilePath=\"%2\"\r\nShortCut=1\r\n\r\n"
                                            "[Nodes2]\r\nKind=6\r\nFilePath=\"/nowhere/moved.png\"\r\nShortCut=1\r\n\r\n")
                                 .arg(picture("a.png"), picture("B.png"))
                                 .toUtf8());
    // The new empty project uses nothing.
    EXPECT_EQ(check("new"), 0);
    e.s.dm->DocHandler().OpenFile(file);
    ASSERT_EQ(e.project().GetNodeCount(), 3);
    ASSERT_EQ(node(2)->GetMediaFilePath(), picture("moved.png"));
    check("open");
    // The look-up matches a.png written in capitals.
    EXPECT_TRUE(e.project().ContainsMediaFile(picture("A.PNG")));
    EXPECT_TRUE(e.project().ContainsMediaFile(picture("moved.png")));
    EXPECT_FALSE(e.project().ContainsMediaFile(picture("nothing.png")));

    e.AddSlide("c.png");
    check("add");
    e.s.View()->InsertFiles({picture("d.png")}, 1);
    check("insert");

    // A settings dialog takes back the values it edited as a whole list.
    std::unique_ptr<TPropValueList> edited = TPropValueList::CreateCopy(node(0)->Properties());
    edited->ValueByName("MediaFilePath")->SetStr(picture("e.png"));
    node(0)->Properties().CopyFrom(*edited, TCopyValues::Stored);
    EXPECT_TRUE(e.project().ContainsMediaFile(picture("E.PNG")));
    check("settings");
    node(1)->SetMediaFilePath(picture("f.png"));
    check("relocate");

    // Slide 0 is current, with slides 0 and 2 selected, for the transform; slide 0 becomes kind
    // 10.
    e.FocusStrip(0, {0, 2});
    e.Run("TransformThumbnailToComplexAction");
    ASSERT_EQ(node(0)->GetKind(), 10);
    check("transform to complex slide");
    auto &complex = static_cast<TFrameNodeData &>(*node(0));
    // Object 0 of the complex slide is its background picture.
    auto *background = dynamic_cast<TQVImageObject *>(complex.GetObject(0));
    ASSERT_TRUE(background);
    background->SetNormPictFileName(picture("g.png"));
    EXPECT_TRUE(e.project().ContainsMediaFile(picture("g.png")));
    check("the complex slide's background picture");
    // The object's dialog edits a copy of its values and, cancelled, puts the
    // values it had back.
    std::unique_ptr<TPropValueList> before = TPropValueList::CreateCopy(background->Props());
    background->SetNormPictFileName(picture("a.png"));
    check("the object's dialog");
    background->ReplaceProps(std::move(before));
    EXPECT_FALSE(e.project().ContainsMediaFile(picture("A.PNG")));
    check("the object's dialog cancelled");

    e.FocusStrip(1, {1});
    e.Run("DelSlideAction");
    check("delete");
    e.FocusStrip(0, {0, 1});
    e.Run("CopyAction");
    e.FocusStrip(2, {2});
    e.Run("PasteAction");
    check("paste");
    e.Run("UndoAction");
    check("undo");
    // With every slide deleted, no probe is used.
    e.s.View()->ListView()->DeleteAll();
    EXPECT_EQ(check("all deleted"), 0);
    // The project is marked unchanged before it is opened again.
    e.project().SetModified(false);
    e.s.dm->DocHandler().OpenFile(file);
    ASSERT_EQ(e.project().GetNodeCount(), 3);
    check("open again");

    // The Files view marks the files the project uses as it finds them.
    TFilesView &files = e.FocusFiles(folder, {});
    // The folder holds eight pictures and the project file, so more than five tiles.
    ASSERT_GT(files.GetTileCount(), 5);
    for (int i = 0; i < files.GetTileCount(); ++i)
        EXPECT_EQ(files.GetTile(i)->Used, walk(files.GetTile(i)->GetFileName())) << i;
}
