// The strip's new complex and template slides open their editors, modally,
// on the new node; the tile takes the slide's caption afterwards. While an
// editor is open, no window above it deletes a slide.
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/UI/FrameEditor/EditFrameF_QV.h"
#include "Src/Editor/UI/FrameEditor/EditSlideF_QV.h"
#include "Src/Editor/UI/FrameEditor/FrameEditControl_QV.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "platform/graphics/Bitmap.h"
#include "tests/Src/Editor/UI/EditorSession.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace {

// Runs look on the modal window that opens next, then closes it.
template <class Form>
void WhenOpen(const std::function<void(Form &)> &look, bool *seen)
{
    // The timer is set before the call that opens the modal editor; it fires inside that editor's
    // event loop and waits up to kHangMs for the modal form of this type.
    QTimer::singleShot(0, [look, seen] {
        if (!QTest::qWaitFor([] { return qobject_cast<Form *>(QApplication::activeModalWidget()) != nullptr; },
                             TestEnv::kHangMs))
            return;
        auto *form = qobject_cast<Form *>(QApplication::activeModalWidget());
        *seen = true;
        look(*form);
        // The form is closed after look returns, and the blocked call that opened it returns too.
        form->done(QDialog::Accepted);
    });
}

} // namespace

TEST(StripEditors, ANewComplexSlideOpensTheEditorAndTheTileFollowsIt)
{
    EditorSession session(EditorSession::FreshProgramDir());
    // Starts a new project so the strip has a view.
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    WhenOpen<TEditFrameForm>(
        [](TEditFrameForm &form) {
            EXPECT_EQ(form.windowTitle(), "Edit Complex Slide - (Unnamed Complex Slide)");
            form.StartAdding(TEditFrameForm::nkText);
            // CreateObjectAt adds the text at 10,20 in object 1 with no mouse event.
            form.CreateObjectAt(form.Node()->GetObject(1), 10, 20);
            form.Node()->SetSignature(QStringLiteral("Sig"));
        },
        &seen);
    // Blocks until the editor opened for the new node closes.
    TQVNodeIconView *tile = session.View()->NewNodeOfKind(10);
    ASSERT_TRUE(seen);
    ASSERT_NE(tile, nullptr);
    auto *frame = dynamic_cast<TFrameNodeData *>(tile->Node());
    ASSERT_NE(frame, nullptr);
    // The new slide's two objects plus the added text.
    EXPECT_EQ(frame->GetObjectCount(), 3);
    EXPECT_EQ(frame->GetObject(0)->parentWidget(), nullptr) << "back with the node";
    // The signature set inside the editor reaches the tile after it closes.
    EXPECT_EQ(tile->Caption(), "Sig");
    // The No is queued before Close, so a prompt raised while closing is answered.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, ANewTemplateSlideOpensTheSlideEditorWithTheDefaultLayout)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    WhenOpen<TEditSlideForm>(
        [&session](TEditSlideForm &form) {
            EXPECT_EQ(form.windowTitle(), "Edit Slide");
            // The slide editor's parent is the main window.
            EXPECT_EQ(form.parentWidget(), session.form.get());
        },
        &seen);
    TQVNodeIconView *tile = session.View()->NewNodeOfKind(5);
    ASSERT_TRUE(seen);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(dynamic_cast<TFrameNodeData *>(tile->Node())->GetObjectCount(), 6);
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, RunShowsTheSlideInTheViewerAndComesBackWithNothingSelected)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    bool viewerSeen = false;
    WhenOpen<TEditFrameForm>(
        [&viewerSeen](TEditFrameForm &form) {
            form.StartAdding(TEditFrameForm::nkText);
            form.Designer()->Select(form.CreateObjectAt(form.Node()->GetObject(1), 30, 40));
            ASSERT_TRUE(form.ObjectMenu->isEnabled());
            // Once the slide has come in with its wipes, Escape goes to the
            // viewer through the window system, which drops input to a window
            // that a modal window blocks. The wipes run inside the viewer's
            // showing: the test only looks between them.
            QTimer poll;
            // Run blocks in the viewer, so a 20 ms timer looks for the moment the viewer is shown
            // and not in the middle of switching.
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&poll, &viewerSeen, &form] {
                TViewControllerForm *viewer = ViewControllerForm();
                if (!viewer || !viewer->isVisible() || viewer->Switching) return;
                poll.stop();
                viewerSeen = true;
                EXPECT_EQ(viewer->Node, form.Node());
                // The editor tears itself down while the viewer holds the slide.
                EXPECT_EQ(form.Canvas(), nullptr) << "torn down while the viewer shows the slide";
                viewer->activateWindow();
                QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
            });
            poll.start();
            bool forced = false;
            // After kHangMs, the rescue closes a viewer that is still showing so that Run returns;
            // forced records that the key never arrived.
            QTimer rescue;
            rescue.setSingleShot(true);
            QObject::connect(&rescue, &QTimer::timeout, [&forced] {
                if (TViewControllerForm *viewer = ViewControllerForm(); viewer && viewer->isVisible()) {
                    forced = true;
                    viewer->close();
                }
            });
            rescue.start(TestEnv::kHangMs);
            form.Run();
            EXPECT_TRUE(viewerSeen);
            EXPECT_FALSE(forced) << "the viewer took no key";
            // After Run the editor is set up again with nothing selected.
            ASSERT_NE(form.Canvas(), nullptr);
            EXPECT_EQ(form.Node()->GetObject(0)->parentWidget(), static_cast<QWidget *>(form.Canvas()));
            EXPECT_EQ(form.SelectedObject(), nullptr);
            EXPECT_FALSE(form.ObjectMenu->isEnabled());
            EXPECT_EQ(form.Designer()->RootControl(), form.Node()->GetObject(1));
            EXPECT_EQ(form.Node()->GetObject(2)->PrepareLevel(), 2);
        },
        &seen);
    session.View()->NewNodeOfKind(10);
    EXPECT_TRUE(seen);
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, WithRealGraphicsTheTileShowsTheEditedSlide)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    auto *realGraphics = GetOptionsForm().findChild<QCheckBox *>("RealGfxInThumbnailsCheckBox");
    ASSERT_NE(realGraphics, nullptr);
    // The option is on before the slide is made so the tile's thumbnail is rendered.
    realGraphics->setChecked(true);
    bool seen = false;
    WhenOpen<TEditFrameForm>([](TEditFrameForm &) {}, &seen);
    TQVNodeIconView *tile = session.View()->NewNodeOfKind(10);
    ASSERT_TRUE(seen);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->Thumbnail(), nullptr);
    auto *frame = dynamic_cast<TFrameNodeData *>(tile->Node());
    // The slide as rendered, made no larger than the largest tile.
    const QSize slide(frame->GetFrameWidth(), frame->GetFrameHeight());
    EXPECT_EQ(QSize(tile->Thumbnail()->Width(), tile->Thumbnail()->Height()),
              slide.scaled(slide.boundedTo(kLargestTileSize), Qt::KeepAspectRatio));
    // The option is turned back off for later tests.
    realGraphics->setChecked(false);
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, WhileAnEditorHoldsTheSlideNoWindowDeletesIt)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    bool viewerSeen = false;
    QStringList enabled;
    WhenOpen<TEditFrameForm>(
        [&](TEditFrameForm &form) {
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                TViewControllerForm *viewer = ViewControllerForm();
                if (!viewer || !viewer->isVisible() || viewer->Switching) return;
                poll.stop();
                viewerSeen = true;
                // The preview's and the main window's commands that would
                // delete the slide the editor works on.
                GetViewerActions().UpdateActions();
                for (const char *name : {"DeleteFileAction", "DeleteSlideInPrjAction"})
                    if (GetViewerActions().Action(QString::fromLatin1(name))->isEnabled()) enabled << name;
                session.actions->UpdateActions();
                for (const char *name : {"DelSlideAction", "DelFileInProjectAction", "CutAction"})
                    if (session.actions->Action(QString::fromLatin1(name))->isEnabled()) enabled << name;
                // The user's Tools > "Delete File" (answered Yes) and Escape.
                TestEnv::Prompts().Answer(mrYes);
                GetViewerActions().Action(QStringLiteral("DeleteFileAction"))->trigger();
                viewer->activateWindow();
                QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
            });
            poll.start();
            form.Run();
            ASSERT_NE(form.Canvas(), nullptr) << "the editor goes on with its slide";
            // The set-up rebuilt the parent chain: object 1 hangs off object 0.
            EXPECT_EQ(form.Node()->GetObject(1)->parentWidget(), form.Node()->GetObject(0));
            EXPECT_EQ(session.View()->Project().GetNodeCount(), 1);
        },
        &seen);
    session.View()->NewNodeOfKind(10);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(viewerSeen);
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(", ").toStdString();
    EXPECT_EQ(session.View()->Project().GetNodeCount(), 1);
    // Once the editor has closed, the slide may go again.
    session.View()->ListView()->setFocus();
    session.actions->UpdateActions();
    EXPECT_TRUE(session.actions->Action("DelSlideAction")->isEnabled());
    // Any unused queued answer is dropped before the closing prompt is answered.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, TheSlideEditorsPreviewShowsFullScreenAboveIt)
{
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    bool seen = false;
    int mode = -1;
    bool visible = false, docked = true;
    WhenOpen<TEditSlideForm>(
        [&](TEditSlideForm &form) {
            // "Prev." (Run): the maximised modal editor covers the main
            // window, so a docked preview would not be seen.
            form.sbFileNew->click();
            TViewControllerForm *viewer = ViewControllerForm();
            ASSERT_NE(viewer, nullptr);
            mode = viewer->Mode;
            visible = viewer->isVisible();
            docked = viewer->Docked;
            // Closed, it does not dock behind the editor either.
            GetViewerActions().Action(QStringLiteral("CloseAction"))->trigger();
            EXPECT_TRUE(QTest::qWaitFor([viewer] { return !viewer->isVisible(); }, TestEnv::kHangMs));
            // Mode is checked again once the viewer has closed.
            EXPECT_EQ(viewer->Mode, 0);
        },
        &seen);
    session.View()->NewNodeOfKind(5);
    ASSERT_TRUE(seen);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(docked);
    // The viewer is freed, since no later step uses it.
    FreeViewControllerForm();
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}

