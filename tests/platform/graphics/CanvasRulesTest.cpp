// The pixel rules the drawing code of the system depends on, pinned on small
// bitmaps.
#include "GraphicsTestUtil.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"

#include <climits>
#include <cstring>
#include <thread>
#include <vector>

using GraphicsTest::Count;
using GraphicsTest::Filled;
using GraphicsTest::Picture;

TEST(CanvasRules, RectanglesExcludeRightAndBottom)
{
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        auto b = Filled(4, 4, f, clBlack);
        b->Canvas().Brush().SetColor(clWhite);
        b->Canvas().FillRect(Rect(0, 0, 2, 2));
        EXPECT_EQ(Picture(*b, clWhite), "##..\n##..\n....\n....\n") << "format " << int(f);
    }
}

TEST(CanvasRules, LinesExcludeTheirEndPoint)
{
    auto b = Filled(4, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Pen().SetColor(clWhite);
    c.MoveTo(0, 0);
    c.LineTo(3, 0);
    EXPECT_EQ(Picture(*b, clWhite), "###.\n....\n....\n....\n");
    EXPECT_EQ(c.PenPos(), Point(3, 0));
    // A diagonal, and a line back onto its own start, which draws nothing.
    c.MoveTo(0, 3);
    c.LineTo(3, 0);
    EXPECT_EQ(Picture(*b, clWhite), "###.\n..#.\n.#..\n#...\n");
    c.LineTo(3, 0);
    EXPECT_EQ(Count(*b, clWhite), 6);
}

TEST(CanvasRules, DrawingOn32BitPixelsLeavesAlphaZero)
{
    TBitmap b(3, 3, pf32bit);
    // Start from pixels whose fourth byte is set, as the 32-bit kit leaves them.
    for (int y = 0; y < 3; ++y) std::memset(b.ScanLine(y), 0xFF, 12);
    TCanvas &c = b.Canvas();
    c.Brush().SetColor(clRed);
    c.FillRect(Rect(0, 0, 3, 1));
    c.Pen().SetColor(clBlue);
    c.MoveTo(0, 1);
    c.LineTo(3, 1);
    c.SetPixel(0, 2, clLime);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(b.ScanLine(0)[4 * x + 3], 0) << x;
        EXPECT_EQ(b.ScanLine(1)[4 * x + 3], 0) << x;
    }
    EXPECT_EQ(b.ScanLine(2)[3], 0);
    EXPECT_EQ(b.ScanLine(2)[7], 0xFF); // untouched
    EXPECT_EQ(b.ScanLine(0)[2], 0xFF); // red in the third byte
    EXPECT_EQ(b.ScanLine(1)[0], 0xFF); // blue in the first
}

TEST(CanvasRules, CopiesBetween32BitBitmapsCarryAlpha)
{
    TBitmap src(2, 1, pf32bit), dst(2, 1, pf32bit);
    const uint8_t px[8] = {1, 2, 3, 0x80, 4, 5, 6, 0x40};
    std::memcpy(src.ScanLine(0), px, 8);
    dst.Canvas().Draw(0, 0, src);
    EXPECT_EQ(0, std::memcmp(dst.ScanLine(0), px, 8));
}

TEST(CanvasRules, MaskedCopyWithSrcAndAndSrcPaint)
{
    // Mask: 0 where the image shows, 1 where the background stays. Image:
    // red where it shows, black elsewhere.
    TBitmap mask(4, 1, pf1bit);
    uint8_t *m = mask.ScanLine(0);
    m[0] = 0x50; // 0101....: pixels 1 and 3 keep the background
    auto image = Filled(4, 1, pf24bit, clRed);
    image->Canvas().SetPixel(1, 0, clBlack);
    image->Canvas().SetPixel(3, 0, clBlack);
    auto dst = Filled(4, 1, pf24bit, clBlue);
    TCanvas &c = dst->Canvas();
    c.Font().SetColor(clBlack); // mask 0 bits
    c.Brush().SetColor(clWhite); // mask 1 bits
    c.BitBlt(0, 0, 4, 1, mask.Canvas(), 0, 0, SRCAND);
    EXPECT_EQ(dst->PixelColor(0, 0), clBlack);
    EXPECT_EQ(dst->PixelColor(1, 0), clBlue);
    c.BitBlt(0, 0, 4, 1, image->Canvas(), 0, 0, SRCPAINT);
    EXPECT_EQ(dst->PixelColor(0, 0), clRed);
    EXPECT_EQ(dst->PixelColor(1, 0), clBlue);
    EXPECT_EQ(dst->PixelColor(2, 0), clRed);
    EXPECT_EQ(dst->PixelColor(3, 0), clBlue);
    // SRCINVERT twice gives the picture back.
    c.BitBlt(0, 0, 4, 1, image->Canvas(), 0, 0, SRCINVERT);
    c.BitBlt(0, 0, 4, 1, image->Canvas(), 0, 0, SRCINVERT);
    EXPECT_EQ(dst->PixelColor(0, 0), clRed);
    EXPECT_EQ(dst->PixelColor(1, 0), clBlue);
}

