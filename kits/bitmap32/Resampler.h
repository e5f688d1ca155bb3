#pragma once
// Kernel-filtered resampling: per axis a mapping table gives every
// destination column (row) a cluster of source positions with integer weights
// that add up to 256; the picture is then filtered separably, columns first.
#include "kits/bitmap32/Bitmap32.h"
#include "kits/bitmap32/Transfers.h"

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
