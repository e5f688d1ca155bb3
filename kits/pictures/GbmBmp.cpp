// Windows and OS/2 bitmaps: the OS/2 1.x header (12 bytes), the Windows and
// OS/2 2.0 headers (16 to 64 bytes), bitmap arrays (their first bitmap),
// uncompressed, RLE8 and RLE4 pixels.
#include "kits/pictures/GbmCodec.h"
#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GbmOptions.h"

#include "platform/base/Streams.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

enum : gbm_err {
    GBM_ERR_BMP_PLANES = 300,
    GBM_ERR_BMP_BITCOUNT = 301,
    GBM_ERR_BMP_CBFIX = 302,
    GBM_ERR_BMP_COMP = 303,
    GBM_ERR_BMP_OFFSET = 304,
};

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2 };
constexpr int kFileHeaderSize = 14;

bool Signature(const uint8_t *p, char a, char b) { return p[0] == uint8_t(a) && p[1] == uint8_t(b); }

bool ValidInfoSize(uint32_t cb)
{
    return (cb >= 16 && cb <= 64 && cb % 4 == 0) || cb == 42 || cb == 46;
}

gbm_err ReadHeader(TStream *fd, gbm_bitmap *gbm, const char *opt)
{
    gbm_bmp_state &s = gbm->priv.bmp;
    uint8_t sig[2];
    if (!gbm_seek(fd, 0) || !gbm_read_all(fd, sig, 2)) return GBM_ERR_READ;
    s.base = 0;
    if (Signature(sig, 'B', 'A')) {
        // A bitmap array: read the first bitmap, whose header follows the array's.
        s.base = 2 + 12;
        if (!gbm_seek(fd, s.base) || !gbm_read_all(fd, sig, 2)) return GBM_ERR_READ;
    }
    if (!Signature(sig, 'B', 'M')) return GBM_ERR_BAD_MAGIC;

    uint8_t fh[12 + 4];
    if (!gbm_read_all(fd, fh, sizeof fh)) return GBM_ERR_READ;
    s.off_bits = gbm_get32(fh + 8);
    s.cb_fix = gbm_get32(fh + 12);

    uint32_t planes, bitCount;
    int64_t w, h;
    s.compression = kRgb;
    s.colours_used = 0;
    if (s.cb_fix == 12) {
        uint8_t ih[8];
        if (!gbm_read_all(fd, ih, sizeof ih)) return GBM_ERR_READ;
        w = gbm_get16(ih);
        h = gbm_get16(ih + 2);
        planes = gbm_get16(ih + 4);
        bitCount = gbm_get16(ih + 6);
    } else {
        if (!ValidInfoSize(s.cb_fix)) return GBM_ERR_BMP_CBFIX;
        uint8_t ih[60] = {};
        if (!gbm_read_all(fd, ih, s.cb_fix - 4)) return GBM_ERR_READ;
        w = int32_t(gbm_get32(ih));
        h = int32_t(gbm_get32(ih + 4));
        planes = gbm_get16(ih + 8);
        bitCount = gbm_get16(ih + 10);
        if (s.cb_fix >= 20) s.compression = gbm_get32(ih + 12);
        if (s.cb_fix >= 36) s.colours_used = gbm_get32(ih + 28);
    }
    // Negative sizes (top-down Windows bitmaps) are not read: their rows would
    // need reversing, and a negative width is never valid.
    if (w <= 0 || h <= 0) return GBM_ERR_BAD_SIZE;
    if (planes != 1) return GBM_ERR_BMP_PLANES;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return GBM_ERR_BMP_BITCOUNT;
    if (s.compression != kRgb && !(s.compression == kRle8 && bitCount == 8) &&
        !(s.compression == kRle4 && bitCount == 4))
        return GBM_ERR_BMP_COMP;
    // A size the file cannot hold is a broken header, refused by the picture
    // budget with its reason before the picture's memory is taken: plain
    // rows must all be there (as a file cut short, "can't read"), run-length
    // data is held as the program's own bitmap reader holds it.
    const int64_t data = std::max<int64_t>(fd->Size() - s.off_bits, 0);
    PictureLimits::TClaim claim;
    if (s.compression == kRgb) {
        claim.Width = w;
        claim.Height = h;
        // The sides are of 32 bits: their rows' bytes may not fit in 64, and
        // the budget refuses such a size before it looks at them.
        const int64_t row = gbm_row_bytes(static_cast<int32_t>(w), static_cast<int32_t>(bitCount));
        claim.Units = row > INT64_MAX / h ? INT64_MAX : row * h;
        claim.DataBytes = data;
    } else {
        claim = BmpCodec::RunLengthClaim(w, h, data);
    }
    // The picture at its depth, a row of the file beside it.
    claim.PictureBits = int(bitCount);
    claim.ReaderBytes = gbm_row_bytes(static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX)), static_cast<int32_t>(bitCount));
    gbm->claim = claim;
    gbm->refusal = PictureLimits::Refusal(claim);
    if (!gbm->refusal.isEmpty()) return s.compression == kRgb ? GBM_ERR_READ : GBM_ERR_BAD_SIZE;
    if (bitCount <= 8) {
        const uint32_t most = 1u << bitCount;
        if (s.colours_used == 0 || s.colours_used > most) s.colours_used = most;
    }
    s.inv = gbm_find_word(opt, "inv");
    s.invb = gbm_find_word(opt, "invb");
    gbm->w = static_cast<int32_t>(w);
    gbm->h = static_cast<int32_t>(h);
    gbm->bpp = static_cast<int32_t>(bitCount);
    return GBM_ERR_OK;
}

