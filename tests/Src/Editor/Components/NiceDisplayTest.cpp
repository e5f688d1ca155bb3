// The zooming picture display: its layout arithmetic, the rubber band, the
// empty picture, the tiled mode and the end of a scroll.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/NiceDisplayImage_Prj.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

namespace {

TNiceDisplayLayout Layout(int iw, int ih, int bw, int bh, bool shrink = false, bool enlarge = false)
{
    TNiceDisplayLayout l;
    l.ImageWidth = iw;
    l.ImageHeight = ih;
    l.BoxWidth = bw;
    l.BoxHeight = bh;
    l.ShrinkToFit = shrink;
    l.EnlargeToFit = enlarge;
    l.CentreX = iw / 2.0;
    l.CentreY = ih / 2.0;
    return l;
}

std::unique_ptr<TInBitmap> SolidImage(int w, int h, TColor32 c)
{
    auto b = std::make_unique<TInBitmap>();
    b->SetSize(w, h);
    b->ClearWithColor(c);
    return b;
}

QRgb At(const QImage &image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// A shown, activated display of the given size.
struct Shown {
    explicit Shown(int w, int h)
    {
        display.resize(w, h);
        display.show();
        TestEnv::RunPosted();
    }
    TNiceImageDisplay display;
};

}

TEST(NiceDisplayLayout, ZoomStepsMultiply)
{
    TNiceDisplayLayout l = Layout(100, 100, 400, 400);
    for (int i = 0; i < 3; ++i) l.ZoomIn();
    EXPECT_NEAR(l.Zoom, 1.331, 1e-12);
    l.ZoomNormal();
    l.ZoomIn();
    l.ZoomOut();
    EXPECT_NEAR(l.Zoom, 0.99, 1e-12) << "not back to 1.0";
}

TEST(NiceDisplayLayout, FitsKeepTheAspectAndSetTheZoom)
{
    struct TCase {
        int iw, ih, bw, bh;
        bool shrink, enlarge;
        double zoom;
        int l, t, r, b;
    };
    const TCase cases[] = {
        // Shrink to Fit: 4000 x 3000 into 800 x 600.
        {4000, 3000, 800, 600, true, false, 0.2, 0, 0, 800, 600},
        // Enlarge to Fit: 100 x 50 into 400 x 400 becomes 400 x 200, centred.
        {100, 50, 400, 400, false, true, 4.0, 0, 100, 400, 300},
        // A fit that is not asked changes nothing: centred at its size.
        {100, 50, 400, 400, true, false, 1.0, 150, 175, 250, 225},
        {4000, 3000, 800, 600, false, true, 1.0, 0, 0, -1, -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " in " << c.bw << "x" << c.bh);
        TNiceDisplayLayout l = Layout(c.iw, c.ih, c.bw, c.bh, c.shrink, c.enlarge);
        l.Run();
        EXPECT_NEAR(l.Zoom, c.zoom, 1e-9);
        if (c.r < 0) {
            EXPECT_FALSE(l.FitsHorizontally());
            continue;
        }
        EXPECT_EQ(l.DestLeft, c.l);
        EXPECT_EQ(l.DestTop, c.t);
        EXPECT_EQ(l.DestRight, c.r);
        EXPECT_EQ(l.DestBottom, c.b);
    }
}

TEST(NiceDisplayLayout, ALargePictureScrollsAroundItsCentre)
{
    // 1000 x 1000 at 1:1 in 400 x 300: both bars (17), a view of 383 x 283.
    TNiceDisplayLayout l = Layout(1000, 1000, 400, 300);
    l.Run();
    EXPECT_FALSE(l.FitsHorizontally());
    EXPECT_FALSE(l.FitsVertically());
    EXPECT_EQ(l.ViewWidth(), 383);
    EXPECT_EQ(l.ViewHeight(), 283);
    EXPECT_EQ(l.PaintWidth, 1000);
    EXPECT_EQ(l.HorzPosition, 308); // Trunc(500 - 191.5)
    EXPECT_EQ(l.VertPosition, 358); // Trunc(500 - 141.5)
    // The visible part: from the centre less half the view, one pixel more.
    EXPECT_EQ(l.SrcLeft, 308);
    EXPECT_EQ(l.SrcRight, int(383 + 308 + 1));
    EXPECT_EQ(l.DestLeft, 308);
    EXPECT_EQ(l.DestRight, 308 + 384);

    // A centre at the picture's edge stops the view at the edge: the part
    // cut out is the part the scroll bars show, not one outside the picture.
    l.CentreX = 0;
    l.CentreY = 1000;
    l.Run();
    EXPECT_EQ(l.HorzPosition, 0);
    EXPECT_EQ(l.SrcLeft, 0);
    EXPECT_EQ(l.VertPosition, 1000 - 283);
    EXPECT_EQ(l.SrcTop, 1000 - 283);
}

TEST(NiceDisplayLayout, RubberBandsAndZoomLimits)
{
    TNiceDisplayLayout l = Layout(400, 300, 417, 317);
    l.Run();
    const double before = l.Zoom;
    EXPECT_FALSE(l.ZoomToBand({50, 50}, {50, 120})) << "a one-pixel band has no area";
    EXPECT_EQ(l.Zoom, before);
    // A 100 x 50 band at the picture's top left: the view (400 x 300 without
    // bars) takes min(4, 6) = 4 times the zoom; its middle becomes the centre.
    ASSERT_TRUE(l.ZoomToBand({l.DestLeft + 100, l.DestTop + 50}, {l.DestLeft, l.DestTop}));
    EXPECT_DOUBLE_EQ(l.Zoom, 4.0);
    EXPECT_DOUBLE_EQ(l.CentreX, 50.0);
    EXPECT_DOUBLE_EQ(l.CentreY, 25.0);

    // Zooming out never makes the picture vanish; in never passes the limit.
    TNiceDisplayLayout tiny = Layout(3, 3, 100, 100);
    for (int i = 0; i < 100; ++i) tiny.ZoomOut();
    EXPECT_GE(tiny.ZoomedWidth(), 1);
    tiny.Run();
    for (int i = 0; i < 200; ++i) tiny.ZoomIn();
    EXPECT_LE(tiny.Zoom, TNiceDisplayLayout::MaxZoom);
    tiny.Run();
}

TEST(NiceDisplay, AnEmptyPictureShowsItsMessage)
{
    Shown s(300, 200);
    s.display.SetImage(TInBitmap(), true);
    ASSERT_NE(s.display.GetImage(), nullptr);
    const auto message = TGfxMachine::MakeMessageBitmap(TNiceImageDisplay::EmptyImageText());
    EXPECT_EQ(TNiceImageDisplay::EmptyImageText(), "Error: the image is empty - width is 0 and/or height is 0");
    EXPECT_TRUE(s.display.GetImage()->IsSameImage(*message));
}

TEST(NiceDisplay, ShowsThePictureCentredAndZoomed)
{
    Shown s(300, 200);
    QPalette black = s.display.palette();
    black.setColor(QPalette::Window, Qt::black);
    s.display.setPalette(black);
    const auto picture = SolidImage(40, 20, ComposeColor32(255, 0, 0, 255));
    picture->FillRect(0, 0, 20, 20, ComposeColor32(0, 0, 255, 255));
    s.display.SetImage(*picture, true);
    s.display.Activate();
    QImage shot = s.display.grab().toImage();
    // 40 x 20 centred in 300 x 200: (130, 90) to (170, 110).
    EXPECT_EQ(At(shot, 135, 100), 0x0000FFu);
    EXPECT_EQ(At(shot, 165, 100), 0xFF0000u);
    EXPECT_EQ(At(shot, 125, 100), 0x000000u) << "the background is the display's colour";
    s.display.ZoomIn();
    s.display.ZoomNormal();
    for (int i = 0; i < 8; ++i) s.display.ZoomIn(); // 2.1436
    shot = s.display.grab().toImage();
    const int zw = int(40 * s.display.Zoom());
    EXPECT_EQ(At(shot, 150 - zw / 2 + 2, 100), 0x0000FFu);
    EXPECT_EQ(At(shot, 150 + zw / 2 - 2, 100), 0xFF0000u);
    EXPECT_EQ(At(shot, 150 - zw / 2 - 2, 100), 0x000000u);
}

TEST(NiceDisplay, ABandWithoutAreaKeepsTheZoomAndTheMode)
{
    Shown s(300, 200);
    s.display.SetImage(*SolidImage(100, 80, ComposeColor32(0, 200, 0, 255)), true);
    s.display.Activate();
    int empty = 0, done = 0;
    s.display.OnZoomRectEmpty = [&] { ++empty; };
    s.display.OnZoomRectDone = [&] { ++done; };
    s.display.StartZoomRect();
    QWidget *v = s.display.viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(120, 60));
    QTest::mouseMove(v, QPoint(120, 100));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(120, 100));
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(done, 0);
    EXPECT_DOUBLE_EQ(s.display.Zoom(), 1.0);
    EXPECT_TRUE(s.display.RubberBandMode());

    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(110, 70));
    QTest::mouseMove(v, QPoint(150, 100));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(done, 1);
    EXPECT_GT(s.display.Zoom(), 4.0);
    EXPECT_TRUE(s.display.RubberBandMode()) << "leaving the mode is the owner's business";
    s.display.EndZoomRect();
    EXPECT_FALSE(s.display.RubberBandMode());
}

