// The preview window and its commands in the editor: a bitmap full screen, a
// tile's picture, Next and Previous over the Files view, the switches and
// their warning, manual zoom, clicks, docking and a missing picture.
#include "tests/Src/Editor/UI/EditorSession.h"

#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/UndoHandler_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/Viewer/ViewControllerF_QV.h"
#include "Src/Editor/UI/Viewer/ViewFrameF_QV.h"
#include "Src/Editor/UI/Viewer/ViewImageF_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDialog>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>

#include <functional>

namespace {

// Expected word for word among the prompts whenever a switch of the preview window changes.
const QString kWarning = QStringLiteral(
    "You have just changed a setting for the Preview Window. Whenever you display another thumbnail, the settings "
    "will revert to the default settings set in the Preferences window under the Previewer tab.");

// Returns an owned w x h bitmap of one colour, so a test can compare a single pixel with it.
std::unique_ptr<TInBitmap> Solid(int w, int h, TColor32 c)
{
    auto b = std::make_unique<TInBitmap>();
    b->SetSize(w, h);
    b->ClearWithColor(c);
    return b;
}

// Looks an action up by object name in the viewer's action set.
QAction *A(const char *name) { return GetViewerActions().Action(QString::fromLatin1(name)); }

bool Enabled(const char *name)
{
    // UpdateActions runs first, so the enabled state reflects the current page and node rather
    // than a stale one.
    GetViewerActions().UpdateActions();
    return A(name)->isEnabled();
}

// Null when there is no viewer or its page is not an image page.
TViewImageForm *ImagePage() { return dynamic_cast<TViewImageForm *>(ViewControllerForm()->Page()); }

// Lets the posted close request and the repaints run.
void Settle() { TestEnv::RunPosted(); }

// Runs ImageMagick's convert and fails the test unless it exits with 0.
void Convert(const QStringList &args)
{
    int code = -1;
    RunProgram(QStringLiteral("convert"), args, &code);
    ASSERT_EQ(code, 0);
}

// a.png (blue), b.wav (a sound), c.png (red), d.wav: sorted by name.
QString MixedFolder()
{
    // Sorted by name, the tiles are a.png, b.wav, c.png and d.wav, with the pictures at indices 0
    // and 2.
    const QString dir = TestEnv::MakeTempDir();
    Convert({"-size", "200x100", "xc:blue", dir + "/a.png"});
    Convert({"-size", "200x100", "xc:red", dir + "/c.png"});
    TestEnv::WriteFile(dir + "/b.wav", "RIFF");
    TestEnv::WriteFile(dir + "/d.wav", "RIFF");
    return dir;
}

struct Browsing {
    // Sorting by name is chosen before the folder is set, so the tile order is fixed before the
    // scan.
    Browsing() : s(EditorSession::FreshProgramDir())
    {
        s.form->findChild<QAction *>(QStringLiteral("SortByNameMenuItem"))->trigger();
        s.form->SetFolder(MixedFolder());
        // The scan runs in the background; the wait gives up after kHangMs.
        EXPECT_TRUE(QTest::qWaitFor([] { return !MainDM()->Scanning; }, TestEnv::kHangMs));
        view = s.form->FilesView();
        EXPECT_EQ(view->GetTileCount(), 4);
    }
    // Focuses tile i as a click does and runs a command of the command set.
    void Open(int i, const char *command)
    {
        // Focus first, then the posted events, then UpdateActions, so the command's enabled state
        // sees the new focus.
        view->FocusItem(i, true, Qt::NoModifier, false);
        view->setFocus();
        TestEnv::RunPosted();
        s.actions->UpdateActions();
        QAction *a = s.actions->Action(QString::fromLatin1(command));
        // A disabled command would trigger nothing, so the test stops here instead.
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
        Settle();
    }
    EditorSession s;
    TFilesView *view = nullptr;
};

// A new project whose one slide is an empty 320 x 240 complex slide.
TFrameNodeData *NewComplexSlide(EditorSession &s)
{
    // A fresh project whose only node is the slide, so GetNode(0) returns it.
    s.dm->DocHandler().New();
    TPrjDataSaved &project = s.View()->Project();
    project.AddNode(TQVNodeData::CreateOfKind(10, &project.Properties(), &project));
    auto *frame = static_cast<TFrameNodeData *>(project.GetNode(0));
    frame->SetFrameWidth(320);
    frame->SetFrameHeight(240);
    return frame;
}

// A double click as the window system hands it over: press, release, press and
// the double click, each handled before anything the first click posted. A busy
// editor reads them in one go.
void DoubleClickInOneGo(QWidget *target)
{
    QTest::mousePress(target, Qt::LeftButton);
    QTest::mouseRelease(target, Qt::LeftButton);
    QTest::mousePress(target, Qt::LeftButton);
    const QPoint at = target->rect().center();
    // sendEvent delivers the double click at once, bypassing the queue where the first click's
    // posted work waits.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &twice);
}

void ExpectFullScreenAfterADoubleClickInOneGo(QWidget *target)
{
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(target, nullptr);
    // In these tests Mode 3 goes with Docked, 1 with full screen, 2 with floating and 0 with
    // closed.
    ASSERT_EQ(viewer->Mode, 3);
    DoubleClickInOneGo(target);
    Settle();
    // After the posted work runs, the view must still be full screen and undocked: the first click
    // must not have undone what the double click did.
    EXPECT_EQ(viewer->Mode, 1);
    EXPECT_FALSE(viewer->Docked);
}

}

