// The TIFF and PNG readers over files made elsewhere: the crafted, broken and
// reference pictures of gdk-pixbuf's tests (package gdk-pixbuf-tests), the
// valid and invalid TIFF files of checkit-tiff (package checkit-tiff), and
// randomly changed copies of valid files. Every file ends in a picture or in
// an exception of the system's hierarchy; files known to be good must load.
#include "tests/kits/pictures/PictureFileTestSupport.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/PictureKit.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/TiffGraphic.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kPixbufTests = QStringLiteral("/usr/libexec/installed-tests/gdk-pixbuf");
const QString kCheckitTiffs = QStringLiteral("/usr/share/checkit_tiff");

QStringList PictureFilesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, {"*.png", "*.PNG", "*.tif", "*.tiff", "*.TIF", "*.TIFF"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

// Loads the bytes with the kit's class for the name's extension and reads
// every pixel back. Empty text: a picture; else the exception's message.
QString Load(const QString &name, const QByteArray &bytes)
{
    PictureKit::Start();
    try {
        std::unique_ptr<TDibGraphic> p = CreateGraphic(name);
        TMemoryStream s(bytes);
        p->LoadFromStream(s);
        if (p->Empty()) return QStringLiteral("(empty picture)");
        ToRgb(*p);
        return QString();
    } catch (const Exception &e) {
        return e.Message().isEmpty() ? QStringLiteral("(exception without text)") : e.Message();
    }
}

QString LoadFile(const QString &path) { return Load(path, TestEnv::ReadFile(path)); }

// Copies of the bytes with 1 to 8 bytes changed at random places, every
// fifth also cut short, from a fixed seed.
std::vector<QByteArray> Changed(const QByteArray &bytes, int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        QByteArray b = bytes;
        const int changes = 1 + int(random() % 8);
        for (int c = 0; c < changes; ++c) b[qsizetype(random() % uint32_t(b.size()))] = char(random());
        if (i % 5 == 4) b.truncate(qsizetype(random() % uint32_t(b.size())));
        out.push_back(b);
    }
    return out;
}

}

TEST(OutsidePictureFiles, PixbufTestPictures)
{
    TWarningSink warnings;
    const QStringList files = PictureFilesUnder(kPixbufTests);
    ASSERT_GE(files.size(), 90) << "gdk-pixbuf-tests is not installed";
    int loaded = 0;
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QString error = LoadFile(f);
        if (error.isEmpty()) ++loaded;
        // The reference pictures and the plain samples are good files.
        const bool good = f.contains("/gif-test-suite/") || f.endsWith(".ref.png") || f.endsWith("/test-image.png") ||
                          f.endsWith("/dpi.png") || f.endsWith("/dpi.tiff") || f.endsWith("/icc-profile.png");
        if (good) {
            EXPECT_EQ(error, QString());
        }
    }
    EXPECT_GE(loaded, 80);
}

TEST(OutsidePictureFiles, CheckitTiffFiles)
{
    const QStringList files = PictureFilesUnder(kCheckitTiffs);
    ASSERT_GE(files.size(), 30) << "checkit-tiff is not installed";
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QString error = LoadFile(f);
        // libtiff's converter has no 12-bit samples; every other valid file
        // loads.
        if (f.contains("/tiffs_should_pass/") && !f.contains("12bit")) {
            EXPECT_EQ(error, QString());
        }
    }
}

// Valid files with random changes: gdk-pixbuf's two samples (its TIFF is
// LZW, which the kit refuses, so libtiff's tiffcp recompresses it) and the
// TIFF fixtures of every compression.
TEST(OutsidePictureFiles, RandomlyChangedFiles)
{
    TWarningSink warnings;
    const QString dir = TestEnv::MakeTempDir();
    const QString sample = kPixbufTests + "/test-images/randomly-modified/valid.1.";
    QStringList seeds = {sample + "png"};
    for (const char *c : {"none", "packbits", "zip", "jpeg"}) {
        const QString out = dir + "/valid." + c + ".tif";
        RunProgram("tiffcp", {"-c", c, sample + "tiff", out});
        ASSERT_EQ(LoadFile(out), QString()) << c;
        seeds << out;
    }
    QDirIterator fixtures(FixturePath("tiff"), {"*.tif"}, QDir::Files);
    while (fixtures.hasNext()) seeds << fixtures.next();
    seeds.sort();

    unsigned seed = 1;
    int loaded = 0, refused = 0;
    for (const QString &file : seeds) {
        const QByteArray bytes = TestEnv::ReadFile(file);
        ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
        for (const QByteArray &changed : Changed(bytes, 200, seed++)) {
            SCOPED_TRACE(file.toStdString() + " variant " + std::to_string(seed));
            (Load(QFileInfo(file).fileName(), changed).isEmpty() ? loaded : refused)++;
        }
    }
    // The changes reach both outcomes: damage the readers take, and damage
    // they refuse.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}
