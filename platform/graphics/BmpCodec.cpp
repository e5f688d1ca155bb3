#include "platform/graphics/BmpCodec.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PictureLimits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void Invalid() { throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid")); }

// The headers' bytes: the first bytes of the bitmap, up to the largest
// headers and colour table there are. Total is the size of the whole
// bitmap, whose pixels are read from its stream as they are decoded.
struct Reader {
    const uint8_t *Data;
    size_t Size;
    int64_t Total;

    bool Has(size_t pos, size_t n) const { return pos <= Size && n <= Size - pos; }
    uint16_t U16(size_t pos) const
    {
        if (!Has(pos, 2)) Invalid();
        return static_cast<uint16_t>(Data[pos] | (Data[pos + 1] << 8));
    }
    uint32_t U32(size_t pos) const
    {
        if (!Has(pos, 4)) Invalid();
        return static_cast<uint32_t>(Data[pos]) | (static_cast<uint32_t>(Data[pos + 1]) << 8) |
               (static_cast<uint32_t>(Data[pos + 2]) << 16) | (static_cast<uint32_t>(Data[pos + 3]) << 24);
    }
    int32_t I32(size_t pos) const { return static_cast<int32_t>(U32(pos)); }
};

// The file header, the largest info header, its bit fields and a colour
// table of 256 entries: no header reaches further.
constexpr int64_t kHeadBytes = 2048;

// The block the pixel data are read in.
constexpr int64_t kBlockBytes = int64_t(1) << 16;

// The first bytes of a bitmap from the stream's position and its size from
// there; the stream is left anywhere.
struct THead {
    QByteArray Bytes;
    int64_t Start = 0;
    int64_t Total = 0;
    Reader View() const
    {
        return Reader{reinterpret_cast<const uint8_t *>(Bytes.constData()), static_cast<size_t>(Bytes.size()), Total};
    }
};

THead ReadHead(TStream &s)
{
    THead head;
    head.Start = s.Position();
    head.Total = std::max<int64_t>(0, s.Size() - head.Start);
    head.Bytes = s.ReadBytes(std::min(head.Total, kHeadBytes));
    return head;
}

// The pixel data, read in blocks as the decoder takes them: a file of any
// length costs a block.
class TBlockReader {
public:
    TBlockReader(TStream &s, int64_t pos) : m_s(s), m_buf(size_t(kBlockBytes)) { m_s.SetPosition(pos); }
    // The next byte; -1 past the end.
    int Byte()
    {
        if (m_pos == m_len && !Refill()) return -1;
        return m_buf[m_pos++];
    }
    // False when the data end before n bytes.
    bool Read(uint8_t *dst, size_t n)
    {
        while (n > 0) {
            if (m_pos == m_len && !Refill()) return false;
            const size_t take = std::min(n, m_len - m_pos);
            std::memcpy(dst, m_buf.data() + m_pos, take);
            m_pos += take;
            dst += take;
            n -= take;
        }
        return true;
    }

private:
    bool Refill()
    {
        const int64_t got = m_s.Read(m_buf.data(), static_cast<int64_t>(m_buf.size()));
        m_pos = 0;
        m_len = got > 0 ? static_cast<size_t>(got) : 0;
        return m_len > 0;
    }
    TStream &m_s;
    std::vector<uint8_t> m_buf;
    size_t m_pos = 0;
    size_t m_len = 0;
};

struct Header {
    int Width = 0;
    int Height = 0; // rows; positive
    bool TopDown = false;
    int Bits = 0;
    uint32_t Compression = BI_RGB;
    uint32_t Masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    int PaletteCount = 0;
    int PaletteEntrySize = 4;
    size_t PalettePos = 0;
    size_t BitsPos = 0; // right after the colour table
};

