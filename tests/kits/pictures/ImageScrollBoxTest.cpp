// The zooming picture box on the offscreen platform: zoom rules, scroll bars
// and centring, loading and saving through the registry, animation, and the
// three mouse handlers driven with mouse positions.
#include "JpegTestSupport.h"
#include "PictureFileTestSupport.h"
#include "PictureTestUtil.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/ImageScrollBox.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/RubberbandMouseHandler.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

using namespace JpegTest;

namespace {

// A format of three images for the animation: image n is n pixels wide.
class TThreeImages : public TDibGraphic {
    PV_GRAPHIC_CLASS
public:
    // The stream is not read, so any stream, even an empty one, reports three images; the
    // animation test relies on this to load from an empty memory stream.
    int GetImageCount(TStream &) override { return 3; }
    // Only the width follows the index; the height is always 2, so the width the redraw callback
    // receives tells which image was drawn.
    void LoadImage(TStream &, int index) override { NewImage(index, 2, ifTrueColor, nullptr, 0, 0); }
};

// The function-local static makes one class record for the whole run, so the registration and the
// unregistration in the animation test name the same object; its parent record is TDibGraphic's.
const TGraphicClass &TThreeImages::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TThreeImages>("TThreeImages", &TDibGraphic::StaticClass());
    return c;
}

class Box : public ::testing::Test {
protected:
    // Remembers whether the kit was already running so that TearDown stops it only when this
    // fixture started it, leaving a kit started elsewhere running for the tests that follow.
    void SetUp() override
    {
        m_kitWasStarted = PictureKit::Started();
        PictureKit::Start();
        // The expected zoom, scroll and centring numbers in the tests below are all worked out
        // from this 200 x 200 box.
        m_parent.resize(400, 400);
        box = new TImageScrollBox(&m_parent);
        box->resize(200, 200);
        // Showing the parent makes the box visible; the drawing checks below depend on the box not
        // being hidden.
        m_parent.show();
    }
    void TearDown() override
    {
        if (!m_kitWasStarted) PictureKit::Stop();
    }
    bool m_kitWasStarted = false;

    // Every test that sets a picture goes through this pair: it first loads the box's own graphic,
    // then rebuilds the displayed one from it.
    void Show(const TDibGraphic &p)
    {
        box->GetGraphic().Assign(p);
        box->UpdateImage(true);
    }
    // The left button is always the event's button; held gives the buttons down, which is the left
    // button for press and drag and none for release.
    static TImageMouse At(int x, int y, Qt::MouseButtons held = Qt::NoButton)
    {
        return TImageMouse{Qt::LeftButton, held, Qt::NoModifier, x, y};
    }
    // These helpers call the box's current mouse handler directly instead of sending Qt events, so
    // they need a handler for the current mouse mode; mode 3 has none.
    void Press(int x, int y) { box->MouseHandler()->MouseDown(At(x, y, Qt::LeftButton)); }
    void Drag(int x, int y) { box->MouseHandler()->MouseMove(At(x, y, Qt::LeftButton)); }
    void Release(int x, int y) { box->MouseHandler()->MouseUp(At(x, y)); }

    // The parent is declared before the box pointer because the box is a child widget made with
    // new and is deleted with its parent, so it needs no delete of its own.
    QWidget m_parent;
    TImageScrollBox *box = nullptr;
};

}

