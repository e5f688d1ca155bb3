#pragma once
// Pixels as a photograph has them, for the benches' pictures: soft shapes
// with fine grain, mostly smooth areas that compress well and detail
// everywhere. Each seed gives a photo of its own.
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Paints a 24-bit bitmap all over.
inline void PaintPhoto(TBitmap &b, uint32_t seed = 0)
{
    const int w = b.Width(), h = b.Height();
    uint32_t grain = 12345u + seed;
    const int dx = int(13 * seed), dy = int(7 * seed);
    for (int y = 0; y < h; ++y) {
        uint8_t *p = b.ScanLine(y);
        for (int x = 0; x < w; ++x, p += 3) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = int(grain >> 28) - 8;
            const double shape = 60 * std::sin((x + dx) / 97.0) * std::cos((y + dy) / 61.0);
            p[0] = uint8_t(std::clamp(int(110 + shape + noise), 0, 255));
            p[1] = uint8_t(std::clamp(int(90 + 80.0 * y / h + shape / 2 + noise), 0, 255));
            p[2] = uint8_t(std::clamp(int(140 + 60.0 * x / w - shape / 3 + noise), 0, 255));
        }
    }
}