// bitsLimit, when not 0, is where the file says its pixels start: a colour
// table that would run past it is shorter than its depth allows (files
// with the OS/2 1.x header say so only that way).
Header ParseHeader(const Reader &r, size_t pos, size_t bitsLimit)
{
    Header h;
    const uint32_t size = r.U32(pos);
    if (size < 12 || !r.Has(pos, size)) Invalid();
    bool os2v2 = false;
    long long height = 0;
    if (size == 12) {
        h.Width = r.U16(pos + 4);
        height = r.U16(pos + 6);
        h.Bits = r.U16(pos + 10);
        h.PaletteEntrySize = 3;
    } else if (size >= 16) {
        os2v2 = size != 40 && size != 52 && size != 56 && size != 108 && size != 124;
        if (os2v2 && size > 64) Invalid();
        h.Width = r.I32(pos + 4);
        height = r.I32(pos + 8);
        h.Bits = r.U16(pos + 14);
        if (size >= 20) h.Compression = r.U32(pos + 16);
        if (size >= 36) h.PaletteCount = static_cast<int>(std::min<uint32_t>(r.U32(pos + 32), 1u << 16));
        if (size >= 52) {
            h.Masks[0] = r.U32(pos + 40);
            h.Masks[1] = r.U32(pos + 44);
            h.Masks[2] = r.U32(pos + 48);
        }
        if (size >= 56) h.Masks[3] = r.U32(pos + 52);
    } else {
        Invalid();
    }
    if (height == INT32_MIN || h.Width <= 0 || height == 0) Invalid();
    h.TopDown = height < 0;
    h.Height = static_cast<int>(height < 0 ? -height : height);
    switch (h.Bits) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: Invalid();
    }
    // OS/2 2.x numbers its Huffman and RLE24 codecs 3 and 4: not read here.
    if (os2v2 && h.Compression > BI_RLE4) Invalid();
    switch (h.Compression) {
    case BI_RGB: break;
    case BI_RLE8: if (h.Bits != 8) Invalid(); break;
    case BI_RLE4: if (h.Bits != 4) Invalid(); break;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: if (h.Bits != 16 && h.Bits != 32) Invalid(); break;
    default: Invalid();
    }
    size_t after = pos + size;
    if (size == 40 && (h.Compression == BI_BITFIELDS || h.Compression == BI_ALPHABITFIELDS)) {
        const int n = h.Compression == BI_ALPHABITFIELDS ? 4 : 3;
        for (int i = 0; i < n; ++i) h.Masks[i] = r.U32(after + 4 * static_cast<size_t>(i));
        after += 4 * static_cast<size_t>(n);
    }
    if (h.Compression == BI_RGB) {
        if (h.Bits == 16) {
            h.Masks[0] = 0x7C00; h.Masks[1] = 0x03E0; h.Masks[2] = 0x001F; h.Masks[3] = 0;
        } else if (h.Bits == 32) {
            h.Masks[0] = 0xFF0000; h.Masks[1] = 0xFF00; h.Masks[2] = 0xFF; h.Masks[3] = 0;
        }
    }
    if (h.Bits <= 8) {
        const int full = 1 << h.Bits;
        if (h.PaletteCount == 0 || h.PaletteCount > full) h.PaletteCount = full;
    }
    h.PalettePos = after;
    if (h.Bits <= 8 && bitsLimit > after) {
        const size_t room = (bitsLimit - after) / static_cast<size_t>(h.PaletteEntrySize);
        if (room >= 1 && room < static_cast<size_t>(h.PaletteCount)) h.PaletteCount = static_cast<int>(room);
    }
    const size_t paletteBytes = static_cast<size_t>(h.PaletteCount) * static_cast<size_t>(h.PaletteEntrySize);
    if (!r.Has(after, h.Bits <= 8 ? paletteBytes : 0)) Invalid();
    h.BitsPos = after + paletteBytes;
    return h;
}

TPalette ReadPalette(const Reader &r, const Header &h)
{
    if (h.Bits > 8) return TPalette();
    std::vector<TPaletteEntry> e(static_cast<size_t>(h.PaletteCount));
    for (int i = 0; i < h.PaletteCount; ++i) {
        const uint8_t *p = r.Data + h.PalettePos + static_cast<size_t>(i) * static_cast<size_t>(h.PaletteEntrySize);
        e[static_cast<size_t>(i)] = TPaletteEntry{p[2], p[1], p[0], 0};
    }
    return TPalette(std::move(e));
}

// A channel of a bit-field pixel scaled to 0..255.
struct Field {
    uint32_t Mask = 0;
    int Shift = 0;
    uint32_t Max = 0;
    explicit Field(uint32_t m) : Mask(m)
    {
        if (m) {
            Shift = std::countr_zero(m);
            Max = m >> Shift;
        }
    }
    uint32_t operator()(uint32_t px) const
    {
        if (!Max) return 0;
        return static_cast<uint32_t>((static_cast<uint64_t>((px & Mask) >> Shift) * 255 + Max / 2) / Max);
    }
};

