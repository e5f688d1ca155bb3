/*
 * Tests the slide strip's commands: save-name suggestion and extension completion, the overwrite
 * question of the save dialog, saving an image slide converted to another format, saving a complex
 * slide as the picture it shows, turning slides into complex slides with a single undo, and a bulk
 * run of Copy, Paste, Transform and Undo. Each test queues its answers in TestEnv::Prompts before
 * it triggers an action; the answers are used in order, and Requests() and Texts() record what was
 * asked. StripSession supplies a new project with the strip focused, and its Focus must run before
 * an action's state is read. OutsidePicture, Identify and Difference call ImageMagick to make the
 * reference picture and check what was written.
 */
#include "EditorSession.h"
#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Globals_Prj.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/UI/SlideCommands_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "tests/Src/Common/ComplexSlideCases.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <typeinfo>

namespace {

// A picture drawn by another program, with shapes that show a turn, a flip
// or swapped colour channels.
QString OutsidePicture(const QString &file)
{
    // The two rectangles sit off-centre in opposite corners on a plain ground, so a turned or
    // mirrored copy gives a large RMSE, and swapped channels change both colours; the extension of
    // file picks the format convert writes.
    RunProgram("convert", {"-size", "48x32", "xc:navy", "-fill", "yellow", "-draw", "rectangle 4,4 20,12", "-fill",
                           "red", "-draw", "rectangle 30,20 44,28", file});
    return file;
}

QString Identify(const QString &file)
{
    // The format "%m %w %h" gives one line such as "JPEG 48 32", which the tables compare word for
    // word.
    return RunProgram("identify", {"-format", "%m %w %h", file}).trimmed();
}

// The root mean square difference of two pictures (0..1), as ImageMagick
// measures it; b is read in the orientation its file states (Targa).
double Difference(const QString &a, const QString &b)
{
    bool ok = false;
    // The parentheses apply -auto-orient to b only, and -alpha off keeps an alpha channel that one
    // format adds from counting as a difference.
    const double d = RunProgram("convert", {a, "(", b, "-auto-orient", ")", "-alpha", "off", "-metric", "RMSE",
                                            "-compare", "-format", "%[distortion]", "info:"})
                         .trimmed()
                         .toDouble(&ok);
    // Output that does not parse, for example when a file is missing, gives 1.0, the largest RMSE,
    // so every check against a tolerance below 1 fails.
    return ok ? d : 1.0;
}

// ImageMagick's own quality-70 JPEG of the picture above is 0.09 off it; the
// picture mirrored is 0.47 off.
constexpr double kJpegTolerance = 0.12;

TQVNodeData &AddImage(TPrjDataSaved &project, const QString &file)
{
    // The node is built with kind 6, which later tests cast to TImageNodeData; the returned
    // reference is the last node, so this relies on AddNode appending.
    std::unique_ptr<TQVNodeData> image = TQVNodeData::CreateOfKind(6, &project.Properties(), &project);
    image->SetMediaFilePath(file);
    image->SetShortCut(true);
    project.AddNode(std::move(image));
    return *project.GetNode(project.GetNodeCount() - 1);
}

// An editor with a new project whose strip has the focus.
struct StripSession {
    // New() starts an empty project, and the strip gets focus before Settle runs the pending
    // events, so the actions are refreshed against the strip.
    StripSession() : s(EditorSession::FreshProgramDir())
    {
        s.dm->DocHandler().New();
        s.View()->ListView()->setFocus();
        EditorSession::Settle();
    }
    // The project is marked unmodified before the session member is destroyed, whatever the test
    // changed.
    ~StripSession() { project().SetModified(false); }
    TPrjDataSaved &project() { return s.View()->Project(); }
    // UpdateActions must follow the selection change, because the tests read isEnabled and
    // isVisible straight after Focus.
    void Focus(int current, const QList<int> &selected)
    {
        s.View()->SetCurrentIndex(current);
        s.View()->SetSelectedIndexes(selected);
        s.actions->UpdateActions();
    }
    QAction *Action(const char *name) { return s.actions->Action(name); }

