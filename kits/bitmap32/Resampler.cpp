#include "kits/bitmap32/Resampler.h"

#include "kits/bitmap32/PixelOps.h"
#include "kits/bitmap32/ResampleKernels.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const char *const kResamplerUnit = "kits\\bitmap32\\Resampler";

float Box(float x) { return x > -0.5f && x <= 0.5f ? 1.0f : 0.0f; }

float Triangle(float x)
{
    x = std::fabs(x);
    return x < 1.0f ? 1.0f - x : 0.0f;
}

float Spline(float x)
{
    x = std::fabs(x);
    if (x < 1.0f) return x * x * x / 2.0f - x * x + 2.0f / 3.0f;
    if (x < 2.0f) {
        const float t = 2.0f - x;
        return t * t * t / 6.0f;
    }
    return 0.0f;
}

float Sinc(float x)
{
    if (x == 0.0f) return 1.0f;
    const float px = std::numbers::pi_v<float> * x;
    return float(std::sin(double(px))) / px;
}

float Lanczos(float x) { return std::fabs(x) < 3.0f ? Sinc(x) * Sinc(x / 3.0f) : 0.0f; }

float Mitchell(float x)
{
    x = std::fabs(x);
    const float x2 = x * x, x3 = x2 * x;
    if (x < 1.0f) return (7.0f * x3 - 12.0f * x2 + 16.0f / 3.0f) / 6.0f;
    if (x < 2.0f) return (-(7.0f / 3.0f) * x3 + 12.0f * x2 - 20.0f * x + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

const TFilterKernel kKernels[] = {{Box, 1.0f}, {Triangle, 1.0f}, {Spline, 2.0f}, {Lanczos, 3.0f}, {Mitchell, 2.0f}};

}

const TFilterKernel &FilterKernel(TStretchFilter filter) { return kKernels[filter]; }

TMappingTable BuildMappingTable(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi, TStretchFilter filter)
{
    const int sw = srcHi - srcLo;
    if (sw <= 0 || clipHi <= clipLo) return {};
    TMappingTable table(size_t(clipHi - clipLo));
    if (sw == 1) {
        for (TCluster &c : table) c = {{srcLo, 256}};
        return table;
    }
    const int dw = dstHi - dstLo;
    const float scale = float(dw - 1) / float(sw - 1);
    if (scale == 0.0f) {
        PV_ASSERT(table.size() == 1, kResamplerUnit, __LINE__);
        table[0] = {{(srcHi + srcLo) / 2, 256}};
        return table;
    }
    const TFilterKernel &kernel = FilterKernel(filter);
    const bool enlarging = scale >= 1.0f;
    const float reach = enlarging ? kernel.Radius : kernel.Radius / scale;
    for (size_t i = 0; i < table.size(); ++i) {
        TCluster &cluster = table[i];
        const float centre = float(srcLo) + float(int(i) + clipLo - dstLo) / scale;
        const int first = int(std::floor(centre - reach)), last = int(std::ceil(centre + reach));
        for (int j = first; j <= last; ++j) {
            const float d = centre - float(j);
            const int w = enlarging ? int(Numbers::Round(kernel.Function(d) * 256.0f))
                                    : int(Numbers::Round(scale * kernel.Function(scale * d) * 256.0f));
            if (w != 0) cluster.push_back({ClampToRange(j, srcLo, srcHi - 1), w});
        }
        if (cluster.empty()) cluster.push_back({ClampToRange(int(std::floor(centre)), srcLo, srcHi - 1), 256});
        int sum = 0;
        for (const TClusterEntry &e : cluster) sum += e.Weight;
        if (sum != 256) cluster[(cluster.size() - 1) / 2].Weight += 256 - sum;
    }
    return table;
}

namespace {

// The resampling of srcRect of a source whose rows rowAt gives (row y as
// TColor32 values, every one a cluster names valid until the next row of
// the destination is asked for); m is the source's master alpha.
template <class RowAt>
void ResampleRows(TBitmap32 &dst, TRect dstRect, TRect dstClip, TRect srcRect, TStretchFilter filter, int m, TDrawMode mode,
                  const TPixelCombineEvent &handler, RowAt &&rowAt)
{
    mode = EffectiveDrawMode(mode, handler);
    if (mode == dmBlend && m == 0) return;
    TRect clip;
    IntersectRects(clip, dstClip, dst.GetBoundsRect());
    IntersectRects(clip, clip, dstRect);
    if (RectIsEmpty(clip)) return;

    const TMappingTable colTable = BuildMappingTable(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left, srcRect.Right, filter);
    const TMappingTable rowTable = BuildMappingTable(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom, filter);
    if (colTable.empty() || rowTable.empty()) return;

    // The source columns the row pass needs: every position any column
    // cluster names (a cluster's first entry is not always the leftmost of
    // all, the kernels with zero crossings skip positions).
    int xlo = colTable.front().front().Pos, xhi = xlo;
    for (const TCluster &c : colTable)
        for (const TClusterEntry &e : c) {
            xlo = std::min(xlo, e.Pos);
            xhi = std::max(xhi, e.Pos);
        }
    const int width = clip.Width();
    std::vector<int32_t> offsets(size_t(width) + 1), positions, weights;
    for (int i = 0; i < width; ++i) {
        offsets[size_t(i)] = int32_t(positions.size());
        for (const TClusterEntry &e : colTable[size_t(i)]) {
            positions.push_back(e.Pos - xlo);
            weights.push_back(e.Weight);
        }
    }
    offsets[size_t(width)] = int32_t(positions.size());

    const int columns = xhi - xlo + 1;
    std::vector<int32_t> sums(size_t(columns) * 4);
    std::vector<TColor32> out(static_cast<size_t>(width));
    std::vector<const TColor32 *> rowPtrs;
    std::vector<int32_t> rowWeights;
    const bool clamp = filter == sfLanczos || filter == sfMitchell;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TCluster &cluster = rowTable[size_t(y - clip.Top)];
        rowPtrs.clear();
        rowWeights.clear();
        for (const TClusterEntry &e : cluster) {
            rowPtrs.push_back(rowAt(e.Pos, cluster));
            rowWeights.push_back(e.Weight);
        }
        ResampleSlots.SumColumns(rowPtrs.data(), rowWeights.data(), int(cluster.size()), xlo, columns, sums.data());
        TColor32 *d = dst.GetScanLine(y) + clip.Left;
        if (mode == dmOpaque) {
            ResampleSlots.SumRow(sums.data(), offsets.data(), positions.data(), weights.data(), width, clamp, d);
            continue;
        }
        ResampleSlots.SumRow(sums.data(), offsets.data(), positions.data(), weights.data(), width, clamp, out.data());
        for (int i = 0; i < width; ++i) CombinePixel(out[size_t(i)], d[i], m, mode, handler);
    }
}

// The rows the clusters name, read when first named and kept while a later
// cluster may name them. The clusters move down the picture, so the rows kept
// lie between the current cluster's top and the furthest row read: a window
// in a ring of row buffers indexed by row, whose buffers are reused as it
// slides, so that reading a picture a row at a time costs no allocation a
// row. A row above the window named again (a kernel whose weight rounds to
// nothing leaves a row out of one cluster but not the next) is read again.
class TRowWindow {
public:
    TRowWindow(int width, const TRowReader &read) : m_width(size_t(width)), m_read(read) {}

    // Row y, where no row above top is asked for again until the next row
    // of the destination.
    const TColor32 *Row(int y, int top)
    {
        if (m_slots.empty()) Resize(1, top);
        TSlot *slot = &m_slots[size_t(y) % m_slots.size()];
        if (slot->Y == y) return slot->Pixels.data();
        if (slot->Y >= top) {
            // A row still needed sits where y goes: room for every row
            // from top to the furthest held, grown by half at least so that
            // a cluster of thousands of rows is not moved a row at a time.
            int furthest = y;
            for (const TSlot &s : m_slots) furthest = std::max(furthest, s.Y);
            Resize(std::max(m_slots.size() + m_slots.size() / 2 + 1, size_t(furthest - top) + 1), top);
            slot = &m_slots[size_t(y) % m_slots.size()];
        }
        if (slot->Pixels.empty()) slot->Pixels.resize(m_width);
        // A reader that throws leaves no slot named for a row it did not fill.
        slot->Y = -1;
        m_read(y, slot->Pixels.data());
        slot->Y = y;
        return slot->Pixels.data();
    }

private:
    struct TSlot {
        int Y = -1;
        std::vector<TColor32> Pixels;
    };

    // The ring at size n, the rows from top on kept (n leaves them apart)
    // and the buffers of the others kept for rows to come.
    void Resize(size_t n, int top)
    {
        std::vector<TSlot> ring(n);
        std::vector<std::vector<TColor32>> spare;
        for (TSlot &s : m_slots) {
            if (s.Y >= top)
                ring[size_t(s.Y) % n] = std::move(s);
            else if (!s.Pixels.empty())
                spare.push_back(std::move(s.Pixels));
        }
        for (TSlot &s : ring)
            if (s.Pixels.empty() && !spare.empty()) {
                s.Pixels = std::move(spare.back());
                spare.pop_back();
            }
        m_slots = std::move(ring);
    }

    size_t m_width;
    const TRowReader &m_read;
    std::vector<TSlot> m_slots;
};

}