TEST_F(Box, ZoomModesFollowTheClientArea)
{
    Show(*PictureTest::Pattern(50, 50, ifTrueColor));
    std::vector<float> reported;
    // The callback records each reported percent; the final check shows it fires only on a change:
    // 400 when full page leaves 100, nothing for fit width and fit height at the same 400, and 100
    // on the return to original size.
    box->OnZoomChange = [&](TImageScrollBox &, float p) { reported.push_back(p); };
    // For a 50 x 50 picture in the 200 x 200 box, fit to page does not enlarge it, so it stays at
    // 100 percent and 50 pixels, while full page, fit width and fit height scale it 4 times to 200
    // pixels.
    const struct {
        TZoomMode Mode;
        float Percent;
        int Shown;
    } table[] = {
        {zmFitToPage, 100, 50}, {zmFullPage, 400, 200}, {zmFitWidth, 400, 200},
        {zmFitHeight, 400, 200}, {zmOriginalSize, 100, 50},
    };
    for (const auto &row : table) {
        box->SetZoomMode(row.Mode);
        EXPECT_FLOAT_EQ(box->ZoomPercent(), row.Percent) << int(row.Mode);
        EXPECT_EQ(box->GetDisplayedGraphic().Width(), row.Shown) << int(row.Mode);
        // The image widget must be resized to the same width as the displayed graphic.
        EXPECT_EQ(box->Image()->width(), row.Shown) << int(row.Mode);
    }
    EXPECT_EQ(reported, (std::vector<float>{400, 100}));

    // A picture larger than the box shrinks to fit it whole.
    Show(*PictureTest::Pattern(800, 400, ifTrueColor));
    // For 800 x 400 in 200 x 200 the width limits the zoom to 200 / 800 = 25 percent, the height
    // becomes 400 x 0.25 = 100, and since the whole picture then fits, no scroll bars are shown.
    box->SetZoomMode(zmFitToPage);
    EXPECT_FLOAT_EQ(box->ZoomPercent(), 25);
    EXPECT_EQ(box->GetDisplayedGraphic().Height(), 100);
    EXPECT_FALSE(box->ScrollBarsShown());
}

TEST_F(Box, PercentZoomShowsAtLeastOnePixelAndIgnoresTinyValues)
{
    Show(*PictureTest::Pattern(3, 3, ifTrueColor));
    // 10 percent of 3 pixels is 0.3, yet the displayed picture is kept at 1 x 1; setting a percent
    // also switches the mode to zmPercent.
    box->SetZoomPercent(10);
    EXPECT_EQ(box->ZoomMode(), zmPercent);
    EXPECT_EQ(box->GetDisplayedGraphic().Width(), 1);
    EXPECT_EQ(box->GetDisplayedGraphic().Height(), 1);

    box->SetZoomMode(zmOriginalSize);
    // A percent this small is ignored, so the mode, the zoom and the displayed width all stay as
    // they were.
    box->SetZoomPercent(0.05f);
    EXPECT_EQ(box->ZoomMode(), zmOriginalSize);
    EXPECT_FLOAT_EQ(box->ZoomPercent(), 100);
    EXPECT_EQ(box->GetDisplayedGraphic().Width(), 3);

    // A size no picture can have is refused; the next zoom shows it again.
    PictureTest::ExpectMessage<EZizarereError>([&] { box->SetZoomPercent(1e9f); }, "CreateDibSection failed");
    // The refused zoom asked for 3 x 1e9 / 100 = 30 million pixels a side; afterwards a new zoom
    // mode draws the picture at its original 3 pixels again.
    box->SetZoomMode(zmOriginalSize);
    EXPECT_EQ(box->GetDisplayedGraphic().Width(), 3);

    // Nothing to zoom in an empty box.
    box->SetFileName(QString());
    // An empty file name empties the box's graphic and with it the displayed graphic.
    EXPECT_TRUE(box->GetGraphic().Empty());
    EXPECT_TRUE(box->GetDisplayedGraphic().Empty());
    // Zooming an empty box is ignored, so the mode stays the original-size mode set above.
    box->SetZoomPercent(50);
    EXPECT_EQ(box->ZoomMode(), zmOriginalSize);
}

TEST_F(Box, HiddenBoxDrawsNothing)
{
    // A box with no parent is never shown, so updating it leaves the displayed graphic empty even
    // though it has a picture.
    TImageScrollBox orphan;
    orphan.GetGraphic().Assign(*PictureTest::Pattern(5, 5, ifTrueColor));
    orphan.UpdateImage(true);
    EXPECT_TRUE(orphan.GetDisplayedGraphic().Empty());
}

// The box's own visibility decides, not its form's: the image service draws
// through a box on a form it never shows.
TEST_F(Box, BoxOnAHiddenFormDrawsUnlessItselfHidden)
{
    // The form is never shown, yet the child box draws because it was not itself hidden, giving 5
    // pixels with the source's exact pixels at this zoom.
    QWidget form;
    auto *onForm = new TImageScrollBox(&form);
    onForm->GetGraphic().Assign(*PictureTest::Pattern(5, 4, ifTrueColor));
    onForm->UpdateImage(true);
    EXPECT_EQ(onForm->GetDisplayedGraphic().Width(), 5);
    EXPECT_EQ(ToRgb(onForm->GetDisplayedGraphic()), ToRgb(onForm->GetGraphic()));

    // Once hidden, the box keeps its last drawing: the 7 pixel picture is assigned, but the
    // displayed width stays 5.
    onForm->hide();
    onForm->GetGraphic().Assign(*PictureTest::Pattern(7, 4, ifTrueColor));
    onForm->UpdateImage(true);
    EXPECT_EQ(onForm->GetDisplayedGraphic().Width(), 5);
}