TEST(NiceDisplay, TiledAndCentredOneCopySitsInTheMiddle)
{
    Shown s(200, 150);
    // A 30 x 20 tile whose top-left pixel alone is green.
    const auto tile = SolidImage(30, 20, ComposeColor32(0, 0, 255, 255));
    tile->SetPixel(0, 0, ComposeColor32(0, 255, 0, 255));
    s.display.SetImage(*tile, true);
    s.display.Activate();
    s.display.SetTile(true);
    EXPECT_TRUE(s.display.GetImage()->IsSameImage(*tile)) << "the untiled picture";
    const QImage shot = s.display.grab().toImage();
    // One copy at (100 - 15, 75 - 10) = (85, 65); the grid goes on from it.
    for (auto [x, y] : {std::pair{85, 65}, {55, 65}, {115, 65}, {25, 5}, {175, 145}, {85, 125}})
        EXPECT_EQ(At(shot, x, y), 0x00FF00u) << x << "," << y;
    // Copies reach every edge: no background anywhere.
    for (auto [x, y] : {std::pair{0, 0}, {199, 0}, {0, 149}, {199, 149}, {100, 0}, {0, 75}})
        EXPECT_NE(At(shot, x, y), 0x000000u) << x << "," << y;

    s.display.SetTileCentered(false);
    EXPECT_EQ(At(s.display.grab().toImage(), 0, 0), 0x00FF00u) << "uncentred: a copy at the top left";
    s.display.SetTile(false);
    EXPECT_EQ(s.display.Layout().ImageWidth, 30);
}