void ResampleFiltered(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TStretchFilter filter,
                      TDrawMode mode, const TPixelCombineEvent &handler)
{
    PV_ASSERT(srcRect.Left >= 0 && srcRect.Top >= 0 && srcRect.Right <= src.Width() && srcRect.Bottom <= src.Height(), kResamplerUnit, __LINE__);
    ResampleRows(dst, dstRect, dstClip, srcRect, filter, src.MasterAlpha(), mode, handler,
                 [&src](int y, const TCluster &) { return src.GetScanLine(y); });
}

void ResampleFiltered(TBitmap32 &dst, TRect dstRect, TRect dstClip, QSize srcSize, const TRowReader &read, TRect srcRect,
                      TStretchFilter filter, TDrawMode mode, const TPixelCombineEvent &handler)
{
    PV_ASSERT(srcRect.Left >= 0 && srcRect.Top >= 0 && srcRect.Right <= srcSize.width() && srcRect.Bottom <= srcSize.height(),
              kResamplerUnit, __LINE__);
    TRowWindow rows(srcSize.width(), read);
    ResampleRows(dst, dstRect, dstClip, srcRect, filter, 255, mode, handler, [&](int y, const TCluster &cluster) {
        int top = y;
        for (const TClusterEntry &e : cluster) top = std::min(top, e.Pos);
        return rows.Row(y, top);
    });
}

