#include "kits/bitmap32/AffineTransform.h"
#include "kits/bitmap32/Blend.h"

#include <gtest/gtest.h>

TEST(AffineTransformation, ScaleThenTranslateMapsForwardAndBack)
{
    TAffineTransformation t;
    t.Scale(2, 2);
    t.Translate(10, 0);
    EXPECT_FALSE(t.TransformValid);
    const TVector3f p = MatrixVectorTransform(t.Matrix, {1, 1, 1});
    EXPECT_EQ(p, (TVector3f{12, 2, 1}));
    int sx = 0, sy = 0;
    t.PrepareTransform();
    EXPECT_TRUE(t.TransformValid);
    EXPECT_EQ(t.A, 2048);
    EXPECT_EQ(t.C, -20480);
    t.ReverseTransformInt(12, 2, sx, sy);
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
    // 8 fraction bits: destination (13, 3) lies half way between source pixels.
    t.ReverseTransformFixed(13, 3, sx, sy);
    EXPECT_EQ(sx, 384);
    EXPECT_EQ(sy, 384);

    // The other order: translation first, then the scale doubles it too.
    TAffineTransformation u;
    u.Translate(10, 0);
    u.Scale(2, 2);
    EXPECT_EQ(MatrixVectorTransform(u.Matrix, {1, 1, 1}), (TVector3f{22, 2, 1}));

    u.SetSrcRect({0, 0, 4, 3});
    u.PrepareTransform();
    u.Clear();
    EXPECT_EQ(u.Matrix, IdentityMatrix);
    EXPECT_FALSE(u.TransformValid);
}

TEST(AffineTransformation, SingularMatrixInvertsToTheIdentity)
{
    TFloatMatrix m = IdentityMatrix;
    m[0][0] = 0;
    EXPECT_EQ(MatrixDeterminant(m), 0.0f);
    EXPECT_EQ(MatrixInvert(m), IdentityMatrix);
    TAffineTransformation t;
    t.Scale(0, 3);
    t.PrepareTransform();
    EXPECT_EQ((std::array<int32_t, 6>{t.A, t.B, t.C, t.D, t.E, t.F}), (std::array<int32_t, 6>{4096, 0, 0, 0, 4096, 0}));
}

TEST(AffineTransformation, MatrixHelpers)
{
    // x' = 2x + y + 3, y' = x + 4y - 1.
    TFloatMatrix m = {{{2, 1, 0}, {1, 4, 0}, {3, -1, 1}}};
    EXPECT_EQ(MatrixDeterminant(m), 7.0f);
    const TFloatMatrix inv = MatrixInvert(m);
    const TVector3f there = MatrixVectorTransform(m, {5, -2, 1});
    EXPECT_EQ(there, (TVector3f{11, -4, 1}));
    const TVector3f back = MatrixVectorTransform(inv, there);
    EXPECT_NEAR(back[0], 5.0f, 1e-5f);
    EXPECT_NEAR(back[1], -2.0f, 1e-5f);
    const TFloatMatrix product = MatrixMultiply(m, inv);
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
    TFloatMatrix adj = MatrixAdjoint(m);
    MatrixScaleBy(adj, 1.0f / 7.0f);
    EXPECT_EQ(adj, inv);
}

TEST(AffineTransformation, BoundsCoverTheTransformedSourceInWholePixels)
{
    TAffineTransformation t;
    t.SetSrcRect({0, 0, 4, 3});
    t.Scale(2, 2);
    EXPECT_EQ(t.GetTransformedBounds(), (TRect{0, 0, 8, 6}));
    t.Translate(0.3f, -0.7f);
    EXPECT_EQ(t.GetTransformedBounds(), (TRect{0, -1, 9, 6}));
}

TEST(TransformBitmap, NearestDoublesEveryPixel)
{
    TBitmap32 src, dst;
    src.SetSize(4, 3);
    for (int i = 0; i < 12; ++i) src.Bits()[i] = TColor32(0xFF000000u | uint32_t(i));
    dst.SetSize(8, 6);
    dst.ClearWithColor(TColor32(0x11111111));
    TAffineTransformation t;
    t.SetSrcRect({0, 0, 4, 3});
    t.Scale(2, 2);
    int changes = 0;
    dst.OnChange = [&](TThreadPersistent &) { ++changes; };
    TransformBitmap(dst, src, t);
    EXPECT_EQ(changes, 1);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.GetPixel(x, y), src.GetPixel(x / 2, y / 2)) << x << "," << y;
}

TEST(TransformBitmap, BilinearEdgesMixInTheOuterColour)
{
    TBitmap32 src, dst;
    src.SetSize(4, 4);
    src.ClearWithColor(TColor32(0xFFFFFFFF));
    src.SetOuterColor(TColor32(0));
    src.SetStretchFilter(sfLinear);
    dst.SetSize(6, 6);
    dst.ClearWithColor(TColor32(0x22222222));
    TAffineTransformation t;
    t.SetSrcRect({0, 0, 4, 4});
    t.Translate(0.5f, 0.5f);
    TransformBitmap(dst, src, t);
    // Every mix weighs the first colour 127 and the second 129. Destination
    // (1, 0) maps to source (0.5, -0.5): the outer row above, white below:
    // (255 * 129 + 128) >> 8 = 128.
    EXPECT_EQ(dst.GetPixel(1, 0), TColor32(0x80808080));
    // (0, 0) maps to (-0.5, -0.5): three outer pixels and one white, so the
    // 128 of the lower pair mixes again: (128 * 129 + 128) >> 8 = 65.
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(0x41414141));
    // Inside, white mixes with white.
    EXPECT_EQ(dst.GetPixel(2, 2), TColor32(0xFFFFFFFF));
    // Columns past the source clip's band get no pixel.
    EXPECT_EQ(dst.GetPixel(4, 2), TColor32(0x22222222));

    // Blending through the transformation uses the master alpha.
    src.SetDrawMode(dmBlend);
    src.SetMasterAlpha(100);
    src.SetStretchFilter(sfNearest);
    dst.ClearWithColor(TColor32(0xFF000000));
    TAffineTransformation id;
    id.SetSrcRect({0, 0, 4, 4});
    TransformBitmap(dst, src, id);
    EXPECT_EQ(dst.GetPixel(1, 1), BlendColorsWithAlpha(TColor32(0xFFFFFFFF), TColor32(0xFF000000), 100));

    // A source area off the source draws nothing.
    TAffineTransformation off;
    off.SetSrcRect({10, 10, 12, 12});
    dst.ClearWithColor(TColor32(5));
    src.SetDrawMode(dmOpaque);
    TransformBitmap(dst, src, off);
    EXPECT_EQ(dst.GetPixel(0, 0), TColor32(5));
}