    EditorSession s;
};

}

// ConvertedName keeps the file name up to its first dot, so "holiday.2003.jpg" gives "holiday".
// WithFilterExtension adds the extension of the chosen filter entry only when the name has none:
// index 1 adds ".jpeg" and index 2 adds ".afi". A dot in a folder ("out.d") does not count as an
// extension, and a name ending in a dot is left as it is.
TEST(SlideCommands, NamesOfferedAndCompleted)
{
    const struct {
        const char *media, *suggested;
    } offered[] = {{"/pics/holiday.2003.jpg", "holiday"}, {"/pics/beach.png", "beach"}, {"C:/x.y/plain", "plain"}};
    for (const auto &o : offered) EXPECT_EQ(SlideCommands::ConvertedName(o.media), o.suggested) << o.media;

    const QString filter = TExtCollection::Instance().GetSaveFilter();
    const struct {
        const char *chosen;
        int filterIndex;
        const char *result;
    } completed[] = {{"/out/holiday", 1, "/out/holiday.jpeg"},
                     {"/out/holiday", 2, "/out/holiday.afi"},
                     {"/out.d/holiday", 1, "/out.d/holiday.jpeg"},
                     {"/out/holiday.png", 1, "/out/holiday.png"},
                     {"/out/holiday.", 1, "/out/holiday."}};
    for (const auto &c : completed)
        EXPECT_EQ(SlideCommands::WithFilterExtension(c.chosen, filter, c.filterIndex), c.result)
            << c.chosen << " " << c.filterIndex;
}

// The answers run in order. "old" with entry 1 becomes old.jpeg, which exists, so the question
// follows. No opens the dialog again. old.jpeg with entry 3 is then accepted with Yes, and the
// existing path comes back.
TEST(SlideCommands, TheSaveDialogAsksBeforeReplacingAndOpensAgainOnNo)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QString dir = TestEnv::MakeTempDir();
    const QString existing = TestEnv::WriteFile(dir + "/old.jpeg", "keep");
    TScriptedPromptService &prompts = TestEnv::Prompts();
    prompts.AnswerFile(dir + "/old", 1); // the JPEG entry completes it to old.jpeg
    prompts.Answer(mrNo);
    prompts.AnswerFile(dir + "/old.jpeg", 3);
    prompts.Answer(mrYes);
    EXPECT_EQ(s.actions->AskSaveAsFileName("Sunset"), existing);

    const std::vector<PromptRequest> &asked = prompts.Requests();
    // The four requests are dialog, question, dialog, question.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].Kind, PromptKind::SaveFile);
    EXPECT_EQ(asked[0].FileName, "Sunset");
    EXPECT_EQ(asked[0].Filter, TExtCollection::ToQtFilter(TExtCollection::Instance().GetSaveFilter()));
    EXPECT_TRUE(asked[0].Filter.startsWith("JPEG Graphics (*.jpeg *.jpg);;AFI (*.afi)")) << asked[0].Filter.toStdString();
    EXPECT_FALSE(asked[0].ConfirmOverwrite) << "the command asks in its own words";
    EXPECT_TRUE(QFileInfo(asked[0].InitialDir).isDir());
    EXPECT_EQ(asked[1].Text, "The file \"" + existing + "\" already exists. Do you want to overwrite it?");
    EXPECT_EQ(asked[2].Kind, PromptKind::SaveFile) << "No opens the dialog again";
    EXPECT_EQ(asked[2].InitialDir, dir) << "in the folder chosen last";
    EXPECT_EQ(asked[2].FileName, "old.jpeg");
    // Only a name is returned, so the old file keeps its content.
    EXPECT_EQ(TestEnv::ReadFile(existing), "keep");

    // A cancelled dialog gives an empty name after a single request.
    prompts.Clear();
    prompts.AnswerCancel();
    EXPECT_EQ(s.actions->AskSaveAsFileName("Sunset"), QString());
    EXPECT_EQ(prompts.Requests().size(), 1u);
}

