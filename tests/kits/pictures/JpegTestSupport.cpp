/*
 * Implements the JPEG tests' helpers. It reads committed fixtures and their ImageMagick decodings,
 * and unpacks a kit bitmap into RGB bytes so two pictures can be compared byte by byte with
 * MaxDifference. It also builds a gradient picture, saves a picture through the kit's JPEG class
 * with chosen options, and reads the header info of JPEG bytes.
 */
#include "JpegTestSupport.h"

#include "kits/pictures/ImageFormats.h"
#include "kits/pictures/JpegGraphic.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace JpegTest {

QByteArray FixtureBytes(const QString &name)
{
    const QByteArray bytes = TestEnv::ReadFile(FixturePath(name));
    // An empty read fails the expectation, naming the fixture, but the function still returns the
    // empty bytes to the caller.
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return bytes;
}

RgbPicture FixturePixels(const QString &name) { return ParsePpm(FixtureBytes(name + ".ppm")); }

RgbPicture ToRgb(const TBitmap &b)
{
    RgbPicture r{b.Width(), b.Height(), {}};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = b.PixelColor(x, y);
            // TColor keeps red in the low byte, green in the next and blue in the third, as these
            // shifts take them; for 0x00336699 the bytes appended are 0x99, 0x66, 0x33.
            r.rgb.insert(r.rgb.end(), {uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)});
        }
    return r;
}

int MaxDifference(const RgbPicture &a, const RgbPicture &b)
{
    // 256 is one more than any byte difference can be, so a size mismatch fails every tolerance a
    // test may pass.
    if (a.w != b.w || a.h != b.h || a.rgb.size() != b.rgb.size()) return 256;
    int d = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) d = std::max(d, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return d;
}

std::unique_ptr<TDibGraphic> Gradient(int w, int h)
{
    auto p = std::make_unique<TDibGraphic>();
    p->NewImage(w, h, ifTrueColor, nullptr, 0, 0);
    std::vector<TPicColor> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[static_cast<size_t>(x)] = MakeRgb(255 * x / std::max(1, w - 1), 255 * y / std::max(1, h - 1), 128);
        p->WriteColors(y, row.data());
    }
    return p;
}

QByteArray SaveJpeg(const TDibGraphic &p, int quality, bool progressive, bool optimize)
{
    TJpegGraphic g;
    g.Assign(p);
    g.Quality = static_cast<uint8_t>(quality);
    g.Progressive = progressive;
    g.OptimizeCoding = optimize;
    return SavedBytes(g);
}

TJpegFileInfo InfoOf(const QByteArray &jpeg)
{
    TMemoryStream s(jpeg);
    return ReadJpegFileInfo(s);
}

}
