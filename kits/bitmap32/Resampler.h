#pragma once
// Kernel-filtered resampling: per axis a mapping table gives every
// destination column (row) a cluster of source positions with integer weights
// that add up to 256; the picture is then filtered separably, columns first.
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Transfers.h"

#include <QSize>

#include <cstdint>
#include <vector>

// A filter kernel and its radius, in single precision.
struct TFilterKernel {
    float (*Function)(float x);
    float Radius;
};
// sfNearest: box, 1; sfLinear: triangle, 1; sfSpline: cubic B-spline, 2;
// sfLanczos: Lanczos-3, 3; sfMitchell: Mitchell-Netravali (B = C = 1/3), 2.
const TFilterKernel &FilterKernel(TStretchFilter filter);

struct TClusterEntry {
    int Pos;
    int Weight;
    friend bool operator==(const TClusterEntry &, const TClusterEntry &) = default;
};
using TCluster = std::vector<TClusterEntry>;
using TMappingTable = std::vector<TCluster>;

// One cluster per position of the clip span [clipLo, clipHi) of the
// destination span [dstLo, dstHi), over the source span [srcLo, srcHi). An
// empty source span gives no table.
TMappingTable BuildMappingTable(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi, TStretchFilter filter);

// srcRect of src resampled into dstRect with the filter, clipped to dstClip
// and dst. Lanczos and Mitchell results are clamped to 0..255 per channel.
void ResampleFiltered(TBitmap32 &dst, TRect dstRect, TRect dstClip, const TBitmap32 &src, TRect srcRect, TStretchFilter filter,
                      TDrawMode mode, const TPixelCombineEvent &handler);

// The same from a picture of srcSize read a row at a time (master alpha
// 255): it holds the few rows the filter weighs at once, never the whole
// picture.
void ResampleFiltered(TBitmap32 &dst, TRect dstRect, TRect dstClip, QSize srcSize, const TRowReader &read, TRect srcRect,
                      TStretchFilter filter, TDrawMode mode, const TPixelCombineEvent &handler);

// The same resampling, opaque, of all of a picture of srcSize into all of
// dst, from rows that come one at a time from the top (a decoder's, which
// cannot go back): each row is weighed into the destination rows it counts
// for as it comes and let go, and a destination row is made as soon as the
// last row it weighs has come. The pixels are ResampleFiltered's of the
// whole picture (the same sums, in another order); what it holds is a few
// destination rows, never the picture.
class TRowResampler {
public:
    TRowResampler(TBitmap32 &dst, QSize srcSize, TStretchFilter filter);
    TRowResampler(const TRowResampler &) = delete;
    TRowResampler &operator=(const TRowResampler &) = delete;

    // Row y of the picture, the next one (rows come from 0 to its height
    // less one).
    void Take(int y, const TColor32 *row);
    // What the resampling holds beside dst for a picture of srcSize made
    // dstSize: the weighed sums of the destination rows open at once and
    // its tables.
    static int64_t HeldBytes(QSize srcSize, QSize dstSize, TStretchFilter filter);

private:
    struct TOpen {
        int Row;
        std::vector<uint32_t> Sums;
    };
    TBitmap32 &m_dst;
    bool m_clamp = false;
    std::vector<int32_t> m_offsets, m_positions, m_weights;
    // For every source row, the destination rows it counts for and its
    // weight in each; for every destination row, its last source row.
    std::vector<std::vector<TClusterEntry>> m_counts;
    std::vector<int> m_last;
    std::vector<TOpen> m_open;
    std::vector<uint32_t> m_row;
    int m_next = 0;
};
