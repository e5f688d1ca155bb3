#pragma once
// GBM: the picture kit's small bitmap codec module. A format-neutral interface
// (guess a format from a file name, read a header, a palette and the pixels,
// write) over three codecs: Windows/OS-2 bitmaps, ZSoft PCX and Truevision
// Targa. Every operation returns a code (GBM_ERR_OK is success); nothing here
// throws except the heap when memory runs out.
//
// Pixel data are laid out as in a device-independent bitmap: rows from the
// bottom of the picture upwards, each padded to a multiple of 4 bytes; 1, 4
// and 8-bit pixels are palette indices packed from the most significant bit,
// 24-bit pixels are blue, green, red. The caller provides the data; its size
// must be at least gbm_data_size() of the descriptor.
#include "kits/pictures/GbmPrivate.h"

#include "platform/graphics/PictureLimits.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>

class TStream;

using gbm_err = int;

enum : gbm_err {
    GBM_ERR_OK = 0,
    GBM_ERR_MEM = 1,
    GBM_ERR_NOT_SUPP = 2,
    GBM_ERR_BAD_OPTION = 3,
    GBM_ERR_NOT_FOUND = 4,
    GBM_ERR_BAD_MAGIC = 5,
    GBM_ERR_BAD_SIZE = 6,
    GBM_ERR_READ = 7,
    GBM_ERR_WRITE = 8,
    GBM_ERR_BAD_ARG = 9,
};

// Bits of gbm_format::flags: which depths a codec reads and writes.
enum : unsigned {
    GBM_FT_R1 = 0x01,
    GBM_FT_R4 = 0x02,
    GBM_FT_R8 = 0x04,
    GBM_FT_R24 = 0x08,
    GBM_FT_W1 = 0x10,
    GBM_FT_W4 = 0x20,
    GBM_FT_W8 = 0x40,
    GBM_FT_W24 = 0x80,
};

struct gbm_format {
    const char *short_name;
    const char *long_name;
    const char *extensions; // blank-separated, upper case
    unsigned flags;
};

// The bitmap descriptor. The codec that read the header keeps in `priv` what
// its later reads need; a descriptor must go back to the same format number.
struct gbm_bitmap {
    int32_t w = 0;
    int32_t h = 0;
    int32_t bpp = 0; // 1, 4, 8 or 24
    gbm_private priv{};
    // Why the picture budget refused the header, when it did (PictureLimits).
    QString refusal;
    // What the header claims, held against the budget again where the
    // picture is made.
    PictureLimits::TClaim claim;
};

struct gbm_colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const gbm_colour &) const = default;
};
using gbm_palette = std::array<gbm_colour, 256>;

gbm_err gbm_start();
gbm_err gbm_stop();
int gbm_format_count();
gbm_err gbm_format_info(int ft, gbm_format *info);

// The format whose extension list holds the file name's extension
// (case-insensitive); GBM_ERR_NOT_FOUND when none does.
gbm_err gbm_guess_filetype(const char *fn, int *ft);

// `fd` is read from offset 0, whatever its position. `opt` is a list of words
// separated by blanks, tabs or commas (see gbm_find_word); unknown words are ignored.
gbm_err gbm_read_header(const char *fn, TStream *fd, int ft, gbm_bitmap *gbm, const char *opt);
// Fills all 256 entries (those the file does not give are black).
gbm_err gbm_read_colour_map(TStream *fd, int ft, gbm_bitmap *gbm, gbm_palette *pal);
gbm_err gbm_read_data(TStream *fd, int ft, gbm_bitmap *gbm, std::span<uint8_t> data);
// Writes at the stream's current position.
gbm_err gbm_write(const char *fn, TStream *fd, int ft, const gbm_bitmap *gbm, const gbm_palette *pal,
                  std::span<const uint8_t> data, const char *opt);

const char *gbm_error_text(gbm_err rc);
// What a failed read of gbm says in the user's words: the picture budget's
// reason for a header it refused, else the code's own text.
QString gbm_failure_text(gbm_err rc, const gbm_bitmap &gbm);

// Bytes of one padded row, and of all rows; -1 when the size cannot be held.
int64_t gbm_row_bytes(int32_t w, int32_t bpp);
int64_t gbm_data_size(const gbm_bitmap &gbm);
