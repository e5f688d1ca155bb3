/*
 * Resizes a picture into dest at Width by Height, optionally in a new format.
 * TransformSupport::Distinct first gives a source other than dest, keeping any copy it makes in
 * hold for the length of the call. Two paths follow: a filtered resampler that reports progress
 * per row, or a canvas stretch with a blit mode chosen by picture size and format.
 */
#include "kits/pictures/FilteredResampler.h"
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"
#include "platform/graphics/RasterOps.h"

void TResizeTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const TImageFormat format = ChangeFormat ? NewFormat : src.ImageFormat();
    // The source palette is passed on only when the format stays; a new format gets nullptr.
    const TLogPalette *palette = format == src.ImageFormat() ? &src.LogPalette() : nullptr;
    if (Resample) {
        // Sizes are checked before NewImageLike replaces dest.
        CheckResampleSizes(src, Width, Height);
        TransformSupport::NewImageLike(dest, src, Width, Height, format, palette);
        ResampleFiltered(src, dest, ResampleFilterOf(FilterIndex), [this](int r, int n) { ProgressRow(r, n); });
        ProgressEnd();
        return;
    }
    TransformSupport::NewImageLike(dest, src, Width, Height, format, palette);
    ProgressAt(50);
    TCanvas &canvas = *dest.Canvas();
    // Area averages look best for photographs; small pictures and palette
    // pictures keep their exact pixels (by index where the palette stays).
    const bool halftone = static_cast<int64_t>(src.Width()) * src.Height() > 1024 && src.ImageFormat() == ifTrueColor;
    canvas.SetStretchBltMode(halftone ? HALFTONE : COLORONCOLOR);
    canvas.SetBrushOrigin(TPoint(0, 0));
    canvas.StretchBlt(0, 0, Width, Height, src.Surface(), 0, 0, src.Width(), src.Height(), SRCCOPY);
    ProgressEnd();
}
