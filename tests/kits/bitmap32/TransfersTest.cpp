/*
 * Checks the bitmap transfer routines: block copies with clipping and combine modes, nearest and
 * filtered stretches, the mapping tables that drive filtered resampling, and the TBitmap32 draw
 * methods built on them. Helpers make bitmaps whose pixels record their own coordinates, or random
 * ones, plus a row reader so that each row-at-a-time overload can be compared with its bitmap
 * overload. Expected pixels are mostly derived independently, from an opaque stretch passed
 * through the blend routines or from a direct 64-bit sum over the tables. Every pixel is compared,
 * including those outside the clip, which must keep their earlier value.
 */
#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/Resampler.h"
#include "kits/bitmap32/Transfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// A bitmap whose every pixel tells where it came from.
void FillNumbered(TBitmap32 &b, int w, int h, uint32_t alpha = 0xFF)
{
    b.SetSize(w, h);
    // Pixel (x, y) holds x in the low byte, y in the next byte and the given alpha in the top
    // byte, so (3, 2) at alpha 0xFF reads 0xFF000203; values stay distinct up to 256 x 256.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, TColor32((alpha << 24) | (uint32_t(y) << 8) | uint32_t(x)));
}

void FillRandom(TBitmap32 &b, int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    b.SetSize(w, h);
    // Writes Bits() as w * h consecutive pixels; the alpha is random along with the colour.
    for (int i = 0; i < w * h; ++i) b.Bits()[i] = TColor32(rng());
}

// The rows of b, read one at a time.
TRowReader RowsOf(const TBitmap32 &b)
{
    // The reader holds b by reference, so it must not outlive the bitmap; each call copies Width()
    // pixels of row y into out.
    return [&b](int y, TColor32 *out) { std::copy(b.GetScanLine(y), b.GetScanLine(y) + b.Width(), out); };
}

// Returns the message of an ETransformError thrown by f, or a fixed text when nothing is thrown;
// exceptions of other types pass through and fail the test.
std::string EtMessage(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETransformError &e) {
        return e.Message().toStdString();
    }
    return "no ETransformError";
}

}

TEST(BlockTransfer, ClipsToTheDestinationAndTheSource)
{
    TBitmap32 src, dst;
    FillNumbered(src, 10, 10);
    dst.SetSize(10, 10);
    // An offset of -5, -5 sends source pixel (5, 5) to (0, 0), so only the top-left 5 x 5 block
    // receives pixels and the test expects the rest to stay 0.
    BlockTransfer(&dst, -5, -5, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmOpaque);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(dst.GetPixel(x, y), x < 5 && y < 5 ? src.GetPixel(x + 5, y + 5) : TColor32(0)) << x << "," << y;

    // A source rectangle partly off the source and a clip inside the destination.
    dst.ClearWithColor(TColor32(0));
    BlockTransfer(&dst, 2, 3, TRect{0, 0, 4, 10}, &src, TRect{-2, 8, 5, 12}, dmOpaque);
    // Source (0..4, 8..9) lands at (4..8, 3..4) in the full move, but the clip
    // stops at x = 4: nothing survives.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dst.Bits()[i], TColor32(0));
    // With the clip widened to x < 7, columns 4 to 6 of rows 3 and 4 now receive source columns 0
    // to 2 of rows 8 and 9.
    BlockTransfer(&dst, 2, 3, TRect{0, 0, 7, 10}, &src, TRect{-2, 8, 5, 12}, dmOpaque);
    EXPECT_EQ(dst.GetPixel(4, 3), src.GetPixel(0, 8));
    EXPECT_EQ(dst.GetPixel(6, 4), src.GetPixel(2, 9));
    // x = 7 lies on the clip's right edge, which is exclusive.
    EXPECT_EQ(dst.GetPixel(7, 3), TColor32(0));
    // Row 5 would need source row 10, past the source's last row.
    EXPECT_EQ(dst.GetPixel(4, 5), TColor32(0));
}

