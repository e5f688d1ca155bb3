#pragma once
// The halftone stretch: each destination pixel takes the area average of the
// source pixels it covers, with fractional coverage at its edges (weights in
// 1/256). It shrinks without dropping detail and enlarges with soft steps.
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PixelConverter.h"
#include "platform/graphics/Surface.h"

#include <map>
#include <vector>

class THalftoneSampler {
public:
    // src: the source rectangle (device coordinates, not empty); samples
    // outside the surface repeat its edge pixels. dstWidth x dstHeight: the
    // destination size; part: the destination pixels (relative to its
    // top-left) that are wanted, at most the surface's size. Any of them may
    // span the int range.
    THalftoneSampler(const TSurface &surface, const TRect64 &src, bool mirrorX, bool mirrorY, long long dstWidth,
                     long long dstHeight, const TRect64 &part, const TPixelConverter &conv);
    // Colours (0x00BBGGRR) of destination row j (part.Top <= j < part.Bottom),
    // for the columns of part from its left.
    void Row(long long j, std::vector<uint32_t> &out);

private:
    struct Tap {
        int Index;
        uint32_t Weight;
    };
    static std::vector<std::vector<Tap>> Taps(long long srcLen, long long dstLen, long long from, long long to,
                                              long long first, bool mirror, int limit);
    const std::vector<uint32_t> &Filtered(int sy);

    const TSurface &m_surface;
    const TPixelConverter &m_conv;
    int m_dstWidth; // columns of the wanted part
    long long m_top;
    std::vector<std::vector<Tap>> m_xTaps;
    std::vector<std::vector<Tap>> m_yTaps;
    std::map<int, std::vector<uint32_t>> m_rows; // horizontally filtered source rows: r, g, b per column
};
