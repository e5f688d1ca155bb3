/*
 * Tests TBitmap32 drawing: raised rectangle edges, clipped and unclipped frames, fills and lines,
 * blended spans, and stipple patterns walked by a floating-point counter. Picture turns a bitmap
 * into rows of characters, so expected shapes can be written as text. The stipple pattern,
 * StippleStep and StippleCounter carry over between calls, so the tests reset the counter before
 * each walk they check.
 */
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Blend.h"

#include <gtest/gtest.h>

namespace {
// The bitmap as rows of characters: '.' for the background, 'x' otherwise.
std::vector<std::string> Picture(const TBitmap32 &b, TColor32 background)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        // The comparison is exact, so blended and partly covered pixels also show as 'x'.
        for (int x = 0; x < b.Width(); ++x) row += b.GetPixel(x, y) == background ? '.' : 'x';
        rows.push_back(row);
    }
    return rows;
}

TEST(Bitmap32Lines, RaiseRectLightsTopLeftAndDarkensBottomRight)
{
    TBitmap32 b;
    b.SetSize(4, 4);
    b.Clear();
    b.RaiseRect(0, 0, 4, 4, 50);
    // 50 * 512 div 100 = 256, clamped to 255: the top row turns plain white.
    const TColor32 white = BlendColors(TColor32(0xFFFFFFFF), TColor32(0xFF000000));
    const TColor32 dark = BlendColors(TColor32(0x7F000000), TColor32(0xFF000000));
    EXPECT_EQ(white, TColor32(0xFFFFFFFF));
    for (int x = 0; x < 4; ++x) {
        // The top row takes both top corners, including x = 3, and the bottom row takes both
        // bottom corners.
        EXPECT_EQ(b.GetPixel(x, 0), white) << x;
        EXPECT_EQ(b.GetPixel(x, 3), dark) << x;
    }
    for (int y = 1; y <= 2; ++y) {
        EXPECT_EQ(b.GetPixel(0, y), white);
        EXPECT_EQ(b.GetPixel(3, y), dark);
        // Only the one-pixel edge is drawn; the interior stays black.
        EXPECT_EQ(b.GetPixel(1, y), TColor32(0xFF000000));
    }

    // Negative contrast swaps the roles: a black edge at alpha 127 on top.
    TBitmap32 w;
    w.SetSize(3, 3);
    w.ClearWithColor(TColor32(0xFF808080));
    w.RaiseRect(0, 0, 3, 3, -50);
    EXPECT_EQ(w.GetPixel(1, 0), BlendColors(TColor32(0x7F000000), TColor32(0xFF808080)));
    // With negative contrast, full white blended over the grey bottom edge gives plain opaque
    // white.
    EXPECT_EQ(w.GetPixel(1, 2), TColor32(0xFFFFFFFF));

    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    // The whole rectangle lies at x >= 4, beyond a 4-pixel width.
    b.RaiseRect(4, 0, 8, 4, 50); // outside: nothing, not even Changed
    b.RaiseRect(2, 2, 2, 4, 50); // empty
    EXPECT_EQ(changes, 0);
    b.RaiseRect(0, 0, 4, 4, 0);
    // Contrast 0 still counts as drawing and notifies once.
    EXPECT_EQ(changes, 1);
}

TEST(Bitmap32Lines, FramesAndFillsStayInsideTheirRectangles)
{
    const TColor32 bg = TColor32(0xFF000000), ink = TColor32(0xFFFFFFFF);
    TBitmap32 b;
    b.SetSize(6, 5);
    struct Case {
        const char *what;
        std::function<void(TBitmap32 &)> draw;
        std::vector<std::string> picture;
    } cases[] = {
        {"frame", [&](TBitmap32 &t) { t.FrameRectClipped(1, 1, 5, 4, ink); }, {"......", ".xxxx.", ".x..x.", ".xxxx.", "......"}},
        {"frame clipped", [&](TBitmap32 &t) { t.FrameRectClipped(-2, 3, 3, 8, ink); }, {"......", "......", "......", "xxx...", "..x..."}},
        {"frame one row high", [&](TBitmap32 &t) { t.FrameRectClipped(1, 2, 4, 3, ink); }, {"......", "......", ".xxx..", "......", "......"}},
        {"empty frame", [&](TBitmap32 &t) { t.FrameRectClipped(3, 3, 3, 3, ink); }, {"......", "......", "......", "......", "......"}},
        {"fill clipped", [&](TBitmap32 &t) { t.FillRectClipped(4, -1, 9, 2, ink); }, {"....xx", "....xx", "......", "......", "......"}},
        {"fill", [&](TBitmap32 &t) { t.FillRect(0, 4, 2, 5, ink); }, {"......", "......", "......", "......", "xx...."}},
        {"lines", [&](TBitmap32 &t) {
             // The clipped forms accept ends in either order and clip them, so 7 down to -1 fills
             // all six columns of row 0, and (2, 9, 3) below fills rows 3..4 of column 2.
             t.HorzLineClipped(7, 0, -1, ink);
             t.VertLineClipped(2, 9, 3, ink);
             t.HorzLine(1, 2, 0, ink); // reversed: nothing
         },
         {"xxxxxx", "......", "......", "..x...", "..x..."}},
    };
    for (const Case &c : cases) {
        b.ClearWithColor(bg);
        c.draw(b);
        EXPECT_EQ(Picture(b, bg), c.picture) << c.what;
    }
}

