#include "JpegTestSupport.h"

#include "kits/pictures/ImageFormats.h"
#include "kits/pictures/JpegGraphic.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace JpegTest {

QString Fixture(const QString &name) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + name; }

QByteArray FixtureBytes(const QString &name)
{
    const QByteArray bytes = TestEnv::ReadFile(Fixture(name));
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    return bytes;
}

Rgb FromPpm(const QByteArray &ppm)
{
    Rgb r;
    // "P6 <w> <h> 255" and one white-space byte before the pixels.
    const QList<QByteArray> head = ppm.left(64).simplified().split(' ');
    if (head.size() < 4 || head[0] != "P6") return r;
    r.w = head[1].toInt();
    r.h = head[2].toInt();
    const qsizetype size = qsizetype(r.w) * r.h * 3;
    const QByteArray pixels = ppm.right(size);
    r.bytes.assign(pixels.begin(), pixels.end());
    return r;
}

Rgb FromPicture(const TDibGraphic &p)
{
    Rgb r{p.Width(), p.Height(), {}};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const TPicColor c = p.Pixels(x, y);
            r.bytes.insert(r.bytes.end(), {uint8_t(PicRed(c)), uint8_t(PicGreen(c)), uint8_t(PicBlue(c))});
        }
    return r;
}

Rgb FromBitmap(const TBitmap &b)
{
    Rgb r{b.Width(), b.Height(), {}};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const TColor c = b.PixelColor(x, y);
            r.bytes.insert(r.bytes.end(), {uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)});
        }
    return r;
}

int MaxDifference(const Rgb &a, const Rgb &b)
{
    if (a.w != b.w || a.h != b.h || a.bytes.size() != b.bytes.size()) return 256;
    int d = 0;
    for (size_t i = 0; i < a.bytes.size(); ++i) d = std::max(d, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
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
    TMemoryStream s;
    g.SaveToStream(s);
    return s.Data();
}

TJpegFileInfo InfoOf(const QByteArray &jpeg)
{
    TMemoryStream s(jpeg);
    return ReadJpegFileInfo(s);
}

}
