#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/PixelOps.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Numbers.h"

#include <vector>

namespace {

const char *const kStretchNearestUnit = "kits\\bitmap32\\StretchNearest";

// Source positions for the clip span [clipLo, clipHi) of the destination span
// [dstLo, dstHi) over the source span [srcLo, srcHi): the ends map onto the
// ends, computed in single precision and rounded half to even.
std::vector<int> NearestMap(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi)
{
    const int sw = srcHi - srcLo, dw = dstHi - dstLo;
    std::vector<int> map(size_t(clipHi - clipLo));
    for (int x = clipLo; x < clipHi; ++x) {
        int pos;
        if (dw < 2)
            pos = (srcLo + srcHi - 1) / 2;
        else
            pos = int(Numbers::Round(float(x - dstLo) * float(sw - 1) / float(dw - 1) + float(srcLo)));
        map[size_t(x - clipLo)] = pos;
    }
    PV_ASSERT(map.front() >= srcLo, kStretchNearestUnit, __LINE__);
    PV_ASSERT(map.back() < srcHi, kStretchNearestUnit, __LINE__);
    return map;
}

// The part of dstRect within dstClip and dst, empty when nothing is drawn;
// Exception "Invalid SrcRect" when something would be and srcRect leaves a
// source of srcSize.
TRect NearestClip(const TBitmap32 &dst, TRect dstRect, TRect dstClip, QSize srcSize, TRect srcRect)
{
    TRect clip;
    IntersectRects(clip, dstClip, dst.GetBoundsRect());
    IntersectRects(clip, clip, dstRect);
    if (RectIsEmpty(clip)) return clip;
    if (RectIsEmpty(srcRect) || srcRect.Left < 0 || srcRect.Top < 0 || srcRect.Right > srcSize.width() ||
        srcRect.Bottom > srcSize.height())
        throw Exception(QStringLiteral("Invalid SrcRect"));
    return clip;
}

// The one stretch of both sources: rowAt(y) gives source row y, valid until
// the next row is asked for. Each source row is asked for once, top down (a
// reader's rows are not read twice): a destination row that takes the same
// source row as the one above it copies that row when stored, and combines
// the pixels already gathered otherwise.
template <class RowAt>
void NearestRows(TBitmap32 &dst, TRect dstRect, TRect clip, TRect srcRect, int m, TDrawMode mode, const TPixelCombineEvent &handler,
                 RowAt &&rowAt)
{
    const std::vector<int> cols = NearestMap(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left, srcRect.Right);
    const std::vector<int> rows = NearestMap(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom);
    const int w = clip.Width();
    std::vector<TColor32> gathered(mode == dmOpaque ? 0 : size_t(w));
    int lastRow = -1;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const int sy = rows[size_t(y - clip.Top)];
        TColor32 *d = dst.GetScanLine(y) + clip.Left;
        if (mode == dmOpaque) {
            if (sy == lastRow)
                MovePixels(d - dst.Width(), d, w);
            else {
                const TColor32 *s = rowAt(sy);
                for (int i = 0; i < w; ++i) d[i] = s[cols[size_t(i)]];
            }
        } else {
            if (sy != lastRow) {
                const TColor32 *s = rowAt(sy);
                for (int i = 0; i < w; ++i) gathered[size_t(i)] = s[cols[size_t(i)]];
            }
            if (mode == dmBlend) {
                if (m == 255)
                    BlendRow(gathered.data(), d, w);
                else
                    BlendRowWithAlpha(gathered.data(), d, w, m);
            } else {
                for (int i = 0; i < w; ++i) handler(gathered[size_t(i)], d[i], m);
            }
        }
        lastRow = sy;
    }
}

}

void StretchNearest(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TDrawMode mode,
                    const TPixelCombineEvent &handler)
{
    const TRect clip = NearestClip(dst, dstRect, dstClip, QSize(src.Width(), src.Height()), srcRect);
    if (RectIsEmpty(clip)) return;
    mode = EffectiveDrawMode(mode, handler);
    if (srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height()) {
        TransferRows(dst, clip, src, srcRect.Left + clip.Left - dstRect.Left, srcRect.Top + clip.Top - dstRect.Top, mode, handler);
        return;
    }
    NearestRows(dst, dstRect, clip, srcRect, src.MasterAlpha(), mode, handler, [&src](int y) { return src.GetScanLine(y); });
}

void StretchNearest(TBitmap32 &dst, TRect dstRect, TRect dstClip, QSize srcSize, const TRowReader &read, TRect srcRect)
{
    const TRect clip = NearestClip(dst, dstRect, dstClip, srcSize, srcRect);
    if (RectIsEmpty(clip)) return;
    std::vector<TColor32> row(size_t(srcSize.width()));
    NearestRows(dst, dstRect, clip, srcRect, 255, dmOpaque, {}, [&](int y) {
        read(y, row.data());
        return static_cast<const TColor32 *>(row.data());
    });
}
