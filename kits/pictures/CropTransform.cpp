/*
 * Cuts Top, Left, Bottom and Right pixel margins from a picture, keeping its format and palette.
 * All four at zero copies the picture whole. Negative margins, or margins that leave no row or
 * column, raise EZizarereError.
 */
#include "kits/pictures/ImageTransforms.h"
#include "kits/pictures/TransformSupport.h"
#include "kits/pictures/ZizarereError.h"

#include <cstring>

using TransformSupport::ReadRaw;
using TransformSupport::WriteRaw;

void TCropTransform::ApplyOnDest(const TDibGraphic &source, TDibGraphic &dest)
{
    std::unique_ptr<TDibGraphic> hold;
    const TDibGraphic &src = TransformSupport::Distinct(source, dest, hold);
    ProgressStart();
    if (Top == 0 && Left == 0 && Bottom == 0 && Right == 0) {
        dest.Assign(src);
        ProgressEnd();
        return;
    }
    const int w = src.Width(), h = src.Height();
    // A negative margin would reach outside the source.
    if (Top < 0 || Left < 0 || Bottom < 0 || Right < 0 || Top >= h - Bottom || Left >= w - Right)
        throw EZizarereError(QStringLiteral("Invalid crop parameters"));
    const int cw = w - Left - Right, ch = h - Top - Bottom;
    TransformSupport::NewImageLike(dest, src, cw, ch, src.ImageFormat(), &src.LogPalette());
    const int bits = src.BitsPerPixel();
    for (int y = 0; y < ch; ++y) {
        const uint8_t *from = src.ScanLine(y + Top);
        uint8_t *to = dest.ScanLine(y);
        // Whole-byte pixels copy as one block per row; smaller depths copy pixel by pixel, since
        // Left need not fall on a byte boundary.
        if (bits >= 8) {
            const int bytesPerPixel = bits / 8;
            std::memcpy(to, from + static_cast<size_t>(Left) * bytesPerPixel, static_cast<size_t>(cw) * bytesPerPixel);
        } else {
            for (int x = 0; x < cw; ++x) WriteRaw(dest, to, x, ReadRaw(src, from, x + Left));
        }
        ProgressRow(y, ch - 1);
    }
    ProgressEnd();
}
