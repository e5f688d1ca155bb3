// Frame objects are widgets, and Qt posts each new widget a request to
// polish it: one freed before its request came makes Qt search every event
// waiting in the queue. Every command that reads, copies, converts or frees
// complex slides by the thousand, run as one turn of the event loop (as a
// script's line or a drop runs it, when Qt does not even shorten the queue),
// frees none of its objects so, and keeps every object, anchor and setting.
#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "platform/graphics/Bitmap.h"
#include "tests/Src/Common/ComplexSlideCases.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <functional>

namespace {

class FrameObjectWidgets : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    RecordingEditorHooks hooks;
    QString dir = TestEnv::MakeTempDir();
    // Apart from the show: its slides name it by the same path wherever
    // they are read or saved.
    QString picture = TestEnv::MakeTempDir() + "/beach.jpg";
    TPrjDataSaved project;
    // Enough rounds that a cost per slide shows in the counts.
    static constexpr int kRounds = 12;

    FrameObjectWidgets()
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        EXPECT_TRUE(photo.save(picture));
        ComplexSlideCases::Add(project, kRounds, picture);
        project.SaveToFile(dir + "/show.qvp");
    }
    ~FrameObjectWidgets() override { TUndoHandler::Instance().Clear(); }

    // Runs command as one posted call, as the event loop runs a script's
    // line, after the requests of the objects made before it came (as they
    // do between two commands); returns how many objects it freed while
    // their request waited.
    qint64 FreedAwaitingPolish(const std::function<void()> &command)
    {
        TestEnv::RunPosted();
        const qint64 before = TQVObject::FreedAwaitingPolish();
        bool ran = false;
        QTimer::singleShot(0, [&] {
            command();
            ran = true;
        });
        TestEnv::RunPosted();
        EXPECT_TRUE(ran);
        return TQVObject::FreedAwaitingPolish() - before;
    }
};

}