// A name without an extension gets ".jpeg" from entry 1. Any other name keeps its extension, and
// that extension decides the format even though entry 1 is chosen. Lossless formats must match the
// source exactly, and JPEG must be within kJpegTolerance.
TEST(SlideCommands, SaveAsConvertedWritesTheFormatOfTheNewName)
{
    StripSession t;
    const QString dir = TestEnv::MakeTempDir();
    const QString source = OutsidePicture(dir + "/holiday.2003.png");
    AddImage(t.project(), source);
    t.Focus(0, {0});
    QAction *convert = t.Action("SaveImageAsConvertedAction");
    ASSERT_TRUE(convert->isEnabled() && convert->isVisible());

    const struct {
        const char *chosen;
        int filterIndex;
        const char *written, *identified;
        double tolerance; // RMSE (see kJpegTolerance)
    } table[] = {{"a", 1, "a.jpeg", "JPEG 48 32", kJpegTolerance},  {"b.png", 1, "b.png", "PNG 48 32", 0},
                 {"c.bmp", 1, "c.bmp", "BMP3 48 32", 0},    {"d.tif", 1, "d.tif", "TIFF 48 32", 0},
                 {"e.pcx", 1, "e.pcx", "PCX 48 32", 0},    {"f.tga", 1, "f.tga", "TGA 48 32", 0}};
    for (const auto &row : table) {
        TestEnv::Prompts().Clear();
        TestEnv::Prompts().AnswerFile(dir + "/" + row.chosen, row.filterIndex);
        convert->trigger();
        ASSERT_EQ(TestEnv::Prompts().Requests().size(), 1u) << row.chosen;
        // The name offered comes from "holiday.2003.png", cut at its first dot.
        EXPECT_EQ(TestEnv::Prompts().Requests()[0].FileName, "holiday");
        const QString written = dir + "/" + row.written;
        EXPECT_EQ(Identify(written), row.identified) << row.written;
        EXPECT_LE(Difference(source, written), row.tolerance) << row.written;
    }

    // A GIF name is refused and nothing is written; a cancelled dialog writes nothing.
    TestEnv::Prompts().Clear();
    // The GIF name is answered with Ok to the refusal message, and the second trigger's dialog is
    // cancelled, so there are three requests in all: dialog, message, dialog.
    TestEnv::Prompts().AnswerFile(dir + "/g.gif");
    TestEnv::Prompts().Answer(mrOk);
    TestEnv::Prompts().AnswerCancel();
    convert->trigger();
    convert->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "Pictavio cannot save files in the .GIF format.");
    EXPECT_EQ(TestEnv::Prompts().Requests().size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(dir + "/g.gif"));
    // The seven files are the source PNG and the six written by the table rows.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 7);
}

TEST(SlideCommands, SaveAsConvertedOfAnUnreadablePictureWritesNothing)
{
    StripSession t;
    const QString dir = TestEnv::MakeTempDir();
    // The file has a .png name but text content, so reading fails only after the dialog is
    // answered.
    const QString broken = TestEnv::WriteFile(dir + "/broken.png", "not a picture");
    AddImage(t.project(), broken);
    t.Focus(0, {0});
    TestEnv::Prompts().AnswerFile(dir + "/copy.bmp");
    TestEnv::Prompts().Answer(mrOk);
    t.Action("SaveImageAsConvertedAction")->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "Unable to read the picture \"" + broken + "\".");
    EXPECT_FALSE(QFileInfo::exists(dir + "/copy.bmp"));
}

