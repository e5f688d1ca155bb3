#pragma once
// Drawing one TBitmap32 onto another: 1:1 block transfers and stretched
// transfers (nearest neighbour, bilinear enlargement, kernel-filtered
// resampling), all clipped. The combine mode decides what a source pixel does
// to the destination: dmOpaque stores it, dmBlend blends it by its alpha and
// the source's master alpha, dmCustom hands it to the handler (without a
// handler the mode is dmOpaque). Rectangles exclude right and bottom.
#include "kits/bitmap32/Bitmap32.h"
#include "platform/base/Exceptions.h"

#include <QSize>

#include <functional>

PV_DECLARE_EXCEPTION(ETransformError, Exception);

// Fills out with row y of a picture, as many values as the picture is wide:
// a source read a row at a time, never held whole.
using TRowReader = std::function<void(int y, TColor32 *out)>;

// ETransformError "Destination bitmap is nil or empty" / "Source bitmap is nil
// or empty".
void CheckBitmaps(const TBitmap32 *dst, const TBitmap32 *src);
// False for an empty r; ETransformError "Source rectangle is invalid" when r
// leaves the source.
bool CheckSrcRect(const TBitmap32 &src, const TRect &r);

// Each row of dstRect from the row of the same width at (srcX, srcY + row).
// dstRect must be non-empty and inside dst, the source area inside src (an
// assertion failure otherwise). dst and src may be the same bitmap; the
// result is then as if the source area had been copied first.
void TransferRows(TBitmap32 &dst, const TRect &dstRect, const TBitmap32 &src, int srcX, int srcY, TDrawMode mode,
                  const TPixelCombineEvent &handler);

// srcRect of src drawn with its top-left corner at (dstX, dstY), clipped to
// dstClip and dst. Nothing when src is empty.
void BlockTransfer(TBitmap32 *dst, int dstX, int dstY, TRect dstClip, const TBitmap32 *src, TRect srcRect, TDrawMode mode,
                   const TPixelCombineEvent &handler = {});

// srcRect of src stretched into dstRect, clipped to dstClip and dst. Equal
// sizes copy 1:1; sfNearest picks pixels; sfLinear enlarging in both
// directions is bilinear, any other change of size filters with the triangle;
// sfSpline, sfLanczos and sfMitchell filter with their kernels. Nothing when
// src or srcRect is empty.
void StretchTransfer(TBitmap32 *dst, TRect dstRect, TRect dstClip, const TBitmap32 *src, TRect srcRect, TStretchFilter filter,
                     TDrawMode mode, const TPixelCombineEvent &handler = {});

// The nearest-neighbour stretch; Exception "Invalid SrcRect" when srcRect
// leaves the source.
void StretchNearest(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TDrawMode mode,
                    const TPixelCombineEvent &handler);
// The same, opaque, from a picture of srcSize read a row at a time: it holds
// one row of it, never the whole picture.
void StretchNearest(TBitmap32 &dst, TRect dstRect, TRect dstClip, QSize srcSize, const TRowReader &read, TRect srcRect);
// Bilinear enlargement; srcRect must be narrower and lower than dstRect.
void StretchLinear(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TDrawMode mode,
                   const TPixelCombineEvent &handler);

// The effective mode: dmCustom without a handler is dmOpaque.
inline TDrawMode EffectiveDrawMode(TDrawMode mode, const TPixelCombineEvent &handler)
{
    return mode == dmCustom && !handler ? dmOpaque : mode;
}

// Stores, blends (BlendPixelWithAlpha with master alpha m) or hands to the
// handler one pixel, by mode.
void CombinePixel(TColor32 f, TColor32 &b, int m, TDrawMode mode, const TPixelCombineEvent &handler);
