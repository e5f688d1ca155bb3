// ZSoft PCX: run-length coded plane lines from the top row down; 1 bit, 4 bits
// in one plane or four, 8 bits with a 256-colour trailer, 24 bits as three
// planes.
#include "kits/pictures/GbmCodec.h"
#include "kits/pictures/GbmIo.h"
#include "kits/pictures/GbmOptions.h"

#include "platform/base/Streams.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum : gbm_err {
    GBM_ERR_PCX_BAD_VERSION = 700,
    GBM_ERR_PCX_BAD_ENCMODE = 701,
    GBM_ERR_PCX_BAD_BITS = 702,
    GBM_ERR_PCX_BAD_TRAILER = 703,
};

constexpr int kHeaderRead = 70;
constexpr int kHeaderSize = 128;
constexpr int kTrailerSize = 769; // the byte 12 and 256 entries
constexpr uint8_t kTrailerMark = 12;

gbm_err ReadHeader(TStream *fd, gbm_bitmap *gbm, const char *opt)
{
    uint8_t h[kHeaderRead];
    if (!gbm_seek(fd, 0) || !gbm_read_all(fd, h, sizeof h)) return GBM_ERR_READ;
    if (h[0] != 10) return GBM_ERR_BAD_MAGIC;
    if (h[1] == 4 || h[1] > 5) return GBM_ERR_PCX_BAD_VERSION;
    if (h[2] != 1) return GBM_ERR_PCX_BAD_ENCMODE;

    const uint8_t bits = h[3], planes = h[65];
    int32_t bpp;
    if (bits == 1 && planes == 1) bpp = 1;
    else if (bits == 1 && planes == 4) bpp = 4;
    else if (bits == 4 && planes == 1) bpp = 4;
    else if (bits == 8 && planes == 1) bpp = 8;
    else if (bits == 8 && planes == 3) bpp = 24;
    else return GBM_ERR_PCX_BAD_BITS;

    const int32_t w = int32_t(gbm_get16(h + 8)) - int32_t(gbm_get16(h + 4));
    const int32_t hgt = int32_t(gbm_get16(h + 10)) - int32_t(gbm_get16(h + 6));
    if (w < 0 || hgt < 0) return GBM_ERR_BAD_SIZE;

    gbm->w = w + 1;
    gbm->h = hgt + 1;
    gbm->bpp = bpp;
    // A byte pair of the run-length code yields at most 63 bytes: a picture
    // larger than the data could hold is a broken header, refused before its
    // memory is taken. (A file cut short a little still reads, its missing
    // bytes as FF.)
    const int64_t data = std::max<int64_t>(fd->Size() - kHeaderSize, 0);
    const int64_t planeLine = (int64_t(gbm->w) * bits + 7) / 8;
    PictureLimits::TClaim claim;
    claim.Width = gbm->w;
    claim.Height = gbm->h;
    claim.Coding = PictureLimits::TCoding::PcxRle;
    claim.Units = 2 * planeLine * planes * gbm->h;
    claim.DataBytes = (data + 1) / 2 * 2; // whole pairs
    // The picture at its depth, a line of the file beside it.
    claim.PictureBits = bpp;
    claim.ReaderBytes = planeLine * planes + (int64_t(1) << 14);
    gbm->claim = claim;
    gbm->refusal = PictureLimits::Refusal(claim);
    if (!gbm->refusal.isEmpty()) return GBM_ERR_BAD_SIZE;
    gbm_pcx_state &s = gbm->priv.pcx;
    s.version = h[1];
    s.bits_per_plane = bits;
    s.planes = planes;
    s.bytes_per_line = gbm_get16(h + 66);
    s.trunc = gbm_find_word(opt, "trunc");
    std::memcpy(s.palette16.data(), h + 16, s.palette16.size());
    return GBM_ERR_OK;
}

gbm_err ReadPalette(TStream *fd, gbm_bitmap *gbm, gbm_palette *pal)
{
    pal->fill(gbm_colour{});
    const gbm_pcx_state &s = gbm->priv.pcx;
    switch (gbm->bpp) {
    case 1:
        (*pal)[1] = {255, 255, 255};
        break;
    case 4:
        for (int i = 0; i < 16; ++i)
            (*pal)[i] = {s.palette16[3 * i], s.palette16[3 * i + 1], s.palette16[3 * i + 2]};
        break;
    case 8: {
        // A file too short to hold the trailer has none (no seek before the start).
        const int64_t size = fd->Size();
        if (size < kTrailerSize || !gbm_seek(fd, size - kTrailerSize)) return GBM_ERR_PCX_BAD_TRAILER;
        uint8_t t[kTrailerSize];
        if (!gbm_read_all(fd, t, sizeof t) || t[0] != kTrailerMark) return GBM_ERR_PCX_BAD_TRAILER;
        for (int i = 0; i < 256; ++i) (*pal)[i] = {t[1 + 3 * i], t[2 + 3 * i], t[3 + 3 * i]};
        break;
    }
    default:
        break;
    }
    return GBM_ERR_OK;
}

