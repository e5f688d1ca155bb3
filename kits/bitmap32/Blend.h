#pragma once
// Mixing and blending of TColor32 values. Every routine computes each of the
// four channels (alpha included) as
//     (F * w + B * (256 - w) + 128) >> 8
// with a weight w from 0 to 256, the arithmetic of 16-bit lanes that the
// system has always used, so that pictures come out identical on every
// machine. Callers go through the slots, which RoutineSet.h fills at start-up
// with the fastest implementation the processor supports; every
// implementation gives the same results bit for bit.
#include "platform/base/Colors.h"

struct TBlendRoutines {
    TColor32 (*MixColors)(TColor32 x, TColor32 y, int w);
    void (*MixColorsInPlace)(TColor32 x, TColor32 &y, int w);
    TColor32 (*BlendColors)(TColor32 f, TColor32 b);
    void (*BlendPixel)(TColor32 f, TColor32 &b);
    TColor32 (*BlendColorsWithAlpha)(TColor32 f, TColor32 b, int m);
    void (*BlendPixelWithAlpha)(TColor32 f, TColor32 &b, int m);
    void (*BlendRow)(const TColor32 *src, TColor32 *dst, int n);
    void (*BlendRowWithAlpha)(const TColor32 *src, TColor32 *dst, int n, int m);
};

// The active slots.
extern TBlendRoutines BlendSlots;

// x weighted by w (0..255) against y weighted by 256 - w.
inline TColor32 MixColors(TColor32 x, TColor32 y, int w) { return BlendSlots.MixColors(x, y, w); }
// y := MixColors(x, y, w).
inline void MixColorsInPlace(TColor32 x, TColor32 &y, int w) { BlendSlots.MixColorsInPlace(x, y, w); }
// f over b by f's alpha: alpha 0 leaves b, alpha 255 replaces it.
inline void BlendPixel(TColor32 f, TColor32 &b) { BlendSlots.BlendPixel(f, b); }
inline TColor32 BlendColors(TColor32 f, TColor32 b) { return BlendSlots.BlendColors(f, b); }
// f over b by ((m + 1) * f's alpha) >> 8, m being a master alpha 0..255.
inline void BlendPixelWithAlpha(TColor32 f, TColor32 &b, int m) { BlendSlots.BlendPixelWithAlpha(f, b, m); }
inline TColor32 BlendColorsWithAlpha(TColor32 f, TColor32 b, int m) { return BlendSlots.BlendColorsWithAlpha(f, b, m); }
// BlendPixel of src[i] onto dst[i], i = 0..n-1; nothing for n < 1. The runs
// are either the same or do not overlap.
inline void BlendRow(const TColor32 *src, TColor32 *dst, int n) { BlendSlots.BlendRow(src, dst, n); }
// Per pixel with the weight ((f's alpha + 1) * m) >> 8: note the other order
// of the master alpha than in BlendPixelWithAlpha, so m = 255 on an opaque
// pixel still keeps 1/256 of the destination.
inline void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m) { BlendSlots.BlendRowWithAlpha(src, dst, n, m); }
