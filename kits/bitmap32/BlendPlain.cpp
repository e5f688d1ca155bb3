// The blend routines in portable C++: red with blue and alpha with green share
// one 32-bit multiplication each. A channel's value never exceeds
// 255 * 256 + 128, so the two lanes of a word cannot disturb each other.
#include "kits/bitmap32/BlendRules.h"
#include "kits/bitmap32/RoutineTables.h"

namespace PlainPixels {

namespace {
inline TColor32 Lerp(TColor32 f, TColor32 b, int w)
{
    const uint32_t uw = uint32_t(w), iw = 256 - uw;
    const uint32_t rb = (((f & 0x00FF00FFu) * uw + (b & 0x00FF00FFu) * iw + 0x00800080u) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((f >> 8) & 0x00FF00FFu) * uw + ((b >> 8) & 0x00FF00FFu) * iw + 0x00800080u) & 0xFF00FF00u;
    return TColor32(rb | ag);
}
using Rules = TBlendRules<Lerp>;
}

TColor32 MixColors(TColor32 x, TColor32 y, int w) { return Rules::MixColors(x, y, w); }
void MixColorsInPlace(TColor32 x, TColor32 &y, int w) { Rules::MixColorsInPlace(x, y, w); }
void BlendPixel(TColor32 f, TColor32 &b) { Rules::BlendPixel(f, b); }
TColor32 BlendColors(TColor32 f, TColor32 b) { return Rules::BlendColors(f, b); }
void BlendPixelWithAlpha(TColor32 f, TColor32 &b, int m) { Rules::BlendPixelWithAlpha(f, b, m); }
TColor32 BlendColorsWithAlpha(TColor32 f, TColor32 b, int m) { return Rules::BlendColorsWithAlpha(f, b, m); }

void BlendRow(const TColor32 *src, TColor32 *dst, int n)
{
    for (int i = 0; i < n; ++i) Rules::BlendPixel(src[i], dst[i]);
}

void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m)
{
    for (int i = 0; i < n; ++i) {
        const int w = Rules::RowWeight(src[i], m);
        if (w != 0) dst[i] = Lerp(src[i], dst[i], w);
    }
}

}
