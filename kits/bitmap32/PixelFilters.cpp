/*
 * Checks both bitmaps and sizes the destination, then sets each destination pixel's alpha from the
 * intensity of the matching source pixel.
 */
#include "kits/bitmap32/PixelFilters.h"

#include "platform/base/Exceptions.h"

void CheckFilterParams(TBitmap32 *dst, const TBitmap32 *src)
{
    if (!src) throw Exception(QStringLiteral("The source is nil"));
    if (!dst) throw Exception(QStringLiteral("Destination is nil"));
    dst->SetSize(src->Width(), src->Height());
}

void IntensityToAlpha(TBitmap32 *dst, const TBitmap32 *src)
{
    CheckFilterParams(dst, src);
    // Counted after CheckFilterParams resized dst, so src and dst both hold n pixels.
    const size_t n = size_t(dst->Width()) * size_t(dst->Height());
    const TColor32 *s = src->Bits();
    TColor32 *d = dst->Bits();
    for (size_t i = 0; i < n; ++i) d[i] = ColorWithAlpha(d[i], ColorIntensity(s[i]));
    dst->Changed();
}