void DecodeRle(TBlockReader &in, const Header &h, TBitmap &out)
{
    const int w = h.Width, ht = h.Height;
    const bool four = h.Compression == BI_RLE4;
    // x never passes the row end: runs and deltas past it are dropped, so a
    // long stream of codes cannot carry the column anywhere.
    int x = 0, line = 0; // line counts in file order (bottom row first unless top-down)
    auto put = [&](uint32_t v) {
        if (line < ht) {
            const int y = h.TopDown ? line : ht - 1 - line;
            RawPixels::Write(out.ScanLine(y), x, four ? 4 : 8, v);
        }
        ++x;
    };
    uint8_t literal[256];
    while (line < ht) {
        const int a = in.Byte(), b = in.Byte();
        if (b < 0) break;
        if (a > 0) {
            const int n = std::min<int>(a, w - x);
            for (int i = 0; i < n; ++i) put(uint32_t(four ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b));
            continue;
        }
        if (b == 0) { // end of line
            x = 0;
            ++line;
        } else if (b == 1) { // end of bitmap
            break;
        } else if (b == 2) { // delta
            const int dx = in.Byte(), dy = in.Byte();
            if (dy < 0) break;
            x = std::min(x + dx, w);
            line += dy;
        } else { // b literal pixels, padded to a 16-bit boundary
            const size_t bytes = four ? (static_cast<size_t>(b) + 1) / 2 : static_cast<size_t>(b);
            if (!in.Read(literal, bytes)) break;
            const int n = std::min<int>(b, w - x);
            for (int i = 0; i < n; ++i) {
                const uint8_t v = four ? literal[i / 2] : literal[i];
                put(four ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            }
            if (bytes & 1) in.Byte();
        }
    }
}

// The format a header's pixels are held in; raw when the rows are copied
// as stored.
TPixelFormat FormatOf(const Header &h, bool &raw)
{
    raw = true;
    switch (h.Bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
        if (h.Masks[0] == 0x7C00 && h.Masks[1] == 0x03E0 && h.Masks[2] == 0x001F) return pf15bit;
        if (h.Masks[0] == 0xF800 && h.Masks[1] == 0x07E0 && h.Masks[2] == 0x001F) return pf16bit;
        raw = false;
        return h.Masks[3] ? pf32bit : pf24bit;
    case 24: return pf24bit;
    default:
        raw = h.Masks[0] == 0xFF0000 && h.Masks[1] == 0xFF00 && h.Masks[2] == 0xFF &&
              (h.Masks[3] == 0 || h.Masks[3] == 0xFF000000u);
        return pf32bit;
    }
}

bool IsRunLength(const Header &h) { return h.Compression == BI_RLE8 || h.Compression == BI_RLE4; }

// A stored row of the header's picture.
int64_t StoredRowBytes(const Header &h) { return ((int64_t(h.Width) * h.Bits + 31) / 32) * 4; }

// What decoding height rows of the header's picture from bitsPos claims:
// the bitmap in its format, a stored row and a block of the data.
PictureLimits::TClaim ClaimOf(const Reader &r, const Header &h, int64_t bitsPos, int height)
{
    const int64_t avail = r.Total - std::min(bitsPos, r.Total);
    bool raw = true;
    const int bits = PixelFormats::BitsPerPixel(FormatOf(h, raw));
    PictureLimits::TClaim claim;
    if (IsRunLength(h)) {
        claim = BmpCodec::RunLengthClaim(h.Width, height, avail);
    } else {
        claim.Width = h.Width;
        claim.Height = height;
        claim.Coding = PictureLimits::TCoding::Raw;
        // Compared by division: the product of a huge width and height would
        // not fit in 64 bits.
        const int64_t srcRow = StoredRowBytes(h);
        claim.Units = height > 0 && srcRow > avail / height ? avail + 1 : srcRow * height;
        claim.DataBytes = avail;
    }
    claim.PictureBits = bits;
    claim.ReaderBytes = StoredRowBytes(h) + kBlockBytes + kHeadBytes;
    return claim;
}

// Decodes rows rows (0: the header's) whose data start at bitsPos of the
// stream s (counted from the start of the bitmap, start).
void Decode(const Reader &r, TStream &s, int64_t start, const Header &h, int64_t bitsPos, int rows, TBitmap &out,
            int64_t *bitsEnd)
{
    const int height = rows > 0 ? rows : h.Height;
    Header hh = h;
    hh.Height = height;
    const TPalette palette = ReadPalette(r, h);
    const bool rle = IsRunLength(h);
    const int64_t srcRow = StoredRowBytes(h);
    // Plain rows must all be there: a file cut short is not valid.
    if (!rle && srcRow > (r.Total - std::min(bitsPos, r.Total)) / height) Invalid();
    PictureLimits::Admit(ClaimOf(r, h, bitsPos, height));

    bool raw = true;
    const TPixelFormat f = FormatOf(h, raw);
    const Field red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]), alpha(h.Masks[3]);

    TBitmap tmp;
    tmp.SetPixelFormat(f);
    if (PixelFormats::IsIndexed(f)) tmp.SetPalette(palette.IsEmpty() ? TPalette::Default(f) : palette);
    tmp.SetSize(h.Width, height);
    if (PixelFormats::IsIndexed(f) && !palette.IsEmpty()) tmp.SetPalette(palette);

    TBlockReader in(s, start + bitsPos);
    if (rle) {
        for (int y = 0; y < height; ++y) std::memset(tmp.ScanLine(y), 0, static_cast<size_t>(tmp.RowBytes()));
        DecodeRle(in, hh, tmp);
        if (bitsEnd) *bitsEnd = r.Total;
    } else {
        const int outBpp = PixelFormats::BitsPerPixel(f);
        std::vector<uint8_t> src(static_cast<size_t>(srcRow));
        for (int line = 0; line < height; ++line) {
            if (!in.Read(src.data(), src.size())) Invalid();
            uint8_t *dst = tmp.ScanLine(h.TopDown ? line : height - 1 - line);
            if (raw) {
                std::memcpy(dst, src.data(), static_cast<size_t>(std::min<int64_t>(srcRow, tmp.RowBytes())));
                continue;
            }
            for (int x = 0; x < h.Width; ++x) {
                const uint32_t px = RawPixels::Read(src.data(), x, h.Bits);
                uint32_t v = (red(px) << 16) | (green(px) << 8) | blue(px);
                if (outBpp == 32) v |= alpha(px) << 24;
                RawPixels::Write(dst, x, outBpp, v);
            }
        }
        if (bitsEnd) *bitsEnd = bitsPos + srcRow * height;
    }
    out = std::move(tmp);
}