TEST(Viewer, ABitmapShowsFullScreenOrFloatingNeverDocked)
{
    EditorSession s(EditorSession::FreshProgramDir());
    // Opaque RGB 0, 160, 0, which the centre pixel check reads as 0x00A000.
    const auto picture = Solid(120, 80, ComposeColor32(0, 160, 0, 255));
    GetViewerActions().ViewBitmap(*picture);
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Mode, 1);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowTitle(), "Slide Preview");
    ASSERT_NE(ImagePage(), nullptr);
    EXPECT_TRUE(ImagePage()->IsLoaded());
    EXPECT_TRUE(ImagePage()->GetImage()->IsSameImage(*picture));
    EXPECT_TRUE(A("FullScreenAction")->isChecked());
    EXPECT_FALSE(Enabled("ViewNextNodeAction"));
    EXPECT_FALSE(Enabled("DeleteFileAction")) << "a bare bitmap is no file";
    // The picture is on the screen, in the middle of the display.
    TNiceImageDisplay *display = ImagePage()->Display();
    // Lets the display repaint before it is grabbed.
    Settle();
    const QImage shot = display->grab().toImage();
    // Masked to RGB, so alpha plays no part.
    EXPECT_EQ(shot.pixel(display->width() / 2, display->height() / 2) & 0xFFFFFF, 0x00A000u);

    // Escape closes it: nothing docks a bitmap.
    QTest::keyClick(display->viewport(), Qt::Key_Escape);
    Settle();
    // Mode 0 with no page: closed, not docked.
    EXPECT_EQ(viewer->Mode, 0);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(viewer->Page(), nullptr);

    // With Floating checked before opening, the next bitmap opens in mode 2 with a window frame.
    A("FloatingWindowAction")->setChecked(true);
    GetViewerActions().ViewBitmap(*picture);
    EXPECT_EQ(viewer->Mode, 2);
    EXPECT_FALSE(viewer->windowFlags() & Qt::FramelessWindowHint);
    // Trigger toggles Floating off, so the bitmap goes back to full screen and frameless.
    A("FloatingWindowAction")->trigger(); // off: full screen
    EXPECT_EQ(viewer->Mode, 1);
    EXPECT_TRUE(viewer->windowFlags() & Qt::FramelessWindowHint);
    A("CloseAction")->trigger();
    Settle();
    EXPECT_EQ(viewer->Mode, 0);
}

TEST(Viewer, NextAndPreviousSkipSoundsAndStopAtTheEnds)
{
    Browsing b;
    b.Open(0, "ViewFullscreenAction");
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Mode, 1);
    EXPECT_EQ(GetViewerActions().CurrentIndex, 0);
    EXPECT_TRUE(Enabled("ViewNextNodeAction"));
    EXPECT_FALSE(Enabled("ViewPrevNodeAction"));
    // Next goes from index 0 to index 2, past b.wav.
    A("ViewNextNodeAction")->trigger();
    EXPECT_EQ(GetViewerActions().CurrentIndex, 2) << "the sound in between is skipped";
    EXPECT_EQ(b.view->FocusedIndex, 2) << "the list focuses the tile shown, not the sound";
    EXPECT_EQ(viewer->Mode, 1);
    // Red at 10,10 means that c.png is on display.
    EXPECT_EQ(ImagePage()->GetImage()->GetPixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(Enabled("ViewNextNodeAction")) << "only a sound follows";
    EXPECT_TRUE(Enabled("ViewPrevNodeAction"));
    // The keys of the window: Left goes back.
    QTest::keyClick(ImagePage()->Display()->viewport(), Qt::Key_Left);
    EXPECT_EQ(GetViewerActions().CurrentIndex, 0);
    EXPECT_EQ(b.view->FocusedIndex, 0) << "the list follows";
}