TEST(CanvasRules, MonoSourceTakesTextAndBackgroundColours)
{
    TBitmap mono(2, 1, pf1bit);
    mono.ScanLine(0)[0] = 0x40; // pixel 0 is 0, pixel 1 is 1
    auto dst = Filled(2, 1, pf24bit, clBlack);
    TCanvas &c = dst->Canvas();
    c.Font().SetColor(clRed);    // 0 bits
    c.Brush().SetColor(clLime);  // 1 bits
    c.Draw(0, 0, mono);
    EXPECT_EQ(dst->PixelColor(0, 0), clRed);
    EXPECT_EQ(dst->PixelColor(1, 0), clLime);

    // Colour onto one bit: the background colour gives 1, the rest 0.
    auto colour = Filled(3, 1, pf24bit, clYellow);
    colour->Canvas().SetPixel(1, 0, clFuchsia);
    TBitmap mask(3, 1, pf1bit);
    mask.Canvas().Brush().SetColor(clFuchsia);
    mask.Canvas().BitBlt(0, 0, 3, 1, colour->Canvas(), 0, 0, SRCCOPY);
    EXPECT_EQ(mask.ScanLine(0)[0] & 0xE0, 0x40);
}

TEST(CanvasRules, StretchBltNearestMapsByDestinationTimesSourceOverDestination)
{
    auto src = Filled(2, 1, pf24bit, clRed);
    src->Canvas().SetPixel(1, 0, clBlue);
    auto dst = Filled(5, 1, pf24bit, clBlack);
    dst->Canvas().StretchBlt(0, 0, 5, 1, src->Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Picture(*dst, clRed), "###..\n");
    EXPECT_EQ(Picture(*dst, clBlue), "...##\n");
    // Shrinking 5 -> 2 picks columns 0 and 2; a negative width mirrors.
    auto wide = Filled(5, 1, pf24bit, clBlack);
    wide->Canvas().SetPixel(2, 0, clWhite);
    auto two = Filled(2, 1, pf24bit, clRed);
    two->Canvas().StretchBlt(0, 0, 2, 1, wide->Canvas(), 0, 0, 5, 1, SRCCOPY);
    EXPECT_EQ(Picture(*two, clWhite), ".#\n");
    dst->Canvas().StretchBlt(4, 0, -5, 1, src->Canvas(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Picture(*dst, clBlue), "##...\n");
}

TEST(CanvasRules, HalftoneAveragesTheCoveredSourcePixels)
{
    auto src = Filled(4, 2, pf32bit, clBlack);
    src->Canvas().Brush().SetColor(clWhite);
    src->Canvas().FillRect(Rect(0, 0, 1, 2)); // one white column of four
    auto dst = Filled(2, 1, pf32bit, clRed);
    dst->Canvas().SetStretchBltMode(HALFTONE);
    dst->Canvas().StretchBlt(0, 0, 2, 1, src->Canvas(), 0, 0, 4, 2, SRCCOPY);
    EXPECT_EQ(dst->PixelColor(0, 0), Colors::RGB(128, 128, 128));
    EXPECT_EQ(dst->PixelColor(1, 0), clBlack);
}

TEST(CanvasRules, ShapesFillTheirPixels)
{
    struct Case {
        const char *name;
        std::function<void(TCanvas &)> draw;
        const char *picture; // '#' pen or brush colour (both white)
    };
    const Case cases[] = {
        {"rectangle", [](TCanvas &c) { c.Rectangle(0, 0, 4, 3); }, "####..\n####..\n####..\n......\n"},
        {"rectangle, clear pen", [](TCanvas &c) { c.Pen().SetStyle(psClear); c.Rectangle(0, 0, 4, 3); },
         "###...\n###...\n......\n......\n"},
        {"ellipse", [](TCanvas &c) { c.Ellipse(0, 0, 6, 4); }, ".####.\n######\n######\n.####.\n"},
        {"ellipse 4x4", [](TCanvas &c) { c.Ellipse(0, 0, 4, 4); }, ".##...\n####..\n####..\n.##...\n"},
        {"square polygon, clear pen",
         [](TCanvas &c) { c.Pen().SetStyle(psClear); c.Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); },
         "####..\n####..\n####..\n####..\n"},
        {"triangle with pen", [](TCanvas &c) { c.Polygon({{0, 0}, {4, 0}, {0, 3}}); },
         "#####.\n####..\n###...\n#.....\n"},
        {"triangle, clear pen",
         [](TCanvas &c) { c.Pen().SetStyle(psClear); c.Polygon({{0, 0}, {4, 0}, {0, 4}}); },
         "####..\n###...\n##....\n#.....\n"},
        {"frame", [](TCanvas &c) { c.FrameRect(Rect(0, 0, 4, 3)); }, "####..\n#..#..\n####..\n......\n"},
    };
    for (const Case &k : cases) {
        auto b = Filled(6, 4, pf24bit, clBlack);
        TCanvas &c = b->Canvas();
        c.Pen().SetColor(clWhite);
        c.Brush().SetColor(clWhite);
        k.draw(c);
        EXPECT_EQ(Picture(*b, clWhite), k.picture) << k.name;
    }
}

