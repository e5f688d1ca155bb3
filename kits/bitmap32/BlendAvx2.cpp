// The blend routines on AVX2: the row blends take eight pixels a step with
// the lane arithmetic of the SSE2 set; the single-pixel routines gain nothing
// from wider registers and are the SSE2 ones.
#include "kits/bitmap32/RoutineTables.h"

#ifdef PV_HAVE_X86_SIMD
#include <immintrin.h>

namespace {

PV_TARGET_AVX2 inline __m256i Lerp16(__m256i f, __m256i b, __m256i w)
{
    // Computes ((f - b) * w + b * 256 + 128) >> 8 per 16-bit lane. The true value is at most 255 *
    // 256 + 128 = 65408, so the wrap-around of the 16-bit product cancels out and the logical
    // shift gives the exact result.
    __m256i p = _mm256_mullo_epi16(_mm256_sub_epi16(f, b), w);
    p = _mm256_add_epi16(p, _mm256_slli_epi16(b, 8));
    p = _mm256_add_epi16(p, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(p, 8);
}

// After unpacking, each pixel fills four 16-bit lanes in B, G, R, A order. The shuffle copies lane
// 3, the alpha, into all four.
PV_TARGET_AVX2 inline __m256i AlphaLanes(__m256i v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }

PV_TARGET_AVX2 void BlendRow(const TColor32 *src, TColor32 *dst, int n)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i a = _mm256_and_si256(s, alpha);
        const __m256i opaque = _mm256_cmpeq_epi32(a, alpha);
        __m256i *d = reinterpret_cast<__m256i *>(dst + i);
        // When all eight pixels are opaque they are stored unchanged; when all eight have alpha 0
        // the destination is kept.
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(d, s);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1) continue;
        const __m256i b = _mm256_loadu_si256(d);
        const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        const __m256i bl = _mm256_unpacklo_epi8(b, zero), bh = _mm256_unpackhi_epi8(b, zero);
        const __m256i r = _mm256_packus_epi16(Lerp16(sl, bl, AlphaLanes(sl)), Lerp16(sh, bh, AlphaLanes(sh)));
        // The blend puts back the opaque sources exactly; interpolating with weight 255 would keep
        // 1/256 of the destination. The packs undo the unpack's order within each 128-bit half.
        _mm256_storeu_si256(d, _mm256_blendv_epi8(r, s, opaque));
    }
    // The fewer than eight pixels left over go to the SSE2 routine, which gives the same results.
    if (i < n) Sse2BlendRoutines().BlendRow(src + i, dst + i, n - i);
}

PV_TARGET_AVX2 void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i master = _mm256_set1_epi16(short(m));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), zero)) == -1) continue;
        __m256i *d = reinterpret_cast<__m256i *>(dst + i);
        const __m256i b = _mm256_loadu_si256(d);
        const __m256i sl = _mm256_unpacklo_epi8(s, zero), sh = _mm256_unpackhi_epi8(s, zero);
        const __m256i bl = _mm256_unpacklo_epi8(b, zero), bh = _mm256_unpackhi_epi8(b, zero);
        // The weight is ((alpha + 1) * m) >> 8. The product is at most 256 * 255 = 65280 and fits
        // a 16-bit lane. Alpha 255 with m = 255 gives weight 255; a pixel with alpha 0 gives
        // weight 0, which leaves the destination exactly as it was.
        const __m256i wl = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(AlphaLanes(sl), one), master), 8);
        const __m256i wh = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(AlphaLanes(sh), one), master), 8);
        _mm256_storeu_si256(d, _mm256_packus_epi16(Lerp16(sl, bl, wl), Lerp16(sh, bh, wh)));
    }
    if (i < n) Sse2BlendRoutines().BlendRowWithAlpha(src + i, dst + i, n - i, m);
}

TBlendRoutines MakeAvx2()
{
    // Starts from the SSE2 table and replaces only the two row routines.
    TBlendRoutines r = Sse2BlendRoutines();
    r.BlendRow = BlendRow;
    r.BlendRowWithAlpha = BlendRowWithAlpha;
    return r;
}

}

const TBlendRoutines &Avx2BlendRoutines()
{
    // Built once, on the first call.
    static const TBlendRoutines routines = MakeAvx2();
    return routines;
}

#endif
