#include "platform/graphics/Halftone.h"

#include <algorithm>

THalftoneSampler::THalftoneSampler(const TSurface &surface, const TRect &src, bool mirrorX, bool mirrorY,
                                   const TSize &dst, const TRect &part, const TPixelConverter &conv)
    : m_surface(surface), m_conv(conv), m_dstWidth(part.Width()), m_top(part.Top)
{
    m_xTaps = Taps(src.Width(), dst.cx, part.Left, part.Right, mirrorX ? src.Right - 1 : src.Left, mirrorX,
                   surface.Width);
    m_yTaps = Taps(src.Height(), dst.cy, part.Top, part.Bottom, mirrorY ? src.Bottom - 1 : src.Top, mirrorY,
                   surface.Height);
}

std::vector<std::vector<THalftoneSampler::Tap>> THalftoneSampler::Taps(int n, int m, int from, int to, int first,
                                                                       bool mirror, int limit)
{
    // Destination pixel i covers [i n, (i + 1) n) and source pixel k covers
    // [k m, (k + 1) m) in units of 1 / m source pixels.
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to - from));
    for (int i = from; i < to; ++i) {
        const long long a = static_cast<long long>(i) * n, b = static_cast<long long>(i + 1) * n;
        auto &t = taps[static_cast<size_t>(i - from)];
        uint32_t sum = 0;
        size_t largest = 0;
        for (long long k = a / m; k * m < b; ++k) {
            const long long overlap = std::min(b, (k + 1) * m) - std::max(a, k * m);
            if (overlap <= 0) continue;
            const uint32_t w = static_cast<uint32_t>(overlap * 256 / n);
            const long long idx = std::clamp<long long>(mirror ? first - k : first + k, 0, limit - 1);
            if (!t.empty() && w > t[largest].Weight) largest = t.size();
            t.push_back({static_cast<int>(idx), w});
            sum += w;
        }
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

void THalftoneSampler::Row(int j, std::vector<uint32_t> &out)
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
