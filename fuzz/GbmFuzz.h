#pragma once
// Shared body of the codec module's fuzz targets: read the input as the
// format a file name selects, under each option set; whatever reads must write
// back and read again to the same pixels and palette.
#include "kits/pictures/GbmImage.h"
#include "platform/base/Streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace GbmFuzz {

// Larger pictures are refused before their pixels are allocated.
constexpr int64_t kMaxDataBytes = int64_t(4) << 20;

// Row bytes and, for the last partial byte, the bits inside the width.
inline bool SameRows(const TGbmImage &a, const TGbmImage &b)
{
    const int64_t bits = int64_t(a.bmp.w) * a.bmp.bpp;
    const int64_t whole = bits / 8;
    const uint8_t mask = uint8_t(0xFF00 >> (bits % 8));
    const int64_t stride = a.RowBytes();
    for (int32_t y = 0; y < a.bmp.h; ++y) {
        const uint8_t *p = a.data.data() + stride * y, *q = b.data.data() + stride * y;
        if (std::memcmp(p, q, size_t(whole)) != 0) return false;
        if (mask != 0 && ((p[whole] ^ q[whole]) & mask) != 0) return false;
    }
    return true;
}

inline void RoundTrip(const TGbmImage &image, const char *name)
{
    TMemoryStream out;
    const gbm_err written = GbmWriteImage(out, name, image, "");
    // A width the format's line-length field cannot hold is refused, not cut.
    if (written == GBM_ERR_BAD_SIZE) return;
    if (written != GBM_ERR_OK) __builtin_trap();
    TGbmImage back;
    if (GbmReadImage(out, name, "", back) != GBM_ERR_OK) __builtin_trap();
    if (back.bmp.w != image.bmp.w || back.bmp.h != image.bmp.h || back.bmp.bpp != image.bmp.bpp) __builtin_trap();
    if (!SameRows(image, back)) __builtin_trap();
    const int colours = image.bmp.bpp == 24 ? 0 : 1 << image.bmp.bpp;
    if (!std::equal(image.pal.begin(), image.pal.begin() + colours, back.pal.begin())) __builtin_trap();
}

inline int Run(const uint8_t *data, size_t size, const char *name, std::initializer_list<const char *> optionSets)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const char *options : optionSets) {
        TMemoryStream in(bytes);
        TGbmImage image;
        const gbm_err rc = GbmReadImage(in, name, options, image, kMaxDataBytes);
        if (rc == GBM_ERR_OK) RoundTrip(image, name);
        // Every failure is one the module has a text for.
        else if (std::strcmp(gbm_error_text(rc), "general error") == 0) __builtin_trap();
    }
    return 0;
}

}
