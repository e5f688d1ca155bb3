/*
 * Helpers shared by the Gbm tests. PixelAt and SetPixel address packed rows: 1- and 4-bit pixels
 * are stored most significant first, and 24-bit pixels as blue, green, red. ToRgb flattens a
 * decoded image into an RgbPicture, which is compared against what ParsePpm reads from
 * ImageMagick's convert output. Other helpers build deterministic pattern images, wrap read and
 * write calls around memory streams, assemble byte strings, and provide a stream that stops
 * accepting bytes past a limit.
 */
#include "tests/kits/pictures/GbmTestSupport.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

// gtest prints this on a failed comparison. It shows the size and at most the first 12 bytes,
// which is four pixels, followed by "..." when there are more.
std::ostream &operator<<(std::ostream &os, const RgbPicture &p)
{
    os << p.w << "x" << p.h;
    for (size_t i = 0; i < std::min<size_t>(p.rgb.size(), 12); ++i) os << (i % 3 ? "," : " ") << int(p.rgb[i]);
    return os << (p.rgb.size() > 12 ? " ..." : "");
}

// The 24-bit case returns 0xRRGGBB from bytes stored as B, G, R. For example, the bytes 30, 20, 10
// give 0x0A141E. Any depth other than 1, 4 or 8 is read as 24 bits.
uint32_t PixelAt(const TGbmImage &image, int32_t x, int32_t y)
{
    const uint8_t *row = image.ScanLine(y);
    switch (image.bmp.bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8: return row[x];
    default: return (uint32_t(row[3 * x + 2]) << 16) | (uint32_t(row[3 * x + 1]) << 8) | row[3 * x];
    }
}

// Updates only the pixel's own bit or nibble, so neighbouring pixels in a shared byte are left
// untouched.
void SetPixel(TGbmImage &image, int32_t x, int32_t y, uint32_t value)
{
    uint8_t *row = image.ScanLine(y);
    switch (image.bmp.bpp) {
    case 1: {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = value ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
        break;
    }
    case 4:
        row[x >> 1] = (x & 1) ? uint8_t((row[x >> 1] & 0xF0) | (value & 15))
                              : uint8_t((row[x >> 1] & 0x0F) | ((value & 15) << 4));
        break;
    case 8: row[x] = uint8_t(value); break;
    default:
        row[3 * x] = uint8_t(value);
        row[3 * x + 1] = uint8_t(value >> 8);
        row[3 * x + 2] = uint8_t(value >> 16);
        break;
    }
}

RgbPicture ToRgb(const TGbmImage &image)
{
    RgbPicture p;
    p.w = image.bmp.w;
    p.h = image.bmp.h;
    for (int32_t y = 0; y < p.h; ++y)
        for (int32_t x = 0; x < p.w; ++x) {
            const uint32_t v = PixelAt(image, x, y);
            if (image.bmp.bpp == 24) {
                p.rgb.insert(p.rgb.end(), {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
            } else {
                // An indexed value is looked up in the palette, so an 8-bit image shows its
                // palette colours rather than raw indexes.
                const gbm_colour &c = image.pal[v];
                p.rgb.insert(p.rgb.end(), {c.r, c.g, c.b});
            }
        }
    return p;
}

RgbPicture ToRgb(const TDibGraphic &picture)
{
    RgbPicture p;
    p.w = picture.Width();
    p.h = picture.Height();
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const TPicColor c = picture.Pixels(x, y);
            p.rgb.insert(p.rgb.end(), {uint8_t(PicRed(c)), uint8_t(PicGreen(c)), uint8_t(PicBlue(c))});
        }
    return p;
}

QString FixturePath(const QString &name) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + name; }

RgbPicture ParsePpm(const QByteArray &bytes)
{
    // "P6", width, height, maxval, each followed by white space; '#' comments.
    qsizetype pos = 0;
    auto field = [&]() -> QByteArray {
        for (;;) {
            while (pos < bytes.size() && std::isspace(uchar(bytes[pos]))) ++pos;
            if (pos < bytes.size() && bytes[pos] == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
                continue;
            }
            break;
        }
        const qsizetype start = pos;
        while (pos < bytes.size() && !std::isspace(uchar(bytes[pos]))) ++pos;
        return bytes.mid(start, pos - start);
    };
    RgbPicture p;
    // Any deviation returns an empty picture of width 0: a magic other than P6, a maxval other
    // than 255, a non-positive size, or too few bytes.
    if (field() != "P6") return {};
    p.w = field().toInt();
    p.h = field().toInt();
    if (field() != "255") return {};
    // Skips the single whitespace byte that ends the header. The pixel data may begin with a byte
    // that itself looks like whitespace, so no more than one byte is skipped.
    ++pos;
    // The product is computed in qsizetype, so a large width times height cannot overflow int
    // before the length check.
    const qsizetype n = qsizetype(p.w) * p.h * 3;
    if (p.w <= 0 || p.h <= 0 || bytes.size() - pos < n) return {};
    p.rgb.assign(bytes.begin() + pos, bytes.begin() + pos + n);
    return p;
}