TEST(BlockTransfer, CombinesByMode)
{
    TBitmap32 src, dst;
    src.SetSize(2, 1);
    src.SetPixel(0, 0, TColor32(0x80FFFFFF));
    src.SetPixel(1, 0, TColor32(0xFF102030));
    const TColor32 bg = TColor32(0xFF000000);
    dst.SetSize(2, 1);

    dst.ClearWithColor(bg);
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmBlend);
    // The blend mixes alpha as well as colour: half-transparent white over opaque black gives grey
    // with alpha 0xC0, not 0xFF.
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0xC0808080));
    // An opaque source pixel replaces the destination outright.
    EXPECT_EQ(dst.GetPixel(1, 0), TColor32(0xFF102030));

    // Master alpha below 255 takes the row blend with its weights.
    src.SetMasterAlpha(128);
    dst.ClearWithColor(bg);
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmBlend);
    // The expectation runs the same row routine on a copy of the background, so only the choice of
    // routine and weight is being tested.
    std::vector<TColor32> expected(2, bg);
    BlendRowWithAlpha(src.Bits(), expected.data(), 2, 128);
    EXPECT_EQ(dst.GetPixel(0, 0), expected[0]);
    EXPECT_EQ(dst.GetPixel(1, 0), expected[1]);

    // Master alpha 0 draws nothing.
    src.SetMasterAlpha(0);
    dst.ClearWithColor(bg);
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmBlend);
    EXPECT_EQ(dst.GetPixel(1, 0), bg);

    // The handler sees source, destination and master alpha.
    std::vector<std::tuple<uint32_t, uint32_t, int>> calls;
    // The handler still runs although master alpha is 0, once for each pixel, and it receives that
    // 0 as m; calls[1] shows the background left untouched by the dmBlend call just before.
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmCustom, [&](TColor32 f, TColor32 &b, int m) {
        calls.emplace_back(f, b, m);
        b = TColor32(0x12345678);
    });
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::make_tuple(0xFF102030u, 0xFF000000u, 0));
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0x12345678));
    // Custom without a handler copies.
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmCustom);
    // Without a handler, dmCustom stores the source pixel as it is, translucent alpha included.
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0x80FFFFFF));
}

TEST(BlockTransfer, MovesWithinOneBitmapAsIfThroughACopy)
{
    // Blend mode uses alpha 0x80 so that a blended pixel differs from a copied one.
    for (TDrawMode mode : {dmOpaque, dmBlend}) {
        TBitmap32 b, copy;
        FillNumbered(b, 6, 6, mode == dmBlend ? 0x80 : 0xFF);
        copy.Assign(&b);
        // Down and right by one: overlapping rows and columns.
        BlockTransfer(&b, 1, 1, b.GetBoundsRect(), &b, TRect{0, 0, 5, 5}, mode);
        for (int y = 1; y < 6; ++y)
            for (int x = 1; x < 6; ++x) {
                TColor32 expected = copy.GetPixel(x, y);
                if (mode == dmOpaque)
                    expected = copy.GetPixel(x - 1, y - 1);
                else
                    BlendPixel(copy.GetPixel(x - 1, y - 1), expected);
                ASSERT_EQ(b.GetPixel(x, y), expected) << x << "," << y << " mode " << mode;
            }
        // Column 0 lies outside the moved block and keeps its value.
        EXPECT_EQ(b.GetPixel(0, 3), copy.GetPixel(0, 3));
    }
}

TEST(Transfers, RejectMissingBitmapsAndBadSourceRectangles)
{
    TBitmap32 src, dst, empty;
    src.SetSize(4, 4);
    dst.SetSize(4, 4);
    EXPECT_EQ(EtMessage([&] { BlockTransfer(nullptr, 0, 0, {}, &src, src.GetBoundsRect(), dmOpaque); }),
              "Destination bitmap is nil or empty");
    EXPECT_EQ(EtMessage([&] { BlockTransfer(&empty, 0, 0, {}, &src, src.GetBoundsRect(), dmOpaque); }),
              "Destination bitmap is nil or empty");
    // A null source raises an error, but an empty source bitmap (below) draws nothing without
    // raising.
    EXPECT_EQ(EtMessage([&] { BlockTransfer(&dst, 0, 0, {}, nullptr, {}, dmOpaque); }), "Source bitmap is nil or empty");
    // An empty source is simply nothing to draw.
    BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &empty, {}, dmOpaque);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &empty, {}, sfLinear, dmOpaque);

    // The source rectangle is 5 wide on a 4-wide source, so it is rejected rather than clipped.
    EXPECT_EQ(EtMessage([&] { StretchTransfer(&dst, {0, 0, 8, 8}, dst.GetBoundsRect(), &src, {0, 0, 5, 4}, sfLinear, dmOpaque); }),
              "Source rectangle is invalid");
    // An empty source rectangle draws nothing and raises nothing.
    dst.ClearWithColor(TColor32(7));
    src.ClearWithColor(TColor32(9));
    // Zero width (Left == Right) is a valid, empty source rectangle; the destination keeps its 7.
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, {2, 2, 2, 4}, sfLinear, dmOpaque);
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(7));
    // Each rectangle overruns a different side: a negative left edge, a right edge of 5 and a
    // bottom edge of 5 on a 4 x 4 source; both overloads must raise.
    for (const TRect bad : {TRect{-1, 0, 2, 2}, TRect{0, 0, 5, 2}, TRect{0, 2, 4, 5}})
        for (bool rows : {false, true}) {
            try {
                if (rows)
                    StretchNearest(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), QSize(4, 4), RowsOf(src), bad);
                else
                    StretchNearest(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), src, bad, dmOpaque, {});
                ADD_FAILURE() << "no exception, rows " << rows;
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), "Invalid SrcRect");
            }
        }
}