TEST(CanvasRules, PenOutlinesAndBrushInsidesDiffer)
{
    auto b = Filled(6, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Pen().SetColor(clWhite);
    c.Brush().SetColor(clRed);
    c.Ellipse(0, 0, 6, 4);
    EXPECT_EQ(Count(*b, clWhite), 12);
    EXPECT_EQ(Picture(*b, clRed), "......\n.####.\n.####.\n......\n");
    c.Brush().SetStyle(bsClear);
    c.Rectangle(0, 0, 6, 4); // clear brush keeps the inside
    EXPECT_EQ(Count(*b, clRed), 8);
}

TEST(CanvasRules, AlternateAndWindingFill)
{
    // A pentagram: the centre is inside by winding, outside by alternate.
    const std::vector<TPoint> star{{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    auto b = Filled(21, 20, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Pen().SetStyle(psClear);
    c.Brush().SetColor(clWhite);
    c.Polygon(star);
    EXPECT_EQ(b->PixelColor(10, 11), clBlack);
    EXPECT_EQ(b->PixelColor(10, 3), clWhite);
    c.SetPolyFillMode(WINDING);
    c.Polygon(star);
    EXPECT_EQ(b->PixelColor(10, 11), clWhite);
}

TEST(CanvasRules, PenModesAndStyles)
{
    auto b = Filled(8, 2, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Pen().SetColor(clWhite);
    c.Pen().SetMode(pmXor);
    c.MoveTo(0, 0);
    c.LineTo(8, 0);
    c.MoveTo(0, 0);
    c.LineTo(4, 0); // xor again: back to black
    EXPECT_EQ(Picture(*b, clWhite), "....####\n........\n");

    // A dotted pen: three on, three off; the gaps take a solid brush's colour.
    c.Pen().SetMode(pmCopy);
    c.Pen().SetStyle(psDot);
    c.Brush().SetColor(clRed);
    c.MoveTo(0, 1);
    c.LineTo(8, 1);
    EXPECT_EQ(Picture(*b, clWhite).substr(9), "###...##\n");
    EXPECT_EQ(Picture(*b, clRed).substr(9), "...###..\n");
}

TEST(CanvasRules, PatternBrushMixesByRop)
{
    // $AC0744: white pattern bits keep the destination, black ones take the source.
    TBitmap pattern(2, 1, pf1bit);
    pattern.ScanLine(0)[0] = 0x40; // black, white
    auto src = Filled(4, 1, pf24bit, clRed);
    auto dst = Filled(4, 1, pf24bit, clBlue);
    TCanvas &c = dst->Canvas();
    c.Font().SetColor(clBlack);
    c.Brush().SetColor(clWhite);
    c.Brush().SetBitmap(&pattern);
    c.BitBlt(0, 0, 4, 1, src->Canvas(), 0, 0, ROP_PATTERN_MIX);
    EXPECT_EQ(Picture(*dst, clRed), "#.#.\n");
    // The brush origin shifts the pattern.
    c.SetBrushOrigin(Point(1, 0));
    c.BitBlt(0, 0, 4, 1, src->Canvas(), 0, 0, ROP_PATTERN_MIX);
    EXPECT_EQ(Picture(*dst, clRed), "####\n");
    c.Brush().SetBitmap(nullptr);
}

// Pattern operations between two pictures of one format, against the rule
// worked out pixel by pixel: an 8 x 8 mono brush at an origin, a source
// offset, a clip region with a hole, odd widths, every direct-colour depth.
TEST(CanvasRules, PatternOperationsCombineEveryPixelByTheirCode)
{
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    TBitmap brush(8, 8, pf1bit);
    for (int y = 0; y < 8; ++y) brush.ScanLine(y)[0] = static_cast<uint8_t>(next() >> 16);
    for (TPixelFormat f : {pf8bit, pf15bit, pf16bit, pf24bit, pf32bit})
        for (uint32_t rop : {ROP_PATTERN_MIX, MERGECOPY, uint32_t(0x00B8074A)}) {
            const int bytes = PixelFormats::BitsPerPixel(f) / 8;
            auto src = Filled(29, 9, f, clBlack), dst = Filled(23, 7, f, clBlack);
            for (TBitmap *b : {src.get(), dst.get()})
                for (int y = 0; y < b->Height(); ++y)
                    for (int i = 0; i < b->Width() * bytes; ++i) b->ScanLine(y)[i] = static_cast<uint8_t>(next() >> 16);
            const auto before = Filled(23, 7, f, clBlack);
            before->Canvas().BitBlt(0, 0, 23, 7, dst->Canvas(), 0, 0, SRCCOPY);
            auto rawOf = [&](TColor c) { return RawPixels::Read(Filled(1, 1, f, c)->ScanLine(0), 0, bytes * 8); };
            uint32_t white = rawOf(clWhite), black = rawOf(clBlack);
            if (f == pf8bit) {
                // A mono pattern takes the palette's last white and first black.
                const TPalette pal = dst->Palette();
                for (int i = pal.Count() - 1; i >= 0; --i)
                    if (pal.Color(i) == clWhite) {
                        white = uint32_t(i);
                        break;
                    }
                for (int i = 0; i < pal.Count(); ++i)
                    if (pal.Color(i) == clBlack) {
                        black = uint32_t(i);
                        break;
                    }
            }

            TCanvas &c = dst->Canvas();
            c.Font().SetColor(clBlack);
            c.Brush().SetColor(clWhite);
            c.Brush().SetBitmap(&brush);
            c.SetBrushOrigin(Point(3, 5));
            c.SelectClipRegion(RectMinusRect(Rect(1, 0, 22, 7), Rect(6, 2, 9, 4)));
            c.BitBlt(2, 1, 19, 5, src->Canvas(), 4, 2, rop);
            c.Brush().SetBitmap(nullptr);
            c.RemoveClip();

            const TRect drawn = Rect(2, 1, 21, 6), hole = Rect(6, 2, 9, 4);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 23; ++x) {
                    const uint32_t d = RawPixels::Read(before->ScanLine(y), x, bytes * 8);
                    uint32_t expected = d;
                    if (PtInRect(drawn, Point(x, y)) && !PtInRect(hole, Point(x, y)) && x >= 1 && x < 22) {
                        const int px = ((x - 3) % 8 + 8) % 8, py = ((y - 5) % 8 + 8) % 8;
                        const uint32_t p = (brush.ScanLine(py)[0] >> (7 - px)) & 1 ? white : black;
                        const uint32_t s = RawPixels::Read(src->ScanLine(y - 1 + 2), x - 2 + 4, bytes * 8);
                        expected = RasterOps::Apply(RasterOps::Code(rop), p, s, d) & RawPixels::Mask(bytes * 8);
                    }
                    ASSERT_EQ(RawPixels::Read(dst->ScanLine(y), x, bytes * 8), expected)
                        << "format " << int(f) << " rop " << std::hex << rop << std::dec << " at " << x << "," << y;
                }
        }
}

TEST(CanvasRules, HatchBrushLeavesTheGaps)
{
    auto b = Filled(8, 8, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Brush().SetColor(clWhite);
    c.Brush().SetStyle(bsCross);
    c.FillRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(Count(*b, clWhite), 15);
    EXPECT_EQ(Count(*b, clBlack), 49);
}

TEST(CanvasRules, ClippingAndRectangleMinusRectangle)
{
    auto b = Filled(6, 3, pf8bit, clBlack);
    TCanvas &c = b->Canvas();
    c.SelectClipRegion(RectMinusRect(Rect(0, 0, 6, 3), Rect(2, 1, 4, 2)));
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(0, 0, 6, 3));
    EXPECT_EQ(Picture(*b, clWhite), "######\n##..##\n######\n");
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 6, 3));
    c.IntersectClipRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 3, 3));
    EXPECT_TRUE(c.PtVisible(Point(1, 1)));
    EXPECT_FALSE(c.PtVisible(Point(2, 1)));
    EXPECT_EQ(c.GetPixel(4, 0), TColor(-1));
    c.RemoveClip();
    EXPECT_EQ(c.GetPixel(4, 0), clWhite);
}

