// pvtool pic-info on TIFF and PNG files: pages, compression, gamma and
// transparency; a PNG warning goes to stderr instead of a box.
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"

#include "kits/pictures/PngGraphic.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Runs pic-info on one file and returns what it prints. Only the error output can be collected;
// the exit code is not looked at.
QString PicInfo(const QString &file, QString *errors = nullptr)
{
    return TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("pic-info"), file}, nullptr, errors);
}

}

TEST(PvToolTiffPng, TiffPagesAndCompression)
{
    // The four-page fixture: the common lines first, then the page count, compression and rows per
    // strip.
    const QString pages = PicInfo(FixturePath("tiff/pages4.tif"));
    EXPECT_TRUE(pages.startsWith("class TTiffGraphic\nwidth 11\nheight 7\n")) << pages.toStdString();
    EXPECT_TRUE(pages.endsWith("pages 4\ncompression 1 Packbits\nrows-per-strip 7\n")) << pages.toStdString();
    // The Group 4 fixture reports compression 4.
    EXPECT_TRUE(PicInfo(FixturePath("tiff/bw_g4.tif")).contains("\ncompression 4 CCITT Group 4\n"));
}

TEST(PvToolTiffPng, PngGammaAndTransparency)
{
    const QString dir = TestEnv::MakeTempDir();
    TPngGraphic palette;
    palette.Assign(*PictureTest::Pattern(4, 3, ifColor256));
    // The gamma given before saving is what pic-info reports, written as 0.45455.
    palette.Gamma = 0.45455;
    // A transparent palette picture is saved with a tRNS chunk, which pic-info names.
    palette.Transparent = true;
    palette.SaveToFile(dir + "/trns.png");
    EXPECT_TRUE(PicInfo(dir + "/trns.png").endsWith("pages 1\ngamma 0.45455\ntransparency tRNS\n"));

    // Colour type 6 has its own alpha channel. The file has no gAMA and is still reported with
    // gamma 0.45455.
    TestEnv::WriteFile(dir + "/alpha.png", MakePng(1, 1, 8, 6, {Bytes({1, 2, 3, 4})}));
    EXPECT_TRUE(PicInfo(dir + "/alpha.png").endsWith("gamma 0.45455\ntransparency alpha channel\n"));

    // A broken ancillary chunk: the warning on stderr, the picture read.
    QByteArray text = MakePng(1, 1, 8, 0, {Bytes({0})}, {{"tEXt", QByteArray("Key\0Value", 9)}});
    // The byte after the chunk type is the keyword's first letter, so changing it breaks the
    // chunk's checksum.
    text[text.indexOf("tEXt") + 4] = 'X';
    TestEnv::WriteFile(dir + "/warn.png", text);
    QString errors;
    const QString info = PicInfo(dir + "/warn.png", &errors);
    EXPECT_TRUE(info.endsWith("gamma 0.45455\ntransparency none\n")) << info.toStdString();
    // In pvtool the warning is written to the error output with a prompt: prefix, not shown in a
    // box, and pic-info goes on.
    EXPECT_TRUE(errors.contains("prompt: tEXt: CRC error")) << errors.toStdString();
}
