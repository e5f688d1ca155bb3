// The resampling sums on SSE2. Columns: two source rows at a time, their
// bytes interleaved into 16-bit lanes and multiplied with the weight pair by
// one multiply-add, four pixels a step. Rows: the four channel sums of a
// pixel in one register. Weights that do not fit 16 bits (none of the
// filters makes them) go to the plain loop.
#include "kits/bitmap32/RoutineTables.h"

#ifdef PV_HAVE_X86_SIMD
#include <emmintrin.h>

namespace {

bool WeightsFit16(const int32_t *weights, int taps)
{
    for (int k = 0; k < taps; ++k)
        if (weights[k] < -32768 || weights[k] > 32767) return false;
    return true;
}

void SumColumns(const TColor32 *const *rows, const int32_t *weights, int taps, int first, int count, int32_t *sums)
{
    if (!WeightsFit16(weights, taps)) return PlainPixels::SumColumns(rows, weights, taps, first, count, sums);
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        __m128i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
        for (int k = 0; k < taps; k += 2) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k] + first + x));
            const bool pair = k + 1 < taps;
            const __m128i b = pair ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[k + 1] + first + x)) : zero;
            const uint32_t w1 = pair ? uint32_t(weights[k + 1]) : 0u;
            const __m128i w = _mm_set1_epi32(int((w1 << 16) | (uint32_t(weights[k]) & 0xFFFFu)));
            const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        __m128i *s = reinterpret_cast<__m128i *>(sums + 4 * x);
        _mm_storeu_si128(s, acc0);
        _mm_storeu_si128(s + 1, acc1);
        _mm_storeu_si128(s + 2, acc2);
        _mm_storeu_si128(s + 3, acc3);
    }
    if (x < count) PlainPixels::SumColumns(rows, weights, taps, first + x, count - x, sums + 4 * x);
}

// The low 32 bits of each lane's product (SSE2 has no 32-bit lane multiply).
inline __m128i MulLo32(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline __m128i Select(__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

void SumRow(const int32_t *sums, const int32_t *offsets, const int32_t *positions, const int32_t *weights, int count, bool clamp,
            TColor32 *out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_set1_epi32(0xFF0000);
    const __m128i byte = _mm_set1_epi32(0xFF);
    for (int i = 0; i < count; ++i) {
        __m128i t = zero;
        for (int e = offsets[i]; e < offsets[i + 1]; ++e) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(sums + 4 * positions[e]));
            t = _mm_add_epi32(t, MulLo32(s, _mm_set1_epi32(weights[e])));
        }
        if (clamp) {
            t = Select(_mm_cmplt_epi32(t, zero), zero, t);
            t = Select(_mm_cmpgt_epi32(t, top), top, t);
        }
        t = _mm_and_si128(_mm_srai_epi32(t, 16), byte);
        t = _mm_packs_epi32(t, t);
        out[i] = TColor32(uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(t, t))));
    }
}

const TResampleKernels kSse2 = {SumColumns, SumRow};

}

const TResampleKernels &Sse2ResampleKernels() { return kSse2; }

#endif
