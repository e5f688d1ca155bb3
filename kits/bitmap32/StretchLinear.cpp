#include "kits/bitmap32/Transfers.h"
#include "platform/base/Numbers.h"

#include <cmath>
#include <vector>

namespace {

const char *const kStretchLinearUnit = "kits\\bitmap32\\StretchLinear";

// One destination column (or row): the two source positions it lies between
// and the weight of the first, 0..256.
struct TLinearEntry {
    int p0;
    int p1;
    uint32_t w;
};

std::vector<TLinearEntry> LinearMap(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi)
{
    const int sw = srcHi - srcLo, dw = dstHi - dstLo;
    std::vector<TLinearEntry> map(size_t(clipHi - clipLo));
    for (int x = clipLo; x < clipHi; ++x) {
        const float s = float(x - dstLo) * float(sw - 1) / float(dw - 1) + float(srcLo);
        int pos = int(std::floor(s));
        int w = 256 - int(Numbers::Round((s - std::floor(s)) * 256.0f));
        // The last column lands on the last source pixel: it is taken whole as
        // the second of the pair. A one-pixel source pairs the pixel with
        // itself rather than with its neighbour outside the source.
        if (pos + 1 >= srcHi) {
            pos = srcHi - 2;
            w = 0;
        }
        map[size_t(x - clipLo)] = {std::max(pos, srcLo), std::min(pos + 1, srcHi - 1), uint32_t(w)};
    }
    return map;
}

// Per channel (a * w + b * (256 - w)) >> 8, truncating; red with blue and
// alpha with green in one multiplication each.
inline uint32_t Mix256(uint32_t a, uint32_t b, uint32_t w)
{
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * w + (b & 0x00FF00FFu) * iw) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * w + ((b >> 8) & 0x00FF00FFu) * iw) & 0xFF00FF00u;
    return rb | ag;
}

}

void StretchLinear(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TDrawMode mode,
                   const TPixelCombineEvent &handler)
{
    PV_ASSERT(srcRect.Width() < dstRect.Width() && srcRect.Height() < dstRect.Height(), kStretchLinearUnit, __LINE__);
    TRect clip;
    IntersectRects(clip, dstClip, dst.GetBoundsRect());
    IntersectRects(clip, clip, dstRect);
    if (RectIsEmpty(clip)) return;
    PV_ASSERT(srcRect.Left >= 0 && srcRect.Top >= 0 && srcRect.Right <= src.Width() && srcRect.Bottom <= src.Height() &&
                  !RectIsEmpty(srcRect),
              kStretchLinearUnit, __LINE__);
    mode = EffectiveDrawMode(mode, handler);
    const std::vector<TLinearEntry> cols = LinearMap(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left, srcRect.Right);
    const std::vector<TLinearEntry> rows = LinearMap(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom);
    const int m = src.MasterAlpha();
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TLinearEntry &ry = rows[size_t(y - clip.Top)];
        const TColor32 *r0 = src.GetScanLine(ry.p0);
        const TColor32 *r1 = src.GetScanLine(ry.p1);
        TColor32 *d = dst.GetScanLine(y) + clip.Left;
        int lastCol = -1;
        uint32_t left = 0, right = 0;
        for (int i = 0; i < clip.Width(); ++i) {
            const TLinearEntry &cx = cols[size_t(i)];
            if (cx.p0 != lastCol) {
                left = Mix256(r0[cx.p0], r1[cx.p0], ry.w);
                right = Mix256(r0[cx.p1], r1[cx.p1], ry.w);
                lastCol = cx.p0;
            }
            const TColor32 pixel = TColor32(Mix256(left, right, cx.w));
            if (mode == dmOpaque)
                d[i] = pixel;
            else
                CombinePixel(pixel, d[i], m, mode, handler);
        }
    }
}
