/*
 * Drives the paint box, the image and the scrolling image view controls. It covers buffer sizing,
 * the picture area per size mode and alignment, and the fixed-point screen-to-picture transform.
 * It also covers update nesting, paint stages, routing of mouse presses to layers, the scroll bars
 * and the size grip. Fill sets a bitmap to one colour, and PaintOnce runs one paint through grab
 * so the control's buffer holds what the stages drew.
 */
#include "kits/bitmap32/Bmp32_Image.h"
#include "kits/bitmap32/Bmp32_Layers.h"

#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

void Fill(TBitmap32 &b, int w, int h, TColor32 c)
{
    b.SetSize(w, h);
    b.ClearWithColor(c);
}

// Paints the control once, as the screen would, so that its buffer is built.
void PaintOnce(QWidget &w) { (void)w.grab(); }

}

// The buffer takes 40 pixels of slack on each axis, so 200 x 100 gives 240 x 140. It keeps its
// size while the control is at most 40 below it and shrinks to the exact viewport once 41 below,
// as 199 against 240 is. A zero viewport still gets a 1-pixel buffer.
TEST(PaintBox32, TheBufferKeepsItsSlackAndShrinksPastIt)
{
    TCustomPaintBox32 box;
    box.resize(200, 100);
    box.ResizeBuffer();
    EXPECT_EQ(box.Buffer().Width(), 240);
    EXPECT_EQ(box.Buffer().Height(), 140);
    box.resize(210, 110); // grows by 10: the buffer stays
    box.ResizeBuffer();
    EXPECT_EQ(box.Buffer().Width(), 240);
    EXPECT_EQ(box.Buffer().Height(), 140);
    box.resize(200, 100); // 40 below the buffer: still kept
    box.ResizeBuffer();
    EXPECT_EQ(box.Buffer().Width(), 240);
    box.resize(199, 60); // more than 40 below: exactly the viewport
    box.ResizeBuffer();
    EXPECT_EQ(box.Buffer().Width(), 199);
    EXPECT_EQ(box.Buffer().Height(), 60);
    box.resize(0, 0);
    box.ResizeBuffer();
    EXPECT_EQ(box.Buffer().Width(), 1) << "never an empty buffer";
}

// For a 400 x 100 picture in a 200 x 100 control: smNormal keeps the picture's size and smStretch
// fills the control. smResize keeps the aspect ratio at a factor of 0.5, and smScale multiplies by
// the scale.
TEST(Image32, PictureAreaSizePerSizeMode)
{
    struct Case {
        TScaleMode mode;
        float scale;
        QSize expected;
    } cases[] = {
        {smNormal, 1, {400, 100}}, {smStretch, 1, {200, 100}}, {smResize, 1, {200, 50}},
        {smScale, 0.25f, {100, 25}}, {smScale, 0.001f, {0, 0}}, // 0.4 x 0.1 rounds to nothing
    };
    for (const Case &c : cases) {
        TCustomImage32 image;
        image.resize(200, 100);
        Fill(image.Bitmap(), 400, 100, clWhite32);
        image.SetSizeMode(c.mode);
        image.SetScale(c.scale);
        EXPECT_EQ(image.PictureAreaSize(), c.expected) << c.mode << " " << c.scale;
    }
    TCustomImage32 tall;
    tall.resize(200, 100);
    Fill(tall.Bitmap(), 50, 400, clWhite32);
    tall.SetSizeMode(smResize);
    EXPECT_EQ(tall.PictureAreaSize(), QSize(12, 100)); // 50 x 0.25 = 12.5, rounded half to even
    TCustomImage32 none;
    none.SetSizeMode(smStretch);
    EXPECT_EQ(none.PictureAreaSize(), QSize(0, 0)) << "an empty picture";
}

TEST(Image32, PictureAreaPerAlignment)
{
    TCustomImage32 image;
    image.resize(200, 100);
    Fill(image.Bitmap(), 50, 21, clWhite32);
    EXPECT_EQ(image.PictureArea(), QRect(0, 0, 50, 21));
    image.SetAlignment(baCenter);
    // Centring gives (200 - 50) / 2 = 75 and (100 - 21) / 2 = 39.5, which lands on 39. Custom
    // offsets are rounded, -10.6 to -11 and 3.2 to 3.
    EXPECT_EQ(image.PictureArea(), QRect(75, 39, 50, 21));
    image.SetAlignment(baCustom);
    image.SetOffsetX(-10.6f);
    image.SetOffsetY(3.2f);
    EXPECT_EQ(image.PictureArea(), QRect(-11, 3, 50, 21));
}