gbm_err ReadPalette(TStream *fd, gbm_bitmap *gbm, gbm_palette *pal)
{
    const gbm_bmp_state &s = gbm->priv.bmp;
    pal->fill(gbm_colour{});
    if (gbm->bpp > 8) return GBM_ERR_OK;
    const int entry = s.cb_fix == 12 ? 3 : 4;
    const uint32_t count = std::min<uint32_t>(s.colours_used, 256);
    std::vector<uint8_t> raw(size_t(count) * entry);
    if (!gbm_seek(fd, s.base + kFileHeaderSize + s.cb_fix) ||
        !gbm_read_all(fd, raw.data(), static_cast<int64_t>(raw.size())))
        return GBM_ERR_READ;
    for (uint32_t i = 0; i < count; ++i) (*pal)[i] = {raw[i * entry + 2], raw[i * entry + 1], raw[i * entry]};
    if (gbm->bpp == 1 && s.inv) std::swap((*pal)[0], (*pal)[1]);
    return GBM_ERR_OK;
}

// RLE8 and RLE4 as the Windows bitmap format defines them. Skipped pixels
// stay 0. A run, a literal block or a delta that leaves its row (including
// the row's padding) or the picture makes the file invalid.
gbm_err DecodeRunLength(TStream *fd, const gbm_bitmap &gbm, std::span<uint8_t> data)
{
    const bool four = gbm.bpp == 4;
    const int64_t stride = gbm_row_bytes(gbm.w, gbm.bpp);
    const int64_t capacity = four ? stride * 2 : stride;
    gbm_read_ahead in(fd);
    auto byte = [&]() {
        const int c = in.get();
        return c < 0 ? 0xFF : c;
    };
    auto set = [&](int64_t x, int32_t y, int v) {
        if (x >= gbm.w) return;
        uint8_t *row = data.data() + stride * y;
        if (!four) row[x] = static_cast<uint8_t>(v);
        else if (x & 1) row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | v);
        else row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (v << 4));
    };

    int64_t x = 0;
    int32_t y = 0;
    while (y < gbm.h) {
        const int c = byte(), d = byte();
        if (c > 0) {
            if (x + c > capacity) return GBM_ERR_READ;
            for (int i = 0; i < c; ++i) set(x + i, y, !four ? d : (i & 1) ? (d & 0x0F) : (d >> 4));
            x += c;
        } else if (d == 0) {
            x = 0;
            ++y;
        } else if (d == 1) {
            break;
        } else if (d == 2) {
            x += byte();
            y += byte();
            if (x > capacity || y > gbm.h) return GBM_ERR_READ;
        } else {
            if (x + d > capacity) return GBM_ERR_READ;
            const int bytes = four ? (d + 1) / 2 : d;
            for (int i = 0; i < bytes; ++i) {
                const int v = byte();
                if (!four) {
                    set(x + i, y, v);
                } else {
                    set(x + 2 * i, y, v >> 4);
                    if (2 * i + 1 < d) set(x + 2 * i + 1, y, v & 0x0F);
                }
            }
            if (bytes & 1) byte(); // blocks are padded to a 16-bit boundary
            x += d;
        }
    }
    return GBM_ERR_OK;
}

