/*
 * Checks the kit's value helpers on literal inputs: colour packing and conversion, clamping, span
 * clipping, arithmetic shifts, pixel fills and moves, and rectangle operations. It also checks the
 * intensity-to-alpha filter, and that test counts the destination's OnChange calls.
 */
#include "kits/bitmap32/Color32.h"
#include "kits/bitmap32/PixelFilters.h"
#include "kits/bitmap32/PixelOps.h"
#include "kits/bitmap32/Rects32.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

// Alpha goes to the top byte, and each argument keeps only its low byte (0x112 gives 0x12).
// ColorWithAlpha clamps alpha to 0..255, so 300 gives 0xFF and -4 gives 0.
TEST(Color32, ComposesSplitsAndReplacesAlpha)
{
    EXPECT_EQ(ComposeColor32(0x12, 0x34, 0x56, 0x78), TColor32(0x78123456));
    EXPECT_EQ(ComposeColor32(0x112, 0x134, 0x156, 0x178), TColor32(0x78123456));
    EXPECT_EQ(ColorIntensity(TColor32(0xFFFFFFFF)), 255);
    EXPECT_EQ(ColorIntensity(TColor32(0x00FF0000)), 60);
    EXPECT_EQ(ColorWithAlpha(TColor32(0x11223344), 300), TColor32(0xFF223344));
    EXPECT_EQ(ColorWithAlpha(TColor32(0x11223344), -4), TColor32(0x00223344));
    EXPECT_EQ(ColorWithAlpha(TColor32(0x11223344), 0x80), TColor32(0x80223344));
}

TEST(Color32, WindowsColoursSwapRedAndBlueAndResolveSystemColours)
{
    // The Windows value keeps blue in its high byte, so 0x563412 becomes 0x123456, made opaque.
    EXPECT_EQ(WinColorToColor32(TColor(0x00563412)), TColor32(0xFF123456));
    EXPECT_EQ(WinColorToColor32(clRed), TColor32(0xFFFF0000));
    // Button face of the fixed desktop scheme, 0xC8D0D4 in BGR.
    EXPECT_EQ(WinColorToColor32(clBtnFace), TColor32(0xFFD4D0C8));
    // Only the low three bytes of a non-system value count.
    EXPECT_EQ(WinColorToColor32(clNone), TColor32(0xFFFFFFFF));
}

TEST(PixelOps, ClampsOrdersAndClipsSpans)
{
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(17), 17);
    EXPECT_EQ(ClampToRange(5, 7, 9), 7);
    EXPECT_EQ(ClampToRange(10, 7, 9), 9);

    // ClipSpan orders both ends and clips them to 0..length-1, so 10 and -3 against 5 become 0 and
    // 4. A span wholly outside returns false.
    int a = 10, b = -3;
    EXPECT_TRUE(ClipSpan(a, b, 5));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 4);
    a = 7, b = 9;
    EXPECT_FALSE(ClipSpan(a, b, 5));
    a = -4, b = -1;
    EXPECT_FALSE(ClipSpan(a, b, 5));

    // The shifts round toward minus infinity: -257 / 256 is about -1.004 and gives -2.
    EXPECT_EQ(Sar8(-256), -1);
    EXPECT_EQ(Sar8(-257), -2);
    EXPECT_EQ(Sar12(4096 * 3 + 5), 3);
    EXPECT_EQ(Sar4(-1), -1);

    TColor32 cells[6] = {};
    FillPixels(cells + 1, 3, TColor32(7));
    FillPixels(cells, 0, TColor32(9));
    FillPixels(cells, -2, TColor32(9));
    EXPECT_EQ(std::vector<TColor32>(cells, cells + 6), (std::vector<TColor32>{TColor32(0), TColor32(7), TColor32(7), TColor32(7), TColor32(0), TColor32(0)}));
    // Overlapping moves keep the source values.
    MovePixels(cells + 1, cells + 2, 4);
    // The result shows the first argument is the source: cells 1..4 (7, 7, 7, 0) land on cells
    // 2..5.
    EXPECT_EQ(std::vector<TColor32>(cells, cells + 6), (std::vector<TColor32>{TColor32(0), TColor32(7), TColor32(7), TColor32(7), TColor32(7), TColor32(0)}));
}