// The conversion applies any stored orientation, drops alpha and asks for 8-bit P6 on standard
// output, which is the only form ParsePpm accepts. A missing convert records a test failure and
// yields an empty picture.
RgbPicture ImageMagickPixels(const QString &path)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    EXPECT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed (Debian package imagemagick)";
    if (convert.isEmpty()) return {};
    QProcess p;
    p.start(convert, {path, QStringLiteral("-auto-orient"), QStringLiteral("-alpha"), QStringLiteral("off"), QStringLiteral("-depth"),
                      QStringLiteral("8"), QStringLiteral("ppm:-")});
    p.waitForFinished(TestEnv::kHangMs);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return ParsePpm(p.readAllStandardOutput());
}

namespace {

// ImageMagick widens 5-bit components to 0..255 by scaling (rounding down);
// this codec by a shift.
RgbPicture WidenFiveBits(RgbPicture p)
{
    // Recovers the five-bit value from our shifted byte and rescales it the way ImageMagick does.
    // For example, 0xF8 becomes 31 and then 255, and 0x80 becomes 16 and then 131.
    for (auto &v : p.rgb) v = uint8_t((v >> 3) * 255 / 31);
    return p;
}

}

// ImageMagick takes a 1-bit PCX's 0 bits as white, whatever the header says;
// the format's own convention (and netpbm's pcxtoppm) has 0 black, as here.
// Its view of such a file is therefore ours inverted.
RgbPicture AsImageMagickSees(const char *file, RgbPicture p)
{
    const QByteArray name(file);
    // This matches fixture and written names alike, for example im_16.tga and w24x16.tga.
    if (name.contains("16.tga")) return WidenFiveBits(std::move(p));
    // This covers im_1.pcx and w1.pcx. Every component becomes 255 minus itself.
    if (name.endsWith("1.pcx"))
        for (auto &v : p.rgb) v = uint8_t(255 - v);
    return p;
}

TGbmImage PatternImage(int32_t w, int32_t h, int32_t bpp)
{
    TGbmImage image;
    image.bmp.w = w;
    image.bmp.h = h;
    image.bmp.bpp = bpp;
    image.data.assign(size_t(gbm_data_size(image.bmp)), 0);
    // Each component wraps modulo 256 through the uint8_t casts, so all 256 palette entries are
    // defined for every depth.
    for (int i = 0; i < 256; ++i) image.pal[i] = {uint8_t(i * 37), uint8_t(i * 91 + 5), uint8_t(255 - i)};
    const uint32_t mask = bpp == 24 ? 0xFFFFFFu : (1u << bpp) - 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Every third row is one colour, so the run-length coders meet long runs too.
            uint32_t v = y % 3 == 0 ? uint32_t(y * 0x010203 + 7)
                                    : uint32_t((x * 17 + y * 3) << 16 | (x * y * 7) << 8 | (x + y * 29));
            // Indexed depths use a smaller formula, which the mask then cuts to the depth. For
            // example, at 4 bits with x 2 and y 1 the value is 6 + 5 + 2 = 13.
            if (bpp != 24) v = y % 3 == 0 ? uint32_t(y) : uint32_t(x * 3 + y * 5 + x * y);
            SetPixel(image, x, y, v & mask);
        }
    return image;
}

// Pixels are compared through PixelAt, so row padding bytes and the palettes are ignored.
bool SamePixels(const TGbmImage &a, const TGbmImage &b)
{
    if (a.bmp.w != b.bmp.w || a.bmp.h != b.bmp.h || a.bmp.bpp != b.bmp.bpp) return false;
    for (int32_t y = 0; y < a.bmp.h; ++y)
        for (int32_t x = 0; x < a.bmp.w; ++x)
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
    return true;
}

gbm_err ReadBytes(const QByteArray &bytes, const char *name, TGbmImage &image, const char *options)
{
    TMemoryStream s(bytes);
    return GbmReadImage(s, name, options, image);
}

QByteArray WriteBytes(const TGbmImage &image, const char *name, const char *options)
{
    TMemoryStream s;
    // A failed write is recorded as a test failure, but whatever bytes reached the stream are
    // still returned.
    const gbm_err rc = GbmWriteImage(s, name, image, options);
    EXPECT_EQ(rc, GBM_ERR_OK) << gbm_error_text(rc);
    return s.Data();
}

QByteArray SavedBytes(const TGraphic &picture)
{
    TMemoryStream s;
    picture.SaveToStream(s);
    return s.Data();
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (int b : bytes) out.append(char(b));
    return out;
}

// Values are written little-endian, and Le32 puts its low 16 bits first.
QByteArray Le16(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }
QByteArray Le32(int64_t v) { return Le16(int(v & 0xFFFF)) + Le16(int((v >> 16) & 0xFFFF)); }

int64_t TShortStream::Write(const void *buffer, int64_t count)
{
    // The room left is the limit minus the bytes already stored, never below 0. For example, with
    // a limit of 100 and 90 bytes stored, a write of 20 accepts only 10. The short count is what
    // makes the writers report GBM_ERR_WRITE.
    const int64_t room = std::max<int64_t>(0, m_limit - Size());
    return TMemoryStream::Write(buffer, std::min(count, room));
}
