// Agreement with ImageMagick both ways: files it wrote (tests/.../fixtures,
// made by make_fixtures.sh with the pixels it decodes beside them) load here
// with the same pixels, and files written here decode there to ours.
#include "kits/pictures/GbmImage.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

// Each fixture comes with a .ppm file beside it that holds ImageMagick's decode of it. The bpp
// column is the depth this codec reports after loading, so im_16.tga and im_32.tga are expected to
// come in as 24 bits.
TEST(GbmImageMagick, FilesItMadeLoadWithItsPixels)
{
    struct Case {
        const char *file;
        int bpp;
    } cases[] = {
        {"im_1.pcx", 1},       {"im_8.pcx", 8},          {"im_24.pcx", 24},        {"im_8map.tga", 8},
        {"im_8map_rle.tga", 8}, {"im_grey.tga", 8},       {"im_grey_rle.tga", 8},   {"im_16.tga", 24},
        {"im_24.tga", 24},     {"im_24_rle.tga", 24},    {"im_32.tga", 24},        {"im_24_topdown.tga", 24},
        {"im_1.bmp", 1},       {"im_4.bmp", 4},          {"im_8.bmp", 8},          {"im_8_rle.bmp", 8},
        {"im_24.bmp", 24},     {"im_os2_8.bmp", 8},      {"im_os2_24.bmp", 24},
    };
    for (const auto &c : cases) {
        const QString path = FixturePath(QString::fromLatin1(c.file));
        const RgbPicture expected = ParsePpm(TestEnv::ReadFile(path + ".ppm"));
        // Every fixture is 37 pixels wide. ParsePpm returns a picture of width 0 on any parse
        // failure, so a missing or malformed .ppm stops the case here rather than in the pixel
        // comparison.
        ASSERT_EQ(expected.w, 37) << c.file;
        TGbmImage image;
        ASSERT_EQ(ReadBytes(TestEnv::ReadFile(path), c.file, image), GBM_ERR_OK) << c.file;
        EXPECT_EQ(image.bmp.bpp, c.bpp) << c.file;
        // Our pixels are adjusted for the two known differences before comparing: five-bit
        // widening for 16-bit Targa, and inversion for 1-bit PCX.
        EXPECT_EQ(AsImageMagickSees(c.file, ToRgb(image)), expected) << c.file;
    }
}

// The options string goes unchanged to the writer. The .tga and .bmp variants differ from their
// plain cases only in the options passed.
TEST(GbmImageMagick, FilesWrittenHereDecodeThereToOurPixels)
{
    struct Case {
        const char *name;
        int bpp;
        const char *options;
    } cases[] = {
        {"w1.pcx", 1, ""},     {"w4.pcx", 4, ""},   {"w8.pcx", 8, ""},       {"w24.pcx", 24, ""},
        {"w8.tga", 8, ""},     {"w24.tga", 24, ""}, {"w24d.tga", 24, "ydown"}, {"w32.tga", 24, "32"},
        {"w24x16.tga", 24, "16"}, {"w1.bmp", 1, ""},   {"w4.bmp", 4, ""},       {"w8.bmp", 8, ""},
        {"w24.bmp", 24, ""},   {"o4.bmp", 4, "1.1"}, {"o24.bmp", 24, "1.1"},
    };
    const QString dir = TestEnv::MakeTempDir();
    for (const auto &c : cases) {
        TGbmImage image = PatternImage(37, 23, c.bpp);
        // PCX holds black and white only; a bitmap keeps any two colours.
        if (c.bpp == 1 && QByteArray(c.name).endsWith(".pcx")) image.pal[0] = {0, 0, 0}, image.pal[1] = {255, 255, 255};
        // A 1-bit bitmap carries its own two-entry palette, so a non-grey pair such as white and
        // red must survive the trip through ImageMagick.
        if (c.bpp == 1 && QByteArray(c.name).endsWith(".bmp")) image.pal[0] = {255, 255, 255}, image.pal[1] = {255, 0, 0};
        const QString path = TestEnv::WriteFile(dir + "/" + c.name, WriteBytes(image, c.name, c.options));
        // The written file name selects the adjustment. w24x16.tga contains "16.tga" and gets
        // five-bit widening, and w1.pcx ends in "1.pcx" and gets inverted.
        EXPECT_EQ(ImageMagickPixels(path), AsImageMagickSees(c.name, ToRgb(image))) << c.name;
    }
}

TEST(GbmImageMagick, FourPlanePcxDecodesAlike)
{
    // ImageMagick does not write this layout; build one and compare decoders.
    const int w = 13, h = 3, bpl = 2;
    // The header bytes are manufacturer 10, version 5, encoding 1 and 1 bit per plane. Offset 8
    // gives the window maxima, so the picture is 13 by 3. Offset 16 holds 16 palette triples,
    // offset 65 holds 4 planes and offset 66 holds 2 bytes per plane line.
    QByteArray file(128, '\0');
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 1;
    file.replace(8, 4, Le16(w - 1) + Le16(h - 1));
    for (int i = 0; i < 16; ++i) file.replace(16 + 3 * i, 3, Bytes({i * 17, 255 - i * 17, (i * 80) & 0xFF}));
    file[65] = 4;
    file.replace(66, 2, Le16(bpl));
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 4; ++plane) file += Bytes({(0x5A * (plane + 1) + y * 31) & 0x3F, 0x93 >> plane});
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.pcx", image), GBM_ERR_OK);
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/planes.pcx", file);
    EXPECT_EQ(ImageMagickPixels(path), ToRgb(image));
}