TEST(CanvasRules, WindowOriginMovesLogicalCoordinates)
{
    auto b = Filled(4, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.SetWindowOrg(Point(10, 20));
    c.Brush().SetColor(clWhite);
    c.FillRect(Rect(11, 21, 12, 22));
    EXPECT_EQ(b->PixelColor(1, 1), clWhite);
    EXPECT_EQ(c.GetPixel(11, 21), clWhite);
    c.SelectClipRect(Rect(10, 20, 12, 22));
    EXPECT_EQ(c.ClipRect(), Rect(10, 20, 12, 22));
}

TEST(CanvasRules, SaveAndRestoreState)
{
    auto b = Filled(4, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Brush().SetColor(clRed);
    const int level = c.SaveDC();
    c.Brush().SetColor(clBlue);
    c.SelectClipRect(Rect(0, 0, 1, 1));
    c.SetWindowOrg(Point(5, 5));
    EXPECT_TRUE(c.RestoreDC(level));
    EXPECT_EQ(c.Brush().Color(), clRed);
    EXPECT_FALSE(c.HasClipRegion());
    EXPECT_EQ(c.WindowOrg(), Point(0, 0));
    EXPECT_FALSE(c.RestoreDC(-1));
}

TEST(CanvasRules, ScrollDCReportsTheUncoveredStrip)
{
    auto b = Filled(10, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.SetPixel(0, 0, clWhite);
    TRegion update;
    const TRect r = c.ScrollDC(3, 0, Rect(0, 0, 10, 4), Rect(0, 0, 10, 4), &update);
    EXPECT_EQ(r, Rect(0, 0, 3, 4));
    EXPECT_EQ(update, TRegion(Rect(0, 0, 3, 4)));
    EXPECT_EQ(b->PixelColor(3, 0), clWhite);
    EXPECT_EQ(b->PixelColor(0, 0), clWhite); // uncovered pixels keep what they had

    // Up by two inside a clip rectangle narrower than the area.
    EXPECT_EQ(c.ScrollDC(0, -2, Rect(0, 0, 10, 4), Rect(2, 0, 6, 4)), Rect(2, 2, 6, 4));
}

// Every pixel of the area lands where it would from a copy taken before the
// move, whichever way the move goes, across the pieces of a clip region
// whose parts feed one another, and in formats that share bytes between
// pixels.
TEST(CanvasRules, ScrollDCMovesEachPixelAsFromACopyOfTheSurface)
{
    const int w = 23, h = 11;
    TRegion visible(Rect(0, 0, 9, 8));
    visible.Union(Rect(7, 3, 23, 11));
    visible.Subtract(Rect(12, 5, 15, 7));
    unsigned seed = 7;
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit})
        for (int dx : {-5, -1, 0, 2, 9})
            for (int dy : {-3, 0, 1, 4}) {
                auto b = Filled(w, h, f, clBlack);
                const int bpp = b->BitsPerPixel();
                for (int y = 0; y < h; ++y)
                    for (int i = 0; i < b->RowBytes(); ++i) b->ScanLine(y)[i] = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
                std::vector<std::vector<uint32_t>> before(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) before[size_t(y)][size_t(x)] = RawPixels::Read(b->ScanLine(y), x, bpp);
                TCanvas &c = b->Canvas();
                c.SelectClipRegion(visible);
                c.ScrollDC(dx, dy, Rect(0, 0, w, h), Rect(0, 0, w, h));
                int wrong = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const bool moved = visible.Contains(Point(x, y)) && visible.Contains(Point(x - dx, y - dy));
                        const uint32_t expected =
                            moved ? before[size_t(y - dy)][size_t(x - dx)] : before[size_t(y)][size_t(x)];
                        wrong += RawPixels::Read(b->ScanLine(y), x, bpp) != expected;
                    }
                EXPECT_EQ(wrong, 0) << "format " << int(f) << " by " << dx << "," << dy;
            }
}