// The frame size equals the picture's 48x32 and text is off, so the slide renders the source
// pixels and the PNG save must match exactly. The frame made from the image node offers its
// signature "Sunset" as the name.
TEST(SlideCommands, AComplexSlideSavesAsThePictureItShows)
{
    StripSession t;
    const QString dir = TestEnv::MakeTempDir();
    const QString source = OutsidePicture(dir + "/src.png");
    TPrjDataSaved &project = t.project();
    project.SetFrameWidth(48);
    project.SetFrameHeight(32);
    project.SetShowTextInImageSlides(false);
    auto &image = static_cast<TImageNodeData &>(AddImage(project, source));
    std::unique_ptr<TFrameNodeData> frame = TFrameNodeData::CreateFromImageNode(image, &project.Properties(), &project);
    frame->SetSignature("Sunset");
    project.AddNode(std::move(frame));
    // This kind-10 node has no signature, so the dialog on it offers "Unnamed".
    project.AddNode(TQVNodeData::CreateOfKind(10, &project.Properties(), &project));
    t.Focus(1, {1});
    QAction *save = t.Action("SaveThumbnailAsImageAction");
    ASSERT_TRUE(save->isEnabled() && save->isVisible());

    TestEnv::Prompts().AnswerFile(dir + "/shown", 1);
    save->trigger();
    EXPECT_EQ(TestEnv::Prompts().Requests()[0].FileName, "Sunset");
    EXPECT_EQ(Identify(dir + "/shown.jpeg"), "JPEG 48 32");
    EXPECT_LE(Difference(source, dir + "/shown.jpeg"), kJpegTolerance);
    TestEnv::Prompts().AnswerFile(dir + "/shown.png");
    save->trigger();
    EXPECT_EQ(Difference(source, dir + "/shown.png"), 0.0);

    // A GIF name is refused; a slide without a signature is offered as "Unnamed".
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().AnswerFile(dir + "/shown.gif");
    TestEnv::Prompts().Answer(mrOk);
    save->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts().value(1), "Pictavio cannot save files in the .GIF format.");
    EXPECT_FALSE(QFileInfo::exists(dir + "/shown.gif"));
    t.Focus(2, {2});
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().AnswerCancel();
    save->trigger();
    EXPECT_EQ(TestEnv::Prompts().Requests().at(0).FileName, "Unnamed");
}

// The nodes are image a at 0, a kind-13 node at 1 and image b at 2. Any selection that includes
// the kind-13 node disables and hides the command. Nodes 0 and 2 are replaced in place by kind-10
// frame nodes whose object 0 holds the picture path. The selection then shrinks to the current
// index, and one undo restores both nodes and leaves nothing more to undo.
TEST(SlideCommands, TwoImageSlidesBecomeComplexSlidesAndOneUndoRestoresBoth)
{
    StripSession t;
    TPrjDataSaved &project = t.project();
    AddImage(project, "/pics/a.jpg");
    project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
    AddImage(project, "/pics/b.jpg");
    QAction *transform = t.Action("TransformThumbnailToComplexAction");

    t.Focus(2, {2, 1});
    EXPECT_FALSE(transform->isEnabled() || transform->isVisible()) << "a sound cannot become a complex slide";
    t.Focus(2, {2, 0});
    ASSERT_TRUE(transform->isEnabled() && transform->isVisible());
    transform->trigger();

    for (int i : {0, 2}) {
        TQVNodeData *node = project.GetNode(i);
        ASSERT_EQ(typeid(*node), typeid(TFrameNodeData)) << i;
        EXPECT_EQ(node->GetKind(), 10);
        auto *background = dynamic_cast<TQVImageObject *>(static_cast<TFrameNodeData *>(node)->GetObject(0));
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->GetNormPictFileName(), i == 0 ? "/pics/a.jpg" : "/pics/b.jpg");
    }
    EXPECT_EQ(project.GetNode(1)->GetKind(), 13);
    EXPECT_EQ(t.s.View()->SelectedIndexes(), QList<int>{2});
    EXPECT_EQ(t.s.View()->CurrentIndex(), 2);
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(TUndoHandler::Instance().GetUndoCaption(), "'Thumbnail -> Transform to Complex Slide'");

    t.Action("UndoAction")->trigger();
    TPrjDataSaved &restored = t.project();
    ASSERT_EQ(restored.GetNodeCount(), 3);
    for (int i : {0, 2}) {
        ASSERT_EQ(typeid(*restored.GetNode(i)), typeid(TImageNodeData)) << i;
        EXPECT_EQ(restored.GetNode(i)->GetMediaFilePath(), i == 0 ? "/pics/a.jpg" : "/pics/b.jpg");
    }
    EXPECT_FALSE(TUndoHandler::Instance().CanUndo());
}

