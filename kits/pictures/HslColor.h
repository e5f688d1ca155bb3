#pragma once
// Hue, saturation and lightness of a colour, for the brightness and
// contrast transforms. All three in 0..1; a grey has saturation 0 and the
// undefined hue -1.
#include "kits/pictures/ImageFormats.h"

struct THslColor {
    double Hue = -1;
    double Saturation = 0;
    double Lightness = 0;
};

THslColor ToHsl(TPicColor colour);
// The colour of hsl; the top byte comes from keepTop.
TPicColor FromHsl(const THslColor &hsl, TPicColor keepTop);