gbm_err ReadData(TStream *fd, gbm_bitmap *gbm, std::span<uint8_t> data)
{
    const gbm_bmp_state &s = gbm->priv.bmp;
    const int64_t size = gbm_data_size(*gbm);
    if (!gbm_seek(fd, s.off_bits)) return GBM_ERR_READ;
    if (s.compression == kRgb) {
        if (!gbm_read_all(fd, data.data(), size)) return GBM_ERR_READ;
    } else {
        if ((s.compression == kRle8 && gbm->bpp != 8) || (s.compression == kRle4 && gbm->bpp != 4))
            return GBM_ERR_BMP_COMP;
        std::fill(data.begin(), data.begin() + size, uint8_t(0));
        if (const gbm_err rc = DecodeRunLength(fd, *gbm, data)) return rc;
    }
    if (s.invb)
        for (int64_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(~data[i]);
    return GBM_ERR_OK;
}

gbm_err Write(TStream *fd, const gbm_bitmap *gbm, const gbm_palette *pal, std::span<const uint8_t> data,
              const char *opt)
{
    const bool os2 = gbm_find_word(opt, "1.1");
    if (os2 && (gbm_find_word(opt, "win") || gbm_find_word(opt, "2.0"))) return GBM_ERR_BAD_OPTION;
    if (os2 && (gbm->w > 0xFFFF || gbm->h > 0xFFFF)) return GBM_ERR_BAD_SIZE;

    const uint32_t cbFix = os2 ? 12 : 40;
    const int entry = os2 ? 3 : 4;
    const int colours = gbm->bpp <= 8 ? 1 << gbm->bpp : 0;
    const int64_t offBits = kFileHeaderSize + cbFix + int64_t(colours) * entry;
    const int64_t stride = gbm_row_bytes(gbm->w, gbm->bpp);
    const int64_t size = gbm_data_size(*gbm);
    if (offBits + size > 0xFFFFFFFFLL) return GBM_ERR_BAD_SIZE; // the file size field has 32 bits

    // 1-bit pictures keep their two colours (a white-on-black or a coloured
    // picture stays what it is); "inv" writes them the other way round, as
    // reading with "inv" takes them back.
    gbm_palette out = *pal;
    bool invert = false;
    if (gbm->bpp == 1) {
        if (gbm_find_word(opt, "inv")) std::swap(out[0], out[1]);
        const bool darkFirst = gbm_brightness((*pal)[0]) < gbm_brightness((*pal)[1]);
        invert = gbm_find_word(opt, "invb");
        if (gbm_find_word(opt, "darkfg") && darkFirst) invert = !invert;
        if (gbm_find_word(opt, "lightfg") && !darkFirst) invert = !invert;
    }

    std::vector<uint8_t> head(static_cast<size_t>(offBits), 0);
    uint8_t *p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    gbm_put32(p + 2, uint32_t(offBits + size));
    gbm_put32(p + 10, uint32_t(offBits));
    gbm_put32(p + 14, cbFix);
    if (os2) {
        gbm_put16(p + 18, uint32_t(gbm->w));
        gbm_put16(p + 20, uint32_t(gbm->h));
        gbm_put16(p + 22, 1);
        gbm_put16(p + 24, uint32_t(gbm->bpp));
    } else {
        gbm_put32(p + 18, uint32_t(gbm->w));
        gbm_put32(p + 22, uint32_t(gbm->h));
        gbm_put16(p + 26, 1);
        gbm_put16(p + 28, uint32_t(gbm->bpp));
    }
    uint8_t *e = p + kFileHeaderSize + cbFix;
    for (int i = 0; i < colours; ++i, e += entry) {
        e[0] = out[i].b;
        e[1] = out[i].g;
        e[2] = out[i].r;
    }
    if (!gbm_write_all(fd, head.data(), offBits)) return GBM_ERR_WRITE;

    if (!invert) return gbm_write_all(fd, data.data(), size) ? GBM_ERR_OK : GBM_ERR_WRITE;
    std::vector<uint8_t> row(static_cast<size_t>(stride));
    for (int32_t y = 0; y < gbm->h; ++y) {
        const uint8_t *src = data.data() + stride * y;
        for (int64_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(~src[i]);
        if (!gbm_write_all(fd, row.data(), stride)) return GBM_ERR_WRITE;
    }
    return GBM_ERR_OK;
}

const char *ErrorText(gbm_err rc)
{
    switch (rc) {
    case GBM_ERR_BMP_PLANES: return "number of bitmap planes is not 1";
    case GBM_ERR_BMP_BITCOUNT: return "bit count not 1, 4, 8 or 24";
    case GBM_ERR_BMP_CBFIX: return "cbFix bad";
    case GBM_ERR_BMP_COMP: return "compression type not uncompressed, RLE4 or RLE8";
    case GBM_ERR_BMP_OFFSET: return "less bitmaps in file than index requested";
    default: return nullptr;
    }
}

} // namespace

const gbm_codec &gbm_bmp_codec()
{
    static const gbm_codec codec{
        {"Bitmap", "OS/2 1.1, 1.2, 2.0 / Windows 3.0 bitmap", "BMP VGA BGA RLE DIB RL4 RL8",
         GBM_FT_R1 | GBM_FT_R4 | GBM_FT_R8 | GBM_FT_R24 | GBM_FT_W1 | GBM_FT_W4 | GBM_FT_W8 | GBM_FT_W24},
        ReadHeader, ReadPalette, ReadData, Write, ErrorText};
    return codec;
}