TEST(Bitmap32Lines, BlendedSpansBlendEachPixelOnce)
{
    TBitmap32 b;
    b.SetSize(4, 4);
    b.ClearWithColor(TColor32(0xFF000000));
    const TColor32 half = TColor32(0x80FFFFFF);
    const TColor32 once = BlendColors(half, TColor32(0xFF000000));
    // Clipped, the span covers row 1 from x = 0 to 3 and column 0 from y = 2 to 3, so no pixel is
    // blended twice.
    b.HorzLineBlendedClipped(5, 1, -5, half);
    b.VertLineBlendedClipped(0, 2, 3, half);
    // Reversed ends in the unclipped form draw nothing, so (2, 0) keeps its black.
    b.HorzLineBlended(3, 0, 2, half); // reversed: nothing
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.GetPixel(x, 1), once);
    EXPECT_EQ(b.GetPixel(0, 2), once);
    EXPECT_EQ(b.GetPixel(0, 3), once);
    EXPECT_EQ(b.GetPixel(1, 3), TColor32(0xFF000000));
    EXPECT_EQ(b.GetPixel(2, 0), TColor32(0xFF000000));
    b.SetPixelBlended(1, 3, half);
    EXPECT_EQ(b.GetPixel(1, 3), once);
}

TEST(Bitmap32Stipple, ColoursWalkThePatternWithMixing)
{
    const TColor32 a = TColor32(0xFF0000FF), bcol = TColor32(0xFFFF0000);
    TBitmap32 b;
    // With no pattern set, the stipple colour is opaque black.
    EXPECT_EQ(b.GetStippleColor(), TColor32(0xFF000000));
    b.SetStipple({a, bcol});
    b.StippleStep = 0.5f;
    EXPECT_EQ(b.StippleCounter, 0.0f);
    EXPECT_EQ(b.GetStippleColor(), a);
    // Each read returns the colour at the counter, then adds StippleStep: 0 gives a, 0.5 gives a
    // mix, and 1.0 gives bcol.
    EXPECT_EQ(b.StippleCounter, 0.5f);
    // w = Round(127.5) = 128 (half to even), weight 255 - 128.
    EXPECT_EQ(b.GetStippleColor(), MixColors(a, bcol, 127));
    EXPECT_EQ(b.GetStippleColor(), bcol);
    EXPECT_EQ(b.StippleCounter, 1.5f);

    b.StippleCounter = 0.0f;
    b.StippleStep = 1.0f;
    b.AdvanceStipple(3.0f);
    // With two entries the counter wraps modulo 2: 0 + 3 = 3 becomes 1, and 1 - 4 = -3 becomes 1
    // again.
    EXPECT_EQ(b.StippleCounter, 1.0f);
    b.AdvanceStipple(-4.0f);
    EXPECT_EQ(b.StippleCounter, 1.0f);

    // A counter set far off or to a non-number is brought back at once.
    b.StippleCounter = 1e30f;
    const TColor32 far = b.GetStippleColor();
    EXPECT_TRUE(far == a || far == bcol || far == MixColors(a, bcol, 127)) << std::hex << uint32_t(far);
    b.StippleCounter = std::numeric_limits<float>::quiet_NaN();
    // A NaN counter restarts at 0, so the first entry comes back.
    EXPECT_EQ(b.GetStippleColor(), a);
}