// PNG files with and without gAMA or sRGB, loaded, saved and loaded again
// through the box, keep their pixels and their gamma; files without gAMA
// show what ImageMagick shows.
TEST_F(Box, PngSavedThroughTheBoxKeepsItsPixelsAndGamma)
{
    // Six bytes make one row of two pixels of three samples each, one grey and one coloured.
    const QByteArray row = Bytes({128, 128, 128, 30, 160, 220});
    // In these cases a file with no gamma, with sRGB or with gAMA 1.0 is written back with 45455,
    // and gAMA 0.47 is written back as read.
    const struct {
        const char *What;
        TChunks Chunks;
        uint32_t SavedGamma; // the gAMA written, in 100000ths
    } cases[] = {
        {"none", {}, 45455},
        {"gAMA 1/2.2", {{"gAMA", Be32(45455)}}, 45455},
        {"gAMA 0.47", {{"gAMA", Be32(47000)}}, 47000},
        {"gAMA 1.0", {{"gAMA", Be32(100000)}}, 45455},
        {"sRGB", {{"sRGB", QByteArray(1, '\0')}}, 45455},
    };
    const QString dir = TestEnv::MakeTempDir();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString original = TestEnv::WriteFile(dir + "/original.png", MakePng(2, 1, 8, 2, {row}, c.Chunks));
        box->LoadFromFile(original, 1);
        const RgbPicture first = ToRgb(box->GetGraphic());
        // Only the plain file is compared with ImageMagick; for the others the check is that
        // saving and reloading gives the first load's pixels.
        if (c.Chunks.empty()) {
            EXPECT_EQ(first, ImageMagickPixels(original));
        }
        // Two save and load cycles, so a change to pixels or gamma on each save would add up and
        // show in the second.
        for (int cycle = 0; cycle < 2; ++cycle) {
            box->SaveToFile(dir + "/again.png");
            box->LoadFromFile(dir + "/again.png", 1);
            EXPECT_EQ(ToRgb(box->GetGraphic()), first) << cycle;
        }
        // The last saved file must carry a gAMA chunk in every case, the plain and sRGB files
        // included.
        const std::vector<TPngChunk> chunks = ReadPngChunks(TestEnv::ReadFile(dir + "/again.png"));
        const TPngChunk *gamma = FindPngChunk(chunks, "gAMA");
        ASSERT_TRUE(gamma);
        EXPECT_EQ(gamma->Data, Be32(c.SavedGamma));
    }
}