TEST(StretchTransfer, NearestMapsTheEndsOntoTheEnds)
{
    TBitmap32 src, dst;
    FillNumbered(src, 2, 2);
    dst.SetSize(5, 5);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), sfNearest, dmOpaque);
    // Round(0), Round(0.25), Round(0.5), Round(0.75), Round(1): half to even.
    const int map[5] = {0, 0, 0, 1, 1};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.GetPixel(x, y), src.GetPixel(map[x], map[y])) << x << "," << y;

    // Reduction, a clip and blending through the gathered rows.
    TBitmap32 big;
    FillNumbered(big, 9, 9, 0x80);
    dst.ClearWithColor(TColor32(0xFF000000));
    // The source step is (9 - 1) / (5 - 1) = 2, so destination x maps to source 2x; the clip {1,
    // 1, 4, 5} keeps only x 1 to 3 and y 1 to 4.
    StretchTransfer(&dst, {0, 0, 5, 5}, {1, 1, 4, 5}, &big, big.GetBoundsRect(), sfNearest, dmBlend);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            TColor32 expected = TColor32(0xFF000000);
            if (x >= 1 && x < 4 && y >= 1) BlendPixel(big.GetPixel(2 * x, 2 * y), expected);
            EXPECT_EQ(dst.GetPixel(x, y), expected) << x << "," << y;
        }
}