TEST(Bitmap32Stipple, LinesSkipTheStippleOverPixelsOffTheBitmap)
{
    const TColor32 a = TColor32(0xFF0000FF), c = TColor32(0xFFFF0000), bg = TColor32(0xFF000000);
    TBitmap32 b;
    b.SetSize(4, 3);
    b.ClearWithColor(bg);
    b.SetStipple({a, c});
    // From x = -1: the pixel off the bitmap takes pattern entry 0.
    b.HorzLineStipple(-1, 0, 5);
    // x runs from -1 to 5, which is 7 positions; position -1 uses up entry 0 (a) without drawing,
    // so x = 0 gets c.
    EXPECT_EQ(b.GetPixel(0, 0), c);
    EXPECT_EQ(b.GetPixel(1, 0), a);
    EXPECT_EQ(b.GetPixel(2, 0), c);
    EXPECT_EQ(b.GetPixel(3, 0), a);
    // 7 pixels walked in all.
    EXPECT_EQ(b.StippleCounter, 1.0f);

    // Right to left.
    b.StippleCounter = 0.0f;
    // Going right to left from x = 4, the position off the bitmap takes a, then 3, 2 and 1 get c,
    // a and c, and x = 0 is not reached.
    b.HorzLineStipple(4, 1, 1);
    EXPECT_EQ(b.GetPixel(3, 1), c);
    EXPECT_EQ(b.GetPixel(2, 1), a);
    EXPECT_EQ(b.GetPixel(1, 1), c);
    EXPECT_EQ(b.GetPixel(0, 1), bg);

    // A row off the bitmap does nothing at all.
    b.StippleCounter = 0.0f;
    b.HorzLineStipple(0, 3, 3);
    b.VertLineStipple(-1, 0, 2);
    // Lines wholly off the bitmap do not move the counter.
    EXPECT_EQ(b.StippleCounter, 0.0f);

    b.VertLineStipple(0, 2, -1);
    EXPECT_EQ(b.GetPixel(0, 2), a);
    EXPECT_EQ(b.GetPixel(0, 1), c);
    EXPECT_EQ(b.GetPixel(0, 0), a);
    // y runs 2, 1, 0, -1: 4 steps, which wrap back to 0.
    EXPECT_EQ(b.StippleCounter, 0.0f); // 4 pixels walked
}

TEST(Bitmap32Stipple, FrameRunsClockwiseFromTheTopLeft)
{
    // A pattern of four distinct colours shows the order of the walk.
    const TColor32 p[4] = {TColor32(0xFF000001), TColor32(0xFF000002), TColor32(0xFF000003), TColor32(0xFF000004)};
    const TColor32 bg = TColor32(0xFF000000);
    TBitmap32 b;
    b.SetSize(4, 4);
    b.ClearWithColor(bg);
    b.SetStipple({p[0], p[1], p[2], p[3]});
    // The frame covers columns and rows 0..2, 8 edge pixels, each drawn once.
    b.FrameRectStipple(0, 0, 3, 3);
    // Top row x = 0..1, right column y = 0..1, bottom row x = 2..1, left column y = 2..1.
    const std::pair<TPoint, int> order[] = {{{0, 0}, 0}, {{1, 0}, 1}, {{2, 0}, 2}, {{2, 1}, 3},
                                            {{2, 2}, 0}, {{1, 2}, 1}, {{0, 2}, 2}, {{0, 1}, 3}};
    for (const auto &[pt, idx] : order) EXPECT_EQ(b.GetPixel(pt.X, pt.Y), p[idx]) << pt.X << "," << pt.Y;
    EXPECT_EQ(b.GetPixel(1, 1), bg);
    EXPECT_EQ(b.GetPixel(3, 3), bg);

    // One pixel high: one line; one pixel: one pixel; empty: nothing.
    b.ClearWithColor(bg);
    b.StippleCounter = 0.0f;
    b.FrameRectStipple(1, 3, 4, 4);
    EXPECT_EQ(b.GetPixel(1, 3), p[0]);
    // A frame one pixel high is a single line from x = 1 to 3 taking entries 0, 1 and 2, with no
    // return along a bottom edge.
    EXPECT_EQ(b.GetPixel(3, 3), p[2]);
    b.StippleCounter = 0.0f;
    b.FrameRectStipple(0, 0, 1, 1);
    EXPECT_EQ(b.GetPixel(0, 0), p[0]);
    // A single pixel draws once and advances the counter once.
    EXPECT_EQ(b.StippleCounter, 1.0f);
    int changes = 0;
    b.OnChange = [&](TThreadPersistent &) { ++changes; };
    b.FrameRectStipple(2, 2, 2, 5);
    b.FrameRectStipple(4, 0, 6, 2);
    // An empty frame and one wholly outside the bitmap do not notify.
    EXPECT_EQ(changes, 0);
}
}
