// Mirror images. The pixels keep their raw values: colours for true colour,
// palette indices otherwise (the destination has the source's palette).
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"

#include <cstring>

using TransformSupport::ReadRaw;
using TransformSupport::WriteRaw;

// Reads go through src while dest is rebuilt; hold stays in scope until the method returns so src
// remains valid for every read.
void TFlipHorizontalTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    // A one-column picture is its own mirror, so a copy of the source is the result.
    if (w == 1) {
        dest.Assign(src);
        ProgressEnd();
        return;
    }
    // dest takes the source's size, format and palette, so the raw values written below keep their
    // meaning.
    TransformSupport::NewImageLike(dest, src, w, h, src.ImageFormat(), &src.LogPalette());
    for (int y = 0; y < h; ++y) {
        const uint8_t *from = src.ScanLine(y);
        uint8_t *to = dest.ScanLine(y);
        // Pixel x lands at column w - 1 - x: with w = 4, column 0 goes to 3 and column 3 to 0. Raw
        // access per pixel handles packed depths, where whole bytes cannot simply be reversed.
        for (int x = 0; x < w; ++x) WriteRaw(dest, to, w - 1 - x, ReadRaw(src, from, x));
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}

void TFlipVerticalTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    const int w = src.Width(), h = src.Height();
    // A one-row picture is unchanged by a vertical flip.
    if (h == 1) {
        dest.Assign(src);
        ProgressEnd();
        return;
    }
    TransformSupport::NewImageLike(dest, src, w, h, src.ImageFormat(), &src.LogPalette());
    for (int y = 0; y < h; ++y) {
        // Only the row order changes, so each row is copied byte for byte; with h = 3, row 0 goes
        // to 2, row 1 stays, row 2 goes to 0.
        std::memcpy(dest.ScanLine(h - 1 - y), src.ScanLine(y), static_cast<size_t>(src.BytesPerRow()));
        ProgressRow(y, h - 1);
    }
    ProgressEnd();
}
