/*
 * Validates bitmaps and rectangles, clips the destination and dispatches each transfer.
 * BlockTransfer and equal-size stretches go to TransferRows, which walks the rows and stores,
 * blends or hands over each pixel by mode. Other stretches go to the nearest, bilinear or
 * kernel-filtered routines. Every entry point turns dmCustom without a handler into dmOpaque
 * through EffectiveDrawMode before it chooses a path.
 */
#include "kits/bitmap32/Transfers.h"

#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/PixelOps.h"
#include "kits/bitmap32/Resampler.h"

#include <vector>

namespace {
const char *const kTransfersUnit = "kits\\bitmap32\\Transfers";
}

void CheckBitmaps(const TBitmap32 *dst, const TBitmap32 *src)
{
    if (!dst || dst->Empty()) throw ETransformError(QStringLiteral("Destination bitmap is nil or empty"));
    if (!src || src->Empty()) throw ETransformError(QStringLiteral("Source bitmap is nil or empty"));
}

bool CheckSrcRect(const TBitmap32 &src, const TRect &r)
{
    if (RectIsEmpty(r)) return false;
    if (r.Left < 0 || r.Top < 0 || r.Right > src.Width() || r.Bottom > src.Height())
        throw ETransformError(QStringLiteral("Source rectangle is invalid"));
    return true;
}

void CombinePixel(TColor32 f, TColor32 &b, int m, TDrawMode mode, const TPixelCombineEvent &handler)
{
    switch (mode) {
    case dmOpaque:
        b = f;
        break;
    case dmBlend:
        BlendPixelWithAlpha(f, b, m);
        break;
    case dmCustom:
        handler(f, b, m);
        break;
    }
}

void TransferRows(TBitmap32 &dst, const TRect &dstRect, const TBitmap32 &src, int srcX, int srcY, TDrawMode mode,
                  const TPixelCombineEvent &handler)
{
    const int w = dstRect.Width(), h = dstRect.Height();
    PV_ASSERT(w > 0 && h > 0 && dstRect.Left >= 0 && dstRect.Top >= 0 && dstRect.Right <= dst.Width() &&
                  dstRect.Bottom <= dst.Height() && srcX >= 0 && srcY >= 0 && srcX + w <= src.Width() && srcY + h <= src.Height(),
              kTransfersUnit, __LINE__);
    mode = EffectiveDrawMode(mode, handler);
    const int m = src.MasterAlpha();
    const bool same = &dst == &src;
    // A block moved down within one bitmap is walked from the bottom so that
    // no source row is overwritten before it is read.
    const bool upwards = same && dstRect.Top > srcY;
    std::vector<TColor32> rowCopy;
    // When dst and src are one bitmap, non-opaque modes first copy the source row. Otherwise a
    // block shifted sideways within a row would read pixels that this same pass has already
    // blended.
    if (same && mode != dmOpaque) rowCopy.resize(size_t(w));
    for (int i = 0; i < h; ++i) {
        // Example: source rows 0..9 moved to top 3 within one bitmap. At i = 0, row 9 is copied to
        // row 12; at i = 9, row 0 is copied to row 3. Every source row is read before the
        // destination row lying over it is written.
        const int row = upwards ? h - 1 - i : i;
        const TColor32 *s = src.GetScanLine(srcY + row) + srcX;
        TColor32 *d = dst.GetScanLine(dstRect.Top + row) + dstRect.Left;
        if (mode == dmOpaque) {
            MovePixels(s, d, w);
            continue;
        }
        if (same) {
            std::copy(s, s + w, rowCopy.begin());
            s = rowCopy.data();
        }
        if (mode == dmBlend) {
            if (m == 255)
                BlendRow(s, d, w);
            else
                BlendRowWithAlpha(s, d, w, m);
        } else {
            for (int x = 0; x < w; ++x) handler(s[x], d[x], m);
        }
    }
}

void BlockTransfer(TBitmap32 *dst, int dstX, int dstY, TRect dstClip, const TBitmap32 *src, TRect srcRect, TDrawMode mode,
                   const TPixelCombineEvent &handler)
{
    // An empty src is skipped without error, while a null src falls through to CheckBitmaps and
    // raises.
    if (src && src->Empty()) return;
    CheckBitmaps(dst, src);
    mode = EffectiveDrawMode(mode, handler);
    // With master alpha 0, blending changes nothing, so the clipping work is skipped.
    if (mode == dmBlend && src->MasterAlpha() == 0) return;

    // Taken before srcRect is clipped to src, so the offset keeps the caller's mapping. Example:
    // srcRect.Left -2 with dstX 10 clips to 0 and shifts by 12 to 12, and r.Left + srcX - dstX
    // then gives source column 0.
    const int srcX = srcRect.Left, srcY = srcRect.Top;
    IntersectRects(dstClip, dstClip, dst->GetBoundsRect());
    IntersectRects(srcRect, srcRect, src->GetBoundsRect());
    OffsetRectBy(srcRect, dstX - srcX, dstY - srcY);
    TRect r;
    IntersectRects(r, dstClip, srcRect);
    if (RectIsEmpty(r)) return;
    TransferRows(*dst, r, *src, r.Left + srcX - dstX, r.Top + srcY - dstY, mode, handler);
}

void StretchTransfer(TBitmap32 *dst, TRect dstRect, TRect dstClip, const TBitmap32 *src, TRect srcRect, TStretchFilter filter,
                     TDrawMode mode, const TPixelCombineEvent &handler)
{
    if (src && src->Empty()) return;
    CheckBitmaps(dst, src);
    if (!CheckSrcRect(*src, srcRect)) return;

    TRect clip;
    IntersectRects(clip, dstClip, dst->GetBoundsRect());
    IntersectRects(clip, clip, dstRect);
    if (RectIsEmpty(clip)) return;
    mode = EffectiveDrawMode(mode, handler);
    if (mode == dmBlend && src->MasterAlpha() == 0) return;

    const int sw = srcRect.Width(), sh = srcRect.Height();
    const int dw = dstRect.Width(), dh = dstRect.Height();
    // The same size needs no filtering: the clip's offset from dstRect is used as the same offset
    // into srcRect.
    if (sw == dw && sh == dh) {
        TransferRows(*dst, clip, *src, srcRect.Left + clip.Left - dstRect.Left, srcRect.Top + clip.Top - dstRect.Top, mode, handler);
        return;
    }
    switch (filter) {
    case sfNearest:
        StretchNearest(*dst, dstRect, clip, *src, srcRect, mode, handler);
        break;
    case sfLinear:
        // StretchLinear requires strict enlargement on both axes. Shrinking, or enlarging on only
        // one axis, uses the triangle kernel through ResampleFiltered.
        if (dw > sw && dh > sh)
            StretchLinear(*dst, dstRect, clip, *src, srcRect, mode, handler);
        else
            ResampleFiltered(*dst, dstRect, clip, *src, srcRect, sfLinear, mode, handler);
        break;
    case sfSpline:
    case sfLanczos:
    case sfMitchell:
        ResampleFiltered(*dst, dstRect, clip, *src, srcRect, filter, mode, handler);
        break;
    }
}
