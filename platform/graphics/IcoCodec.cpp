/*
 * Reads and writes icon files. Decoding scans the directory and picks an entry, then decodes it
 * through a window over that entry's bytes. A PNG entry goes through the installed reader. Any
 * other entry is read as a DIB, whose colour rows come from the BMP codec and whose AND mask is
 * applied here. Claim follows the same path to report sizes and memory without decoding pixels.
 * Encode writes one 32-bit image with its mask.
 */
#include "platform/graphics/IcoCodec.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The reader is atomic, so it can be installed while other threads decode. While it is null, PNG
// entries are refused.
std::atomic<IcoCodec::TPngReader> g_pngReader{nullptr};

[[noreturn]] void InvalidIcon() { throw EInvalidGraphic(QStringLiteral("Icon image is not valid")); }

uint16_t U16(const QByteArray &d, qsizetype p)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(d[p]) | (static_cast<uint8_t>(d[p + 1]) << 8));
}

uint32_t U32(const QByteArray &d, qsizetype p)
{
    return static_cast<uint32_t>(U16(d, p)) | (static_cast<uint32_t>(U16(d, p + 2)) << 16);
}

void Put16(QByteArray &b, uint16_t v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

void Put32(QByteArray &b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v & 0xFFFF));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

// A DIB from the stream's position (its image's window).
QImage DecodeDib(TStream &s)
{
    const int64_t size = s.Size();
    uint8_t head[12];
    if (size < 16 || s.Read(head, sizeof head) != int64_t(sizeof head)) InvalidIcon();
    // The header counts the colour rows and the mask rows together.
    const int32_t fullHeight = static_cast<int32_t>(head[8] | head[9] << 8 | head[10] << 16 | uint32_t(head[11]) << 24);
    // fullHeight comes from bytes 8 to 11, read as a signed little-endian value. A 32-row icon
    // stores 64 there. Zero, negative and odd values are refused.
    if (fullHeight <= 0 || fullHeight % 2) InvalidIcon();
    const int rows = fullHeight / 2;
    // ReadDib reads from the window's start and sets end to the offset just past the colour rows,
    // where the mask rows begin.
    s.SetPosition(0);
    TBitmap color;
    int64_t end = 0;
    try {
        // The bitmap is converted to ARGB32 below, beside it.
        const PictureLimits::THeldCopies argb(32);
        BmpCodec::ReadDib(s, rows, color, &end);
    } catch (const PictureLimits::ERefused &) {
        // Refusals from the picture limits pass through unchanged; any other invalid-graphic error
        // becomes the icon's own message.
        throw;
    } catch (const EInvalidGraphic &) {
        InvalidIcon();
    }
    const int w = color.Width(), h = color.Height();
    const bool own32 = color.BitsPerPixel() == 32;
    // The decoded bitmap is converted once, through a view of its pixels
    // where it has one, and let go before the mask is applied.
    QImage img = own32 || color.StorageFormat() == pf4bit
                     ? color.ToImage(own32).convertToFormat(QImage::Format_ARGB32)
                     : color.ImageView().convertToFormat(QImage::Format_ARGB32);
    color = TBitmap();
    // A 32-bit image whose alpha is zero everywhere counts as having no alpha: its pixels are made
    // opaque and the mask decides transparency. A single nonzero alpha keeps the alpha as read and
    // skips the mask.
    bool alphaUsed = false;
    if (own32)
        for (int y = 0; y < h && !alphaUsed; ++y)
            for (int x = 0; x < w; ++x)
                if (qAlpha(img.pixel(x, y)) != 0) {
                    alphaUsed = true;
                    break;
                }
    // The mask's rows follow the colour rows, bottom row first; each is read
    // as it is applied.
    const int64_t maskRow = static_cast<int64_t>((w + 31) / 32) * 4;
    // Mask rows hold 1 bit per pixel, padded to 4 bytes: width 20 gives 4 bytes, width 33 gives 8.
    // The mask is used only when all its rows fit after end; otherwise every pixel becomes opaque.
    const bool hasMask = !alphaUsed && end <= size && maskRow * h <= size - end;
    std::vector<uint8_t> mask(static_cast<size_t>(maskRow));
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        if (alphaUsed) continue;
        // Image row y is mask row h-1-y. A short read leaves that row opaque.
        const bool masked = hasMask && (s.SetPosition(end + maskRow * (h - 1 - y)),
                                        s.Read(mask.data(), maskRow) == maskRow);
        for (int x = 0; x < w; ++x) {
            // Bits run from the most significant down, so x = 10 tests byte 1 against 0x20.
            const bool transparent = masked && (mask[size_t(x >> 3)] & (0x80 >> (x & 7)));
            line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
    }
    return img;
}

}

