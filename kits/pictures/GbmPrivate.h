#pragma once
// What each codec keeps in a bitmap descriptor between reading the header and
// reading the palette and the pixels.
#include <array>
#include <cstdint>

struct gbm_bmp_state {
    int64_t base = 0;     // offset of the "BM" signature (after a bitmap-array header)
    int64_t off_bits = 0; // offset of the pixels from the start of the file
    uint32_t cb_fix = 0;  // size of the info header
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    bool inv = false;
    bool invb = false;
};

struct gbm_pcx_state {
    uint8_t version = 0;
    uint8_t bits_per_plane = 0;
    uint8_t planes = 0;
    uint16_t bytes_per_line = 0;
    bool trunc = false;
    std::array<uint8_t, 48> palette16{}; // the 16 entries stored in the header
};

struct gbm_tga_state {
    uint8_t id_length = 0;
    uint8_t cmap_type = 0;
    uint8_t type = 0;
    uint16_t cmap_start = 0;
    uint16_t cmap_length = 0;
    uint8_t cmap_entry_size = 0;
    uint8_t depth = 0;
    uint8_t descriptor = 0;
};

struct gbm_private {
    gbm_bmp_state bmp;
    gbm_pcx_state pcx;
    gbm_tga_state tga;
};
