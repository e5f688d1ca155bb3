/*
 * Routes every call to one of three codecs chosen by format number (0 bitmap, 1 PCX, 2 Targa)
 * after checking its arguments, so each codec can rely on the guarantees GbmCodec.h lists. A
 * picture is read in three calls (header, then palette, then data) with the same descriptor and
 * format number, because the header reader leaves in the descriptor what the later reads need.
 * Error texts fall back from the shared codes to each codec's own codes, and the size helpers give
 * the padded row and data sizes that the checks here and the codecs use.
 */
#include "kits/pictures/Gbm.h"

#include "kits/pictures/GbmCodec.h"
#include "kits/pictures/GbmOptions.h"

#include <cstring>
#include <limits>

namespace {

// The format number is the index into this table.
const gbm_codec *Codec(int ft)
{
    // The case order fixes the format numbers that gbm_guess_filetype returns, and kFormatCount
    // must equal the number of cases.
    switch (ft) {
    case 0: return &gbm_bmp_codec();
    case 1: return &gbm_pcx_codec();
    case 2: return &gbm_tga_codec();
    default: return nullptr;
    }
}
constexpr int kFormatCount = 3;

// The flag bit of a depth the module knows; 0 for any other.
unsigned WriteFlag(int32_t bpp)
{
    // Also used when reading as a check that the depth is one the module knows, whatever the
    // codec's flags say.
    switch (bpp) {
    case 1: return GBM_FT_W1;
    case 4: return GBM_FT_W4;
    case 8: return GBM_FT_W8;
    case 24: return GBM_FT_W24;
    default: return 0;
    }
}

bool DataFits(const gbm_bitmap &gbm, size_t size)
{
    // A negative need means the size cannot be held, so no span fits it.
    const int64_t need = gbm_data_size(gbm);
    return need >= 0 && static_cast<uint64_t>(need) <= size;
}

} // namespace

gbm_err gbm_start() { return GBM_ERR_OK; }
gbm_err gbm_stop() { return GBM_ERR_OK; }
int gbm_format_count() { return kFormatCount; }

gbm_err gbm_format_info(int ft, gbm_format *info)
{
    const gbm_codec *c = Codec(ft);
    // On failure *info is left untouched.
    if (c == nullptr || info == nullptr) return GBM_ERR_BAD_ARG;
    *info = c->format;
    return GBM_ERR_OK;
}

gbm_err gbm_guess_filetype(const char *fn, int *ft)
{
    if (fn == nullptr || ft == nullptr) return GBM_ERR_BAD_ARG;
    // The extension counts only when the dot lies in the last part of the path.
    const char *dot = std::strrchr(fn, '.');
    // A separator after the last dot means the dot belongs to a directory name: "pics.d/readme"
    // has its dot at 4 and its separator at 6, so it gives GBM_ERR_NOT_FOUND.
    const char *sep = std::strpbrk(fn, "/\\");
    if (dot == nullptr || (sep != nullptr && sep > dot)) return GBM_ERR_NOT_FOUND;
    const char *ext = dot + 1;
    // A name ending in a dot, such as "photo.", has an empty extension and matches no format.
    if (*ext == '\0') return GBM_ERR_NOT_FOUND;
    for (int i = 0; i < kFormatCount; ++i) {
        // Codecs are tried in table order, and the first whose list holds the extension wins.
        if (gbm_find_word(Codec(i)->format.extensions, ext)) {
            *ft = i;
            return GBM_ERR_OK;
        }
    }
    return GBM_ERR_NOT_FOUND;
}

gbm_err gbm_read_header(const char *fn, TStream *fd, int ft, gbm_bitmap *gbm, const char *opt)
{
    const gbm_codec *c = Codec(ft);
    if (fn == nullptr || fd == nullptr || c == nullptr || gbm == nullptr || opt == nullptr) return GBM_ERR_BAD_ARG;
    return c->read_header(fd, gbm, opt);
}

gbm_err gbm_read_colour_map(TStream *fd, int ft, gbm_bitmap *gbm, gbm_palette *pal)
{
    const gbm_codec *c = Codec(ft);
    if (fd == nullptr || c == nullptr || gbm == nullptr || pal == nullptr) return GBM_ERR_BAD_ARG;
    return c->read_palette(fd, gbm, pal);
}

