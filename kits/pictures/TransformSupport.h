#pragma once
// What the transforms share: destination pictures like their source, a
// private copy of a source that is also the destination, and raw pixel
// access by row.
#include "kits/pictures/DibGraphic.h"
#include "platform/graphics/Surface.h"

#include <memory>

namespace TransformSupport {

// dest := an empty picture of the size, format and palette (none: the
// format's default) with the source's resolution. src may be dest.
void NewImageLike(TDibGraphic &dest, const TDibGraphic &src, int width, int height, TImageFormat format,
                  const TLogPalette *palette);

// The source to read from: src itself, or a copy kept in hold when src is
// the destination (which the transform is about to replace).
const TDibGraphic &Distinct(const TDibGraphic &src, const TDibGraphic &dest, std::unique_ptr<TDibGraphic> &hold);

// Raw pixel values (palette indices, or 0x00RRGGBB) of a row.
inline uint32_t ReadRaw(const TDibGraphic &p, const uint8_t *row, int x)
{
    return RawPixels::Read(row, x, p.BitsPerPixel());
}
inline void WriteRaw(const TDibGraphic &p, uint8_t *row, int x, uint32_t v)
{
    RawPixels::Write(row, x, p.BitsPerPixel(), v);
}

}