// The run-length decoder; a run may go on into the next line unless "trunc"
// cuts it. Missing bytes of a cut-short file read as 0xFF, so past the end of
// the data every line is 0xFF; lines are not decoded byte by byte there,
// which keeps a short file with a huge line length quick to read.
class LineDecoder {
public:
    LineDecoder(TStream *fd, bool trunc) : m_in(fd), m_trunc(trunc) {}

    // Decodes a line of `total` bytes, keeping the first `keep` of them.
    void Decode(uint8_t *line, int64_t keep, int64_t total)
    {
        int64_t i = 0;
        while (i < total) {
            if (m_count == 0 && !NextPacket()) {
                if (i < keep) std::memset(line + i, 0xFF, static_cast<size_t>(keep - i));
                break;
            }
            const int64_t take = std::min<int64_t>(m_count, total - i);
            if (i < keep) std::memset(line + i, m_value, static_cast<size_t>(std::min(take, keep - i)));
            i += take;
            m_count -= static_cast<int>(take);
        }
        if (m_trunc) m_count = 0;
    }

private:
    bool NextPacket()
    {
        const int c = m_in.get();
        if (c < 0) return false;
        if ((c & 0xC0) == 0xC0) {
            const int v = m_in.get();
            m_count = c & 0x3F;
            m_value = static_cast<uint8_t>(v < 0 ? 0xFF : v);
        } else {
            m_count = 1;
            m_value = static_cast<uint8_t>(c);
        }
        return true;
    }
    gbm_read_ahead m_in;
    bool m_trunc;
    int m_count = 0;
    uint8_t m_value = 0;
};

gbm_err ReadData(TStream *fd, gbm_bitmap *gbm, std::span<uint8_t> data)
{
    const gbm_pcx_state &s = gbm->priv.pcx;
    if (!gbm_seek(fd, kHeaderSize)) return GBM_ERR_READ;
    const int64_t stride = gbm_row_bytes(gbm->w, gbm->bpp);
    const int64_t bpl = s.bytes_per_line;
    const bool fourPlanes = gbm->bpp == 4 && s.planes == 4;
    const bool threePlanes = gbm->bpp == 24;
    // The part of each line that lands in the row; the rest is dropped.
    const int64_t keep = std::min(bpl, fourPlanes ? (int64_t(gbm->w) + 7) / 8 : threePlanes ? gbm->w : stride);
    std::vector<uint8_t> line(static_cast<size_t>(keep));
    LineDecoder dec(fd, s.trunc);
    if (fourPlanes) std::fill(data.begin(), data.begin() + stride * gbm->h, uint8_t(0));

    for (int32_t y = gbm->h - 1; y >= 0; --y) {
        uint8_t *row = data.data() + stride * y;
        if (fourPlanes) {
            const int64_t pixels = std::min<int64_t>(gbm->w, keep * 8);
            for (int plane = 0; plane < 4; ++plane) {
                dec.Decode(line.data(), keep, bpl);
                for (int64_t x = 0; x < pixels; ++x)
                    if (line[x >> 3] & (0x80 >> (x & 7))) row[x >> 1] |= uint8_t((1 << plane) << ((x & 1) ? 0 : 4));
            }
        } else if (threePlanes) {
            for (int plane = 0; plane < 3; ++plane) {
                dec.Decode(line.data(), keep, bpl);
                const int at = 2 - plane; // red into the third byte of a pixel, blue into the first
                for (int64_t x = 0; x < keep; ++x) row[3 * x + at] = line[x];
            }
        } else {
            dec.Decode(line.data(), keep, bpl);
            if (keep > 0) std::memcpy(row, line.data(), static_cast<size_t>(keep));
        }
    }
    return GBM_ERR_OK;
}

// Runs of up to 63 equal bytes; a run, or a lone byte that would read as a
// count, goes out as a count byte and the value.
void EncodeLine(const uint8_t *line, int64_t n, std::vector<uint8_t> &out)
{
    out.clear();
    int64_t i = 0;
    while (i < n) {
        const uint8_t b = line[i];
        int64_t run = 1;
        while (run < 63 && i + run < n && line[i + run] == b) ++run;
        if (run > 1 || b >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 + run));
        out.push_back(b);
        i += run;
    }
}

