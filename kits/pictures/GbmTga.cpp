// Truevision Targa: colour-mapped, true-colour (16, 24, 32 bits) and grey
// pictures, plain or run-length coded, bottom-up unless the descriptor says
// the first row is the top one.
#include "kits/pictures/GbmCodec.h"
#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GbmOptions.h"

#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <vector>

namespace {

// These error numbers belong to this codec only, and ErrorText below gives their text.
enum : gbm_err {
    GBM_ERR_TGA_BAD_BPP = 400,
    GBM_ERR_TGA_BAD_TYPE = 401,
    GBM_ERR_TGA_BAD_PAL = 402,
};

constexpr int kHeaderSize = 18;
// This descriptor bit means the first stored row is the top one. RowOrder reads it, and Write sets
// it for "ydown".
constexpr uint8_t kTopDown = 0x20;

bool IsMapped(uint8_t type) { return type == 1 || type == 9; }
bool IsGrey(uint8_t type) { return type == 3 || type == 11; }
// After ReadHeader only types 1, 2, 3, 9, 10 and 11 remain, so ">= 9" picks out the run-length
// forms of 1, 2 and 3.
bool IsRunLength(uint8_t type) { return type >= 9; }

// Where the pixels start: after the header, the identification text and
// the colour map.
int64_t DataOffset(const gbm_tga_state &s)
{
    int64_t skip = 0;
    // The map is skipped when the flag marks one or the type implies one, and 15-bit entries take
    // two bytes. For example, 256 entries of 24 bits come to 768 bytes.
    if (s.cmap_type != 0 || IsMapped(s.type)) {
        const int entryBits = s.cmap_entry_size == 15 ? 16 : s.cmap_entry_size;
        skip = int64_t(s.cmap_length) * entryBits / 8;
    }
    return kHeaderSize + s.id_length + skip;
}

// The bits of one pixel in the file; it must fit the descriptor's pixels.
int FileDepth(const gbm_bitmap &gbm, const gbm_tga_state &s)
{
    // Paletted or grey pictures read one byte per pixel. Otherwise 16 and 32 keep their depth, and
    // the remaining accepted depth, 24, reads three bytes.
    return gbm.bpp == 8 ? 8 : (s.depth == 16 || s.depth == 32 ? s.depth : 24);
}

gbm_err ReadHeader(TStream *fd, gbm_bitmap *gbm, const char *)
{
    uint8_t h[kHeaderSize];
    // ReadPalette and ReadData get only the descriptor, so the header fields they need are kept in
    // gbm->priv.tga.
    if (!gbm_seek(fd, 0) || !gbm_read_all(fd, h, sizeof h)) return GBM_ERR_READ;
    gbm_tga_state &s = gbm->priv.tga;
    s.id_length = h[0];
    s.cmap_type = h[1];
    s.type = h[2];
    s.cmap_start = gbm_get16(h + 3);
    s.cmap_length = gbm_get16(h + 5);
    s.cmap_entry_size = h[7];
    s.depth = h[16];
    s.descriptor = h[17];

    // Accepted here: 8-bit colour-mapped files with 24-bit entries, 16/24/32-bit true colour and
    // 8-bit grey. Any other type or depth fails before a size is set.
    switch (s.type) {
    case 1:
    case 9:
        if (s.depth != 8) return GBM_ERR_TGA_BAD_BPP;
        if (s.cmap_entry_size != 24) return GBM_ERR_TGA_BAD_PAL;
        break;
    case 2:
    case 10:
        if (s.depth != 16 && s.depth != 24 && s.depth != 32) return GBM_ERR_TGA_BAD_BPP;
        break;
    case 3:
    case 11:
        if (s.depth != 8) return GBM_ERR_TGA_BAD_BPP;
        break;
    default:
        return GBM_ERR_TGA_BAD_TYPE;
    }
    // Both sizes are 16-bit fields, and a zero in either is refused just below.
    gbm->w = gbm_get16(h + 12);
    gbm->h = gbm_get16(h + 14);
    if (gbm->w < 1 || gbm->h < 1) return GBM_ERR_BAD_SIZE;
    // In memory, 16-, 32- and 24-bit pixels all become 24-bit pixels, while 8-bit ones stay
    // palette indices.
    gbm->bpp = s.depth == 8 ? 8 : 24;
    // A size the file cannot hold is a broken header, refused by the picture
    // budget with its reason before the picture's memory is taken: plain
    // pixels must all be there (as a file cut short, "can't read"); a
    // run-length packet of 1 + a pixel's bytes stands for at most 128 pixels.
    const int64_t data = std::max<int64_t>(fd->Size() - DataOffset(s), 0);
    // "bytes" is the size of one pixel in the file. For example, a 32-bit file gives 4.
    const int64_t pixels = int64_t(gbm->w) * gbm->h, bytes = FileDepth(*gbm, s) / 8;
    PictureLimits::TClaim claim;
    claim.Width = gbm->w;
    claim.Height = gbm->h;
    if (IsRunLength(s.type)) {
        claim.Coding = PictureLimits::TCoding::TgaRle;
        claim.Units = pixels * (1 + bytes);
        // Rounded up to whole packets. For example, 10 bytes of 24-bit data give (10+3)/4*4 = 12.
        claim.DataBytes = (data + bytes) / (1 + bytes) * (1 + bytes); // whole packets
    } else {
        claim.Units = pixels * bytes;
        claim.DataBytes = data;
    }
    // The picture at its depth, a line of the file beside it.
    claim.PictureBits = gbm->bpp;
    // Room for one file line plus a fixed 16 KiB for reading ahead.
    claim.ReaderBytes = int64_t(gbm->w) * std::max<int64_t>(bytes, 1) + (int64_t(1) << 14);
    gbm->claim = claim;
    gbm->refusal = PictureLimits::Refusal(claim);
    // A plain file that is too short reports a read error and a run-length one a bad size. In both
    // cases the reason stays in gbm->refusal.
    if (!gbm->refusal.isEmpty()) return IsRunLength(s.type) ? GBM_ERR_BAD_SIZE : GBM_ERR_READ;
    return GBM_ERR_OK;
}

gbm_err ReadPalette(TStream *fd, gbm_bitmap *gbm, gbm_palette *pal)
{
    const gbm_tga_state &s = gbm->priv.tga;
    pal->fill(gbm_colour{});
    if (IsMapped(s.type)) {
        // The map follows the identification text directly, and each entry is stored third channel
        // first, hence the reversed indices.
        if (!gbm_seek(fd, kHeaderSize + s.id_length)) return GBM_ERR_READ;
        std::vector<uint8_t> map(size_t(s.cmap_length) * 3);
        if (!gbm_read_all(fd, map.data(), static_cast<int64_t>(map.size()))) return GBM_ERR_READ;
        // Entries are placed from cmap_start onwards, and any that would land past index 255 are
        // dropped.
        for (int i = 0; i < s.cmap_length && s.cmap_start + i < 256; ++i)
            (*pal)[s.cmap_start + i] = {map[3 * i + 2], map[3 * i + 1], map[3 * i]};
    } else if (IsGrey(s.type)) {
        // Grey pictures get a ramp, so index i shows the level i.
        for (int i = 0; i < 256; ++i) (*pal)[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    }
    return GBM_ERR_OK;
}

// One pixel of the file (1 to 4 bytes) into the descriptor's pixel.
void ConvertPixel(const uint8_t *in, int depth, uint8_t *out)
{
    // The 16-bit case widens each 5-bit field by shifting it left 3, with the low field going to
    // the first output byte. For example, 0x7FFF gives 248 in all three bytes.
    switch (depth) {
    case 8:
        out[0] = in[0];
        break;
    case 16: {
        const unsigned v = gbm_get16(in);
        out[0] = static_cast<uint8_t>((v & 0x1F) << 3);
        out[1] = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
        out[2] = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        break;
    }
    default: // 24, and 32 less its fourth byte
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        break;
    }
}

// Walks the descriptor's rows in the file's order.
class RowOrder {
public:
    // Descriptor rows are kept bottom first, so a bottom-up file maps straight across and a
    // top-down one is flipped. For example, with a height of 4 and top-down order, file row 0 goes
    // to descriptor row 3.
    RowOrder(const gbm_bitmap &gbm, std::span<uint8_t> data)
        : m_data(data.data()), m_stride(gbm_row_bytes(gbm.w, gbm.bpp)), m_h(gbm.h),
          m_topDown((gbm.priv.tga.descriptor & kTopDown) != 0)
    {
    }
    // Row n of the file (0 = the first one stored).
    uint8_t *Row(int32_t n) const { return m_data + m_stride * (m_topDown ? m_h - 1 - n : n); }

private:
    uint8_t *m_data;
    int64_t m_stride;
    int32_t m_h;
    bool m_topDown;
};

// Reads one whole file line per row and converts it pixel by pixel. A file that ends early fails
// with GBM_ERR_READ.
gbm_err ReadPlain(TStream *fd, const gbm_bitmap &gbm, int depth, const RowOrder &rows)
{
    const int in = depth / 8, out = gbm.bpp / 8;
    std::vector<uint8_t> line(size_t(gbm.w) * in);
    for (int32_t n = 0; n < gbm.h; ++n) {
        if (!gbm_read_all(fd, line.data(), static_cast<int64_t>(line.size()))) return GBM_ERR_READ;
        uint8_t *row = rows.Row(n);
        for (int32_t x = 0; x < gbm.w; ++x) ConvertPixel(line.data() + size_t(x) * in, depth, row + size_t(x) * out);
    }
    return GBM_ERR_OK;
}

gbm_err ReadRunLength(TStream *fd, const gbm_bitmap &gbm, int depth, const RowOrder &rows)
{
    const int in = depth / 8, out = gbm.bpp / 8;
    // Pixel bytes past the end of the file read as 0xFF, but a missing packet header stops the
    // read with GBM_ERR_READ.
    gbm_read_ahead ahead(fd);
    uint8_t pixel[4];
    auto readPixel = [&]() {
        for (int i = 0; i < in; ++i) {
            const int c = ahead.get();
            pixel[i] = static_cast<uint8_t>(c < 0 ? 0xFF : c);
        }
    };
    // Packets run on across row ends; what lies beyond the last row is dropped.
    int32_t n = 0, x = 0;
    uint8_t *row = rows.Row(0);
    auto place = [&]() {
        ConvertPixel(pixel, depth, row + size_t(x) * out);
        if (++x == gbm.w) {
            x = 0;
            // The row pointer moves only while rows remain, so place never writes past the last
            // row.
            if (++n < gbm.h) row = rows.Row(n);
        }
    };
    while (n < gbm.h) {
        const int head = ahead.get();
        if (head < 0) return GBM_ERR_READ;
        // The low seven bits plus one give a count from 1 to 128, and the top bit selects one
        // repeated pixel rather than literal pixels. For example, 0x83 repeats the next pixel 4
        // times.
        const int count = (head & 0x7F) + 1;
        if (head & 0x80) {
            readPixel();
            // Once the picture is full, the rest of the packet is not placed.
            for (int i = 0; i < count && n < gbm.h; ++i) place();
        } else {
            for (int i = 0; i < count && n < gbm.h; ++i) {
                readPixel();
                place();
            }
        }
    }
    return GBM_ERR_OK;
}

gbm_err ReadData(TStream *fd, gbm_bitmap *gbm, std::span<uint8_t> data)
{
    const gbm_tga_state &s = gbm->priv.tga;
    // Only the two depths that ReadHeader sets are accepted, because RowOrder and ConvertPixel
    // assume them.
    if (gbm->bpp != 8 && gbm->bpp != 24) return GBM_ERR_BAD_ARG;
    if (!gbm_seek(fd, DataOffset(s))) return GBM_ERR_READ;
    const int depth = FileDepth(*gbm, s);
    const RowOrder rows(*gbm, data);
    return IsRunLength(s.type) ? ReadRunLength(fd, *gbm, depth, rows) : ReadPlain(fd, *gbm, depth, rows);
}

gbm_err Write(TStream *fd, const gbm_bitmap *gbm, const gbm_palette *pal, std::span<const uint8_t> data,
              const char *opt)
{
    const bool o16 = gbm_find_word(opt, "16"), o24 = gbm_find_word(opt, "24"), o32 = gbm_find_word(opt, "32");
    const int chosen = int(o16) + int(o24) + int(o32);
    int depth;
    if (gbm->bpp == 8) {
        // An 8-bit picture takes no depth word. A 24-bit one takes at most one of 16, 24 and 32,
        // and 24 is used when none is given.
        if (chosen > 0) return GBM_ERR_BAD_OPTION;
        depth = 8;
    } else {
        if (chosen > 1) return GBM_ERR_BAD_OPTION;
        depth = o16 ? 16 : o32 ? 32 : 24;
    }
    const bool ydown = gbm_find_word(opt, "ydown");
    // Giving both order words is refused; with neither, rows go out bottom-up.
    if (ydown && gbm_find_word(opt, "yup")) return GBM_ERR_BAD_OPTION;
    // Width and height must fit the header's 16-bit fields.
    if (gbm->w > 0xFFFF || gbm->h > 0xFFFF) return GBM_ERR_BAD_SIZE;

    uint8_t h[kHeaderSize] = {};
    // 8-bit pictures are written as uncompressed colour-mapped files (type 1) with a full
    // 256-entry 24-bit map. All others are written as uncompressed true colour (type 2).
    if (depth == 8) {
        h[1] = 1;
        h[2] = 1;
        gbm_put16(h + 5, 256);
        h[7] = 24;
    } else {
        h[2] = 2;
    }
    gbm_put16(h + 12, uint32_t(gbm->w));
    gbm_put16(h + 14, uint32_t(gbm->h));
    h[16] = static_cast<uint8_t>(depth);
    h[17] = ydown ? kTopDown : 0;
    if (!gbm_write_all(fd, h, sizeof h)) return GBM_ERR_WRITE;
    if (depth == 8) {
        uint8_t map[256 * 3];
        for (int i = 0; i < 256; ++i) {
            map[3 * i] = (*pal)[i].b;
            map[3 * i + 1] = (*pal)[i].g;
            map[3 * i + 2] = (*pal)[i].r;
        }
        if (!gbm_write_all(fd, map, sizeof map)) return GBM_ERR_WRITE;
    }

    const int64_t stride = gbm_row_bytes(gbm->w, gbm->bpp);
    std::vector<uint8_t> line(size_t(gbm->w) * (depth / 8));
    for (int32_t n = 0; n < gbm->h; ++n) {
        // With "ydown" the top row (h-1) is written first, which matches the top-down bit set in
        // the header.
        const uint8_t *row = data.data() + stride * (ydown ? gbm->h - 1 - n : n);
        const uint8_t *src = row;
        switch (depth) {
        case 16:
            for (int32_t x = 0; x < gbm->w; ++x) {
                const uint8_t *p = row + size_t(x) * 3;
                // Keeps the top 5 bits of each byte, with p[2] in the highest field. For example,
                // (255,255,255) packs to 0x7FFF.
                gbm_put16(line.data() + size_t(x) * 2, ((p[2] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[0] >> 3));
            }
            src = line.data();
            break;
        case 32:
            for (int32_t x = 0; x < gbm->w; ++x) {
                const uint8_t *p = row + size_t(x) * 3;
                uint8_t *q = line.data() + size_t(x) * 4;
                q[0] = p[0];
                q[1] = p[1];
                q[2] = p[2];
                // The fourth byte is always written as 0.
                q[3] = 0;
            }
            src = line.data();
            break;
        // 8- and 24-bit rows are written straight from the picture, line.size() bytes each.
        default:
            break;
        }
        if (!gbm_write_all(fd, src, static_cast<int64_t>(line.size()))) return GBM_ERR_WRITE;
    }
    return GBM_ERR_OK;
}

// Returns null for codes this codec does not own.
const char *ErrorText(gbm_err rc)
{
    switch (rc) {
    case GBM_ERR_TGA_BAD_BPP: return "bits per pixel not 8, 16, 24 or 32";
    case GBM_ERR_TGA_BAD_TYPE: return "unsupported compression type for bits per pixel";
    case GBM_ERR_TGA_BAD_PAL: return "color map entry size not 24 bits per pixel";
    default: return nullptr;
    }
}

} // namespace

const gbm_codec &gbm_tga_codec()
{
    // Built once: the name, description, extensions and read/write flags for 8 and 24 bits,
    // together with the four steps above.
    static const gbm_codec codec{
        {"Targa", "Truevision Targa/Vista bitmap", "TGA VST AFI", GBM_FT_R8 | GBM_FT_R24 | GBM_FT_W8 | GBM_FT_W24},
        ReadHeader, ReadPalette, ReadData, Write, ErrorText};
    return codec;
}