TRowResampler::TRowResampler(TBitmap32 &dst, QSize srcSize, TStretchFilter filter)
    : m_dst(dst), m_clamp(filter == sfLanczos || filter == sfMitchell)
{
    const int dw = dst.Width(), dh = dst.Height();
    const TMappingTable colTable = BuildMappingTable(0, dw, 0, dw, 0, srcSize.width(), filter);
    const TMappingTable rowTable = BuildMappingTable(0, dh, 0, dh, 0, srcSize.height(), filter);
    if (colTable.empty() || rowTable.empty()) return;
    m_offsets.resize(size_t(dw) + 1);
    for (int i = 0; i < dw; ++i) {
        m_offsets[size_t(i)] = int32_t(m_positions.size());
        for (const TClusterEntry &e : colTable[size_t(i)]) {
            m_positions.push_back(e.Pos);
            m_weights.push_back(e.Weight);
        }
    }
    m_offsets[size_t(dw)] = int32_t(m_positions.size());
    m_counts.resize(size_t(std::max(0, srcSize.height())));
    m_last.assign(size_t(dh), -1);
    for (int d = 0; d < dh; ++d)
        for (const TClusterEntry &e : rowTable[size_t(d)]) {
            m_counts[size_t(e.Pos)].push_back({d, e.Weight});
            m_last[size_t(d)] = std::max(m_last[size_t(d)], e.Pos);
        }
    m_row.resize(size_t(dw) * 4);
}