TEST_F(Box, ScrollBarsCenteringAndPanning)
{
    // At original size, 300 x 100 is wider than the 200 pixel box but no taller, so only the
    // horizontal bar is on.
    Show(*PictureTest::Pattern(300, 100, ifTrueColor));
    EXPECT_TRUE(box->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(box->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff);

    // Dragging moves the picture with the mouse.
    ASSERT_EQ(box->MouseMode(), 0);
    // Mouse mode 0 pans: a press at x 50 and a drag to 30 move the picture 20 pixels left, so the
    // scroll position becomes 20 and the image widget sits at x -20.
    Press(50, 20);
    Drag(30, 20);
    EXPECT_EQ(box->ScrollPosition().x(), 20);
    EXPECT_EQ(box->Image()->x(), -20);
    Release(30, 20);
    // Every redraw scrolls back.
    box->UpdateImage(false);
    EXPECT_EQ(box->ScrollPosition().x(), 0);

    Show(*PictureTest::Pattern(50, 30, ifTrueColor));
    // Centred, the 50 x 30 picture sits at ((200 - 50) / 2, (200 - 30) / 2) = (75, 85); uncentred
    // it goes back to the top left corner.
    box->SetCentered(true);
    EXPECT_EQ(box->Image()->pos(), QPoint(75, 85));
    box->SetCentered(false);
    EXPECT_EQ(box->Image()->pos(), QPoint(0, 0));
}

TEST_F(Box, LoadsThroughTheRegistryOrTheFrameworkAndKeepsThePictureOnFailure)
{
    // A JPEG name loads through the kit's registry as TJpegGraphic, and the box keeps the file
    // name.
    box->SetFileName(FixturePath("jpeg_colour_118dpcm.jpg"));
    EXPECT_EQ(box->GetGraphic().ClassName(), "TJpegGraphic");
    EXPECT_EQ(box->GetDisplayedGraphic().Width(), 37);
    EXPECT_EQ(box->FileName(), FixturePath("jpeg_colour_118dpcm.jpg"));

    const QString dir = TestEnv::MakeTempDir();
    // The bitmap file is written by the framework's TBitmap and loads as a plain TDibGraphic of
    // the same width.
    TBitmap bmp(6, 4, pf24bit);
    bmp.SaveToFile(dir + "/b.bmp");
    box->LoadFromFile(dir + "/b.bmp", 1);
    EXPECT_EQ(box->GetGraphic().ClassName(), "TDibGraphic");
    EXPECT_EQ(box->GetGraphic().Width(), 6);

    // A GIF's bytes under a .jpg name: the JPEG reader refuses them, and the box keeps the 6 pixel
    // wide bitmap it had before.
    TestEnv::WriteFile(dir + "/bad.jpg", FixtureBytes("jpeg_gif_named.jpg"));
    PictureTest::ExpectMessage<Exception>([&] { box->LoadFromFile(dir + "/bad.jpg", 1); },
                                          "Not a JPEG file: starts with 0x47 0x49");
    EXPECT_EQ(box->GetGraphic().Width(), 6);
}

TEST_F(Box, SavingChecksTheFormatBeforeTouchingTheFile)
{
    Show(*Gradient(40, 30));
    const QString dir = TestEnv::MakeTempDir();
    // The file is written first so the test can show that a refused save leaves its old content
    // unchanged.
    const QString target = TestEnv::WriteFile(dir + "/x.xyz", "the user's old bytes");
    PictureTest::ExpectMessage<EZizarereError>([&] { box->SaveToFile(target); },
                                               "Graphic files of .xyz format are not supported or not registered");
    EXPECT_EQ(TestEnv::ReadFile(target), "the user's old bytes");

    // A writer that refuses the picture leaves the old file too.
    const QString jpg = TestEnv::WriteFile(dir + "/y.jpg", "old");
    // Replaces the box's picture with a 16-colour one, which the JPEG writer refuses.
    box->GetGraphic().NewImage(4, 4, ifColor16, nullptr, 0, 0);
    PictureTest::ExpectMessage<EJpegError>([&] { box->SaveToFile(jpg); }, "JPEG image must be gray scale or true color");
    EXPECT_EQ(TestEnv::ReadFile(jpg), "old");

    // The owner sets the format's options before the write.
    Show(*Gradient(40, 30));
    // The callback gets the graphic that will write the file, here a TJpegGraphic chosen by the
    // .jpg name, so the cast holds; the quality and progressive settings it makes are read back
    // from the written file.
    box->OnBeforeSave = [](TImageScrollBox &, TDibGraphic &g) {
        auto &jpeg = dynamic_cast<TJpegGraphic &>(g);
        jpeg.Quality = 55;
        jpeg.Progressive = true;
    };
    box->SaveToFile(jpg);
    const TJpegFileInfo info = InfoOf(TestEnv::ReadFile(jpg));
    EXPECT_EQ(info.Quality, 55);
    EXPECT_TRUE(info.Progressive);
    EXPECT_EQ(info.Width, 40);
    // A successful save makes the saved path the box's file name.
    EXPECT_EQ(box->FileName(), jpg);
}

TEST_F(Box, AnimationCyclesTheImages)
{
    RegisterGraphicFormat<TThreeImages>("TST3", "three images");
    // A later test that stops the kit would otherwise find the test's format gone
    // from the framework's list that it saw when it began.
    struct Unregister {
        ~Unregister() { TPicture::UnregisterGraphicClass(TThreeImages::StaticClass()); }
    } unregister;
    // An empty stream is enough because TThreeImages never reads it.
    TMemoryStream none;
    box->LoadFromStream(none, "anim.tst3", 0);
    ASSERT_EQ(box->ImageCount(), 3);
    // Loading with index 0 leaves image 1 as the current image.
    EXPECT_EQ(box->CurrentImage(), 1);
    // A short frame delay keeps four redraws well within the hang limit.
    box->GetGraphic().SetFrameDelay(5);
    std::vector<int> shown;
    box->OnRedraw = [&](TDibGraphic &p) { shown.push_back(p.Width()); };
    box->SetAnimate(true);
    // Events are processed until four redraws have been seen or the hang limit passes; the ASSERT
    // after the animation stops catches a timeout.
    const QDeadlineTimer deadline(TestEnv::kHangMs);
    while (shown.size() < 4 && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    box->SetAnimate(false);
    ASSERT_GE(shown.size(), 4u);
    // Starting from image 1, each redraw shows the next image, wrapping after the third: widths 2,
    // 3, then 1, then 2.
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), (std::vector<int>{2, 3, 1, 2}));
}

