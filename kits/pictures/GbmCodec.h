#pragma once
// What the module needs of each codec. The module has checked the arguments
// before it calls one: pointers are given, a descriptor to write has a size
// of at least 1 x 1 and a depth the codec writes, and data spans hold
// gbm_data_size() bytes.
#include "kits/pictures/Gbm.h"

struct gbm_codec {
    gbm_format format;
    gbm_err (*read_header)(TStream *fd, gbm_bitmap *gbm, const char *opt);
    gbm_err (*read_palette)(TStream *fd, gbm_bitmap *gbm, gbm_palette *pal);
    gbm_err (*read_data)(TStream *fd, gbm_bitmap *gbm, std::span<uint8_t> data);
    gbm_err (*write)(TStream *fd, const gbm_bitmap *gbm, const gbm_palette *pal, std::span<const uint8_t> data,
                     const char *opt);
    // The codec's own codes; nullptr for a code it does not know.
    const char *(*error_text)(gbm_err rc);
};

const gbm_codec &gbm_bmp_codec();
const gbm_codec &gbm_pcx_codec();
const gbm_codec &gbm_tga_codec();

// Brightness by which the writers tell the darker of two colours.
inline int gbm_brightness(const gbm_colour &c) { return 30 * c.r + 60 * c.g + 10 * c.b; }
