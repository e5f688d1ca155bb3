/*
 * Builds 3 x 3 float matrices for affine maps and draws one bitmap onto another through them.
 * Scale and Translate compose steps into Matrix, and each step clears TransformValid.
 * PrepareTransform inverts Matrix once into six integer coefficients scaled by 4096, and
 * TransformBitmap calls it whenever TransformValid is false. TransformBitmap then walks every
 * destination pixel inside the transformed bounds, clipped to the destination. It maps each pixel
 * back to a source position and combines the source colour found there into the destination.
 */
#include "kits/bitmap32/AffineTransform.h"

#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The element at row r, column c.
inline double At(const TFloatMatrix &m, int r, int c) { return m[size_t(c)][size_t(r)]; }

inline double Det2(double a, double b, double c, double d) { return a * d - b * c; }

// The fixed-point coefficients keep to 32 bits; an inverse too large for them
// (a nearly singular matrix) saturates instead of wrapping round.
int32_t Fixed(float v)
{
    // Example: 0.5 scales to 2048, and 1/3 rounds to 1365.
    const double scaled = std::nearbyint(double(v) * 4096.0);
    return int32_t(std::clamp(scaled, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

}

TFloatMatrix MatrixMultiply(const TFloatMatrix &m1, const TFloatMatrix &m2)
{
    TFloatMatrix r{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            r[i][j] = float(double(m1[0][j]) * m2[i][0] + double(m1[1][j]) * m2[i][1] + double(m1[2][j]) * m2[i][2]);
    return r;
}

float MatrixDeterminant(const TFloatMatrix &m)
{
    return float(At(m, 0, 0) * Det2(At(m, 1, 1), At(m, 1, 2), At(m, 2, 1), At(m, 2, 2)) -
                 At(m, 0, 1) * Det2(At(m, 1, 0), At(m, 1, 2), At(m, 2, 0), At(m, 2, 2)) +
                 At(m, 0, 2) * Det2(At(m, 1, 0), At(m, 1, 1), At(m, 2, 0), At(m, 2, 1)));
}

TFloatMatrix MatrixAdjoint(const TFloatMatrix &m)
{
    // adj(r, c) is the cofactor of element (c, r).
    TFloatMatrix r{};
    // Each minor uses the two rows other than col and the two columns other than row. For row 0,
    // col 1 that is rows 0 and 2 with columns 1 and 2, which is the minor of element (1, 0),
    // negated because 0 + 1 is odd.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int r0 = col == 0 ? 1 : 0, r1 = col == 2 ? 1 : 2;
            const int c0 = row == 0 ? 1 : 0, c1 = row == 2 ? 1 : 2;
            const double minor = Det2(At(m, r0, c0), At(m, r0, c1), At(m, r1, c0), At(m, r1, c1));
            r[size_t(col)][size_t(row)] = float((row + col) % 2 == 0 ? minor : -minor);
        }
    return r;
}

void MatrixScaleBy(TFloatMatrix &m, float factor)
{
    for (auto &column : m)
        for (float &v : column) v = float(double(v) * factor);
}

TFloatMatrix MatrixInvert(const TFloatMatrix &m)
{
    const float det = MatrixDeterminant(m);
    // With the identity, each destination pixel is then read from the same source position.
    if (std::fabs(det) < 1e-5f) return IdentityMatrix;
    TFloatMatrix r = MatrixAdjoint(m);
    MatrixScaleBy(r, float(1.0 / double(det)));
    return r;
}

TVector3f MatrixVectorTransform(const TFloatMatrix &m, const TVector3f &v)
{
    TVector3f r{};
    for (size_t j = 0; j < 3; ++j) r[j] = float(double(m[0][j]) * v[0] + double(m[1][j]) * v[1] + double(m[2][j]) * v[2]);
    return r;
}

void TAffineTransformation::Clear()
{
    Matrix = IdentityMatrix;
    TransformValid = false;
}

void TAffineTransformation::ApplyAfter(const TFloatMatrix &t)
{
    // t is multiplied on the left, so it acts after the existing matrix: Scale(2, 2) then
    // Translate(10, 0) gives x' = 2x + 10, not 2(x + 10).
    Matrix = MatrixMultiply(t, Matrix);
    TransformValid = false;
}

void TAffineTransformation::Scale(float sx, float sy)
{
    TFloatMatrix t = IdentityMatrix;
    t[0][0] = sx;
    t[1][1] = sy;
    ApplyAfter(t);
}

void TAffineTransformation::Translate(float dx, float dy)
{
    TFloatMatrix t = IdentityMatrix;
    t[2][0] = dx;
    t[2][1] = dy;
    ApplyAfter(t);
}

void TAffineTransformation::PrepareTransform()
{
    const TFloatMatrix inv = MatrixInvert(Matrix);
    // A, B and C give the source x, and D, E and F give the source y; C and F come from the
    // inverse's translation column.
    A = Fixed(inv[0][0]);
    B = Fixed(inv[1][0]);
    C = Fixed(inv[2][0]);
    D = Fixed(inv[0][1]);
    E = Fixed(inv[1][1]);
    F = Fixed(inv[2][1]);
    TransformValid = true;
}

// 64-bit sums: large coordinates times large coefficients must not wrap
// into a pixel that is not the mapped one.
void TAffineTransformation::ReverseTransformInt(int x, int y, int &srcX, int &srcY)
{
    // Adding 2047 before shifting out the 12 fraction bits rounds to the nearest pixel, with exact
    // halves going down. With A = 2048 (a scale of 2), x = 3 gives (6144 + 2047) >> 12 = 1, and x
    // = 4 gives 2.
    const int64_t sx = (int64_t(x) * A + int64_t(y) * B + C + 2047) >> 12;
    const int64_t sy = (int64_t(x) * D + int64_t(y) * E + F + 2047) >> 12;
    // A far-off point clamps to an int extreme, which lies outside every source clip, so it is
    // skipped.
    srcX = int(std::clamp<int64_t>(sx, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    srcY = int(std::clamp<int64_t>(sy, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TAffineTransformation::ReverseTransformFixed(int x, int y, int &srcX, int &srcY)
{
    // Shifting out only 4 of the 12 bits leaves 8 fraction bits: with A = 2048 and x = 3, (6144 +
    // 7) >> 4 = 384, which is 1.5 times 256.
    const int64_t sx = (int64_t(x) * A + int64_t(y) * B + C + 7) >> 4;
    const int64_t sy = (int64_t(x) * D + int64_t(y) * E + F + 7) >> 4;
    srcX = int(std::clamp<int64_t>(sx, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    srcY = int(std::clamp<int64_t>(sy, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

TRect TAffineTransformation::GetTransformedBounds()
{
    const TFloatRect &r = SrcRect();
    const TVector3f corners[4] = {{r.Left, r.Top, 1}, {r.Right, r.Top, 1}, {r.Right, r.Bottom, 1}, {r.Left, r.Bottom, 1}};
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const TVector3f p = MatrixVectorTransform(Matrix, corners[i]);
        // The first corner seeds all four extremes, so a rotated rectangle still gets its true
        // extent.
        if (i == 0 || p[0] < minX) minX = p[0];
        if (i == 0 || p[0] > maxX) maxX = p[0];
        if (i == 0 || p[1] < minY) minY = p[1];
        if (i == 0 || p[1] > maxY) maxY = p[1];
    }
    // Widened by half a pixel each way before rounding, so an edge pixel that is only partly
    // covered is still included.
    return {int(Numbers::Round(double(minX) - 0.5)), int(Numbers::Round(double(minY) - 0.5)), int(Numbers::Round(double(maxX) + 0.5)),
            int(Numbers::Round(double(maxY) + 0.5))};
}

void TransformBitmap(TBitmap32 &dst, const TBitmap32 &src, TTransformation &transformation)
{
    // Prepared lazily: Scale, Translate, Clear and SetSrcRect all clear TransformValid.
    if (!transformation.TransformValid) transformation.PrepareTransform();
    const TPixelCombineEvent &handler = src.OnPixelCombine;
    const TDrawMode mode = EffectiveDrawMode(src.DrawMode(), handler);
    const int m = src.MasterAlpha();

    // Both clips are inclusive bounds. A source area wholly off the source
    // draws nothing (its all-zero clip would still name pixel (0, 0)).
    TRect srcClip;
    const bool overlap =
        IntersectRects(srcClip, RoundFloatRect(transformation.SrcRect(), rrRound), TRect{0, 0, src.Width() - 1, src.Height() - 1});
    TRect area;
    IntersectRects(area, transformation.GetTransformedBounds(), TRect{0, 0, dst.Width() - 1, dst.Height() - 1});
    if (overlap && !RectIsEmpty(area)) {
        const bool nearest = src.StretchFilter() == sfNearest;
        for (int y = area.Top; y <= area.Bottom; ++y) {
            TColor32 *row = dst.GetScanLine(y);
            for (int x = area.Left; x <= area.Right; ++x) {
                int sx, sy;
                TColor32 pixel;
                if (nearest) {
                    transformation.ReverseTransformInt(x, y, sx, sy);
                    if (sx < srcClip.Left || sx > srcClip.Right || sy < srcClip.Top || sy > srcClip.Bottom) continue;
                    pixel = src.GetPixel(sx, sy);
                } else {
                    transformation.ReverseTransformFixed(x, y, sx, sy);
                    // col and rw are the whole-pixel part of the source position, and the low 8
                    // bits are its fraction. wx and wy are 255 minus that fraction, so a position
                    // exactly on a pixel gives 255.
                    const int col = sx >> 8, rw = sy >> 8;
                    const int wx = 255 - (sx & 255), wy = 255 - (sy & 255);
                    // The fast path needs col, col + 1, rw and rw + 1 all inside the clip. q is
                    // the next row because rows follow one another Width pixels apart.
                    if (col > srcClip.Left && col < srcClip.Right - 1 && rw > srcClip.Top && rw < srcClip.Bottom - 1) {
                        const TColor32 *p = src.GetScanLine(rw) + col;
                        const TColor32 *q = p + src.Width();
                        pixel = MixColors(MixColors(p[0], p[1], wx), MixColors(q[0], q[1], wx), wy);
                    } else if (col >= srcClip.Left - 1 && col < srcClip.Right && rw >= srcClip.Top - 1 && rw < srcClip.Bottom) {
                        pixel = MixColors(MixColors(src.GetPixelSafe(col, rw), src.GetPixelSafe(col + 1, rw), wx),
                                          MixColors(src.GetPixelSafe(col, rw + 1), src.GetPixelSafe(col + 1, rw + 1), wx), wy);
                    } else {
                        continue;
                    }
                }
                CombinePixel(pixel, row[x], m, mode, handler);
            }
        }
    }
    // Changed is sent even when nothing was drawn.
    dst.Changed();
}