TEST_F(Box, QuickSelectionHandsOverTheSelectedPart)
{
    Show(*PictureTest::Pattern(100, 80, ifTrueColor));
    // Mouse mode 1 is the quick selection handler, which reports the selected rectangle and that
    // part of the picture on release.
    box->SetMouseMode(1);
    std::vector<TRect> rects;
    std::vector<std::vector<uint32_t>> parts;
    box->OnQuickSelect = [&](TImageScrollBox &, const TDibGraphic &g, const TRect &r) {
        rects.push_back(r);
        parts.push_back(PictureTest::Raw(g));
    };
    // Dragged out of the picture: clamped to its edges.
    Press(10, 20);
    // The drag ends at (300, 300), outside the 100 x 80 picture, so the rectangle is clamped to
    // Right 100 and Bottom 80 and the part handed over is 90 x 60 pixels.
    Drag(300, 300);
    Release(300, 300);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Left, 10);
    EXPECT_EQ(rects[0].Top, 20);
    EXPECT_EQ(rects[0].Right, 100);
    EXPECT_EQ(rects[0].Bottom, 80);
    std::unique_ptr<TDibGraphic> expected = PictureTest::Pattern(100, 80, ifTrueColor);
    ASSERT_EQ(parts[0].size(), 90u * 60u);
    // The part's first pixel is the picture's (10, 20) and its last is the picture's (99, 79), so
    // Right and Bottom are exclusive.
    EXPECT_EQ(parts[0][0], uint32_t(expected->Pixels(10, 20)));
    EXPECT_EQ(parts[0].back(), uint32_t(expected->Pixels(99, 79)));

    // No width: no event.
    Press(5, 5);
    // Press and release at the same x give a zero-width rectangle, so no event fires.
    Release(5, 40);
    EXPECT_EQ(rects.size(), 1u);
}