TEST(CanvasRules, PalettedSurfacesStoreNearestIndexes)
{
    TBitmap b(2, 1, pf4bit);
    TCanvas &c = b.Canvas();
    c.SetPixel(0, 0, Colors::RGB(250, 10, 10)); // nearest VGA entry: red (9)
    EXPECT_EQ(b.ScanLine(0)[0] >> 4, 9);
    EXPECT_EQ(b.PixelColor(0, 0), clRed);
    c.Pen().SetColor(clWhite);
    c.Pen().SetMode(pmNot);
    c.MoveTo(1, 0);
    c.LineTo(2, 0); // white (15) inverted as an index: 0, black
    EXPECT_EQ(b.ScanLine(0)[0] & 0x0F, 0);
}

TEST(CanvasRules, SurfacesOfOtherOwners)
{
    // A bottom-up DIB as the picture kit keeps it: row 0 is the last in memory.
    std::vector<uint8_t> dib(4 * 3, 0);
    TCanvas dibCanvas([&]() {
        TSurface s;
        s.Bits = dib.data() + 4 * 2;
        s.Stride = -4;
        s.Width = 1;
        s.Height = 3;
        s.Format = pf24bit;
        return s;
    });
    dibCanvas.Brush().SetColor(clRed);
    dibCanvas.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(dib[8 + 2], 0xFF); // the top row lives at the end
    EXPECT_EQ(dib[2], 0);
    dibCanvas.Font().SetColor(clBlack);
    dibCanvas.TextOut(0, 0, QStringLiteral("x")); // text on bottom-up rows stays inside
    // A widget's 32-bit buffer: what is drawn there is opaque.
    QImage buffer(3, 1, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    TCanvas widget(&buffer);
    widget.Brush().SetColor(clBlue);
    widget.FillRect(Rect(0, 0, 1, 1));
    auto bmp = Filled(1, 1, pf32bit, clLime); // fourth byte 0 in the bitmap
    widget.Draw(1, 0, *bmp);
    EXPECT_EQ(buffer.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(buffer.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(buffer.pixel(1, 0)), 255);
    QImage wrong(1, 1, QImage::Format_RGB16);
    EXPECT_THROW(TCanvas bad(&wrong), EInvalidGraphic);
}

TEST(CanvasRules, InversionsUndoThemselves)
{
    auto b = Filled(6, 4, pf24bit, clTeal);
    const QImage before = b->ToImage();
    TCanvas &c = b->Canvas();
    c.DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_NE(b->ToImage(), before);
    EXPECT_EQ(b->PixelColor(1, 1), clTeal); // only the frame
    c.DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(b->ToImage(), before);
    c.InvertRect(Rect(1, 1, 3, 2));
    EXPECT_EQ(b->PixelColor(1, 1), Colors::RGB(255, 127, 127));
    c.PatBlt(0, 0, 6, 4, BLACKNESS);
    EXPECT_EQ(Count(*b, clBlack), 24);
}

// Many rectangles copied to their own places in one call give what a BitBlt
// of each gives: from a source smaller than the canvas, with a clip region
// and a window origin, in formats copied as stored and in formats that need
// converting, onto a widget's opaque buffer, and from the canvas's own pixels.
TEST(CanvasRules, CopyRectsInPlaceIsABitBltOfEach)
{
    const std::vector<TRect> rects = {
        Rect(0, 0, 1, 1),   Rect(5, 2, 6, 3),  Rect(3, 3, 7, 6),  Rect(4, 4, 5, 5),  // one inside another
        Rect(10, 1, 14, 5), Rect(8, 6, 11, 9),                                      // past the source's edges
        Rect(-2, -1, 2, 1), Rect(4, 4, 4, 9),  Rect(6, 5, 5, 7),  Rect(20, 20, 22, 22)}; // before it, empty, beyond
    auto source = [](TPixelFormat f) {
        auto b = std::make_unique<TBitmap>(12, 8, f);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) b->Canvas().SetPixel(x, y, Colors::RGB(x * 21, y * 31, (x + y) * 13));
        return b;
    };
    struct Case {
        TPixelFormat From, To;
        bool Clip;
        TPoint Origin;
        bool Own; // the canvas's own pixels as the source
    };
    for (const Case &c : {Case{pf32bit, pf32bit, false, Point(0, 0), false}, Case{pf24bit, pf24bit, true, Point(0, 0), false},
                          Case{pf8bit, pf8bit, false, Point(2, 1), false}, Case{pf16bit, pf16bit, true, Point(-3, 2), false},
                          Case{pf32bit, pf24bit, true, Point(1, 1), false}, Case{pf1bit, pf1bit, false, Point(0, 0), false},
                          Case{pf24bit, pf24bit, false, Point(2, 1), true}}) {
        const auto src = source(c.From);
        auto one = Filled(16, 10, c.To, clGray), each = Filled(16, 10, c.To, clGray);
        if (c.Own) one = source(c.To), each = source(c.To);
        for (TBitmap *b : {one.get(), each.get()}) {
            if (c.Clip) b->Canvas().SelectClipRegion(RectMinusRect(Rect(1, 1, 15, 9), Rect(4, 2, 6, 7)));
            b->Canvas().SetWindowOrg(c.Origin);
        }
        one->Canvas().CopyRectsInPlace(rects, c.Own ? one->Surface() : src->Surface());
        for (const TRect &r : rects)
            // An inverted rectangle is nothing to copy, where BitBlt's
            // negative extent would mirror.
            if (!r.IsEmpty()) each->Canvas().BitBlt(r.Left, r.Top, r.Width(), r.Height(), c.Own ? each->Surface() : src->Surface(), r.Left, r.Top, SRCCOPY);
        ASSERT_EQ(one->ToImage(), each->ToImage()) << "from " << int(c.From) << " to " << int(c.To) << (c.Own ? ", own pixels" : "");
        for (int y = 0; y < one->Height(); ++y)
            ASSERT_EQ(std::memcmp(one->ScanLine(y), each->ScanLine(y), size_t(one->RowBytes())), 0) << "row " << y;
    }

    // A widget's buffer: the copies are opaque there, and its owner hears of
    // the change.
    const auto src = source(pf32bit);
    QImage one(16, 10, QImage::Format_RGB32), each(16, 10, QImage::Format_RGB32);
    one.fill(Qt::gray);
    each.fill(Qt::gray);
    TCanvas oneCanvas(&one), eachCanvas(&each);
    int changing = 0, changed = 0;
    oneCanvas.OnChanging = [&] { ++changing; };
    oneCanvas.OnChange = [&] { ++changed; };
    oneCanvas.CopyRectsInPlace(rects, src->Surface());
    for (const TRect &r : rects)
        if (!r.IsEmpty()) eachCanvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), src->Surface(), r.Left, r.Top, SRCCOPY);
    EXPECT_EQ(one, each);
    EXPECT_EQ(qAlpha(one.pixel(5, 2)), 255);
    EXPECT_EQ(one.pixel(5, 2), qRgb(5 * 21, 2 * 31, 7 * 13));
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
}