TEST_F(FrameObjectWidgets, EveryCommandOnComplexSlidesKeepsTheirObjectsAndFreesNoneAwaitingItsPolishRequest)
{
    const QMap<QString, QStringList> original = ComplexSlideCases::Sections(project);
    const int count = project.GetNodeCount();
    ASSERT_EQ(count, kRounds * ComplexSlideCases::kSlidesPerRound);
    // Each node of `copy` as the node of project at the same place.
    const auto expectSameNodes = [&](TPrjDataSaved &copy, const char *command) {
        SCOPED_TRACE(command);
        ASSERT_EQ(copy.GetNodeCount(), count);
        const QMap<QString, QStringList> sections = ComplexSlideCases::Sections(copy);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(ComplexSlideCases::Text(ComplexSlideCases::NodeSections(sections, i)),
                      ComplexSlideCases::Text(ComplexSlideCases::NodeSections(original, i)))
                << "slide " << i;
    };

    // Each complex slide of read has as many objects as project's at the
    // same place.
    const auto expectSameObjectCounts = [&](TPrjData &read) {
        for (int i = 0; i < count; ++i) {
            if (auto *frame = dynamic_cast<TFrameNodeData *>(read.GetNode(i))) {
                EXPECT_EQ(frame->GetObjectCount(), static_cast<TFrameNodeData *>(project.GetNode(i))->GetObjectCount())
                    << "slide " << i;
            }
        }
    };

    const struct {
        const char *name;
        std::function<void()> command;
    } commands[] = {
        {"open and close",
         [&] {
             TPrjDataSaved opened;
             opened.LoadFromIniFile(dir + "/show.qvp", true);
             expectSameNodes(opened, "open");
         }},
        {"the replayer's reader",
         [&] {
             const RunMode::Scope replayer(RunMode::TRunMode::Replayer);
             TPrjData show;
             show.LoadFromIniFile(dir + "/show.qvp", true);
             ASSERT_EQ(show.GetNodeCount(), count);
             expectSameObjectCounts(show);
         }},
        {"duplicate",
         [&] {
             TPrjDataSaved copy;
             copy.Assign(project, TCopyValues::Stored);
             expectSameNodes(copy, "duplicate");
         }},
        {"paste's copy of each slide",
         [&] {
             // Pasted after the slides they were copied from, as Paste
             // inserts them: a thumbnail's link still names the same slide.
             TPrjDataSaved target;
             target.Assign(project, TCopyValues::Stored);
             std::vector<std::unique_ptr<TQVNodeData>> copies;
             for (int i = 0; i < count; ++i)
                 copies.push_back(TQVNodeData::CloneNode(*project.GetNode(i), &target.Properties(), &target,
                                                         TCopyValues::Stored));
             target.InsertNodes(count, std::move(copies));
             ASSERT_EQ(target.GetNodeCount(), 2 * count);
             const QMap<QString, QStringList> sections = ComplexSlideCases::Sections(target);
             for (int i = 0; i < count; ++i)
                 EXPECT_EQ(ComplexSlideCases::Text(ComplexSlideCases::NodeSections(sections, count + i)),
                           ComplexSlideCases::Text(ComplexSlideCases::NodeSections(original, i)))
                     << "slide " << i;
         }},
        {"node files",
         [&] {
             TPrjDataSaved read;
             for (int i = 0; i < count; ++i) {
                 const QString file = dir + QStringLiteral("/node%1.qvn").arg(i);
                 project.GetNode(i)->SaveToShortCutFile(file);
                 read.AddNode(TQVNodeData::CreateFromFile(file, &read.Properties(), &read));
             }
             expectSameObjectCounts(read);
         }},
        {"undo",
         [&] {
             std::unique_ptr<TPrjDataSaved> restored;
             hooks.TakeRestoredProject = [&](std::unique_ptr<TPrjDataSaved> &&p) { restored = std::move(p); };
             TUndoHandler::Instance().StoreProjectChange(QStringLiteral("&Paste"), project, 0);
             TUndoHandler::Instance().StoreProjectChange(QStringLiteral("&Paste"), project, 0);
             TUndoHandler::Instance().Undo();
             ASSERT_TRUE(restored);
             expectSameNodes(*restored, "undo");
             restored.reset();
             hooks.TakeRestoredProject = nullptr;
         }},
        {"transform to complex slides, and back by undo",
         [&] {
             TPrjDataSaved copy;
             copy.Assign(project, TCopyValues::Stored);
             // What Transform to Complex Slide takes: image slides, slides and menus.
             const auto transformed = [](TQVNodeData *node) {
                 const int kind = node->GetKind();
                 return kind == 6 || kind == 5 || kind == 4;
             };
             for (int i = 0; i < count; ++i)
                 if (transformed(copy.GetNode(i))) copy.ReplaceNode(i, MakeComplexSlide(copy, *copy.GetNode(i)));
             const QMap<QString, QStringList> sections = ComplexSlideCases::Sections(copy);
             for (int i = 0; i < count; ++i) {
                 TQVNodeData *was = project.GetNode(i);
                 auto *frame = dynamic_cast<TFrameNodeData *>(copy.GetNode(i));
                 if (!transformed(was)) continue;
                 ASSERT_TRUE(frame) << i;
                 EXPECT_EQ(frame->GetKind(), 10) << i;
                 if (auto *from = dynamic_cast<TFrameNodeData *>(was)) {
                     // The objects of a complex slide, a slide or a menu go over as they are.
                     QMap<QString, QStringList> objects = ComplexSlideCases::NodeSections(sections, i),
                                                 before = ComplexSlideCases::NodeSections(original, i);
                     objects.remove("[Nodes0]");
                     before.remove("[Nodes0]");
                     EXPECT_EQ(ComplexSlideCases::Text(objects), ComplexSlideCases::Text(before)) << i;
                     EXPECT_EQ(frame->GetObjectCount(), from->GetObjectCount()) << i;
                 } else {
                     // An image slide with a signature: its picture and caption.
                     EXPECT_EQ(frame->GetObjectCount(), 7) << i;
                     EXPECT_EQ(frame->GetObject(0)->objectName(), "BkgImage");
                     EXPECT_EQ(frame->GetObject(1)->objectName(), "BkgBorder");
                     ASSERT_TRUE(frame->FindAutoCaption());
                     EXPECT_EQ(frame->FindAutoCaption()->GetText(), was->GetSignature());
                 }
             }
         }},
        {"menus rebuilt and texts replaced by pictures, as publishing does",
         [&] {
             TPrjDataSaved copy;
             copy.Assign(project, TCopyValues::Stored);
             for (int i = 0; i < count; ++i) {
                 if (auto *menu = dynamic_cast<TMenuNodeData *>(copy.GetNode(i))) {
                     const int thumbnails = menu->GetObjectCount();
                     menu->RebuildItems();
                     EXPECT_EQ(menu->GetObjectCount(), thumbnails);
                 }
                 auto *frame = dynamic_cast<TFrameNodeData *>(copy.GetNode(i));
                 for (int j = 0; frame && j < frame->GetObjectCount(); ++j) {
                     TQVObject *text = frame->GetObject(j);
                     if (!dynamic_cast<TQVTextObject *>(text)) continue;
                     TQVObject *made = frame->CreateLooseObject(otImage, text->parentWidget()).release();
                     frame->Objects().ReplaceObject(j, made);
                     EXPECT_EQ(frame->GetObject(j), made);
                 }
             }
         }},
        {"render",
         [&] {
             // A menu draws the slides it links to, and those theirs, on
             // through every later round: the other slides alone. Drawn
             // from a copy: a drawing stores colours its objects left unset.
             TPrjDataSaved copy;
             copy.Assign(project, TCopyValues::Stored);
             for (int i = 0; i < count; ++i)
                 if (auto *frame = dynamic_cast<TFrameNodeData *>(copy.GetNode(i));
                     frame && !dynamic_cast<TMenuNodeData *>(frame)) {
                     const std::unique_ptr<TBitmap> bitmap = frame->CreateBitmap();
                     EXPECT_TRUE(bitmap);
                 }
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreedAwaitingPolish(c.command), 0);
    }
    // The project itself came through unchanged, and its save reads back as
    // it was written.
    expectSameNodes(project, "the project afterwards");
    TPrjDataSaved reopened;
    reopened.LoadFromIniFile(dir + "/show.qvp", true);
    reopened.SaveToFile(dir + "/again.qvp");
    EXPECT_EQ(TestEnv::ReadFile(dir + "/again.qvp"), TestEnv::ReadFile(dir + "/show.qvp"));
}