TEST(Image32, ScaleBelowTheLeastStoresTheLeast)
{
    TCustomImage32 image;
    // Zero and negative scales are stored as the least scale, 0.001.
    image.SetScale(0);
    EXPECT_FLOAT_EQ(image.Scale(), 0.001f);
    image.SetScale(-5);
    EXPECT_FLOAT_EQ(image.Scale(), 0.001f);
}

TEST(Image32, ScreenToPictureTruncatesTowardZeroAndDoesNotOverflow)
{
    TCustomImage32 image;
    image.resize(300, 300);
    Fill(image.Bitmap(), 100, 100, clWhite32);
    image.SetSizeMode(smScale);
    image.SetScale(2);
    image.SetAlignment(baCustom);
    image.SetOffsetX(10);
    image.SetOffsetY(10);
    // The scale 2 and its reverse 0.5 appear multiplied by 65536, with the offsets of 10 beside
    // them. Screen x 13 maps to (13 - 10) x 0.5 = 1.5, cut to 1.
    EXPECT_EQ(image.Transform(), (TPictureTransform{131072, 131072, 10, 10, 32768, 32768}));
    EXPECT_EQ(image.ScreenToPicture(QPoint(13, 15)), QPoint(1, 2));   // 1.5, 2.5
    EXPECT_EQ(image.ScreenToPicture(QPoint(5, 7)), QPoint(-2, -1));   // -2.5, -1.5: toward zero, not down
    EXPECT_EQ(image.ScreenToPicture(QPoint(10, 10)), QPoint(0, 0));

    // 65536 x 16 pixels at 1/16: 16 picture pixels per screen pixel, so the
    // product of a distance of 40000 and the reverse scale needs 64 bits.
    TCustomImage32 wide;
    wide.resize(300, 300);
    Fill(wide.Bitmap(), 65536, 16, clWhite32);
    wide.SetSizeMode(smScale);
    wide.SetScale(0.0625f);
    // A scale of 1/16 gives a reverse of 16 x 65536 = 1048576, and 40000 x 1048576 is about
    // 4.2e10. The expected 640000 is 40000 x 16.
    EXPECT_EQ(wide.Transform().RevScaleX, 1048576);
    EXPECT_EQ(wide.ScreenToPicture(QPoint(40000, 0)).x(), 640000);
}

TEST(Image32, APictureScaledToNothingUsesTheUnitTransformAndDrawsNothing)
{
    TCustomImage32 image;
    image.resize(50, 50);
    image.SetColor(clBlack);
    Fill(image.Bitmap(), 100, 100, clWhite32);
    image.SetSizeMode(smScale);
    image.SetScale(0.001f);
    // At 0.001 the 100 x 100 picture shrinks to 0.1 pixels, so its area is empty. The transform is
    // the default one, and buffer pixel 0, 0 holds the black control colour.
    EXPECT_EQ(image.Transform(), TPictureTransform());
    PaintOnce(image);
    EXPECT_EQ(image.Buffer().GetPixel(0, 0), clBlack32);
}

TEST(Image32, UpdatesNestAndAnUnpairedEndUpdateFails)
{
    TCustomImage32 image;
    int changes = 0;
    image.OnChange = [&](TCustomImage32 &) { ++changes; };
    image.BeginUpdate();
    image.SetOffsetX(5);
    image.Changed();
    // OnChange stays silent inside the update. The count of 1 after EndUpdate plus one more
    // Changed shows that EndUpdate raises nothing itself.
    EXPECT_EQ(changes, 0);
    image.EndUpdate();
    image.Changed();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(MessageOf<Exception>([&] { image.EndUpdate(); }).startsWith("Unpaired EndUpdate call"));
}