TEST(Viewer, ADockedViewDoesNotStepAndADoubleClickGoesFullScreen)
{
    Browsing b;
    // Close When Clicked is set before opening; the single clicks below depend on it.
    GetOptionsForm().findChild<QCheckBox *>("QuitOnClickCheckBox")->setChecked(true);
    // Thumbnail opens docked in the main form's preview panel, and the viewer window itself stays
    // hidden.
    b.Open(0, "ViewThumbnailAction");
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Mode, 3);
    EXPECT_TRUE(viewer->Docked);
    EXPECT_FALSE(viewer->isVisible());
    TNiceImageDisplay *display = ImagePage()->Display();
    EXPECT_EQ(display->parentWidget(), b.s.form->PreviewPanel());
    EXPECT_TRUE(display->isVisible());
    EXPECT_FALSE(Enabled("ViewNextNodeAction")) << "not while docked";
    b.s.actions->UpdateActions();
    EXPECT_TRUE(b.s.actions->Action("ViewPreviewWindowAction")->isEnabled());
    // Docked, the Thumbnail menu holds the preview's Zoom and Switches: Ctrl+R
    // reaches Zoom Rectangle, Ctrl+S still Save.
    const auto keyTarget = [&](const char *key) {
        // Resolves a shortcut against the menu bar in menu order: while docked, Ctrl+R and Ctrl+N
        // reach the preview's zoom commands, while Ctrl+S still saves the project.
        QAction *a = TActionsDM::KeyTarget(TActionsDM::MenuOrder(b.s.form->menuBar()), QKeySequence(key));
        return a ? a->objectName() : QString();
    };
    EXPECT_EQ(keyTarget("Ctrl+R"), "ZoomRectAction");
    EXPECT_EQ(keyTarget("Ctrl+S"), "PrjSaveAction");
    EXPECT_EQ(keyTarget("Ctrl+N"), "ZoomRevertToNormalAction");

    // A click on the docked view does nothing; a double click goes full screen.
    QTest::mouseClick(display->viewport(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Mode, 3);
    // The double click moves the display into the viewer window at full screen.
    QTest::mouseDClick(display->viewport(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Mode, 1);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(ImagePage()->Display()->window(), viewer);

    // Close When Clicked on a view opened from a tile list: embedded again.
    QTest::mouseClick(ImagePage()->Display()->viewport(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Mode, 3);
    EXPECT_EQ(ImagePage()->Display()->parentWidget(), b.s.form->PreviewPanel());

    // Without "Embed ..." the click closes it.
    QTest::mouseDClick(ImagePage()->Display()->viewport(), Qt::LeftButton);
    Settle();
    GetOptionsForm().findChild<QCheckBox *>("EmbedCheckBox")->setChecked(false);
    QTest::mouseClick(ImagePage()->Display()->viewport(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(viewer->Mode, 0);
    b.s.actions->UpdateActions();
    // With the viewer closed, Ctrl+R reaches Run again.
    EXPECT_EQ(keyTarget("Ctrl+R"), "RunPrjAction") << "the preview's menus went with it";
}

TEST(Viewer, ADoubleClickOnADockedPageGoesFullScreenWhenItsClicksComeInOneGo)
{
    // The first click of the pair must not close the full screen its second
    // click opened, on either kind of page.
    {
        SCOPED_TRACE("picture");
        Browsing b;
        GetOptionsForm().findChild<QCheckBox *>("QuitOnClickCheckBox")->setChecked(true);
        b.Open(0, "ViewThumbnailAction");
        ExpectFullScreenAfterADoubleClickInOneGo(ImagePage() ? ImagePage()->Display()->viewport() : nullptr);
    }
    {
        SCOPED_TRACE("complex slide");
        EditorSession s(EditorSession::FreshProgramDir());
        TFrameNodeData *frame = NewComplexSlide(s);
        // Objects are laid out before ViewFrame, so the page has placed objects to show.
        frame->LayoutObjects();
        GetViewerActions().ViewFrame(frame);
        Settle();
        auto *page = dynamic_cast<TViewFrameForm *>(ViewControllerForm()->Page());
        ExpectFullScreenAfterADoubleClickInOneGo(page ? page->View() : nullptr);
        // Only the preview touched the slide: nothing to save.
        s.View()->Project().SetModified(false);
    }
}

TEST(Viewer, SwitchesWarnOnceAndManualZoomUnchecksTheFits)
{
    EditorSession s(EditorSession::FreshProgramDir());
    // Shrink to Fit starts checked because the preferences say so.
    GetViewerActions().ViewBitmap(*Solid(300, 200, ComposeColor32(1, 2, 3, 255)));
    ASSERT_TRUE(A("ShrinkToFitAction")->isChecked()) << "from the preferences";
    for (const char *name : {"CenterAction", "TileAction", "EnhanceAction", "EnlargeToFitAction", "ShrinkToFitAction",
                             "ShowMenuAction"}) {
        SCOPED_TRACE(name);
        // Two OK answers per switch, because Show Menu going off shows its own message next to the
        // warning.
        TestEnv::Prompts().Clear();
        // Show Menu going off says how the menu comes back first.
        for (int i = 0; i < 2; ++i) TestEnv::Prompts().Answer(mrOk);
        A(name)->trigger();
        // Contains rather than equals, because Show Menu's round has the extra message.
        EXPECT_TRUE(TestEnv::Prompts().Texts().contains(kWarning));
    }
    // Switched off, it stays away.
    TestEnv::Prompts().Clear();
    // After this answer, the two triggers of Center below bring a single warning.
    TestEnv::Prompts().Answer(mrOk, true);
    A("CenterAction")->trigger();
    A("CenterAction")->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({kWarning}));

    // The loop left Tile on; this turns it off, so the zoom depends only on the fit switches.
    A("TileAction")->trigger(); // off again
    // Unchecking and then triggering turns each fit back on through its own handler, so both fits
    // apply.
    A("EnlargeToFitAction")->setChecked(false);
    A("EnlargeToFitAction")->trigger();
    A("ShrinkToFitAction")->setChecked(false);
    A("ShrinkToFitAction")->trigger();
    ASSERT_TRUE(A("EnlargeToFitAction")->isChecked() && A("ShrinkToFitAction")->isChecked());
    const double fitted = ImagePage()->Display()->Zoom();
    // A 300 x 200 bitmap enlarged to the screen is zoomed above 1.5.
    EXPECT_GT(fitted, 1.5) << "enlarged to the screen";
    // One Zoom In multiplies the zoom by 1.1 and unchecks both fits.
    A("ZoomInAction")->trigger();
    EXPECT_FALSE(A("EnlargeToFitAction")->isChecked());
    EXPECT_FALSE(A("ShrinkToFitAction")->isChecked());
    EXPECT_NEAR(ImagePage()->Display()->Zoom(), fitted * 1.1, 1e-9);
    A("CloseAction")->trigger();
    Settle();
}

TEST(Viewer, AMissingPictureIsNamedAndCannotBeZoomed)
{
    EditorSession s(EditorSession::FreshProgramDir());
    // A path in a fresh empty folder, so the file does not exist.
    const QString gone = TestEnv::MakeTempDir() + "/x.jpg";
    // The node belongs to no project and lives on the stack; FreeViewControllerForm at the end
    // drops the viewer before the node goes.
    TImageNodeData node(nullptr);
    node.SetMediaFilePath(gone);
    TViewControllerForm &viewer = GetViewControllerForm();
    viewer.Node = &node;
    // With ShowsBitmap false, ShowView loads the node's file instead of showing a bitmap.
    viewer.ShowsBitmap = false;
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    viewer.ShowView(false, false);
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({QStringLiteral("Can not view file \"%1\" - it does not exist.").arg(gone)}));
    ASSERT_NE(ImagePage(), nullptr);
    EXPECT_FALSE(ImagePage()->IsLoaded());
    // With nothing loaded, zoom, fit and tile stay disabled, while Zoom Rectangle stays enabled.
    for (const char *name : {"ZoomInAction", "ZoomOutAction", "ZoomRevertToNormalAction", "ShrinkToFitAction", "TileAction"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Enabled("ZoomRectAction"));
    FreeViewControllerForm();
}

TEST(Viewer, PreferencesOpenOnTheirPreviewerPage)
{
    EditorSession s(EditorSession::FreshProgramDir());
    GetViewerActions().ViewBitmap(*Solid(50, 50, ComposeColor32(0, 0, 0, 255)));
    QString page;
    // The preferences dialog is modal, so the timer reads its current tab from inside its loop and
    // rejects it, letting trigger return.
    QTimer::singleShot(100, [&] {
        auto *tabs = GetOptionsForm().findChild<QTabWidget *>();
        if (tabs) page = tabs->tabText(tabs->currentIndex());
        GetOptionsForm().reject();
    });
    A("PrefsAction")->trigger();
    // The & in the tab text marks the keyboard mnemonic.
    EXPECT_EQ(page, "Slide &Previewer");
    FreeViewControllerForm();
}

TEST(Viewer, DualViewShowsThePictureAboveTheOneBefore)
{
    Browsing b;
    // With Dual View on, each picture is drawn above the one shown before it.
    GetOptionsForm().findChild<QCheckBox *>("DualViewCheckBox")->setChecked(true);
    b.Open(0, "ViewFullscreenAction");
    ASSERT_NE(ImagePage(), nullptr);
    // The first picture has nothing before it and stays 200 x 100.
    EXPECT_EQ(ImagePage()->GetImage()->Height(), 100) << "nothing before the first";
    const auto at = [](int y) { return uint32_t(ImagePage()->GetImage()->GetPixel(100, y)) & 0xFFFFFFu; };
    A("ViewNextNodeAction")->trigger();
    ASSERT_EQ(ImagePage()->GetImage()->Width(), 200);
    // 100 + 3 + 100 = 203 rows, 200 wide: c.png above a.png, with a 3-row gap at rows 100 to 102.
    ASSERT_EQ(ImagePage()->GetImage()->Height(), 203);
    EXPECT_EQ(at(50), 0xFF0000u) << "red.png on top";
    EXPECT_EQ(at(101), 0u) << "a 3-pixel black gap";
    EXPECT_EQ(at(150), 0x0000FFu) << "blue.png below";
    // The same picture again: above itself.
    GetViewerActions().ViewFocusedTile(false);
    EXPECT_EQ(at(50), 0xFF0000u);
    EXPECT_EQ(at(150), 0xFF0000u);
    GetOptionsForm().findChild<QCheckBox *>("DualViewCheckBox")->setChecked(false);
    // With Dual View off, a single 100-row picture shows and PreviousImage is dropped.
    GetViewerActions().ViewFocusedTile(false);
    EXPECT_EQ(ImagePage()->GetImage()->Height(), 100);
    EXPECT_EQ(ViewControllerForm()->PreviousImage, nullptr);
    FreeViewControllerForm();
}

TEST(Viewer, AComplexSlideDockedShowsItsObjects)
{
    EditorSession s(EditorSession::FreshProgramDir());
    TFrameNodeData *frame = NewComplexSlide(s);
    auto *text = static_cast<TQVTextObject *>(frame->AddObject(4, frame->GetObject(1)));
    text->SetBounds(20, 20, 200, 60);
    text->SetText(QStringLiteral("Hello"));
    frame->LayoutObjects();

    // The complex slide opens docked in the main form's preview panel, and its view is exactly the
    // slide's 320 x 240.
    GetViewerActions().ViewFrame(frame);
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Mode, 3);
    auto *page = dynamic_cast<TViewFrameForm *>(viewer->Page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetControl()->parentWidget(), s.form->PreviewPanel());
    EXPECT_EQ(page->View()->Node(), frame);
    EXPECT_EQ(page->View()->size(), QSize(320, 240));
    // Every object of the slide is visible, background and text alike.
    for (int i = 0; i < frame->GetObjectCount(); ++i) EXPECT_TRUE(frame->GetObject(i)->isVisible()) << i;
    EXPECT_TRUE(text->isVisible());
    // Closing the project frees the viewer, which lets go of the slide.
    s.dm->DocHandler().CloseDocument();
    EXPECT_EQ(ViewControllerForm(), nullptr);
}

TEST(Viewer, OpenedFromAModalDialogItTakesTheInput)
{
    EditorSession s(EditorSession::FreshProgramDir());
    // BitmapViewer::View is what a dialog's View button reaches; the session installs it.
    ASSERT_TRUE(BitmapViewer::Installed()) << "the dialogs' View is wired";
    QDialog dialog;
    bool modal = false, back = false;
    // The timer runs inside dialog.exec(): it opens the viewer above the modal dialog, closes it,
    // and 50 ms later checks that the dialog is the modal widget again before ending its loop.
    QTimer::singleShot(50, [&] {
        BitmapViewer::View(*Solid(80, 60, ComposeColor32(9, 9, 9, 255)));
        modal = QApplication::activeModalWidget() == ViewControllerForm();
        A("CloseAction")->trigger();
        QTimer::singleShot(50, [&] {
            back = QApplication::activeModalWidget() == &dialog && ViewControllerForm()->Mode == 0;
            dialog.reject();
        });
    });
    dialog.exec();
    EXPECT_TRUE(modal) << "the viewer above the dialog takes the keys and clicks";
    EXPECT_TRUE(back) << "closed, the dialog has them again";
    // Opened with no dialog running, the viewer is not modal.
    GetViewerActions().ViewBitmap(*Solid(80, 60, ComposeColor32(9, 9, 9, 255)));
    EXPECT_EQ(ViewControllerForm()->windowModality(), Qt::NonModal);
    FreeViewControllerForm();
}

TEST(Viewer, ThePreferencesTakeTheSwitchesAsTheyStand)
{
    EditorSession s(EditorSession::FreshProgramDir());
    TOptionsForm &prefs = GetOptionsForm();
    // The switches are changed directly on their actions; the button below copies them into the
    // preferences.
    A("TileAction")->setChecked(true);
    A("ShrinkToFitAction")->setChecked(false);
    A("QuitOnClickAction")->setChecked(false);
    prefs.findChild<QPushButton *>("UpdateFromActionsButton")->click();
    EXPECT_TRUE(prefs.TilePreview());
    EXPECT_FALSE(prefs.ShrinkToFit());
    EXPECT_FALSE(prefs.QuitOnClick());
    // Center was not touched and is read as it is checked.
    EXPECT_TRUE(prefs.CenterPreview()) << "as checked";
}

TEST(Viewer, DeletingFromTheViewerShowsTheNextPictureAndClosesAfterTheLast)
{
    Browsing b;
    b.Open(0, "ViewFullscreenAction");
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    // The folder of the scanned files, for the file checks below.
    const QString folder = QFileInfo(b.view->GetTile(0)->GetFileName()).absolutePath();
    // a.png goes; the viewer stays and shows the tile that has the focus now.
    TestEnv::Prompts().Clear();
    // Yes to the delete confirmation.
    TestEnv::Prompts().Answer(mrYes);
    ASSERT_TRUE(Enabled("DeleteFileAction"));
    A("DeleteFileAction")->trigger();
    Settle();
    EXPECT_FALSE(QFileInfo::exists(folder + "/a.png"));
    EXPECT_EQ(b.view->GetTileCount(), 3);
    EXPECT_EQ(viewer->Mode, 1) << "the viewer stays open";
    // After a.png goes, the focus lands on b.wav, and the viewer passes over it to c.png.
    ASSERT_NE(ImagePage(), nullptr) << "the sound that took the focus is passed over";
    EXPECT_EQ(ImagePage()->GetImage()->GetPixel(10, 10) & 0xFFFFFF, 0xFF0000u) << "c.png";
    EXPECT_EQ(b.view->GetTile(b.view->FocusedIndex)->GetFileName(), folder + "/c.png");
    // The last picture goes: no slide or picture is left, the viewer closes.
    TestEnv::Prompts().Answer(mrYes);
    A("DeleteFileAction")->trigger();
    Settle();
    EXPECT_FALSE(QFileInfo::exists(folder + "/c.png"));
    // Only the two sounds are left, so there is nothing to show and the viewer closes.
    EXPECT_EQ(b.view->GetTileCount(), 2);
    EXPECT_EQ(viewer->Mode, 0);
    EXPECT_FALSE(viewer->isVisible());
}

TEST(Viewer, KeypadKeysZoomAndTheRightButtonOpensTheModesPopup)
{
    EditorSession s(EditorSession::FreshProgramDir());
    GetViewerActions().ViewBitmap(*Solid(300, 200, ComposeColor32(5, 6, 7, 255)));
    QWidget *viewport = ImagePage()->Display()->viewport();
    // The first zoom unchecks Shrink to Fit, which warns.
    TestEnv::Prompts().Answer(mrOk);
    QTest::keyClick(viewport, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_NEAR(ImagePage()->Display()->Zoom(), 1.1, 1e-9);
    QTest::keyClick(viewport, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_NEAR(ImagePage()->Display()->Zoom(), 0.99, 1e-9);
    QTest::keyClick(viewport, Qt::Key_N, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(ImagePage()->Display()->Zoom(), 1.0);
    // Ctrl+M hides the menu (after saying how it comes back).
    TestEnv::Prompts().Clear();
    for (int i = 0; i < 2; ++i) TestEnv::Prompts().Answer(mrOk);
    ASSERT_TRUE(ViewControllerForm()->MainMenu()->isVisible());
    QTest::keyClick(viewport, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(ViewControllerForm()->MainMenu()->isVisible());
    EXPECT_TRUE(TestEnv::Prompts().Texts().contains("You can use the popup menu to display the menu once again."));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &menu);
    EXPECT_TRUE(ViewControllerForm()->PopupMenuWhenFloating()->isVisible());
    ViewControllerForm()->PopupMenuWhenFloating()->hide();
    FreeViewControllerForm();
}

namespace {
// A new project whose strip holds a.png (blue), b.png (red) and c.png
// (green), the strip focused on tile `focused`.
struct StripOfPictures {
    explicit StripOfPictures(int focused) : s(EditorSession::FreshProgramDir())
    {
        // A new project, then three slides appended in order at index GetNodeCount(), which puts
        // each one at the end.
        s.dm->DocHandler().New();
        const QString dir = TestEnv::MakeTempDir();
        Convert({"-size", "200x100", "xc:blue", dir + "/a.png"});
        Convert({"-size", "200x100", "xc:red", dir + "/b.png"});
        Convert({"-size", "200x100", "xc:lime", dir + "/c.png"});
        for (const char *name : {"a.png", "b.png", "c.png"})
            s.View()->InsertFile(dir + "/" + name, s.View()->Project().GetNodeCount(), true);
        strip = s.View()->ListView();
        // Focus set as a click sets it, then the posted events run.
        strip->FocusItem(focused, true, Qt::NoModifier, false);
        strip->setFocus();
        TestEnv::RunPosted();
    }
    EditorSession s;
    TQV_ListViewScrollBox *strip = nullptr;
};
}

TEST(Viewer, DeleteSlideFromProjectDeletesTheSlideShownAndShowsTheNext)
{
    StripOfPictures p(0);
    p.s.actions->UpdateActions();
    p.s.actions->Action("ViewFullscreenAction")->trigger();
    Settle();
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->Mode, 1);
    // Next moves the viewer (and the strip's focus) to b.png; the preview
    // window has the application's focus.
    A("ViewNextNodeAction")->trigger();
    Settle();
    ASSERT_EQ(GetViewerActions().CurrentIndex, 1);
    // The node shown must be project node 1, b.png, before the delete.
    TQVNodeData *shown = viewer->Node;
    ASSERT_EQ(shown, p.s.View()->Project().GetNode(1));
    TestEnv::Prompts().Clear();
    ASSERT_TRUE(Enabled("DeleteSlideInPrjAction"));
    A("DeleteSlideInPrjAction")->trigger();
    Settle();
    // Deleting the slide from the viewer asks nothing.
    EXPECT_TRUE(TestEnv::Prompts().Texts().isEmpty()) << TestEnv::Prompts().Texts().join("\n").toStdString();
    TPrjDataSaved &project = p.s.View()->Project();
    ASSERT_EQ(project.GetNodeCount(), 2) << "the slide shown is deleted";
    EXPECT_TRUE(project.GetNode(0)->GetMediaFilePath().endsWith("a.png"));
    EXPECT_TRUE(project.GetNode(1)->GetMediaFilePath().endsWith("c.png"));
    EXPECT_EQ(viewer->Mode, 1) << "the viewer stays open";
    ASSERT_NE(ImagePage(), nullptr);
    // Lime is 0x00FF00, so c.png is shown.
    EXPECT_EQ(ImagePage()->GetImage()->GetPixel(10, 10) & 0xFFFFFF, 0x00FF00u) << "c.png follows";
    FreeViewControllerForm();
    // Queued for the prompt that Close shows, because the delete changed the project.
    TestEnv::Prompts().Answer(mrNo);
    EXPECT_TRUE(p.s.Close());
}

TEST(Viewer, AFirstDockedViewFillsThePreviewPanel)
{
    EditorSession s(EditorSession::FreshProgramDir());
    const QString dir = TestEnv::MakeTempDir();
    // A 1600 x 1200 picture, far larger than the panel, so the fit zoom is below 1.
    Convert({"-size", "1600x1200", "xc:orange", dir + "/big.png"});
    s.form->findChild<QAction *>(QStringLiteral("SortByNameMenuItem"))->trigger();
    s.form->SetFolder(dir);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MainDM()->Scanning; }, TestEnv::kHangMs));
    TFilesView *view = s.form->FilesView();
    ASSERT_EQ(view->GetTileCount(), 1);
    view->FocusItem(0, true, Qt::NoModifier, false);
    view->setFocus();
    TestEnv::RunPosted();
    // No viewer exists yet, so this is the first View/Play, and the panel's size comes from the
    // form.
    ASSERT_EQ(ViewControllerForm(), nullptr) << "a first View/Play";
    s.actions->UpdateActions();
    s.actions->Action("ViewThumbnailAction")->trigger();
    Settle();
    TViewControllerForm *viewer = ViewControllerForm();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->Mode, 3);
    TNiceImageDisplay *display = ImagePage()->Display();
    const QSize panel = s.form->PreviewPanel()->contentsRect().size();
    EXPECT_EQ(display->size(), panel);
    // The fit zoom is min(w / 1600, h / 1200); a 400 x 300 panel gives 0.25, and the tolerance
    // 1/1200 is about one row of the picture.
    const double fit = std::min(double(display->width()) / 1600, double(display->height()) / 1200);
    EXPECT_NEAR(display->Zoom(), fit, 1.0 / 1200) << "the picture meets the panel";
    // Full screen from there fills the screen.
    A("FullScreenAction")->trigger();
    Settle();
    ASSERT_EQ(viewer->Mode, 1);
    display = ImagePage()->Display();
    // At full screen the fit uses the size of the viewer's container panel.
    const QSize area = viewer->ContainerPanel()->size();
    const double fill = std::min(double(area.width()) / 1600, double(area.height()) / 1200);
    EXPECT_NEAR(display->Zoom(), fill, 1.0 / 1200);
    FreeViewControllerForm();
}

