#pragma once
// The blend rules every routine set shares, around the set's own channel
// arithmetic Lerp(f, b, w) = (f * w + b * (256 - w) + 128) >> 8 per channel
// (internal to the kit).
#include "platform/base/Colors.h"

#include <cstdint>

template <TColor32 (*Lerp)(TColor32 f, TColor32 b, int w)> struct TBlendRules {
    static TColor32 MixColors(TColor32 x, TColor32 y, int w) { return Lerp(x, y, w); }
    static void MixColorsInPlace(TColor32 x, TColor32 &y, int w) { y = Lerp(x, y, w); }
    // Alpha 0 leaves b, alpha 255 replaces it.
    static void BlendPixel(TColor32 f, TColor32 &b)
    {
        const int fa = int(f >> 24);
        if (fa == 0) return;
        b = fa == 255 ? f : Lerp(f, b, fa);
    }
    static TColor32 BlendColors(TColor32 f, TColor32 b)
    {
        BlendPixel(f, b);
        return b;
    }
    static void BlendPixelWithAlpha(TColor32 f, TColor32 &b, int m)
    {
        const int w = ((m + 1) * int(f >> 24)) >> 8;
        if (w != 0) b = Lerp(f, b, w);
    }
    static TColor32 BlendColorsWithAlpha(TColor32 f, TColor32 b, int m)
    {
        BlendPixelWithAlpha(f, b, m);
        return b;
    }
    // The weight of the row blend with master alpha: ((alpha + 1) * m) >> 8.
    static int RowWeight(TColor32 f, int m) { return ((int(f >> 24) + 1) * m) >> 8; }
};