// Touching rectangles intersect with a zero-width result, while a one-pixel gap gives false and
// all zeros. r starts at 1, 1, 1, 1 so that every case shows it is written.
TEST(Rects32, IntersectionTellsTouchingFromApart)
{
    struct Case {
        TRect a, b;
        bool result;
        TRect r;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, -5, 8, 4}, true, {5, 0, 8, 4}},
        {{2, 2, 3, 3}, {0, 0, 10, 10}, true, {2, 2, 3, 3}},
    };
    for (const Case &c : cases) {
        TRect r{1, 1, 1, 1};
        EXPECT_EQ(IntersectRects(r, c.a, c.b), c.result);
        EXPECT_EQ(r, c.r);
    }
    TRect r{1, 2, 3, 4};
    InflateRectBy(r, 1, 2);
    EXPECT_EQ(r, (TRect{0, 0, 4, 6}));
    OffsetRectBy(r, -1, 3);
    EXPECT_EQ(r, (TRect{-1, 3, 3, 9}));
    EXPECT_TRUE(RectIsEmpty({0, 0, 0, 5}));
    EXPECT_TRUE(RectIsEmpty({0, 5, 3, 4}));
    EXPECT_FALSE(RectIsEmpty({0, 0, 1, 1}));
    EXPECT_TRUE(FloatRectIsEmpty({0, 0, 0.5f, 0}));
    EXPECT_TRUE(PointInRect({0, 0, 2, 2}, {1, 1}));
    EXPECT_FALSE(PointInRect({0, 0, 2, 2}, {2, 1}));
}

TEST(Rects32, RoundsFloatRectanglesThreeWays)
{
    const TFloatRect f{0.5f, 1.5f, 2.5f, 3.2f};
    // Plain rounding goes half to even, so 2.5 gives 2. Outward floors left and top and raises
    // right and bottom; inward does the reverse, and raises right and bottom to the left and top
    // when they would cross.
    EXPECT_EQ(RoundFloatRect(f, rrRound), (TRect{0, 2, 2, 3}));
    EXPECT_EQ(RoundFloatRect(f, rrOutward), (TRect{0, 1, 3, 4}));
    EXPECT_EQ(RoundFloatRect(f, rrInward), (TRect{1, 2, 2, 3}));
    // Inward rounding never inverts the rectangle.
    EXPECT_EQ(RoundFloatRect({0.2f, 0.2f, 0.8f, 0.8f}, rrInward), (TRect{1, 1, 1, 1}));
}

TEST(PixelFilters, IntensityBecomesAlpha)
{
    TBitmap32 src, dst;
    src.SetSize(2, 1);
    src.SetPixel(0, 0, TColor32(0x00FFFFFF));
    src.SetPixel(1, 0, TColor32(0xFFFF0000));
    dst.SetSize(2, 1);
    dst.ClearWithColor(TColor32(0x11223344));
    int changes = 0;
    dst.OnChange = [&](TThreadPersistent &) { ++changes; };
    // Source alpha plays no part: white at zero alpha gives 0xFF and red gives 0x3C (60). The
    // destination's colour bytes stay, and OnChange fires once for the whole call.
    IntensityToAlpha(&dst, &src);
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0xFF223344));
    EXPECT_EQ(dst.GetPixel(1, 0), TColor32(0x3C223344));
    EXPECT_EQ(changes, 1);

    // A destination of another size is sized like the source.
    TBitmap32 other;
    IntensityToAlpha(&other, &src);
    EXPECT_EQ(other.Width(), 2);
    EXPECT_EQ(other.GetPixel(0, 0), TColor32(0xFF000000));

    try {
        IntensityToAlpha(&dst, nullptr);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "The source is nil");
    }
    try {
        CheckFilterParams(nullptr, &src);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Destination is nil");
    }
}
