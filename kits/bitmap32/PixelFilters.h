#pragma once
// Whole-bitmap filters.
#include "kits/bitmap32/Bitmap32.h"

// Sizes dst like src; Exception "The source is nil" / "Destination is nil".
void CheckFilterParams(TBitmap32 *dst, const TBitmap32 *src);
// dst's alpha := the intensity of src's pixel (ColorIntensity), dst's colour
// bytes kept (dst is sized like src first, so a new dst is black); then dst's
// Changed. Turns a grey mask into transparency.
void IntensityToAlpha(TBitmap32 *dst, const TBitmap32 *src);