TEST(CanvasRules, LockSerialisesAndCounts)
{
    TBitmap b(1, 1, pf24bit);
    TCanvas &c = b.Canvas();
    c.Lock();
    EXPECT_EQ(c.LockCount(), 1);
    bool other = true;
    std::thread t([&] { other = c.TryLock(); });
    t.join();
    EXPECT_FALSE(other);
    c.Unlock();
    EXPECT_EQ(c.LockCount(), 0);
}

TEST(CanvasRules, HugeShapesCostOnlyWhatShows)
{
    // Coordinates from a stored file can be anything; only the visible part
    // of a shape is worked on, and it is the same part a small shape gives.
    const int big = 1000000000;
    auto b = Filled(4, 4, pf24bit, clBlack);
    TCanvas &c = b->Canvas();
    c.Pen().SetColor(clWhite);
    c.MoveTo(-big, -big);
    c.LineTo(big, big);
    EXPECT_EQ(Picture(*b, clWhite), "#...\n.#..\n..#.\n...#\n");
    c.Pen().SetWidth(3);
    c.MoveTo(-big, 1);
    c.LineTo(big, 1);
    EXPECT_EQ(Picture(*b, clWhite).substr(0, 14), "####\n####\n####");

    auto e = Filled(4, 4, pf24bit, clBlack);
    e->Canvas().Brush().SetColor(clRed);
    e->Canvas().Ellipse(-big, -big, big, big);
    EXPECT_EQ(Count(*e, clRed), 16);
    e->Canvas().Brush().SetColor(clBlue);
    e->Canvas().Pen().SetStyle(psClear);
    e->Canvas().Polygon({{-big, -big}, {big, -big}, {0, big}});
    EXPECT_EQ(Count(*e, clBlue), 16);
    e->Canvas().Pen().SetStyle(psSolid);
    e->Canvas().Rectangle(-big, -big, big, 2);
    EXPECT_EQ(Picture(*e, clBlack), "....\n####\n....\n....\n");

    auto src = Filled(2, 1, pf24bit, clYellow);
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        auto s = Filled(4, 4, pf24bit, clBlack);
        s->Canvas().SetStretchBltMode(mode);
        s->Canvas().StretchBlt(-big / 2, 0, big, 4, src->Canvas(), 0, 0, 2, 1, SRCCOPY);
        EXPECT_EQ(Count(*s, clYellow), 16) << mode;
    }

    // A font of a billion points: the text cell covers the bitmap.
    auto t = Filled(20, 20, pf24bit, clWhite);
    t->Canvas().Font().SetSize(big);
    t->Canvas().Font().SetColor(clBlack);
    t->Canvas().Brush().SetColor(clYellow);
    t->Canvas().TextOut(-5, -5, QStringLiteral("W"));
    EXPECT_EQ(Count(*t, clYellow) + Count(*t, clBlack), 400);
}