gbm_err Write(TStream *fd, const gbm_bitmap *gbm, const gbm_palette *pal, std::span<const uint8_t> data,
              const char *)
{
    // The window is stored in 16 bits.
    if (gbm->w > 0x10000 || gbm->h > 0x10000) return GBM_ERR_BAD_SIZE;
    const int bitsPerPlane = gbm->bpp == 24 ? 8 : gbm->bpp;
    const int planes = gbm->bpp == 24 ? 3 : 1;
    int64_t bpl = (int64_t(bitsPerPlane) * gbm->w + 7) / 8;
    if (bpl & 1) ++bpl;
    if (bpl > 0xFFFF) return GBM_ERR_BAD_SIZE;

    uint8_t h[kHeaderSize] = {};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = static_cast<uint8_t>(bitsPerPlane);
    gbm_put16(h + 8, uint32_t(gbm->w - 1));
    gbm_put16(h + 10, uint32_t(gbm->h - 1));
    if (gbm->bpp == 4)
        for (int i = 0; i < 16; ++i) {
            h[16 + 3 * i] = (*pal)[i].r;
            h[17 + 3 * i] = (*pal)[i].g;
            h[18 + 3 * i] = (*pal)[i].b;
        }
    h[65] = static_cast<uint8_t>(planes);
    gbm_put16(h + 66, uint32_t(bpl));
    h[68] = 1;
    if (!gbm_write_all(fd, h, sizeof h)) return GBM_ERR_WRITE;

    // In the file a 0 bit is the darker of the two colours.
    const bool invert = gbm->bpp == 1 && gbm_brightness((*pal)[1]) < gbm_brightness((*pal)[0]);
    const int64_t stride = gbm_row_bytes(gbm->w, gbm->bpp);
    std::vector<uint8_t> line(static_cast<size_t>(bpl));
    std::vector<uint8_t> packed;
    auto put = [&]() {
        EncodeLine(line.data(), bpl, packed);
        return gbm_write_all(fd, packed.data(), static_cast<int64_t>(packed.size()));
    };
    for (int32_t y = gbm->h - 1; y >= 0; --y) {
        const uint8_t *row = data.data() + stride * y;
        if (gbm->bpp == 24) {
            for (int plane = 0; plane < 3; ++plane) {
                const int at = 2 - plane;
                std::fill(line.begin(), line.end(), uint8_t(0));
                for (int64_t x = 0; x < gbm->w; ++x) line[x] = row[3 * x + at];
                if (!put()) return GBM_ERR_WRITE;
            }
        } else {
            std::memcpy(line.data(), row, static_cast<size_t>(bpl));
            if (invert)
                for (auto &b : line) b = static_cast<uint8_t>(~b);
            if (!put()) return GBM_ERR_WRITE;
        }
    }

    if (gbm->bpp == 8) {
        uint8_t t[kTrailerSize];
        t[0] = kTrailerMark;
        for (int i = 0; i < 256; ++i) {
            t[1 + 3 * i] = (*pal)[i].r;
            t[2 + 3 * i] = (*pal)[i].g;
            t[3 + 3 * i] = (*pal)[i].b;
        }
        if (!gbm_write_all(fd, t, sizeof t)) return GBM_ERR_WRITE;
    }
    return GBM_ERR_OK;
}

const char *ErrorText(gbm_err rc)
{
    switch (rc) {
    case GBM_ERR_PCX_BAD_VERSION: return "version number not 4 or 5";
    case GBM_ERR_PCX_BAD_ENCMODE: return "encoding mode not 1";
    case GBM_ERR_PCX_BAD_BITS: return "unsupported bpp/plane / plane combination";
    case GBM_ERR_PCX_BAD_TRAILER: return "corrupt file trailer";
    default: return nullptr;
    }
}

} // namespace

const gbm_codec &gbm_pcx_codec()
{
    static const gbm_codec codec{
        {"PCX", "ZSoft PC Paintbrush Image format", "PCX PCC",
         GBM_FT_R1 | GBM_FT_R4 | GBM_FT_R8 | GBM_FT_R24 | GBM_FT_W1 | GBM_FT_W4 | GBM_FT_W8 | GBM_FT_W24},
        ReadHeader, ReadPalette, ReadData, Write, ErrorText};
    return codec;
}