// The nearest stretch read a row at a time, and every way the bitmap form
// combines, are the bitmap form's opaque stretch: the same pixels, stored or
// combined by mode with what the destination held, inside the clip and the
// destination only. The reader is asked for each row it needs once, top down.
TEST(StretchNearest, ReadingRowsAndCombiningAreTheOpaqueStretch)
{
    TBitmap32 src;
    FillRandom(src, 23, 17, 11);
    const struct {
        const char *What;
        TRect SrcRect, DstRect, Clip;
    } cases[] = {
        {"reduced", {0, 0, 23, 17}, {0, 0, 7, 5}, {0, 0, 20, 10}},
        {"enlarged from a part", {3, 2, 8, 7}, {0, 0, 13, 9}, {0, 0, 20, 10}},
        {"lower and wider", {0, 0, 23, 17}, {1, 2, 20, 7}, {0, 0, 20, 10}},
        {"partly outside on every side", {1, 1, 22, 16}, {-3, -2, 25, 14}, {0, 0, 20, 10}},
        {"clipped inside", {0, 0, 23, 17}, {0, 0, 19, 9}, {2, 3, 11, 7}},
        {"clip partly outside", {0, 0, 23, 17}, {4, 1, 17, 9}, {-5, 6, 30, 20}},
        {"one pixel", {0, 0, 23, 17}, {5, 5, 6, 6}, {0, 0, 20, 10}},
        {"one pixel wide, one high", {0, 0, 23, 17}, {2, 4, 3, 9}, {0, 0, 20, 10}},
        {"from one source column and row", {4, 6, 5, 7}, {1, 1, 8, 5}, {0, 0, 20, 10}},
        {"one row to a band", {0, 3, 23, 4}, {0, 2, 20, 6}, {0, 0, 20, 10}},
        {"equal sizes at an offset", {2, 2, 12, 9}, {5, 1, 15, 8}, {0, 0, 20, 10}},
        {"equal sizes, clipped", {0, 0, 23, 17}, {-4, -3, 19, 14}, {1, 1, 18, 9}},
        {"zero-sized", {0, 0, 23, 17}, {3, 3, 3, 8}, {0, 0, 20, 10}},
        {"the clip misses", {0, 0, 23, 17}, {0, 0, 7, 5}, {10, 0, 20, 10}},
    };
    // Mixes f, b and m with xor, a shift and an addition, so any wrong argument or wrong order
    // changes the stored pixel.
    const TPixelCombineEvent custom = [](TColor32 f, TColor32 &b, int m) { b = TColor32((f ^ (b >> 1)) + uint32_t(m)); };
    const struct {
        TDrawMode Mode;
        int MasterAlpha;
        const TPixelCombineEvent *Handler;
    } modes[] = {{dmBlend, 255, nullptr}, {dmBlend, 99, nullptr}, {dmBlend, 0, nullptr}, {dmCustom, 77, &custom}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TBitmap32 before;
        FillRandom(before, 20, 10, 5);
        TRect inside;
        // inside is the clip cut to the destination bounds and to DstRect; these are the only
        // pixels any call may change.
        IntersectRects(inside, c.Clip, before.GetBoundsRect());
        IntersectRects(inside, inside, c.DstRect);

        TBitmap32 opaque;
        opaque.Assign(&before);
        src.SetMasterAlpha(255);
        // The opaque stretch at master alpha 255 is the reference every other form is compared
        // with.
        StretchNearest(opaque, c.DstRect, c.Clip, src, c.SrcRect, dmOpaque, {});

        TBitmap32 fromRows;
        fromRows.Assign(&before);
        std::vector<int> read;
        // The reader copies a RowsOf reader into its own capture and logs each row index
        // requested.
        StretchNearest(fromRows, c.DstRect, c.Clip, QSize(src.Width(), src.Height()),
                       [&, rows = RowsOf(src)](int y, TColor32 *out) {
                           read.push_back(y);
                           rows(y, out);
                       },
                       c.SrcRect);
        // Sorted with no equal neighbours means strictly increasing: each row read at most once,
        // top down.
        EXPECT_TRUE(std::is_sorted(read.begin(), read.end()) && std::adjacent_find(read.begin(), read.end()) == read.end());
        // The reader is called exactly when some pixel is drawn; a missed clip or a zero-sized
        // DstRect reads no row.
        EXPECT_EQ(read.empty(), RectIsEmpty(inside));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                ASSERT_EQ(fromRows.GetPixel(x, y), opaque.GetPixel(x, y)) << x << "," << y;
                if (!PointInRect(inside, {x, y})) {
                    ASSERT_EQ(opaque.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
                }
            }

        for (const auto &m : modes) {
            TBitmap32 combined;
            combined.Assign(&before);
            src.SetMasterAlpha(m.MasterAlpha);
            // An empty TPixelCombineEvent stands for no handler in the blend modes.
            StretchNearest(combined, c.DstRect, c.Clip, src, c.SrcRect, m.Mode, m.Handler ? *m.Handler : TPixelCombineEvent());
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) {
                    // The expectation starts from the old pixel and combines it with the opaque
                    // stretch's pixel, so combining must use exactly the pixels that the opaque
                    // stretch stores.
                    TColor32 expected = before.GetPixel(x, y);
                    const TColor32 f = opaque.GetPixel(x, y);
                    if (PointInRect(inside, {x, y})) {
                        if (m.Mode == dmCustom)
                            custom(f, expected, m.MasterAlpha);
                        else if (m.MasterAlpha == 255)
                            BlendRow(&f, &expected, 1);
                        else
                            BlendRowWithAlpha(&f, &expected, 1, m.MasterAlpha);
                    }
                    ASSERT_EQ(combined.GetPixel(x, y), expected) << "mode " << m.Mode << " master alpha " << m.MasterAlpha << " at " << x
                                                                 << "," << y;
                }
        }
    }
}

TEST(StretchTransfer, EqualSizesCopyAtTheClipOffset)
{
    TBitmap32 src, dst;
    FillNumbered(src, 6, 6);
    dst.SetSize(6, 6);
    // The destination rectangle is 4 x 4 like the source rectangle, so even Lanczos must copy:
    // destination (0, 0) is one pixel into the rectangle and takes source (3, 3), and (3, 3) lies
    // past the rectangle's right edge.
    StretchTransfer(&dst, {-1, -1, 3, 3}, dst.GetBoundsRect(), &src, {2, 2, 6, 6}, sfLanczos, dmOpaque);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(3, 3));
    EXPECT_EQ(dst.GetPixel(2, 2), src.GetPixel(5, 5));
    EXPECT_EQ(dst.GetPixel(3, 3), TColor32(0));
}