// The header of a bitmap file and where its pixels start.
Header FileHeader(const Reader &r, int64_t &bitsPos)
{
    if (r.Total < 14 + 12 || r.Data[0] != 'B' || r.Data[1] != 'M') Invalid();
    const uint32_t off = r.U32(10);
    const Header h = ParseHeader(r, 14, off < r.Total ? off : 0);
    // Trust the file's pixel offset when it points past the colour table and
    // into the file; some writers leave it 0 or wrong.
    bitsPos = (off >= h.BitsPos && off < r.Total) ? off : int64_t(h.BitsPos);
    return h;
}

void PutU16(QByteArray &b, uint16_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void PutU32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}

namespace BmpCodec {

void Read(TStream &s, TBitmap &bitmap)
{
    const THead head = ReadHead(s);
    if (head.Total == 0) {
        TBitmap empty;
        empty.SetPixelFormat(bitmap.PixelFormat());
        bitmap = empty;
        return;
    }
    const Reader r = head.View();
    int64_t bitsPos = 0;
    const Header h = FileHeader(r, bitsPos);
    Decode(r, s, head.Start, h, bitsPos, 0, bitmap, nullptr);
}

PictureLimits::TClaim Claim(TStream &s)
{
    const THead head = ReadHead(s);
    const Reader r = head.View();
    int64_t bitsPos = 0;
    const Header h = FileHeader(r, bitsPos);
    return ClaimOf(r, h, bitsPos, h.Height);
}

bool HasTranslucentPixels(TStream &s)
{
    const THead head = ReadHead(s);
    const Reader r = head.View();
    int64_t bitsPos = 0;
    const Header h = FileHeader(r, bitsPos);
    // Plain pixels and palettes have no alpha; bit fields have it when they give it a mask.
    const uint32_t mask = h.Masks[3];
    if ((h.Compression != BI_BITFIELDS && h.Compression != BI_ALPHABITFIELDS) || mask == 0) return false;
    const int64_t srcRow = StoredRowBytes(h);
    if (srcRow > (r.Total - std::min(bitsPos, r.Total)) / h.Height) Invalid();
    // Pixel by pixel: a row as long as the file is not held either.
    const size_t pixelBytes = static_cast<size_t>(h.Bits / 8);
    const size_t padding = static_cast<size_t>(srcRow) - pixelBytes * static_cast<size_t>(h.Width);
    uint8_t pixel[4];
    TBlockReader in(s, head.Start + bitsPos);
    for (int line = 0; line < h.Height; ++line) {
        for (int x = 0; x < h.Width; ++x) {
            if (!in.Read(pixel, pixelBytes)) Invalid();
            if ((RawPixels::Read(pixel, 0, h.Bits) & mask) != mask) return true;
        }
        if (!in.Read(pixel, padding)) Invalid();
    }
    return false;
}

PictureLimits::TClaim DibClaim(TStream &s, int rows)
{
    const THead head = ReadHead(s);
    const Reader r = head.View();
    const Header h = ParseHeader(r, 0, 0);
    return ClaimOf(r, h, int64_t(h.BitsPos), rows > 0 ? rows : h.Height);
}

void ReadDib(TStream &s, int rows, TBitmap &bitmap, int64_t *bitsEnd)
{
    const THead head = ReadHead(s);
    const Reader r = head.View();
    const Header h = ParseHeader(r, 0, 0);
    if (rows > h.Height) Invalid();
    Decode(r, s, head.Start, h, int64_t(h.BitsPos), rows, bitmap, bitsEnd);
}

namespace {

// The headers and the colour table of a bitmap file for b.
QByteArray HeadOf(const TBitmap &b)
{
    QByteArray out;
    const TPixelFormat f = b.StorageFormat();
    const int bpp = b.BitsPerPixel();
    const int rowBytes = b.RowBytes();
    const bool fields = f == pf16bit;
    const TPalette palette = b.Palette();
    const int colours = PixelFormats::IsIndexed(f) ? palette.Count() : 0;
    const uint32_t headerBytes = 14 + 40 + (fields ? 12 : 0) + 4 * static_cast<uint32_t>(colours);
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(b.Height());
    out.append("BM", 2);
    PutU32(out, headerBytes + imageBytes);
    PutU32(out, 0);
    PutU32(out, headerBytes);
    PutU32(out, 40);
    PutU32(out, static_cast<uint32_t>(b.Width()));
    PutU32(out, static_cast<uint32_t>(b.Height()));
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(bpp));
    PutU32(out, fields ? BI_BITFIELDS : BI_RGB);
    PutU32(out, imageBytes);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(colours));
    PutU32(out, 0);
    if (fields) {
        PutU32(out, 0xF800);
        PutU32(out, 0x07E0);
        PutU32(out, 0x001F);
    }
    for (int i = 0; i < colours; ++i) {
        out.append(static_cast<char>(palette[i].Blue));
        out.append(static_cast<char>(palette[i].Green));
        out.append(static_cast<char>(palette[i].Red));
        out.append('\0');
    }
    return out;
}

}

QByteArray Encode(const TBitmap &b)
{
    TMemoryStream out;
    Write(out, b);
    return out.Data();
}

// Row by row into the stream: the bitmap is not held a second time.
void Write(TStream &s, const TBitmap &b)
{
    if (b.Empty()) return;
    s.WriteBytes(HeadOf(b));
    for (int y = b.Height() - 1; y >= 0; --y) s.WriteBuffer(b.ScanLine(y), b.RowBytes());
}

PictureLimits::TClaim RunLengthClaim(int64_t width, int64_t height, int64_t bytes)
{
    PictureLimits::TClaim claim;
    claim.Width = width;
    claim.Height = height;
    claim.Coding = PictureLimits::TCoding::RunLength;
    claim.DataBytes = std::max<int64_t>(bytes, 0);
    claim.UncodedPixels = -1;
    return claim;
}

}