gbm_err gbm_read_data(TStream *fd, int ft, gbm_bitmap *gbm, std::span<uint8_t> data)
{
    const gbm_codec *c = Codec(ft);
    if (fd == nullptr || c == nullptr || gbm == nullptr || data.data() == nullptr) return GBM_ERR_BAD_ARG;
    // The descriptor is checked here because the codec writes straight into data: a size below 1 x
    // 1, a depth other than 1, 4, 8 or 24, or a span shorter than gbm_data_size gives
    // GBM_ERR_BAD_ARG before the stream is touched.
    if (gbm->w < 1 || gbm->h < 1 || WriteFlag(gbm->bpp) == 0 || !DataFits(*gbm, data.size()))
        return GBM_ERR_BAD_ARG;
    return c->read_data(fd, gbm, data);
}

gbm_err gbm_write(const char *fn, TStream *fd, int ft, const gbm_bitmap *gbm, const gbm_palette *pal,
                  std::span<const uint8_t> data, const char *opt)
{
    const gbm_codec *c = Codec(ft);
    if (fn == nullptr || fd == nullptr || c == nullptr || gbm == nullptr || pal == nullptr || opt == nullptr ||
        data.data() == nullptr)
        return GBM_ERR_BAD_ARG;
    // The order of these checks decides the code: a bad size comes first, then a depth the codec
    // cannot write (GBM_ERR_NOT_SUPP), then a short data span.
    if (gbm->w < 1 || gbm->h < 1) return GBM_ERR_BAD_SIZE;
    if ((c->format.flags & WriteFlag(gbm->bpp)) == 0) return GBM_ERR_NOT_SUPP;
    if (!DataFits(*gbm, data.size())) return GBM_ERR_BAD_ARG;
    return c->write(fd, gbm, pal, data, opt);
}

const char *gbm_error_text(gbm_err rc)
{
    switch (rc) {
    case GBM_ERR_OK: return "ok";
    case GBM_ERR_MEM: return "out of memory";
    case GBM_ERR_NOT_SUPP: return "not supported";
    case GBM_ERR_BAD_OPTION: return "bad option(s)";
    case GBM_ERR_NOT_FOUND: return "not found";
    case GBM_ERR_BAD_MAGIC: return "bad magic number / signiture block";
    case GBM_ERR_BAD_SIZE: return "bad bitmap size";
    case GBM_ERR_READ: return "can't read file";
    case GBM_ERR_WRITE: return "can't write file";
    case GBM_ERR_BAD_ARG: return "bad argument to gbm function";
    default: break;
    }
    // Codes the module does not know are offered to each codec in table order, and the first text
    // that is not null is used.
    for (int i = 0; i < kFormatCount; ++i)
        if (const char *s = Codec(i)->error_text(rc)) return s;
    return "general error";
}

QString gbm_failure_text(gbm_err rc, const gbm_bitmap &gbm)
{
    // A refusal recorded by the header read explains more than the bare code, so it takes
    // precedence.
    return gbm.refusal.isEmpty() ? QString::fromLatin1(gbm_error_text(rc)) : gbm.refusal;
}

int64_t gbm_row_bytes(int32_t w, int32_t bpp)
{
    if (w < 0 || bpp < 0) return -1;
    // The product is taken in 64 bits so a wide 24-bit row cannot overflow; with w = 3 and bpp =
    // 24 there are 72 bits, (72 + 31) / 32 = 3 words, so 12 bytes.
    return ((int64_t(w) * bpp + 31) / 32) * 4;
}

int64_t gbm_data_size(const gbm_bitmap &gbm)
{
    const int64_t row = gbm_row_bytes(gbm.w, gbm.bpp);
    if (row < 0 || gbm.h < 0) return -1;
    // The division test rejects any row count whose product would pass INT64_MAX; a zero-byte row
    // skips it and gives a size of 0.
    if (row != 0 && gbm.h > std::numeric_limits<int64_t>::max() / row) return -1;
    return row * gbm.h;
}