TEST(CanvasRules, ExtremeCoordinatesDrawTheirVisiblePart)
{
    // The full int range, as a crafted file can give it: every extent
    // (right - left, x + width) is beyond int. Shapes are drawn in red; the
    // copies take a 2 x 1 source of red and blue.
    const int lo = INT_MIN, hi = INT_MAX;
    const char *none = "....\n....\n....\n....\n";
    const char *all = "####\n####\n####\n####\n";
    auto src = Filled(2, 1, pf24bit, clRed);
    src->Canvas().SetPixel(1, 0, clBlue);
    struct Case {
        const char *name;
        std::function<void(TCanvas &, const TCanvas &)> draw;
        TColor colour;
        const char *picture;
    } cases[] = {
        {"ellipse", [&](TCanvas &c, const TCanvas &) { c.Ellipse(lo, lo, hi, hi); }, clRed, all},
        {"rectangle", [&](TCanvas &c, const TCanvas &) { c.Rectangle(lo, lo, hi, 2); }, clRed, "####\n####\n....\n....\n"},
        {"fill", [&](TCanvas &c, const TCanvas &) { c.FillRect(Rect(lo, 1, hi, hi)); }, clRed, "....\n####\n####\n####\n"},
        {"frame", [&](TCanvas &c, const TCanvas &) { c.FrameRect(Rect(lo, 1, hi, 3)); }, clRed, "....\n####\n####\n....\n"},
        {"far frame", [&](TCanvas &c, const TCanvas &) { c.FrameRect(Rect(lo, lo, hi, hi)); }, clRed, none},
        {"wide pen", [&](TCanvas &c, const TCanvas &) {
             c.Pen().SetWidth(3);
             c.MoveTo(lo, 1);
             c.LineTo(hi, 1);
         }, clRed, "####\n####\n####\n....\n"},
        {"widest pen far away", [&](TCanvas &c, const TCanvas &) {
             c.Pen().SetWidth(hi);
             c.MoveTo(hi, hi);
             c.LineTo(hi, lo);
         }, clRed, none},
        {"polygon", [&](TCanvas &c, const TCanvas &) { c.Polygon({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}); }, clRed, all},
        // The bitmap sits in the middle of the range, where the source's
        // second column begins.
        {"copy rect", [&](TCanvas &c, const TCanvas &src) { c.CopyRect(Rect(lo, lo, hi, hi), src, Rect(0, 0, 2, 1)); },
         clBlue, all},
        // Every destination pixel maps to a source pixel left of the source.
        {"copy rect from the far left", [&](TCanvas &c, const TCanvas &src) {
             c.CopyRect(Rect(0, 0, 4, 4), src, Rect(lo, 0, hi, 1));
         }, clBlack, all},
        {"bit blt at the far end", [&](TCanvas &c, const TCanvas &src) { c.BitBlt(hi, hi, hi, hi, src, 0, 0, SRCCOPY); },
         clBlack, all},
        {"bit blt from the far end", [&](TCanvas &c, const TCanvas &src) { c.BitBlt(0, 0, 4, 4, src, hi, hi, SRCCOPY); },
         clBlack, all},
        // Mirrored over 1 .. INT_MAX: the far end of the source, its blue
        // column, lands on the left.
        {"stretch mirrored", [&](TCanvas &c, const TCanvas &src) {
             c.StretchBlt(hi, 0, lo + 1, 1, src, 0, 0, 2, 1, SRCCOPY);
         }, clBlue, ".###\n....\n....\n....\n"},
        // A mirrored source over 1 .. INT_MAX: only its first pixel, blue,
        // is on the surface, and it lands on the right.
        {"stretch from a mirrored range", [&](TCanvas &c, const TCanvas &src) {
             c.StretchBlt(0, 0, 4, 1, src, hi, 0, lo + 1, 1, SRCCOPY);
         }, clBlue, "...#\n....\n....\n....\n"},
        // A window origin at an end of the range: device coordinates are
        // exact, or past every surface.
        {"ellipse, origin at the far left", [&](TCanvas &c, const TCanvas &) {
             c.SetWindowOrg(Point(lo, lo));
             c.Ellipse(lo, lo, lo + 8, lo + 8);
         }, clRed, "..##\n.###\n####\n####\n"},
        {"fill, origin at the far left", [&](TCanvas &c, const TCanvas &) {
             c.SetWindowOrg(Point(lo, lo));
             c.FillRect(Rect(lo, lo, lo + 2, hi));
         }, clRed, "##..\n##..\n##..\n##..\n"},
        {"line across, origin at the far left", [&](TCanvas &c, const TCanvas &) {
             c.SetWindowOrg(Point(lo, 0));
             c.MoveTo(lo, 1);
             c.LineTo(hi, 1);
         }, clRed, "....\n####\n....\n....\n"},
        {"pixel, origin at the far right", [&](TCanvas &c, const TCanvas &) {
             c.SetWindowOrg(Point(hi, hi));
             c.SetPixel(lo, lo, clRed);
             EXPECT_EQ(c.GetPixel(lo, lo), TColor(-1));
             EXPECT_FALSE(c.PtVisible(Point(lo, lo)));
         }, clRed, none},
        {"origin moved past the far left", [&](TCanvas &c, const TCanvas &) {
             c.SetWindowOrg(Point(lo + 1, lo + 1));
             c.MoveWindowOrg(-5, -5);
             EXPECT_EQ(c.WindowOrg(), Point(lo, lo));
             c.FillRect(Rect(lo, lo, lo + 1, lo + 1));
         }, clRed, "#...\n....\n....\n....\n"},
        {"scroll out of the range", [&](TCanvas &c, const TCanvas &) {
             c.FillRect(Rect(0, 0, 4, 4));
             c.SetWindowOrg(Point(lo, lo));
             const TRect whole(lo, lo, hi, hi);
             EXPECT_EQ(c.ScrollDC(hi, hi, whole, whole), Rect(lo, lo, lo + 4, lo + 4));
         }, clRed, all},
        // Text cells: background in the brush, glyphs in the font colour,
        // both red.
        {"text out at the far right", [&](TCanvas &c, const TCanvas &) {
             c.TextOut(hi - 5, 0, "WWW");
             EXPECT_EQ(c.PenPos(), Point(hi, 0));
         }, clRed, none},
        {"text out from the far left", [&](TCanvas &c, const TCanvas &) { c.TextOut(lo, 0, "WWW"); }, clRed, none},
        {"text rect over the whole range", [&](TCanvas &c, const TCanvas &) { c.TextRect(Rect(lo, lo, hi, hi), hi, lo, "W"); },
         clRed, all},
        // The middle of the whole range is the surface's top-left corner.
        {"text centred in the whole range", [&](TCanvas &c, const TCanvas &) {
             TRect r(lo, lo, hi, hi);
             c.DrawText("WWWWWWWW", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
         }, clRed, all},
        {"text measured at the far right", [&](TCanvas &c, const TCanvas &) {
             TRect r(hi - 1, hi - 1, hi, hi);
             EXPECT_GT(c.DrawText("W\nW", r, DT_CALCRECT), 0);
             EXPECT_EQ(r, Rect(hi - 1, hi - 1, hi, hi));
         }, clRed, none},
        {"text in lines below the range", [&](TCanvas &c, const TCanvas &) {
             TRect r(0, hi - 2, 4, hi);
             c.DrawText(QString("W\n").repeated(1000), r, DT_NOCLIP);
         }, clRed, none},
        // Only the rings over the surface are drawn; the rectangle shrinks by
        // the width.
        {"frame 3D of the widest width", [&](TCanvas &c, const TCanvas &) {
             TRect r(-1, -1, 5, 5);
             c.Frame3D(r, clRed, clRed, hi);
             EXPECT_EQ(r, Rect(hi - 1, hi - 1, 5 - hi, 5 - hi));
         }, clRed, all},
        {"frame 3D at the ends of the range", [&](TCanvas &c, const TCanvas &) {
             TRect r(lo, lo, hi, hi);
             c.Frame3D(r, clRed, clRed, 3);
             EXPECT_EQ(r, Rect(lo + 3, lo + 3, hi - 3, hi - 3));
         }, clRed, none},
        // A bitmap stretched over the whole range: the middle, where the
        // surface lies, falls on its second (blue) column.
        {"stretch draw over the whole range", [&](TCanvas &c, const TCanvas &) { c.StretchDraw(Rect(lo, 0, hi, 4), *src); },
         clBlue, all},
    };
    for (int mode : {COLORONCOLOR, HALFTONE}) {
        for (const Case &k : cases) {
            auto b = Filled(4, 4, pf24bit, clBlack);
            TCanvas &c = b->Canvas();
            c.SetStretchBltMode(mode);
            c.Brush().SetColor(clRed);
            c.Pen().SetColor(clRed);
            c.Font().SetColor(clRed);
            k.draw(c, src->Canvas());
            EXPECT_EQ(Picture(*b, k.colour), k.picture) << k.name << " mode " << mode;
        }
    }
}

TEST(CanvasRules, HalftoneOfAHugeSourceCostsOnlyTheSurface)
{
    // Source pixels past the surface repeat its edge: a source rectangle of
    // the whole int range weighs them as one, in no more steps than the
    // surface has pixels.
    auto src = Filled(2, 1, pf24bit, clRed);
    src->Canvas().SetPixel(1, 0, clBlue);
    auto dst = Filled(2, 2, pf24bit, clBlack);
    dst->Canvas().SetStretchBltMode(HALFTONE);
    dst->Canvas().StretchBlt(0, 0, 2, 1, src->Canvas(), 0, 0, INT_MAX, 1, SRCCOPY);
    // The first column averages red, blue and two billion repeats of blue;
    // the second maps past the surface and stays as it was.
    EXPECT_EQ(dst->PixelColor(0, 0), clBlue);
    EXPECT_EQ(dst->PixelColor(1, 0), clBlack);
    // Mirrored (the source from INT_MAX - 2 down to 0): the second column
    // takes the source's left half, mostly the repeated blue edge.
    dst->Canvas().StretchBlt(0, 1, 2, 1, src->Canvas(), INT_MAX - 1, 0, -INT_MAX, 1, SRCCOPY);
    EXPECT_EQ(dst->PixelColor(0, 1), clBlack);
    EXPECT_EQ(dst->PixelColor(1, 1), clBlue);
}
