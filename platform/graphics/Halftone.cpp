#include "platform/graphics/Halftone.h"

#include <algorithm>

THalftoneSampler::THalftoneSampler(const TSurface &surface, const TRect64 &src, bool mirrorX, bool mirrorY,
                                   long long dstWidth, long long dstHeight, const TRect64 &part,
                                   const TPixelConverter &conv)
    : m_surface(surface), m_conv(conv), m_dstWidth(static_cast<int>(part.Width())), m_top(part.Top)
{
    m_xTaps = Taps(src.Width(), dstWidth, part.Left, part.Right, mirrorX ? src.Right - 1 : src.Left, mirrorX,
                   surface.Width);
    m_yTaps = Taps(src.Height(), dstHeight, part.Top, part.Bottom, mirrorY ? src.Bottom - 1 : src.Top, mirrorY,
                   surface.Height);
}

std::vector<std::vector<THalftoneSampler::Tap>> THalftoneSampler::Taps(long long n, long long m, long long from,
                                                                       long long to, long long first, bool mirror,
                                                                       int limit)
{
    // Destination pixel i covers [i n, (i + 1) n) and source pixel k covers
    // [k m, (k + 1) m) in units of 1 / m source pixels; with both lengths
    // near 2^32 these need more than 64 bits.
    //
    // Source pixels outside the surface all repeat an edge pixel, so the
    // source is clipped first: the steps k in [inLo, inHi) fall inside the
    // surface, and everything before or after them is one tap on the edge.
    // A huge source rectangle thus costs no more than the surface.
    using Wide = __int128;
    const long long inLo = mirror ? first - limit + 1 : -first;
    const long long inHi = inLo + limit;
    auto indexOf = [&](long long k) {
        return static_cast<int>(std::clamp<long long>(mirror ? first - k : first + k, 0, limit - 1));
    };
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to - from));
    for (long long i = from; i < to; ++i) {
        const Wide a = Wide(i) * n, b = Wide(i + 1) * n;
        auto &t = taps[static_cast<size_t>(i - from)];
        uint32_t sum = 0;
        size_t largest = 0;
        auto add = [&](Wide lo, Wide hi, long long k) { // the part [lo, hi) of the pixel, on source step k
            const Wide overlap = std::min(b, hi) - std::max(a, lo);
            if (overlap <= 0) return;
            const uint32_t w = static_cast<uint32_t>(overlap * 256 / n);
            if (!t.empty() && w > t[largest].Weight) largest = t.size();
            t.push_back({indexOf(k), w});
            sum += w;
        };
        add(a, Wide(inLo) * m, inLo - 1);
        for (long long k = std::max(static_cast<long long>(a / m), inLo); k < inHi && Wide(k) * m < b; ++k)
            add(Wide(k) * m, Wide(k + 1) * m, k);
        add(Wide(inHi) * m, b, inHi);
        if (!t.empty()) t[largest].Weight += 256 - sum;
    }
    return taps;
}

const std::vector<uint32_t> &THalftoneSampler::Filtered(int sy)
{
    auto it = m_rows.find(sy);
    if (it != m_rows.end()) return it->second;
    std::vector<uint32_t> &row = m_rows[sy];
    row.assign(static_cast<size_t>(m_dstWidth) * 3, 0);
    const uint8_t *src = m_surface.Row(sy);
    const int bpp = m_surface.Bpp();
    if (bpp == 24 || bpp == 32) {
        // True colour: the channels straight from the bytes (blue, green, red).
        const int step = bpp / 8;
        for (int x = 0; x < m_dstWidth; ++x) {
            uint32_t r = 0, g = 0, b = 0;
            for (const Tap &t : m_xTaps[static_cast<size_t>(x)]) {
                const uint8_t *p = src + static_cast<ptrdiff_t>(t.Index) * step;
                b += p[0] * t.Weight;
                g += p[1] * t.Weight;
                r += p[2] * t.Weight;
            }
            row[static_cast<size_t>(x) * 3] = r;
            row[static_cast<size_t>(x) * 3 + 1] = g;
            row[static_cast<size_t>(x) * 3 + 2] = b;
        }
        return row;
    }
    for (int x = 0; x < m_dstWidth; ++x) {
        uint32_t r = 0, g = 0, b = 0;
        for (const Tap &t : m_xTaps[static_cast<size_t>(x)]) {
            const uint32_t c = static_cast<uint32_t>(m_conv.SourceColor(RawPixels::Read(src, t.Index, bpp)));
            r += (c & 0xFF) * t.Weight;
            g += ((c >> 8) & 0xFF) * t.Weight;
            b += ((c >> 16) & 0xFF) * t.Weight;
        }
        row[static_cast<size_t>(x) * 3] = r;
        row[static_cast<size_t>(x) * 3 + 1] = g;
        row[static_cast<size_t>(x) * 3 + 2] = b;
    }
    return row;
}

void THalftoneSampler::Row(long long j, std::vector<uint32_t> &out)
{
    const std::vector<Tap> &ys = m_yTaps[static_cast<size_t>(j - m_top)];
    // Rows no longer needed leave the cache (destination rows come in order).
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        const bool needed = std::any_of(ys.begin(), ys.end(), [&](const Tap &t) { return t.Index == it->first; });
        if (!needed) it = m_rows.erase(it);
        else ++it;
    }
    std::vector<uint32_t> acc(static_cast<size_t>(m_dstWidth) * 3, 0);
    for (const Tap &t : ys) {
        const std::vector<uint32_t> &h = Filtered(t.Index);
        for (size_t k = 0; k < acc.size(); ++k) acc[k] += h[k] * t.Weight;
    }
    out.resize(static_cast<size_t>(m_dstWidth));
    for (int x = 0; x < m_dstWidth; ++x) {
        const uint32_t r = (acc[static_cast<size_t>(x) * 3] + 32768) >> 16;
        const uint32_t g = (acc[static_cast<size_t>(x) * 3 + 1] + 32768) >> 16;
        const uint32_t b = (acc[static_cast<size_t>(x) * 3 + 2] + 32768) >> 16;
        out[static_cast<size_t>(x)] = std::min(r, 255u) | (std::min(g, 255u) << 8) | (std::min(b, 255u) << 16);
    }
}