TEST(NiceDisplay, AScrollEndRecentresAndRendersOnce)
{
    Shown s(300, 250);
    const auto picture = SolidImage(1000, 900, ComposeColor32(10, 20, 30, 255));
    s.display.SetImage(*picture, true);
    s.display.Activate();
    QScrollBar *h = s.display.horizontalScrollBar();
    ASSERT_TRUE(h->isVisible());
    const int rendered = s.display.RenderCount();
    const int viewW = s.display.viewport()->width();
    EXPECT_EQ(h->value(), int((500.0 - viewW / 2.0)));
    // A page step from the keyboard is a scroll that ends at once.
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int moved = h->value();
    EXPECT_EQ(s.display.RenderCount(), rendered) << "nothing renders while the scroll runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.display.RenderCount() == rendered + 1; }, TestEnv::kHangMs));
    EXPECT_DOUBLE_EQ(s.display.Layout().CentreX, (viewW / 2.0 + moved) / 1.0);
    EXPECT_EQ(h->value(), moved) << "the layout puts the position back";
    EXPECT_EQ(s.display.Layout().SrcLeft, moved);

    // The wheel ends its scroll once it has been quiet for a while.
    s.display.verticalScrollBar()->setValue(s.display.verticalScrollBar()->value() + 30);
    QWheelEvent wheel(QPointF(50, 50), s.display.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QElapsedTimer turned;
    turned.start();
    QApplication::sendEvent(s.display.viewport(), &wheel);
    TestEnv::LetPass(50);
    // A busy machine may have held this test past the quiet time: only a
    // check made within it can see the wheel still turning.
    if (turned.elapsed() < 140) {
        EXPECT_EQ(s.display.RenderCount(), rendered + 1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.display.RenderCount() == rendered + 2; }, TestEnv::kHangMs));
    TestEnv::LetPass(50);
    EXPECT_EQ(s.display.RenderCount(), rendered + 2) << "one render per scroll end";
}