TEST(StretchTransfer, LinearEnlargementIsBilinearWithTruncation)
{
    // Blue: 0 and 255 on the top row, 255 and 0 below.
    TBitmap32 src, dst;
    src.SetSize(2, 2);
    src.SetPixel(0, 0, TColor32(0xFF000000));
    src.SetPixel(1, 0, TColor32(0xFF0000FF));
    src.SetPixel(0, 1, TColor32(0xFF0000FF));
    src.SetPixel(1, 1, TColor32(0xFF000000));
    dst.SetSize(4, 4);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), sfLinear, dmOpaque);
    // Column weights 256, 171, 85 and (last column) 0. At (1, 1): left =
    // (0 * 171 + 255 * 85) >> 8 = 84, right = (255 * 171) >> 8 = 170, pixel =
    // (84 * 171 + 170 * 85) >> 8 = 112; the triangle filter would give 113.
    EXPECT_EQ(dst.GetPixel(1, 1), TColor32(0xFF000070));
    // Weight 85 on the left pixel: (0 * 85 + 255 * 171) >> 8 = 21675 >> 8 = 84, that is 0x54...
    // wait, reversed weights: (0 * 171 + 255 * 85) >> 8 = 84 = 0x54.
    EXPECT_EQ(dst.GetPixel(1, 0), TColor32(0xFF000054));
    // Weight 85: (0 * 85 + 255 * 171) >> 8 = 43605 >> 8 = 170 = 0xAA.
    EXPECT_EQ(dst.GetPixel(2, 0), TColor32(0xFF0000AA));
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0xFF000000));
    // The last column takes the right source pixel in full.
    EXPECT_EQ(dst.GetPixel(3, 0), TColor32(0xFF0000FF));
    // The bottom-right corner takes source (1, 1), which is black.
    EXPECT_EQ(dst.GetPixel(3, 3), TColor32(0xFF000000));

    // A one-pixel source stretched wider and higher is that pixel everywhere.
    TBitmap32 one;
    one.SetSize(1, 1);
    one.SetPixel(0, 0, TColor32(0x89ABCDEF));
    dst.ClearWithColor(TColor32(0));
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &one, one.GetBoundsRect(), sfLinear, dmOpaque);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst.Bits()[i], TColor32(0x89ABCDEF));

    // Blending mixes with BlendPixelWithAlpha and the master alpha.
    one.SetDrawMode(dmBlend);
    one.SetMasterAlpha(200);
    one.SetPixel(0, 0, TColor32(0x80FFFFFF));
    dst.ClearWithColor(TColor32(0xFF000000));
    one.StretchDrawTo(dst, dst.GetBoundsRect());
    // StretchDrawTo takes the draw mode and master alpha from the source bitmap.
    EXPECT_EQ(dst.GetPixel(2, 2), BlendColorsWithAlpha(TColor32(0x80FFFFFF), TColor32(0xFF000000), 200));
}

TEST(StretchTransfer, OnePixelTargetTakesTheMiddleSourcePixel)
{
    TBitmap32 src, dst;
    FillNumbered(src, 2, 2);
    dst.SetSize(1, 1);
    StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), sfLinear, dmOpaque);
    // The single output pixel takes source pixel (1, 1) itself rather than an average of the four.
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(1, 1));
}

TEST(MappingTable, EveryClusterWeighs256AndStaysInTheSource)
{
    for (TStretchFilter f : {sfNearest, sfLinear, sfSpline, sfLanczos, sfMitchell})
        for (int sw = 1; sw <= 40; ++sw)
            for (int dw : {1, 2, 3, 5, 7, 13, 20, 39, 40, 41, 64, 100, 333}) {
                // Non-zero starts on both sides check that positions are absolute source
                // coordinates; each cluster's weights must total 256 and stay inside the source
                // even near its edges.
                const TMappingTable t = BuildMappingTable(3, 3 + dw, 3, 3 + dw, 10, 10 + sw, f);
                ASSERT_EQ(t.size(), size_t(dw));
                for (const TCluster &c : t) {
                    int sum = 0;
                    ASSERT_FALSE(c.empty());
                    for (const TClusterEntry &e : c) {
                        sum += e.Weight;
                        ASSERT_GE(e.Pos, 10);
                        ASSERT_LT(e.Pos, 10 + sw);
                    }
                    ASSERT_EQ(sum, 256) << "filter " << f << " " << sw << " -> " << dw;
                }
            }
    // An empty source range gives an empty table.
    EXPECT_TRUE(BuildMappingTable(0, 5, 0, 5, 4, 4, sfLinear).empty());
}