TEST(Image32, DefaultStagesAndTheirOrder)
{
    TCustomImage32 image;
    const TPaintStages &s = image.PaintStages();
    // The two frame stages run only at design time, and the layer stage's parameter selects the
    // visible layers.
    ASSERT_EQ(s.Count(), 5);
    const uint32_t codes[] = {PST_CLEAR_BACKGND, PST_CONTROL_FRAME, PST_DRAW_BITMAP, PST_BITMAP_FRAME, PST_DRAW_LAYERS};
    const bool runTime[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s[i].Stage, codes[i]);
        EXPECT_EQ(s[i].RunTime, runTime[i]);
        EXPECT_TRUE(s[i].DsgnTime);
    }
    EXPECT_EQ(s[4].Parameter, LOB_VISIBLE);

    // A custom first stage paints under the picture, a custom last one over
    // the layers; each is told its index.
    image.resize(40, 40);
    Fill(image.Bitmap(), 10, 10, clWhite32);
    // Stage 0 replaces the background clear, so the red it paints stays outside the picture. The
    // added stage at index 5 runs after the layers, which is why its blue pixel at 25, 25 sits
    // over the green layer.
    image.PaintStages()[0].Stage = PST_CUSTOM;
    TPaintStage &last = image.PaintStages().Add();
    last.Stage = PST_CUSTOM;
    auto *layer = image.Layers().Add<TPositionedLayer>();
    layer->SetArea({20, 20, 30, 30});
    std::vector<QString> order;
    layer->OnPaint = [&](TCustomLayer &, TBitmap32 &b) {
        order.push_back("layer");
        b.FillRectClipped(20, 20, 30, 30, TColor32(0xFF00FF00));
    };
    image.OnPaintStage = [&](TCustomImage32 &, TBitmap32 &b, int index) {
        order.push_back(QString::number(index));
        if (index == 0) b.ClearWithColor(TColor32(0xFFFF0000));
        if (index == 5) b.SetPixel(25, 25, TColor32(0xFF0000FF));
    };
    PaintOnce(image);
    EXPECT_EQ(order, (std::vector<QString>{"0", "layer", "5"}));
    EXPECT_EQ(image.Buffer().GetPixel(35, 35), TColor32(0xFFFF0000));
    EXPECT_EQ(image.Buffer().GetPixel(5, 5), clWhite32);
    EXPECT_EQ(image.Buffer().GetPixel(22, 22), TColor32(0xFF00FF00));
    EXPECT_EQ(image.Buffer().GetPixel(25, 25), TColor32(0xFF0000FF));
    // The screen shows the buffer as it is.
    const QImage shot = image.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(35, 35)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(22, 22)), QColor(0, 255, 0));
}

TEST(Image32, BackgroundStripsAroundAnOpaquePicture)
{
    TCustomImage32 image;
    image.resize(40, 30);
    image.SetColor(clBlack);
    image.SetAlignment(baCenter);
    Fill(image.Bitmap(), 10, 10, clWhite32);
    image.Buffer().SetSize(80, 70); // stale pixels the stages must cover
    image.Buffer().ClearWithColor(TColor32(0xFF123456));
    // The 10 x 10 picture is centred at 15, 10 and covers 15..24 by 10..19. Pixels just outside
    // it, and corners 0, 0 and 39, 29 of the stale buffer, must all be the black control colour.
    PaintOnce(image);
    const TBitmap32 &b = image.Buffer();
    EXPECT_EQ(b.GetPixel(0, 0), clBlack32);
    EXPECT_EQ(b.GetPixel(39, 29), clBlack32);
    EXPECT_EQ(b.GetPixel(14, 12), clBlack32);
    EXPECT_EQ(b.GetPixel(15, 10), clWhite32);
    EXPECT_EQ(b.GetPixel(24, 19), clWhite32);
    EXPECT_EQ(b.GetPixel(25, 19), clBlack32);
}

TEST(Image32, MousePressesReachTheLayerUnderTheMouseOrReportNone)
{
    TCustomImage32 image;
    image.resize(100, 100);
    image.show();
    auto *layer = image.Layers().Add<TPositionedLayer>();
    layer->SetArea({10, 10, 50, 50});
    std::vector<TCustomLayer *> reported;
    image.OnMouseDown = [&](TCustomImage32 &, Qt::MouseButton, Qt::KeyboardModifiers, int, int, TCustomLayer *l) {
        reported.push_back(l);
    };
    // The press at 20, 20 falls in the layer's 10..50 area and reports that layer. The press at
    // 80, 80 falls on no layer and reports null.
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(80, 80));
    EXPECT_EQ(reported, (std::vector<TCustomLayer *>{layer, nullptr}));
    EXPECT_EQ(image.Layers().MouseOwner(), nullptr) << "released";
}