TEST(SlideCommands, AMenuBecomesAComplexSlideWithItsThumbnailsAndLinks)
{
    StripSession t;
    TPrjDataSaved &project = t.project();
    // The kind-4 node is listed before the two images it links to.
    project.AddNode(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
    project.GetNode(0)->SetSignature("Index");
    AddImage(project, "/pics/a.jpg");
    AddImage(project, "/pics/b.jpg");
    t.Focus(0, {0});
    ASSERT_TRUE(t.Action("TransformThumbnailToComplexAction")->isEnabled());
    t.Action("TransformThumbnailToComplexAction")->trigger();

    TQVNodeData *node = project.GetNode(0);
    ASSERT_EQ(typeid(*node), typeid(TFrameNodeData));
    EXPECT_EQ(node->GetSignature(), "Index");
    auto &frame = static_cast<TFrameNodeData &>(*node);
    QList<int> links;
    // Only media objects whose NodeRefIdx is 0 or more count as links, and they must point at 1
    // and 2 in that order.
    for (int i = 0; i < frame.GetObjectCount(); ++i)
        if (auto *media = dynamic_cast<TQVMediaObject *>(frame.GetObject(i)); media && media->GetNodeRefIdx() >= 0)
            links << media->GetNodeRefIdx();
    EXPECT_EQ(links, QList<int>({1, 2})) << "one linked thumbnail per slide the menu listed";
}

TEST(SlideCommands, OnlyMenusSlidesAndImagesBecomeComplexSlides)
{
    StripSession t;
    TPrjDataSaved &project = t.project();
    std::unique_ptr<TQVNodeData> slide = TQVNodeData::CreateOfKind(5, &project.Properties(), &project);
    slide->SetSignature("Template");
    // The test casts the kind-5 node to TFrameNodeData, and the result keeps its signature and
    // object count.
    std::unique_ptr<TFrameNodeData> made = MakeComplexSlide(project, *slide);
    ASSERT_EQ(typeid(*made), typeid(TFrameNodeData));
    EXPECT_EQ(made->GetSignature(), "Template");
    EXPECT_EQ(made->GetObjectCount(), static_cast<TFrameNodeData &>(*slide).GetObjectCount());

    std::unique_ptr<TQVNodeData> sound = TQVNodeData::CreateOfKind(13, &project.Properties(), &project);
    // Any other kind fails an assertion, thrown as EAssertionFailed with the source location in
    // its text.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { MakeComplexSlide(project, *sound); }),
              "Assertion failure (Src\\Editor\\UI\\Actions_QV, line 45)");
}