TEST_F(Box, RubberBandIsDrawnDraggedAndKeptApart)
{
    Show(*PictureTest::Pattern(100, 80, ifTrueColor));
    // Mouse mode 2 installs a TRubberbandMouseHandler; the cast gives access to its band.
    box->SetMouseMode(2);
    auto *band = dynamic_cast<TRubberbandMouseHandler *>(box->MouseHandler());
    ASSERT_NE(band, nullptr);
    std::vector<TRect> changes;
    box->OnRubberbandChange = [&](const TRect &r) { changes.push_back(r); };

    Press(10, 10);
    Drag(50, 40);
    Release(50, 40);
    EXPECT_TRUE(band->Visible());
    EXPECT_EQ(band->Corners(), TRect(10, 10, 50, 40));
    EXPECT_EQ(changes.back(), TRect(10, 10, 50, 40));

    // Handles are numbered clockwise from the top-left corner: 0 top-left, 1 top side, 2
    // top-right, 3 right side, 4 bottom-right, 5 bottom side, 6 bottom-left, 7 left side. Points
    // up to 3 pixels off an edge, such as (30, 9) or (7, 25), still hit, and points inside or well
    // outside the band give -1.
    const struct {
        int X, Y;
        int Handle;
    } hits[] = {{10, 10, 0}, {30, 9, 1}, {50, 12, 2}, {52, 25, 3}, {50, 40, 4}, {30, 43, 5}, {8, 40, 6}, {7, 25, 7},
                {30, 25, -1}, {70, 25, -1}};
    for (const auto &h : hits) EXPECT_EQ(band->HitTest(QPoint(h.X, h.Y)), h.Handle) << h.X << "," << h.Y;

    // Each drag starts from the band (10, 10, 50, 40); a dragged side stops
    // a pixel short of the other, a drag out of the picture at its edge.
    const struct {
        // For example, the first row presses the left side at (10, 25) and drags to x 90, past the
        // right side at 50, so the left edge stops at 49; the last row drags the bottom-right
        // corner to (500, 500), and it stops at (99, 79).
        int PressX, PressY, ToX, ToY;
        TRect Band;
    } drags[] = {
        {10, 25, 90, 30, TRect(49, 10, 50, 40)},  // left side past the right one
        {50, 25, 2, 25, TRect(10, 10, 11, 40)},   // right side past the left one
        {30, 10, 30, 75, TRect(10, 39, 50, 40)},  // top side past the bottom one
        {30, 40, 30, 3, TRect(10, 10, 50, 11)},   // bottom side past the top one
        {10, 40, 5, 70, TRect(5, 10, 50, 70)},    // bottom-left corner
        {10, 10, 70, 60, TRect(49, 39, 50, 40)},  // top-left corner past the bottom-right one
        {50, 40, 500, 500, TRect(10, 10, 99, 79)}, // bottom-right corner out of the picture
    };
    for (const auto &d : drags) {
        // The redraw clears the band, and the same press, drag and release then draw it again.
        box->UpdateImage(true); // no band
        Press(10, 10);
        Drag(50, 40);
        Release(50, 40);
        Press(d.PressX, d.PressY);
        Drag(d.ToX, d.ToY);
        Release(d.ToX, d.ToY);
        EXPECT_EQ(band->Corners(), d.Band) << d.PressX << "," << d.PressY;
        EXPECT_EQ(changes.back(), d.Band) << d.PressX << "," << d.PressY;
    }

    // A press elsewhere removes the band; a click leaves none.
    changes.clear();
    // A press at (70, 5) is outside the band and its handles; the change reported is the rectangle
    // (0, 0, 0, 0).
    Press(70, 5);
    Release(70, 5);
    EXPECT_FALSE(band->Visible());
    EXPECT_EQ(changes, (std::vector<TRect>{TRect(0, 0, 0, 0)}));

    // A centred picture takes no band.
    box->SetCentered(true);
    Press(10, 10);
    Drag(40, 40);
    EXPECT_FALSE(band->Visible());
}

TEST(GrabHandles, MovementCursorAndStyleRules)
{
    // Corners give movement 0, the top and bottom sides 1, and the left and right sides 2; cursors
    // repeat every four handles, so opposite handles share a cursor.
    const int movement[] = {0, 1, 0, 2, 0, 1, 0, 2};
    const Qt::CursorShape cursors[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                                       Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int h = 0; h < 8; ++h) {
        EXPECT_EQ(GrabHandleToBandMovement(h), movement[h]) << h;
        EXPECT_EQ(GrabHandleToCursor(h), cursors[h]) << h;
    }
    // Handle 8 is out of range for both functions, and each raises an Exception naming itself.
    PictureTest::ExpectMessage<Exception>([] { GrabHandleToBandMovement(8); },
                                          "Invalid GrabHandle, GrabHandleToBandMovement");
    PictureTest::ExpectMessage<Exception>([] { GrabHandleToCursor(8); }, "Invalid GrabHandle, GrabHandleToCursor");

    QWidget parent;
    TImageScrollBox box(&parent);
    box.SetMouseMode(2);
    auto *band = dynamic_cast<TRubberbandMouseHandler *>(box.MouseHandler());
    ASSERT_NE(band, nullptr);
    // A dashed style is accepted, while psClear is refused with EZizarereError.
    band->SetStyle(psDashDotDot);
    EXPECT_EQ(band->Style(), psDashDotDot);
    PictureTest::ExpectMessage<EZizarereError>([&] { band->SetStyle(psClear); }, "Invalid Rubberband style");
    // Mouse mode 3 leaves the box with no handler.
    box.SetMouseMode(3);
    EXPECT_EQ(box.MouseHandler(), nullptr);
}
