#pragma once
// The two inner loops of the separable filtered resampling (Resampler.h),
// with the same start-up choice of implementation as the blend slots and the
// same promise: every implementation gives identical results. Sums are 32-bit
// integers that wrap on overflow, four per pixel in memory order (blue, green,
// red, alpha).
#include "platform/base/Colors.h"

#include <cstdint>

struct TResampleKernels {
    // sums[4 * i + c] := sum over k < taps of weights[k] * channel c of
    // rows[k][first + i], for i = 0..count-1.
    void (*SumColumns)(const TColor32 *const *rows, const int32_t *weights, int taps, int first, int count, int32_t *sums);
    // For pixel i = 0..count-1: t_c := sum over e in [offsets[i], offsets[i+1])
    // of weights[e] * sums[4 * positions[e] + c]; with clamp, t_c is first
    // limited to 0..0xFF0000; the channel is bits 16..23 of t_c.
    void (*SumRow)(const int32_t *sums, const int32_t *offsets, const int32_t *positions, const int32_t *weights, int count,
                   bool clamp, TColor32 *out);
};

extern TResampleKernels ResampleSlots;
