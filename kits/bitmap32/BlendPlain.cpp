// The blend routines in portable C++: red with blue and alpha with green share
// one 32-bit multiplication each. A channel's value never exceeds
// 255 * 256 + 128, so the two lanes of a word cannot disturb each other.
#include "kits/bitmap32/RoutineTables.h"

namespace PlainPixels {

namespace {
// Every channel: (f * w + b * (256 - w) + 128) >> 8, for w = 0..256.
inline uint32_t Lerp(uint32_t f, uint32_t b, uint32_t w)
{
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((f & 0x00FF00FFu) * w + (b & 0x00FF00FFu) * iw + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((f >> 8) & 0x00FF00FFu) * w + ((b >> 8) & 0x00FF00FFu) * iw + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}
}

TColor32 MixColors(TColor32 x, TColor32 y, int w) { return TColor32(Lerp(x, y, uint32_t(w))); }

void MixColorsInPlace(TColor32 x, TColor32 &y, int w) { y = TColor32(Lerp(x, y, uint32_t(w))); }

void BlendPixel(TColor32 f, TColor32 &b)
{
    const uint32_t fa = f >> 24;
    if (fa == 0) return;
    if (fa == 255) {
        b = f;
        return;
    }
    b = TColor32(Lerp(f, b, fa));
}

TColor32 BlendColors(TColor32 f, TColor32 b)
{
    PlainPixels::BlendPixel(f, b);
    return b;
}

void BlendPixelWithAlpha(TColor32 f, TColor32 &b, int m)
{
    const uint32_t w = (uint32_t(m + 1) * (f >> 24)) >> 8;
    if (w == 0) return;
    b = TColor32(Lerp(f, b, w));
}

TColor32 BlendColorsWithAlpha(TColor32 f, TColor32 b, int m)
{
    PlainPixels::BlendPixelWithAlpha(f, b, m);
    return b;
}

void BlendRow(const TColor32 *src, TColor32 *dst, int n)
{
    for (int i = 0; i < n; ++i) PlainPixels::BlendPixel(src[i], dst[i]);
}

void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t w = (((src[i] >> 24) + 1) * uint32_t(m)) >> 8;
        if (w != 0) dst[i] = TColor32(Lerp(src[i], dst[i], w));
    }
}

}
