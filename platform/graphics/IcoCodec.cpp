#include "platform/graphics/IcoCodec.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"

#include <atomic>
#include <cstdlib>

namespace {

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

QImage DecodeDib(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    const size_t size = static_cast<size_t>(data.size());
    if (size < 16) InvalidIcon();
    // The header counts the colour rows and the mask rows together.
    const int32_t fullHeight = static_cast<int32_t>(U32(data, 8));
    if (fullHeight <= 0 || fullHeight % 2) InvalidIcon();
    const int rows = fullHeight / 2;
    TBitmap color;
    size_t end = 0;
    try {
        BmpCodec::ReadDib(bytes, size, rows, color, &end);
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
    bool alphaUsed = false;
    if (own32)
        for (int y = 0; y < h && !alphaUsed; ++y)
            for (int x = 0; x < w; ++x)
                if (qAlpha(img.pixel(x, y)) != 0) {
                    alphaUsed = true;
                    break;
                }
    const size_t maskRow = static_cast<size_t>((w + 31) / 32) * 4;
    const bool hasMask = end <= size && maskRow * static_cast<size_t>(h) <= size - end;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const uint8_t *mask = hasMask ? bytes + end + maskRow * static_cast<size_t>(h - 1 - y) : nullptr;
        for (int x = 0; x < w; ++x) {
            if (alphaUsed) continue;
            const bool transparent = mask && (mask[x >> 3] & (0x80 >> (x & 7)));
            line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
        }
    }
    return img;
}

}

namespace IcoCodec {

namespace {

// The bytes of the image whose size is nearest to preferredSize (then the
// most bits per pixel).
QByteArray ChosenImage(const QByteArray &data, int preferredSize)
{
    if (data.size() < 6 || U16(data, 0) != 0 || (U16(data, 2) != 1 && U16(data, 2) != 2)) InvalidIcon();
    const int count = U16(data, 4);
    if (count == 0 || data.size() < 6 + 16LL * count) InvalidIcon();
    int best = -1;
    long long bestScore = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype e = 6 + 16 * static_cast<qsizetype>(i);
        const int w = static_cast<uint8_t>(data[e]) ? static_cast<uint8_t>(data[e]) : 256;
        const int bits = U16(data, e + 6);
        // Nearest size first, then the most colours.
        const long long score = static_cast<long long>(std::abs(w - preferredSize)) * 1000 - bits;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    const qsizetype e = 6 + 16 * static_cast<qsizetype>(best);
    const uint32_t bytes = U32(data, e + 8), offset = U32(data, e + 12);
    if (offset > static_cast<uint64_t>(data.size()) || bytes > static_cast<uint64_t>(data.size()) - offset) InvalidIcon();
    return data.mid(offset, bytes);
}

bool IsPng(const QByteArray &image) { return image.startsWith("\x89PNG"); }

uint32_t BigEndian32(const QByteArray &d, qsizetype p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(d[p + i]);
    return v;
}

}

QImage Decode(const QByteArray &data, int preferredSize)
{
    const QByteArray image = ChosenImage(data, preferredSize);
    if (IsPng(image)) {
        const TPngReader reader = g_pngReader.load();
        const QImage png = reader ? reader(image) : QImage();
        if (png.isNull()) InvalidIcon();
        return png.convertToFormat(QImage::Format_ARGB32);
    }
    return DecodeDib(image);
}

PictureLimits::TClaim Claim(const QByteArray &data, int preferredSize)
{
    const QByteArray image = ChosenImage(data, preferredSize);
    if (IsPng(image)) {
        // The header's size; its rows take at least a bit a pixel and a
        // filter byte a row of the deflated stream.
        if (image.size() < 8 + 8 + 13) InvalidIcon();
        PictureLimits::TClaim claim;
        claim.Width = BigEndian32(image, 16);
        claim.Height = BigEndian32(image, 20);
        claim.Coding = PictureLimits::TCoding::Deflate;
        claim.Units = ((claim.Width + 7) / 8 + 1) * claim.Height;
        claim.DataBytes = image.size();
        return claim;
    }
    if (image.size() < 16) InvalidIcon();
    const int32_t fullHeight = static_cast<int32_t>(U32(image, 8));
    if (fullHeight <= 0 || fullHeight % 2) InvalidIcon();
    try {
        return BmpCodec::DibClaim(reinterpret_cast<const uint8_t *>(image.constData()), size_t(image.size()),
                                  fullHeight / 2);
    } catch (const EInvalidGraphic &) {
        InvalidIcon();
    }
}

void SetPngReader(TPngReader reader) { g_pngReader.store(reader); }

QByteArray Encode(const QImage &input)
{
    const QImage img = input.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    const uint32_t maskRow = static_cast<uint32_t>((w + 31) / 32) * 4;
    const uint32_t imageBytes = 40 + static_cast<uint32_t>(w * h * 4) + maskRow * static_cast<uint32_t>(h);
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.append(static_cast<char>(w >= 256 ? 0 : w));
    out.append(static_cast<char>(h >= 256 ? 0 : h));
    out.append('\0');
    out.append('\0');
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, imageBytes);
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(2 * h));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(w * h * 4) + maskRow * static_cast<uint32_t>(h));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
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
