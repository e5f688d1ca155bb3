/*
 * Helpers the transforms share: a destination that keeps the source's resolution, and a readable
 * source even when it is the destination.
 */
#include "kits/pictures/TransformSupport.h"

namespace TransformSupport {

void NewImageLike(TDibGraphic &dest, const TDibGraphic &src, int width, int height, TImageFormat format,
                  const TLogPalette *palette)
{
    // Read first, because src may be dest.
    const uint16_t xDpi = src.XDpi(), yDpi = src.YDpi();
    dest.NewImage(width, height, format, palette, xDpi, yDpi);
    // A resolution too fine to be counted in dots per inch stays 0.
    dest.SetXDpi(xDpi);
    dest.SetYDpi(yDpi);
}

const TDibGraphic &Distinct(const TDibGraphic &src, const TDibGraphic &dest, std::unique_ptr<TDibGraphic> &hold)
{
    if (&src != &dest) return src;
    hold = std::make_unique<TDibGraphic>();
    hold->Assign(src);
    return *hold;
}

}