TEST(NiceDisplay, QualityEnhancementResamplesTheVisiblePartOnly)
{
    Shown s(200, 200);
    // Stripes two pixels wide: nearest neighbour keeps them pure, Lanczos
    // blends them when shrinking.
    TInBitmap stripes;
    stripes.SetSize(400, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) stripes.SetPixel(x, y, (x / 2) % 2 ? ComposeColor32(255, 255, 255, 255) : ComposeColor32(0, 0, 0, 255));
    s.display.SetImage(stripes, true);
    s.display.SetShrinkToFit(true);
    s.display.Activate();
    EXPECT_DOUBLE_EQ(s.display.Zoom(), 0.5);
    ASSERT_NE(s.display.Rendered(), nullptr);
    EXPECT_EQ(s.display.Rendered()->Width(), 200);
    for (int x = 0; x < 20; ++x) {
        const uint32_t c = uint32_t(s.display.Rendered()->GetPixel(x, 100)) & 0xFFFFFFu;
        EXPECT_TRUE(c == 0 || c == 0xFFFFFF) << x;
    }
    s.display.SetQualityEnhancement(true);
    int grey = 0;
    for (int x = 0; x < 20; ++x) {
        const int r = int((uint32_t(s.display.Rendered()->GetPixel(x, 100)) >> 16) & 0xFF);
        grey += r > 40 && r < 215;
    }
    EXPECT_GT(grey, 10);
}

TEST(NiceDisplay, FitsFollowTheSizeTheDisplayIsLaidOutIn)
{
    // A display laid out while its window had no real size, then shown in
    // its real place: the fit is made for the real place, not kept from the
    // small one.
    // A child, so that each resize reaches it at once.
    QWidget host;
    host.resize(1100, 800);
    TNiceImageDisplay &display = *new TNiceImageDisplay(&host);
    display.SetShrinkToFit(true);
    display.SetImage(*SolidImage(1600, 1200, ComposeColor32(1, 2, 3, 255)), true);
    display.resize(100, 30);
    host.show();
    display.Activate();
    ASSERT_NEAR(display.Zoom(), 0.025, 0.001);
    display.resize(256, 159);
    EXPECT_NEAR(display.Zoom() * 1200, 159, 1) << "fits the box's height";
    display.resize(1024, 768);
    EXPECT_NEAR(display.Zoom() * 1600, 1024, 1);
    EXPECT_NEAR(display.Zoom() * 1200, 768, 1);
    // Enlarge to Fit follows a box that grew and gives back a box that shrank.
    display.SetShrinkToFit(false);
    display.SetEnlargeToFit(true);
    display.SetImage(*SolidImage(100, 50, ComposeColor32(1, 2, 3, 255)), true);
    display.UpdateView(true);
    EXPECT_NEAR(display.Zoom(), 10.24, 0.01);
    display.resize(50, 40);
    EXPECT_DOUBLE_EQ(display.Zoom(), 1.0) << "no enlargement left: the picture's own size";
    // A zoom by hand is no fit: it stays.
    display.SetEnlargeToFit(false);
    display.ZoomIn();
    display.resize(800, 600);
    EXPECT_NEAR(display.Zoom(), 1.1, 1e-9);
}
