// The blend routines on SSE2: each channel becomes a 16-bit lane and is
// computed as ((F - B) * w + B * 256 + 128) >> 8 with wrapping lane
// arithmetic, which equals (F * w + B * (256 - w) + 128) >> 8 because the
// true value always lies in 0..65535.
#include "kits/bitmap32/BlendRules.h"
#include "kits/bitmap32/RoutineTables.h"

#ifdef PV_HAVE_X86_SIMD
#include <emmintrin.h>

namespace Sse2Pixels {
namespace {

// Each lane holds one channel, with F and B in 0..255. For example F = 255, B = 0, w = 128 gives
// 255 × 128 + 0 + 128 = 32768, and 32768 >> 8 = 128. The logical shift always leaves 0..255, so
// the later saturating pack never clips.
inline __m128i Lerp16(__m128i f, __m128i b, __m128i w)
{
    __m128i p = _mm_mullo_epi16(_mm_sub_epi16(f, b), w);
    p = _mm_add_epi16(p, _mm_slli_epi16(b, 8));
    p = _mm_add_epi16(p, _mm_set1_epi16(128));
    return _mm_srli_epi16(p, 8);
}

// The four bytes of a colour widen to the low four 16-bit lanes, and the upper four lanes are
// zero. Pack narrows them back with unsigned saturation and reads the low 32 bits.
inline __m128i Unpack(TColor32 c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), _mm_setzero_si128()); }

inline TColor32 Pack(__m128i v) { return TColor32(uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)))); }

// One weight goes to every lane, so the alpha byte is mixed the same way as the colour bytes.
inline TColor32 Lerp(TColor32 f, TColor32 b, int w) { return Pack(Lerp16(Unpack(f), Unpack(b), _mm_set1_epi16(short(w)))); }

// The alpha lane of each of the two pixels in a register, copied to all four
// lanes of that pixel.
inline __m128i AlphaLanes(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }

using Rules = TBlendRules<Lerp>;

// Four pixels are done per pass. A group that is all opaque is copied, and a group that is all
// transparent is skipped without reading dst. Any other group blends each pixel by its own alpha.
void BlendRow(const TColor32 *src, TColor32 *dst, int n)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i a = _mm_and_si128(s, alpha);
        const __m128i opaque = _mm_cmpeq_epi32(a, alpha);
        // The compare sets all four bytes of each pixel whose alpha is 255, so a byte mask of
        // 0xFFFF means all four pixels are opaque.
        const int opaqueMask = _mm_movemask_epi8(opaque);
        __m128i *d = reinterpret_cast<__m128i *>(dst + i);
        if (opaqueMask == 0xFFFF) {
            _mm_storeu_si128(d, s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        const __m128i b = _mm_loadu_si128(d);
        // The low unpack takes pixels 0 and 1 into eight lanes, and the high unpack takes pixels 2
        // and 3.
        const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
        __m128i r = _mm_packus_epi16(Lerp16(sl, bl, AlphaLanes(sl)), Lerp16(sh, bh, AlphaLanes(sh)));
        // Alpha 255 must replace the pixel exactly as BlendPixel does, but Lerp16 with w = 255
        // gives (F × 255 + B + 128) >> 8, which can differ from F. Transparent pixels need no
        // mask, because w = 0 yields (B × 256 + 128) >> 8 = B.
        r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
        _mm_storeu_si128(d, r);
    }
    // The 0 to 3 leftover pixels use the scalar rule, and n ≤ 0 runs neither loop.
    for (; i < n; ++i) Rules::BlendPixel(src[i], dst[i]);
}

// Per lane the weight is ((alpha + 1) × m) >> 8, the same as RowWeight. For alpha 255 and m 255
// that is 256 × 255 = 65280, and 65280 >> 8 = 255. A pixel whose weight is 0 leaves B unchanged in
// Lerp16, which matches the scalar loop's w != 0 test.
void BlendRowWithAlpha(const TColor32 *src, TColor32 *dst, int n, int m)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i master = _mm_set1_epi16(short(m));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero)) == 0xFFFF) continue;
        __m128i *d = reinterpret_cast<__m128i *>(dst + i);
        const __m128i b = _mm_loadu_si128(d);
        const __m128i sl = _mm_unpacklo_epi8(s, zero), sh = _mm_unpackhi_epi8(s, zero);
        const __m128i bl = _mm_unpacklo_epi8(b, zero), bh = _mm_unpackhi_epi8(b, zero);
        const __m128i wl = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(AlphaLanes(sl), one), master), 8);
        const __m128i wh = _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(AlphaLanes(sh), one), master), 8);
        _mm_storeu_si128(d, _mm_packus_epi16(Lerp16(sl, bl, wl), Lerp16(sh, bh, wh)));
    }
    for (; i < n; ++i) {
        const int w = Rules::RowWeight(src[i], m);
        if (w != 0) dst[i] = Lerp(src[i], dst[i], w);
    }
}

}
}

namespace {
using Rules = TBlendRules<Sse2Pixels::Lerp>;
// The entries are positional. The six scalar ones are TBlendRules over the SSE2 Lerp, and the two
// row entries are the vector loops.
const TBlendRoutines kSse2 = {Rules::MixColors,           Rules::MixColorsInPlace, Rules::BlendColors,
                              Rules::BlendPixel,          Rules::BlendColorsWithAlpha,
                              Rules::BlendPixelWithAlpha, Sse2Pixels::BlendRow,    Sse2Pixels::BlendRowWithAlpha};
}

const TBlendRoutines &Sse2BlendRoutines() { return kSse2; }

#endif