// Clusters worked by hand from the kernels. Enlarging 5 -> 9 pixels (scale
// 2), cluster 1 sits at source 0.5: distances 0.5 and 1.5 (2.5 for
// Lanczos). Reducing 5 -> 3 (scale 0.5), cluster 1 sits at source 2 and
// weighs scale x kernel(scale x distance). Positions left of the source
// repeat its first pixel; the rounding remainder goes to entry (n - 1) / 2.
//   spline 0.5: 1/16 - 1/4 + 2/3 = 0.47917 (123); 1.5: 0.5^3 / 6 (5)
//   Mitchell 0.5: (7/8 - 3 + 16/3) / 6 = 0.53472 (137); 1.5: (-63/8 + 27 - 30
//     + 32/3) / 6 = -0.03472 (-9); 1: (-7/3 + 12 - 20 + 32/3) / 6 = 0.05556
//   Lanczos 0.5: 0.63662 x 0.95493 (156); 1.5: -0.21221 x 0.63662 (-35);
//     2.5: 0.12732 x 0.19099 (6); sum 254, so 156 + 2 on entry 2
//   box: 1 for -0.5 < x <= 0.5 takes the pixel at distance +0.5 only
TEST(MappingTable, HandComputedClustersPerFilter)
{
    const struct {
        TStretchFilter Filter;
        int SrcWidth, DstWidth;
        TCluster Expected; // cluster 1
    } cases[] = {
        {sfNearest, 5, 9, {{0, 256}}},
        {sfLinear, 5, 9, {{0, 128}, {1, 128}}},
        {sfSpline, 5, 9, {{0, 5}, {0, 123}, {1, 123}, {2, 5}}},
        {sfMitchell, 5, 9, {{0, -9}, {0, 137}, {1, 137}, {2, -9}}},
        {sfLanczos, 5, 9, {{0, 6}, {0, -35}, {0, 158}, {1, 156}, {2, -35}, {3, 6}}},
        {sfLinear, 5, 3, {{1, 64}, {2, 128}, {3, 64}}},
        // 0.5 x kernel at 1.5, 1, 0.5, 0: spline 3, 21, 61, 85 (+1); Mitchell
        // -4, 7, 68, 114.
        {sfSpline, 5, 3, {{0, 3}, {0, 21}, {1, 61}, {2, 86}, {3, 61}, {4, 21}, {4, 3}}},
        {sfMitchell, 5, 3, {{0, -4}, {0, 7}, {1, 68}, {2, 114}, {3, 68}, {4, 7}, {4, -4}}},
    };
    for (const auto &c : cases) {
        // Cluster 1 is checked because cluster 0 lies on the source's first pixel.
        const TMappingTable t = BuildMappingTable(0, c.DstWidth, 0, c.DstWidth, 0, c.SrcWidth, c.Filter);
        ASSERT_EQ(t.size(), size_t(c.DstWidth));
        EXPECT_EQ(t[1], c.Expected) << "filter " << c.Filter << ", " << c.SrcWidth << " -> " << c.DstWidth;
    }
}

TEST(MappingTable, ReductionGathersWithinTheScaledRadius)
{
    // 100 -> 10: scale 9 / 99, so the triangle reaches 11 source pixels each way.
    const TMappingTable t = BuildMappingTable(0, 10, 0, 10, 0, 100, sfLinear);
    for (size_t i = 0; i < t.size(); ++i) {
        const float centre = float(i) * 99.0f / 9.0f;
        // More than 15 entries per cluster shows that the kernel widens with the reduction.
        EXPECT_GT(t[i].size(), 15u);
        for (const TClusterEntry &e : t[i]) EXPECT_LE(std::fabs(float(e.Pos) - centre), 11.0f) << i;
    }
    // The first cluster is clamped at the source's start: position 0 repeats.
    EXPECT_EQ(t[0].front().Pos, 0);
    // Enlargement by an integer step puts a lone full weight on the centre.
    const TMappingTable e = BuildMappingTable(0, 9, 0, 9, 0, 5, sfLanczos);
    // Destination 0 and 8 fall exactly on source pixels 0 and 4.
    EXPECT_EQ(e[0], (TCluster{{0, 256}}));
    EXPECT_EQ(e[8], (TCluster{{4, 256}}));
    // A clip inside the destination starts the table there.
    const TMappingTable clipped = BuildMappingTable(0, 9, 2, 4, 0, 5, sfLanczos);
    // A clip from 2 to 4 gives two clusters, and the first equals cluster 2 of the unclipped
    // table.
    ASSERT_EQ(clipped.size(), 2u);
    EXPECT_EQ(clipped[0], e[2]);
}