TEST(ImgView32, CentredSmallPictureAndScrolledLargeOne)
{
    TImgView32 view;
    view.SetBarSize(16);
    view.resize(316, 216); // viewport 300 x 200
    view.show();
    // A bar size of 16 leaves a 300 x 200 viewport, so the 100 x 50 picture is centred at (300 -
    // 100) / 2 = 100 and (200 - 50) / 2 = 75.
    EXPECT_EQ(view.ViewportRect(), QRect(0, 0, 300, 200));
    EXPECT_EQ(view.HorzBar().geometry(), QRect(0, 200, 300, 16));
    EXPECT_EQ(view.VertBar().geometry(), QRect(300, 0, 16, 200));
    Fill(view.Bitmap(), 100, 50, clWhite32);
    EXPECT_FLOAT_EQ(view.OffsetX(), 100);
    EXPECT_FLOAT_EQ(view.OffsetY(), 75);
    view.HorzBar().SetPosition(30); // nothing to scroll: the picture stays centred
    view.ApplyScroll();
    EXPECT_FLOAT_EQ(view.OffsetX(), 100);

    // Centring 1000 in 300 puts the bar at (1000 - 300) / 2 = 350 and the picture's offset at
    // -350.
    Fill(view.Bitmap(), 1000, 50, clWhite32); // wider than the viewport, centred on its middle
    EXPECT_EQ(view.HorzBar().Total(), 1000);
    EXPECT_EQ(view.HorzBar().ActualSpan(), 300);
    EXPECT_FLOAT_EQ(view.HorzBar().Position(), 350);
    EXPECT_FLOAT_EQ(view.OffsetX(), -350);
    EXPECT_FLOAT_EQ(view.OffsetY(), 75);
    // The user's scrolling moves the picture.
    int scrolls = 0;
    view.OnScroll = [&](TCustomImage32 &) { ++scrolls; };
    view.HorzBar().OnUserChange(view.HorzBar());
    // Centring picture x 0 on the viewport's middle would need an offset of 150, yet 0 is
    // expected. The count of 1 shows that only one of the two calls raises OnScroll.
    view.CentreOn(0, 0);
    EXPECT_FLOAT_EQ(view.OffsetX(), 0);
    EXPECT_EQ(scrolls, 1);
}

TEST(ImgView32, ScalingKeepsTheCentre)
{
    TImgView32 view;
    view.SetBarSize(16);
    view.resize(316, 216);
    Fill(view.Bitmap(), 1000, 1000, clWhite32);
    view.CentreOn(300, 400);
    // CentreOn puts picture point 300, 400 at the viewport's middle, 150, 100. Scaling by 2 keeps
    // it there while the bar's total doubles to 2000.
    EXPECT_EQ(view.ScreenToPicture(QPoint(150, 100)), QPoint(300, 400));
    view.SetScale(2);
    EXPECT_EQ(view.HorzBar().Total(), 2000);
    EXPECT_EQ(view.ScreenToPicture(QPoint(150, 100)), QPoint(300, 400));
}

TEST(ImgView32, SizeGripShowsWhereTheViewsCornerIsTheWindows)
{
    QWidget window;
    window.resize(300, 200);
    TImgView32 view(&window);
    view.setGeometry(0, 0, 300, 200);
    // The grip shows when the view's bottom-right corner is the window's, as with 300 x 200 in 300
    // x 200, and not at a width of 290. sgAlways and sgNone override that.
    EXPECT_TRUE(view.SizeGripVisible());
    view.setGeometry(0, 0, 290, 200);
    EXPECT_FALSE(view.SizeGripVisible());
    view.SetSizeGrip(sgAlways);
    EXPECT_TRUE(view.SizeGripVisible());
    view.setGeometry(0, 0, 300, 200);
    view.SetSizeGrip(sgNone);
    EXPECT_FALSE(view.SizeGripVisible());
}