TEST(StripEditors, ThePreviewAboveAnEditorDeletesNoOtherSlideNorItsFile)
{
    // The complex-slide editor's Run steps on to the picture after its
    // slide: neither "Delete File" nor "Delete slide from project" may take
    // that one away while the editor is still open beneath.
    EditorSession session(EditorSession::FreshProgramDir());
    session.actions->Action("PrjNewAction")->trigger();
    ASSERT_NE(session.View(), nullptr);
    TPrjView &view = *session.View();
    const QString picture = TestEnv::MakeTempDir() + "/next.png";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picture));
    // The complex slide goes at 0 and the picture at 1, so the viewer's next node is the picture.
    view.InsertNode(0, TQVNodeData::CreateOfKind(10, &view.Project().Properties(), &view.Project()), false);
    view.InsertFile(picture, 1, true);
    // Tile 0 is focused so that its contents are edited.
    view.ListView()->FocusItem(0, true, Qt::NoModifier, false);
    view.ListView()->setFocus();
    bool seen = false, stepped = false, shownNext = false;
    QStringList enabled;
    WhenOpen<TEditFrameForm>(
        [&](TEditFrameForm &form) {
            QTimer poll;
            poll.setInterval(20);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                TViewControllerForm *viewer = ViewControllerForm();
                if (!viewer || !viewer->isVisible() || viewer->Switching) return;
                TViewerActions &commands = GetViewerActions();
                // The first poll only steps on to the next node; later polls wait until the
                // picture is the node shown.
                if (!stepped) {
                    stepped = true;
                    commands.UpdateActions();
                    commands.Action(QStringLiteral("ViewNextNodeAction"))->trigger();
                    return;
                }
                if (viewer->Node != view.Project().GetNode(1)) return;
                poll.stop();
                shownNext = true;
                commands.UpdateActions();
                for (const char *name : {"DeleteFileAction", "DeleteSlideInPrjAction"})
                    if (commands.Action(QString::fromLatin1(name))->isEnabled()) enabled << name;
                // The user's choices all the same (each answered Yes).
                for (const char *name : {"DeleteFileAction", "DeleteSlideInPrjAction"}) {
                    TestEnv::Prompts().Answer(mrYes);
                    commands.Action(QString::fromLatin1(name))->trigger();
                }
                // The viewer is closed if it is still there after the commands, so Run returns.
                if (TViewControllerForm *still = ViewControllerForm()) still->close();
            });
            poll.start();
            form.Run();
            EXPECT_EQ(view.Project().GetNodeCount(), 2);
        },
        &seen);
    // Opens the editor for tile 0 and blocks until it closes.
    view.GetTileAt(0)->EditContents();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(shownNext) << "the preview did not step to the picture";
    EXPECT_TRUE(enabled.isEmpty()) << enabled.join(", ").toStdString();
    EXPECT_EQ(view.Project().GetNodeCount(), 2);
    // The picture's file is still on disk.
    EXPECT_TRUE(QFileInfo::exists(picture));
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(session.Close());
}