// Whatever closes the docked preview takes its panel with it (an empty
// panel only says "Preview not available", and its toggle is off once
// nothing is docked): the panel shows, and its toggle is checked, exactly
// while a preview is docked, after each command that may close it. Run and
// Run Folder play in a replayer the test puts where the editor looks for it,
// and leave the preview as it was. View/Play docks it again.
TEST(Viewer, ThePanelOfTheDockedPreviewGoesWithIt)
{
    Browsing b;
    // The replayer notes each show it was given and ends.
    const QString played = TestEnv::MakeTempDir() + "/played.txt";
    // Writes a shell script named Start under the program folder's Elements; each run appends its
    // first argument as one line to played.txt, and the next line makes it executable.
    const QString start = TestEnv::WriteFile(qEnvironmentVariable("PICTAVIO_PROGRAM_DIR") + "/Elements/Start",
                                             "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + played.toUtf8() + "'\n");
    QFile::setPermissions(start, QFile::permissions(start) | QFile::ExeOwner);
    QWidget *panel = b.s.form->PreviewPanel();
    QAction *toggle = b.s.actions->Action("ViewPreviewWindowAction");
    // A new project holding one slide made from tile 0, so that Run has something to play.
    b.s.dm->DocHandler().New();
    {
        TPrjDataSaved &project = b.s.View()->Project();
        project.AddNode(TQVNodeData::CreateFromFile(b.view->GetTile(0)->GetFileName(), &project.Properties(), &project));
    }
    // Per command: whether the preview is docked afterwards, how many message boxes it shows, and
    // how many shows the replayer receives.
    const struct {
        const char *how;
        bool docked; // after the command
        int boxes;
        int plays;
        std::function<void()> run;
    } commands[] = {
        {"Run", true, 0, 1, [&] { b.s.actions->Action("RunPrjAction")->trigger(); }},
        {"Run Folder", true, 1, 1, [&] { b.s.actions->Action("ViewBrowserSlideShowAction")->trigger(); }},
        {"Undo", false, 0, 0, [&] {
             // Stores an undo step so that UndoAction is enabled, then undoes it.
             TUndoHandler::Instance().StoreProjectChange("Insert Index Slide", b.s.View()->Project(), 0);
             b.s.actions->UpdateActions();
             b.s.actions->Action("UndoAction")->trigger();
         }},
        {"freed (another project, the editor closing)", false, 0, 0, [] { FreeViewControllerForm(); }},
        {"full screen, then closed", false, 0, 0, [] {
             A("FullScreenAction")->trigger();
             Settle();
             // Embed is unticked before Close, so closing from full screen does not dock the
             // preview again.
             GetOptionsForm().findChild<QCheckBox *>("EmbedCheckBox")->setChecked(false);
             A("CloseAction")->trigger();
         }},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.how);
        // Each round starts docked, with Embed on, through Thumbnail on tile 0.
        GetOptionsForm().findChild<QCheckBox *>("EmbedCheckBox")->setChecked(true);
        b.Open(0, "ViewThumbnailAction");
        ASSERT_TRUE(ViewControllerForm() && ViewControllerForm()->Docked);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(toggle->isChecked());
        TestEnv::Prompts().Clear();
        for (int i = 0; i < c.boxes; ++i) TestEnv::Prompts().Answer(mrOk);
        // The log is removed first, so the count covers only this command's plays.
        QFile::remove(played);
        c.run();
        Settle();
        EXPECT_EQ(TestEnv::Prompts().Texts().size(), c.boxes) << TestEnv::Prompts().Texts().join('\n').toStdString();
        const QStringList shows = QString::fromUtf8(TestEnv::ReadFile(played)).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(shows.size(), c.plays) << shows.join(' ').toStdString();
        const bool docked = ViewControllerForm() && ViewControllerForm()->Docked;
        EXPECT_EQ(docked, c.docked);
        // In every row, the panel and its toggle must follow the docked state.
        EXPECT_EQ(panel->isVisible(), docked);
        EXPECT_EQ(toggle->isChecked(), docked);
        // Freed each round, so that the next Open starts without a viewer.
        FreeViewControllerForm();
    }
    b.Open(0, "ViewThumbnailAction");
    EXPECT_TRUE(ViewControllerForm()->Docked);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(toggle->isChecked());
    FreeViewControllerForm();
    // The project was changed by the added slide; clearing the flag lets the session end with the
    // project unmodified.
    b.s.View()->Project().SetModified(false);
}
