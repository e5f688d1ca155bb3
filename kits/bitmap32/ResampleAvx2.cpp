// The resampling sums on AVX2: the column sums of the SSE2 set eight pixels a
// step, and the row sums with the 32-bit lane multiply.
#include "kits/bitmap32/RoutineTables.h"

#ifdef PV_HAVE_X86_SIMD
#include <immintrin.h>

namespace {

PV_TARGET_AVX2 void SumColumns(const TColor32 *const *rows, const int32_t *weights, int taps, int first, int count, int32_t *sums)
{
    // madd_epi16 needs each weight in a signed 16-bit lane, so any weight outside that range sends
    // the whole call to the plain loop.
    for (int k = 0; k < taps; ++k)
        if (weights[k] < -32768 || weights[k] > 32767) return PlainPixels::SumColumns(rows, weights, taps, first, count, sums);
    const __m256i zero = _mm256_setzero_si256();
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        // Lane halves: acc0 holds pixels 0 and 4, acc1 1 and 5, acc2 2 and 6, acc3 3 and 7.
        __m256i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int k = 0; k < taps; k += 2) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k] + first + x));
            // With an odd tap count, the last step pairs the row with zeros and a zero weight,
            // which adds nothing.
            const bool pair = k + 1 < taps;
            const __m256i b = pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[k + 1] + first + x)) : zero;
            const uint32_t w1 = pair ? uint32_t(weights[k + 1]) : 0u;
            // Each 32-bit lane holds weights[k] in its low half and weights[k+1] in its high half.
            // madd on the interleaved (a, b) channel pairs then gives weights[k]*a +
            // weights[k+1]*b per channel.
            const __m256i w = _mm256_set1_epi32(int((w1 << 16) | (uint32_t(weights[k]) & 0xFFFFu)));
            const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), w));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), w));
            acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), w));
            acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), w));
        }
        // Permute 0x20 joins the low halves (pixels 0..3) and 0x31 the high halves (pixels 4..7),
        // so the sums land in pixel order.
        __m256i *s = reinterpret_cast<__m256i *>(sums + 4 * x);
        _mm256_storeu_si256(s, _mm256_permute2x128_si256(acc0, acc1, 0x20));
        _mm256_storeu_si256(s + 1, _mm256_permute2x128_si256(acc2, acc3, 0x20));
        _mm256_storeu_si256(s + 2, _mm256_permute2x128_si256(acc0, acc1, 0x31));
        _mm256_storeu_si256(s + 3, _mm256_permute2x128_si256(acc2, acc3, 0x31));
    }
    // Fewer than eight remaining pixels go to the SSE2 kernel at the same offsets.
    if (x < count) Sse2ResampleKernels().SumColumns(rows, weights, taps, first + x, count - x, sums + 4 * x);
}

// Uses the 32-bit lane multiply, whose low 32 bits wrap like the plain loop.
PV_TARGET_AVX2 void SumRow(const int32_t *sums, const int32_t *offsets, const int32_t *positions, const int32_t *weights, int count,
                           bool clamp, TColor32 *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(0xFF0000);
    const __m128i byte = _mm_set1_epi32(0xFF);
    for (int i = 0; i < count; ++i) {
        __m128i t = zero;
        for (int e = offsets[i]; e < offsets[i + 1]; ++e) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + 4 * positions[e]));
            t = _mm_add_epi32(t, _mm_mullo_epi32(s, _mm_set1_epi32(weights[e])));
        }
        // Signed min and max keep each channel sum within 0..0xFF0000, so the byte taken next
        // stays in range.
        if (clamp) t = _mm_min_epi32(_mm_max_epi32(t, zero), top);
        // Keeps bits 16..23, the channel value; the mask drops the sign bits the arithmetic shift
        // spreads.
        t = _mm_and_si128(_mm_srai_epi32(t, 16), byte);
        // The values are already 0..255, so both saturating packs only narrow them; the low four
        // bytes come out blue, green, red, alpha.
        t = _mm_packus_epi32(t, t);
        out[i] = TColor32(uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))));
    }
}

const TResampleKernels kAvx2 = {SumColumns, SumRow};

}

const TResampleKernels &Avx2ResampleKernels() { return kAvx2; }

#endif
