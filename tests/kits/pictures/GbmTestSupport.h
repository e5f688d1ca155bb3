#pragma once
// Helpers of the codec tests: pictures as plain RGB, files built byte by byte,
// PPM reading and ImageMagick's own decoding of a file.
#include "kits/pictures/GbmImage.h"
#include "platform/base/Streams.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

#include "kits/pictures/DibGraphic.h"

// A picture as red, green, blue bytes, top row first.
struct RgbPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    bool operator==(const RgbPicture &) const = default;
};
std::ostream &operator<<(std::ostream &os, const RgbPicture &p);

RgbPicture ToRgb(const TGbmImage &image);
RgbPicture ToRgb(const TDibGraphic &picture);
// A file of tests/kits/pictures/fixtures (made by make_fixtures.sh).
QString FixturePath(const QString &name);
// A binary PPM (P6, maxval 255); an empty picture when the bytes are not one.
RgbPicture ParsePpm(const QByteArray &bytes);
// The pixels ImageMagick decodes from a file (alpha dropped, Targa rows in
// the order the file's descriptor gives); the test fails when ImageMagick's
// convert cannot be run.
RgbPicture ImageMagickPixels(const QString &path);
// Our pixels of a file as ImageMagick decodes them: 5-bit Targa components
// widened by scaling instead of a shift, and 1-bit PCX files (whose name
// ends in "1.pcx") inverted, as it takes their 0 bits as white.
RgbPicture AsImageMagickSees(const char *file, RgbPicture p);

// A picture of the given size and depth whose pixel bytes (inside the width)
// follow a fixed pattern, with a palette of distinct colours.
TGbmImage PatternImage(int32_t w, int32_t h, int32_t bpp);
// The pixel value at x of row y (0 = top): an index, or 0xRRGGBB at 24 bits.
uint32_t PixelAt(const TGbmImage &image, int32_t x, int32_t y);
void SetPixel(TGbmImage &image, int32_t x, int32_t y, uint32_t value);
// True when the pixel values inside the width are equal (padding is ignored).
bool SamePixels(const TGbmImage &a, const TGbmImage &b);

// Reads bytes as the format the name selects.
gbm_err ReadBytes(const QByteArray &bytes, const char *name, TGbmImage &image, const char *options = "");
// Writes an image; fails the test when the codec does.
QByteArray WriteBytes(const TGbmImage &image, const char *name, const char *options = "");

QByteArray Bytes(std::initializer_list<int> bytes);
QByteArray Le16(int v);
QByteArray Le32(int64_t v);

// The bytes a picture saves.
QByteArray SavedBytes(const TGraphic &picture);
// A new picture of class T read from the bytes, the stream at the position.
template <class T>
std::unique_ptr<T> LoadedFrom(const QByteArray &file, int64_t position = 0)
{
    TMemoryStream s(file);
    s.SetPosition(position);
    auto p = std::make_unique<T>();
    p->LoadFromStream(s);
    return p;
}
// A new picture of class T holding a copy of src.
template <class T>
std::unique_ptr<T> CopyAs(const TDibGraphic &src)
{
    auto p = std::make_unique<T>();
    p->Assign(src);
    return p;
}

// A stream that takes only the first `limit` bytes written to it.
class TShortStream : public TMemoryStream {
public:
    explicit TShortStream(int64_t limit) : m_limit(limit) {}
    int64_t Write(const void *buffer, int64_t count) override;

private:
    int64_t m_limit;
};