// The commands on complex slides by the thousand, each run as the event loop
// runs a script's line (one posted call, in which Qt does not even shorten
// its queue): Copy and Paste of every slide, Transform to Complex Slide and
// its Undo free none of the objects they made while Qt's request to polish
// it still waits (each such free searched the whole queue), and keep every
// object, anchor and setting.
TEST(SlideCommands, CopyPasteTransformAndUndoOfManySlidesKeepTheirObjectsAndFreeNoneAwaitingItsPolishRequest)
{
    // Copy and Paste go through the program's clipboard format and helper file.
    InitPrjGlobals();
    // The guard clears the globals even when an ASSERT leaves the test early.
    const ScopeGuard globals([] { ClearPrjGlobals(); });
    StripSession t;
    const QString picture = TestEnv::MakeTempDir() + "/beach.jpg";
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    ASSERT_TRUE(photo.save(picture));
    ComplexSlideCases::Add(t.project(), 8, picture);
    // Nodes added straight to the project need RebuildStrip before the strip shows them.
    t.s.View()->RebuildStrip();
    const int count = t.project().GetNodeCount();
    // Each node's settings are taken as text sections, so later states can be compared per node
    // with NodeSections.
    const QMap<QString, QStringList> original = ComplexSlideCases::Sections(t.project());
    QList<int> all;
    for (int i = 0; i < count; ++i) all << i;
    // The command as one posted call, once the requests of what was made
    // before came; how many objects it freed while their request waited.
    const auto freedAwaitingPolish = [&t](const char *action) {
        EditorSession::Settle();
        const qint64 before = TQVObject::FreedAwaitingPolish();
        QAction *command = t.Action(action);
        EXPECT_TRUE(command->isEnabled()) << action;
        QTimer::singleShot(0, command, [command] { command->trigger(); });
        EditorSession::Settle();
        return TQVObject::FreedAwaitingPolish() - before;
    };

    t.Focus(0, all);
    EXPECT_EQ(freedAwaitingPolish("CopyAction"), 0);
    // Pasting after the last node doubles the count, so node count+i is the copy of node i.
    t.Focus(count - 1, {count - 1});
    EXPECT_EQ(freedAwaitingPolish("PasteAction"), 0);
    ASSERT_EQ(t.project().GetNodeCount(), 2 * count);
    const QMap<QString, QStringList> pasted = ComplexSlideCases::Sections(t.project());
    for (int i = 0; i < count; ++i) {
        QMap<QString, QStringList> copy = ComplexSlideCases::NodeSections(pasted, count + i),
                                    from = ComplexSlideCases::NodeSections(original, i);
        EXPECT_EQ(ComplexSlideCases::Text(copy), ComplexSlideCases::Text(from)) << "slide " << i;
    }
    // Undo of the paste must bring back exactly count nodes.
    EXPECT_EQ(freedAwaitingPolish("UndoAction"), 0);
    ASSERT_EQ(t.project().GetNodeCount(), count);

    // What the command transforms: the image slides and the menus.
    QList<int> transformed, images;
    QMap<int, int> menuObjects;
    for (int i = 0; i < count; ++i) {
        const int kind = t.project().GetNode(i)->GetKind();
        // Kinds 6 and 4 are the ones transformed; the object counts of kind-4 nodes are kept to
        // compare after the transform.
        if (kind == 6 || kind == 4) transformed << i;
        if (kind == 6) images << i;
        if (kind == 4) menuObjects[i] = static_cast<TFrameNodeData *>(t.project().GetNode(i))->GetObjectCount();
    }
    ASSERT_FALSE(transformed.isEmpty());
    // Making the last transformed node current is what the selection shrinks to afterwards.
    t.Focus(transformed.last(), transformed);
    EXPECT_EQ(freedAwaitingPolish("TransformThumbnailToComplexAction"), 0);
    const QMap<QString, QStringList> after = ComplexSlideCases::Sections(t.project());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        TQVNodeData *node = t.project().GetNode(i);
        if (!transformed.contains(i)) {
            EXPECT_EQ(ComplexSlideCases::Text(ComplexSlideCases::NodeSections(after, i)),
                      ComplexSlideCases::Text(ComplexSlideCases::NodeSections(original, i)));
            continue;
        }
        auto *frame = dynamic_cast<TFrameNodeData *>(node);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetKind(), 10);
        // An image slide gets a new background, its picture and caption; a
        // menu keeps its own objects, thumbnails and all.
        if (images.contains(i)) {
            // Object 0 of a transformed image slide is named "BkgImage", and there are more than
            // two objects.
            EXPECT_EQ(frame->GetObject(0)->objectName(), "BkgImage");
            EXPECT_GT(frame->GetObjectCount(), 2);
        } else {
            EXPECT_EQ(frame->GetObjectCount(), menuObjects.value(i, -1));
        }
    }
    EXPECT_EQ(t.s.View()->SelectedIndexes(), QList<int>{transformed.last()});
    EXPECT_EQ(t.s.View()->CurrentIndex(), transformed.last());
    // Undo must restore every node's sections to the original text.
    EXPECT_EQ(freedAwaitingPolish("UndoAction"), 0);
    const QMap<QString, QStringList> undone = ComplexSlideCases::Sections(t.project());
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(ComplexSlideCases::Text(ComplexSlideCases::NodeSections(undone, i)),
                  ComplexSlideCases::Text(ComplexSlideCases::NodeSections(original, i)))
            << "slide " << i;
}