int64_t TRowResampler::HeldBytes(QSize srcSize, QSize dstSize, TStretchFilter filter)
{
    const int64_t sw = std::max(1, srcSize.width()), sh = std::max(1, srcSize.height());
    const int64_t dw = std::max(0, dstSize.width()), dh = std::max(0, dstSize.height());
    const float radius = FilterKernel(filter).Radius;
    // A destination row or column weighs the source's within the kernel's
    // reach, scaled: so many of them are open at once.
    const auto taps = [radius](int64_t from, int64_t to) {
        return int64_t(std::ceil(2 * radius * double(from) / double(std::max<int64_t>(to, 1)))) + 3;
    };
    const int64_t open = taps(dh, sh) + 1;
    return (open + 1) * dw * 16 + dw * taps(sw, dw) * 8 + sh * 24 + dh * taps(sh, dh) * 8;
}

void TRowResampler::Take(int y, const TColor32 *row)
{
    if (m_last.empty() || y != m_next || size_t(y) >= m_counts.size()) return;
    ++m_next;
    const int dw = m_dst.Width();
    // The row weighed across: the sums a column pass would weigh.
    for (int i = 0; i < dw; ++i) {
        uint32_t t[4] = {0, 0, 0, 0};
        for (int e = m_offsets[size_t(i)]; e < m_offsets[size_t(i) + 1]; ++e) {
            const uint32_t p = row[m_positions[size_t(e)]];
            const uint32_t w = uint32_t(m_weights[size_t(e)]);
            t[0] += (p & 0xFF) * w;
            t[1] += ((p >> 8) & 0xFF) * w;
            t[2] += ((p >> 16) & 0xFF) * w;
            t[3] += (p >> 24) * w;
        }
        std::copy(t, t + 4, m_row.begin() + 4 * i);
    }
    for (const TClusterEntry &c : m_counts[size_t(y)]) {
        auto open = std::find_if(m_open.begin(), m_open.end(), [&](const TOpen &o) { return o.Row == c.Pos; });
        if (open == m_open.end()) {
            // A finished row's sums serve the next one.
            auto done = std::find_if(m_open.begin(), m_open.end(), [](const TOpen &o) { return o.Row < 0; });
            if (done == m_open.end()) {
                m_open.push_back({c.Pos, std::vector<uint32_t>(m_row.size(), 0)});
                open = m_open.end() - 1;
            } else {
                done->Row = c.Pos;
                std::fill(done->Sums.begin(), done->Sums.end(), 0);
                open = done;
            }
        }
        const uint32_t w = uint32_t(c.Weight);
        for (size_t k = 0; k < m_row.size(); ++k) open->Sums[k] += m_row[k] * w;
    }
    for (TOpen &o : m_open) {
        if (o.Row < 0 || m_last[size_t(o.Row)] != y) continue;
        TColor32 *out = m_dst.GetScanLine(o.Row);
        for (int i = 0; i < dw; ++i) {
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                int32_t v = int32_t(o.Sums[size_t(4 * i + c)]);
                if (m_clamp) v = v < 0 ? 0 : v > 0xFF0000 ? 0xFF0000 : v;
                pixel |= uint32_t((v >> 16) & 0xFF) << (8 * c);
            }
            out[i] = TColor32(pixel);
        }
        o.Row = -1;
    }
}