namespace {
// The filtered result computed directly from the two tables, one pixel at a
// time with 64-bit sums: independent of the separable passes.
TColor32 ReferencePixel(const TBitmap32 &src, const TCluster &row, const TCluster &col, bool clamp)
{
    // Each byte channel sums row weight x column weight x channel value; both clusters total 256,
    // so a flat channel of 200 sums to 200 x 65536, and the shift by 16 returns 200.
    uint32_t pixel = 0;
    for (int c = 0; c < 4; ++c) {
        int64_t t = 0;
        for (const TClusterEntry &r : row)
            for (const TClusterEntry &k : col) t += int64_t(r.Weight) * k.Weight * ((src.GetPixel(k.Pos, r.Pos) >> (8 * c)) & 0xFF);
        // The clamp keeps the sum between 0 and 255 after the shift.
        if (clamp) t = std::clamp<int64_t>(t, 0, 0xFF0000);
        pixel |= uint32_t((t >> 16) & 0xFF) << (8 * c);
    }
    return TColor32(pixel);
}
}

TEST(ResampleFiltered, EqualsTheDirectSumOfItsTables)
{
    TBitmap32 src;
    FillRandom(src, 23, 17, 7);
    struct Case {
        TRect srcRect, dstRect, clip;
    } cases[] = {
        {{3, 2, 8, 7}, {0, 0, 8, 8}, {0, 0, 8, 8}},     // enlarging a rectangle inside the source
        {{0, 0, 23, 17}, {0, 0, 7, 5}, {0, 0, 7, 5}},   // reducing
        {{1, 1, 22, 16}, {-3, 2, 30, 9}, {0, 0, 20, 8}}, // wider, lower, clipped
        {{5, 5, 6, 9}, {0, 0, 4, 3}, {0, 0, 4, 3}},     // one source column
        {{0, 0, 23, 17}, {0, 0, 20, 2}, {0, 0, 20, 10}}, // two rows: clusters of every source row
        // Doubling with the clip starting on a whole source pixel: Lanczos puts
        // a lone entry there, and the next column reaches further left.
        {{0, 0, 5, 5}, {0, 0, 9, 9}, {2, 2, 9, 9}},
    };
    for (TStretchFilter f : {sfLinear, sfSpline, sfLanczos, sfMitchell})
        for (const Case &c : cases) {
            TBitmap32 dst;
            dst.SetSize(20, 10);
            // The 0x5A5A5A5A fill marks pixels outside the clip, which must keep it.
            dst.ClearWithColor(TColor32(0x5A5A5A5A));
            ResampleFiltered(dst, c.dstRect, c.clip, src, c.srcRect, f, dmOpaque, {});
            TBitmap32 fromRows;
            fromRows.SetSize(20, 10);
            fromRows.ClearWithColor(TColor32(0x5A5A5A5A));
            ResampleFiltered(fromRows, c.dstRect, c.clip, QSize(src.Width(), src.Height()), RowsOf(src), c.srcRect, f, dmOpaque, {});
            TRect clip;
            IntersectRects(clip, c.clip, dst.GetBoundsRect());
            IntersectRects(clip, clip, c.dstRect);
            // The tables use the same cut clip as the call, so cluster index y - clip.Top matches
            // destination row y.
            const TMappingTable cols = BuildMappingTable(c.dstRect.Left, c.dstRect.Right, clip.Left, clip.Right, c.srcRect.Left, c.srcRect.Right, f);
            const TMappingTable rows = BuildMappingTable(c.dstRect.Top, c.dstRect.Bottom, clip.Top, clip.Bottom, c.srcRect.Top, c.srcRect.Bottom, f);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) {
                    const bool inside = PointInRect(clip, {x, y});
                    // The clamp is applied only for Lanczos and Mitchell, the filters whose
                    // hand-computed clusters hold negative weights.
                    const TColor32 expected = inside ? ReferencePixel(src, rows[size_t(y - clip.Top)], cols[size_t(x - clip.Left)],
                                                                      f == sfLanczos || f == sfMitchell)
                                                     : TColor32(0x5A5A5A5A);
                    ASSERT_EQ(dst.GetPixel(x, y), expected) << "filter " << f << " at " << x << "," << y;
                    ASSERT_EQ(fromRows.GetPixel(x, y), expected) << "rows read, filter " << f << " at " << x << "," << y;
                }
        }
}

