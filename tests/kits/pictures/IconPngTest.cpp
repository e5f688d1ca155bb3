// The PNG images of icon files, read through the kit's libpng set-up once
// the kit has started: pixels and transparency as ImageMagick reads them,
// and a chunk claiming far more than the icon holds refused within the
// kit's own memory.
#include "kits/pictures/LibraryEnvironment.h"
#include "kits/pictures/PictureKit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Icon.h"
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray Le16(int v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }
QByteArray Le32(uint32_t v) { return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16)); }

// An icon file of one entry holding the PNG.
QByteArray IconHolding(const QByteArray &png)
{
    return Le16(0) + Le16(1) + Le16(1) + QByteArray("\x10\x10\x00\x00", 4) + Le16(1) + Le16(32) +
           Le32(uint32_t(png.size())) + Le32(22) + png;
}

QByteArray RunProgramOutput(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(TestEnv::kHangMs);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return p.readAllStandardOutput();
}

}

// PNGs of every colour type that matters to an icon: alpha, a palette with
// transparency, grey, 16 bits and interlaced rows.
TEST(IconPng, ReadsEveryKindAsImageMagickDoes)
{
    PV_NEED_TOOLS("convert");
    PictureKit::Start();
    const QString dir = TestEnv::MakeTempDir();
    const QStringList kinds[] = {
        {"-size", "7x5", "gradient:#FF000080-#0000FFFF", "PNG32:"},
        {"-size", "9x4", "gradient:red-blue", "-alpha", "set", "-channel", "A", "-fx", "i%2", "+channel", "-colors",
         "8", "PNG8:"},
        {"-size", "5x6", "gradient:white-black", "-colorspace", "gray", "PNG8:"},
        {"-size", "6x3", "gradient:#102030-#F0E0D0", "-depth", "16", "PNG48:"},
        {"-size", "11x9", "gradient:#00FF0040-#FF00FFC0", "-interlace", "PNG", "PNG32:"},
    };
    int n = 0;
    for (QStringList kind : kinds) {
        const QString png = dir + QStringLiteral("/%1.png").arg(n++);
        kind.last() += png;
        RunProgramOutput("convert", kind);
        SCOPED_TRACE(kind.join(' ').toStdString());
        TMemoryStream s(IconHolding(TestEnv::ReadFile(png)));
        TIcon icon;
        icon.LoadFromStream(s);
        const QImage image = icon.Image();
        const QByteArray rgba = RunProgramOutput("convert", {png, "-depth", "8", "rgba:-"});
        ASSERT_EQ(qsizetype(image.width()) * image.height() * 4, rgba.size());
        int worst = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb ours = image.pixel(x, y);
                const auto *theirs = reinterpret_cast<const uint8_t *>(rgba.constData()) + (y * image.width() + x) * 4;
                worst = std::max(worst, std::abs(qAlpha(ours) - theirs[3]));
                // The colour of a pixel no one sees is anyone's.
                if (theirs[3] == 0) continue;
                worst = std::max({worst, std::abs(qRed(ours) - theirs[0]), std::abs(qGreen(ours) - theirs[1]),
                                  std::abs(qBlue(ours) - theirs[2])});
            }
        // 16-bit samples are cut to 8 bits rather than rounded.
        EXPECT_LE(worst, 1);
    }
}

// The icon corpus's seed: 70 bytes holding a PNG whose text chunk claims
// 1.5 GB. libpng skips the chunk without taking memory for it (the kit's
// limits), the file ends short, and the icon is invalid.
TEST(IconPng, AChunkClaimingGigabytesIsRefusedWithinTheKitsMemory)
{
    TWarningSink warnings;
    PictureKit::Start();
    const QByteArray seed =
        TestEnv::ReadFile(TestEnv::DataDir() + "/../../../fuzz/ico_read/corpus/claims_png_text.ico");
    ASSERT_EQ(seed.size(), 70);
    KitLibraries::TAllocationCount count;
    TMemoryStream s(seed);
    TIcon icon;
    try {
        icon.LoadFromStream(s);
        ADD_FAILURE() << "read as " << icon.Width() << " x " << icon.Height();
    } catch (const EInvalidGraphic &e) {
        EXPECT_EQ(e.Message(), "Icon image is not valid");
    }
    // libpng's own structures were counted; the chunk's claim was not met.
    EXPECT_GT(count.Peak(), size_t(0));
    EXPECT_LE(count.Peak(), size_t(1) << 20);
}
