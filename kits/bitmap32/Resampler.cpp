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