TEST(ResampleFiltered, BlendsByModeAndSkipsAtMasterAlphaZero)
{
    TBitmap32 src, dst, plain;
    FillRandom(src, 9, 9, 3);
    dst.SetSize(4, 4);
    plain.SetSize(4, 4);
    // The opaque spline result at master alpha 255 is the reference for the blends below.
    ResampleFiltered(plain, plain.GetBoundsRect(), plain.GetBoundsRect(), src, src.GetBoundsRect(), sfSpline, dmOpaque, {});
    dst.ClearWithColor(TColor32(0xFF204060));
    // Read a row at a time, the source has no master alpha of its own: the
    // same as the bitmap's at 255.
    TBitmap32 whole, fromRows;
    whole.SetSize(4, 4);
    whole.ClearWithColor(TColor32(0x80204060));
    fromRows.Assign(&whole);
    ResampleFiltered(whole, whole.GetBoundsRect(), whole.GetBoundsRect(), src, src.GetBoundsRect(), sfSpline, dmBlend, {});
    ResampleFiltered(fromRows, fromRows.GetBoundsRect(), fromRows.GetBoundsRect(), QSize(9, 9), RowsOf(src), src.GetBoundsRect(), sfSpline,
                     dmBlend, {});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(fromRows.Bits()[i], whole.Bits()[i]);
    // Pixel 5 must differ from the background, which shows the blend drew something.
    EXPECT_NE(whole.Bits()[5], TColor32(0x80204060));
    src.SetMasterAlpha(99);
    ResampleFiltered(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), src, src.GetBoundsRect(), sfSpline, dmBlend, {});
    // Blending at master alpha 99 equals BlendColorsWithAlpha of the opaque result over the
    // background.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst.Bits()[i], BlendColorsWithAlpha(plain.Bits()[i], TColor32(0xFF204060), 99));
    src.SetMasterAlpha(0);
    dst.ClearWithColor(TColor32(1));
    ResampleFiltered(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), src, src.GetBoundsRect(), sfSpline, dmBlend, {});
    // Master alpha 0 leaves the destination untouched.
    EXPECT_EQ(dst.Bits()[5], TColor32(1));
}

TEST(Bitmap32Drawing, DrawMethodsUseTheSourceSettingsAndNotifyTheDestination)
{
    TBitmap32 src, dst;
    FillNumbered(src, 2, 2);
    dst.SetSize(4, 4);
    int changes = 0;
    // Counts change notifications; a Draw with a null source must not raise one.
    dst.OnChange = [&](TThreadPersistent &) { ++changes; };
    dst.Draw(2, 2, &src);
    EXPECT_EQ(dst.GetPixel(3, 3), src.GetPixel(1, 1));
    EXPECT_EQ(changes, 1);
    dst.Draw(0, 0, nullptr);
    EXPECT_EQ(changes, 1);

    src.SetStretchFilter(sfNearest);
    // With sfNearest set on the source, a 2 x 2 source stretched to a 4 x 2 rectangle repeats each
    // source column twice.
    src.StretchDrawTo(dst, {0, 0, 4, 2});
    EXPECT_EQ(dst.GetPixel(3, 1), src.GetPixel(1, 1));
    EXPECT_EQ(dst.GetPixel(1, 0), src.GetPixel(0, 0));
    // Source pixel (1, 0) lands at (0, 2).
    dst.DrawRect({0, 2, 1, 3}, {1, 0, 2, 1}, &src);
    EXPECT_EQ(dst.GetPixel(0, 2), src.GetPixel(1, 0));
    // One notification each for Draw, StretchDrawTo and DrawRect.
    EXPECT_EQ(changes, 3);

    TBitmap32 empty;
    // Drawing into an empty bitmap, in either direction, does nothing and leaves it empty.
    empty.Draw(0, 0, &src);
    src.DrawTo(empty, 0, 0);
    EXPECT_TRUE(empty.Empty());
}