namespace IcoCodec {

namespace {

// The window of the image whose size is nearest to preferredSize (then the
// most bits per pixel), over the stream from its position.
TStreamWindow ChosenImage(TStream &s, int preferredSize)
{
    const int64_t start = s.Position();
    const int64_t size = s.Size() - start;
    uint8_t head[6];
    if (size < 6 || s.Read(head, sizeof head) != int64_t(sizeof head)) InvalidIcon();
    const QByteArray top(reinterpret_cast<const char *>(head), sizeof head);
    // The first word must be zero and the type must be 1 or 2. At least one entry is needed, and
    // all 16-byte entries must fit after the 6-byte header.
    if (U16(top, 0) != 0 || (U16(top, 2) != 1 && U16(top, 2) != 2)) InvalidIcon();
    const int count = U16(top, 4);
    if (count == 0 || size < 6 + 16LL * count) InvalidIcon();
    const QByteArray entries = s.ReadBytes(16LL * count);
    if (entries.size() != 16LL * count) InvalidIcon();
    int best = -1;
    long long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = 16 * static_cast<qsizetype>(i);
        const int w = static_cast<uint8_t>(entries[e]) ? static_cast<uint8_t>(entries[e]) : 256;
        const int bits = U16(entries, e + 6);
        // Nearest size first, then the most colours.
        const long long score = static_cast<long long>(std::abs(w - preferredSize)) * 1000 - bits;
        // Size distance dominates. With preferredSize 32 and a width byte of 0 meaning 256, a
        // 32-pixel 32-bit entry scores -32. It beats a 32-pixel 8-bit entry (-8) and a 48-pixel
        // 32-bit entry (15968). On equal scores the earlier entry stays.
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const qsizetype e = 16 * static_cast<qsizetype>(best);
    const int64_t bytes = U32(entries, e + 8), offset = U32(entries, e + 12);
    // Offset and byte count are relative to the directory's start. The subtraction keeps the check
    // itself from overflowing.
    if (offset > size || bytes > size - offset) InvalidIcon();
    return TStreamWindow(s, start + offset, bytes);
}

bool IsPng(TStream &image)
{
    char sig[4] = {};
    image.SetPosition(0);
    // The window is rewound either way, so the decoder that follows reads from its start.
    const bool png = image.Read(sig, sizeof sig) == int64_t(sizeof sig) && std::memcmp(sig, "\x89PNG", 4) == 0;
    image.SetPosition(0);
    return png;
}

uint32_t BigEndian32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}

QImage Decode(TStream &s, int preferredSize)
{
    TStreamWindow image = ChosenImage(s, preferredSize);
    if (IsPng(image)) {
        const TPngReader reader = g_pngReader.load();
        const QImage png = reader ? reader(image) : QImage();
        if (png.isNull()) InvalidIcon();
        return png.convertToFormat(QImage::Format_ARGB32);
    }
    return DecodeDib(image);
}

PictureLimits::TClaim PngClaim(int64_t width, int64_t height, int64_t pixelBits, int64_t dataBytes)
{
    PictureLimits::TClaim claim;
    claim.Width = width;
    claim.Height = height;
    // Read into an ARGB32 picture, libpng's rows beside it.
    claim.PictureBits = 32;
    claim.ReaderBytes = PictureLimits::PictureBytes(width, 2, 64);
    // A 16 x 16 entry at 32 bits a pixel counts ((16 x 32 + 7) / 8 + 1) x 16 = 1040 units. The
    // clamp makes an unknown colour type, which has 0 bits, count as 1 bit.
    claim.Coding = PictureLimits::TCoding::Deflate;
    // A row is its samples and a filter byte in the compressed stream.
    claim.Units = ((width * std::clamp<int64_t>(pixelBits, 1, 64) + 7) / 8 + 1) * height;
    claim.DataBytes = dataBytes;
    return claim;
}

PictureLimits::TClaim Claim(TStream &s, int preferredSize)
{
    TStreamWindow image = ChosenImage(s, preferredSize);
    if (IsPng(image)) {
        // The header's size and the bits a pixel its bit depth and colour
        // type make.
        uint8_t h[8 + 8 + 13];
        if (image.Read(h, sizeof h) != int64_t(sizeof h)) InvalidIcon();
        // In the IHDR chunk, width and height sit big-endian at bytes 16 and 20, bit depth at byte
        // 24 and colour type at byte 25. An unknown type gets 0 channels.
        static constexpr int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
        const int type = h[25];
        const int channels = type >= 0 && type < 7 ? kChannels[type] : 0;
        return PngClaim(BigEndian32(h + 16), BigEndian32(h + 20), int64_t(h[24]) * channels, image.Size());
    }
    uint8_t head[12];
    if (image.Size() < 16 || image.Read(head, sizeof head) != int64_t(sizeof head)) InvalidIcon();
    const int32_t fullHeight = static_cast<int32_t>(head[8] | head[9] << 8 | head[10] << 16 | uint32_t(head[11]) << 24);
    // These are the same checks DecodeDib makes, so Claim refuses the same headers.
    if (fullHeight <= 0 || fullHeight % 2) InvalidIcon();
    image.SetPosition(0);
    try {
        PictureLimits::TClaim claim = BmpCodec::DibClaim(image, fullHeight / 2);
        // The ARGB32 copy the colour rows are converted into.
        claim.ReaderBytes += PictureLimits::PictureBytes(claim.Width, claim.Height, 32);
        return claim;
    } catch (const PictureLimits::ERefused &) {
        throw;
    } catch (const EInvalidGraphic &) {
        InvalidIcon();
    }
}

void SetPngReader(TPngReader reader) { g_pngReader.store(reader); }

QByteArray Encode(const QImage &input)
{
    // ARGB32 pixels written little-endian give the blue, green, red, alpha byte order of a 32-bit
    // DIB.
    const QImage img = input.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const uint32_t maskRow = static_cast<uint32_t>((w + 31) / 32) * 4;
    const uint32_t imageBytes = 40 + static_cast<uint32_t>(w * h * 4) + maskRow * static_cast<uint32_t>(h);
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    // A side of 256 or more is written as 0 in its directory byte.
    out.append(static_cast<char>(w >= 256 ? 0 : w));
    out.append(static_cast<char>(h >= 256 ? 0 : h));
    out.append('\0');
    out.append('\0');
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, imageBytes);
    // The image data starts at byte 22, right after the 6-byte header and the one 16-byte entry.
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    // The DIB height counts colour and mask rows together.
    Put32(out, static_cast<uint32_t>(2 * h));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(w * h * 4) + maskRow * static_cast<uint32_t>(h));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // Colour rows go out bottom row first, then the mask rows in the same order. A mask bit is set
    // exactly where alpha is zero.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) Put32(out, line[x]);
    }
    for (int y = h - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        QByteArray row(static_cast<qsizetype>(maskRow), '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0) row[x >> 3] = static_cast<char>(row[x >> 3] | (0x80 >> (x & 7)));
        out.append(row);
    }
    return out;
}

}
