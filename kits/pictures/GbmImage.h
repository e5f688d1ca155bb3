#pragma once
// A picture held by the codec module alone: the descriptor, the palette and
// the rows (bottom row first, each padded to 4 bytes), with whole-file reading
// and writing through the format a file name selects.
#include "kits/pictures/Gbm.h"

#include <vector>

struct TGbmImage {
    gbm_bitmap bmp;
    gbm_palette pal{};
    std::vector<uint8_t> data;

    int64_t RowBytes() const { return gbm_row_bytes(bmp.w, bmp.bpp); }
    // Row y of the picture, 0 being the top row.
    uint8_t *ScanLine(int32_t y) { return data.data() + RowBytes() * (bmp.h - 1 - y); }
    const uint8_t *ScanLine(int32_t y) const { return data.data() + RowBytes() * (bmp.h - 1 - y); }
};

// Reads the whole stream from offset 0. Pictures whose pixels need more than
// maxDataBytes give GBM_ERR_MEM without being read.
gbm_err GbmReadImage(TStream &fd, const char *fileName, const char *options, TGbmImage &image,
                     int64_t maxDataBytes = INT64_MAX);
// Writes at the stream's position.
gbm_err GbmWriteImage(TStream &fd, const char *fileName, const TGbmImage &image, const char *options);
