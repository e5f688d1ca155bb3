#pragma once
// The implementations behind the routine slots (internal to the kit).
#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/ResampleKernels.h"

namespace PlainPixels {
TColor32 MixColors(TColor32 x, TColor32 y, int w);
void MixColorsInPlace(TColor32 x, TColor32 &y, int w);
TColor32 BlendColors(TColor32 f, TColor32 b);
void BlendPixel(TColor32 f, TColor32 &b);
TColor32 BlendColorsWithAlpha(TColor32 f, TColor32 b, int m);
void BlendPixelWithAlpha(TColor32 f, TColor32 &b, int m);
void BlendRow(const TColor32 *src, TColor32 *dst, int n);
void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m);
void SumColumns(const TColor32 *const *rows, const int32_t *weights, int taps, int first, int count, int32_t *sums);
void SumRow(const int32_t *sums, const int32_t *offsets, const int32_t *positions, const int32_t *weights, int count, bool clamp,
            TColor32 *out);
}

#if defined(__x86_64__) || defined(__i386__)
#define PV_HAVE_X86_SIMD 1
const TBlendRoutines &Sse2BlendRoutines();
const TBlendRoutines &Avx2BlendRoutines();
const TResampleKernels &Sse2ResampleKernels();
const TResampleKernels &Avx2ResampleKernels();

// Attribute for functions that use AVX2, so that the rest of the build stays
// baseline x86-64.
#define PV_TARGET_AVX2 __attribute__((target("avx2")))
#endif
