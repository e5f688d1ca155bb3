/*
 * Converts between a packed picture colour and hue, saturation and lightness values in 0..1. ToHsl
 * works from the largest and smallest channels. FromHsl rebuilds each channel from the two bounds
 * m1 and m2 and the hue's sixth, keeping the top byte of keepTop.
 */
#include "kits/pictures/HslColor.h"

#include "platform/base/Numbers.h"

#include <algorithm>

THslColor ToHsl(TPicColor colour)
{
    const double b = PicBlue(colour) / 255.0;
    const double g = PicGreen(colour) / 255.0;
    const double r = PicRed(colour) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    THslColor hsl;
    hsl.Lightness = (max + min) / 2;
    // A grey returns with saturation 0 and hue -1, the defaults.
    if (max == min) return hsl;
    const double delta = max - min;
    hsl.Saturation = hsl.Lightness <= 0.5 ? delta / (max + min) : delta / (2 - max - min);
    const double rr = (max - r) / delta, gg = (max - g) / delta, bb = (max - b) / delta;
    double sixths;
    // Hue is counted in sixths from red. For example, green (0,1,0) has max g and b == min, so 1 +
    // rr = 2 and the hue is 2/6.
    if (r == max) sixths = g == min ? 5 + bb : 1 - gg;
    else if (g == max) sixths = b == min ? 1 + rr : 3 - bb;
    else sixths = r == min ? 3 + gg : 5 - rr;
    hsl.Hue = sixths / 6;
    return hsl;
}

namespace {
// Rounds to the nearest step and keeps the low byte. For example, 0.5 gives 128.
uint32_t HslChannel(double v) { return static_cast<uint32_t>(Numbers::Trunc(v * 255 + 0.5)) & 0xFF; }
}

TPicColor FromHsl(const THslColor &hsl, TPicColor keepTop)
{
    const double l = hsl.Lightness, s = hsl.Saturation;
    // m2 is the upper channel bound and m1 = 2l - m2 the lower. For example, l = 0.5 and s = 1
    // give 1 and 0.
    const double m2 = l > 0.5 ? l + s - l * s : l * (1 + s);
    const double m1 = 2 * l - m2;
    double r = l, g = l, b = l;
    if (s != 0 && hsl.Hue != -1) {
        const double h6 = 6 * hsl.Hue;
        int sector = static_cast<int>(Numbers::Trunc(h6));
        const double f = h6 - sector;
        // A hue of exactly 1 (pure red seen from magenta's side) is the
        // same colour as hue 0.
        if (sector >= 6) sector -= 6;
        const double rising = m1 + (m2 - m1) * f;
        const double falling = m2 - (m2 - m1) * f;
        switch (sector) {
        case 0: r = m2, g = rising, b = m1; break;
        case 1: r = falling, g = m2, b = m1; break;
        case 2: r = m1, g = m2, b = rising; break;
        case 3: r = m1, g = falling, b = m2; break;
        case 4: r = rising, g = m1, b = m2; break;
        default: r = m2, g = m1, b = falling; break;
        }
    }
    return TPicColor((static_cast<uint32_t>(keepTop) & 0xFF000000u) | (HslChannel(r) << 16) | (HslChannel(g) << 8) | HslChannel(b));
}
