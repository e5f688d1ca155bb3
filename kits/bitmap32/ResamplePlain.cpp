// The resampling sums in portable C++. Unsigned arithmetic gives the same
// wrap-around as the SIMD lanes.
#include "kits/bitmap32/RoutineTables.h"

#include <cstring>

namespace PlainPixels {

void SumColumns(const TColor32 *const *rows, const int32_t *weights, int taps, int first, int count, int32_t *sums)
{
    // Returns before the memset, so for no pixels sums is left untouched.
    if (count <= 0) return;
    // The tap loop below only adds, so every sum must start at zero.
    std::memset(sums, 0, size_t(count) * 4 * sizeof(int32_t));
    for (int k = 0; k < taps; ++k) {
        const TColor32 *row = rows[k] + first;
        // A negative weight wraps to a large unsigned value; the wrapped products and sums keep
        // the same low 32 bits as signed arithmetic.
        const uint32_t w = uint32_t(weights[k]);
        for (int x = 0; x < count; ++x) {
            const uint32_t p = row[x];
            uint32_t *s = reinterpret_cast<uint32_t *>(sums + 4 * x);
            s[0] += (p & 0xFF) * w;
            s[1] += ((p >> 8) & 0xFF) * w;
            s[2] += ((p >> 16) & 0xFF) * w;
            s[3] += (p >> 24) * w;
        }
    }
}

void SumRow(const int32_t *sums, const int32_t *offsets, const int32_t *positions, const int32_t *weights, int count, bool clamp,
            TColor32 *out)
{
    for (int i = 0; i < count; ++i) {
        uint32_t t[4] = {0, 0, 0, 0};
        for (int e = offsets[i]; e < offsets[i + 1]; ++e) {
            const uint32_t w = uint32_t(weights[e]);
            const int32_t *s = sums + 4 * positions[e];
            for (int c = 0; c < 4; ++c) t[c] += uint32_t(s[c]) * w;
        }
        uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) {
            int32_t v = int32_t(t[c]);
            if (clamp) v = v < 0 ? 0 : v > 0xFF0000 ? 0xFF0000 : v;
            // Column and row weights each sum to 256, so a channel of 200 sums to 200 * 65536 =
            // 0xC80000, and bits 16..23 give back 200.
            pixel |= uint32_t((v >> 16) & 0xFF) << (8 * c);
        }
        out[i] = TColor32(pixel);
    }
}

}
