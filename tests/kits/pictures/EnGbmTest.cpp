// The adapter between the codec module and the kit's pictures: the rows land
// in the picture's own memory, every format goes out with its palette, and
// every failure names its step.
#include "kits/pictures/EnGbm.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/ui/Screen.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using PictureTest::ExpectMessage;

namespace {

// A PCX header of the given window and depth, without data.
QByteArray PcxHeader(int w, int h, int bitsPerPlane, int planes, int version = 5)
{
    QByteArray file(128, '\0');
    file[0] = 10;
    file[1] = char(version);
    file[2] = 1;
    file[3] = char(bitsPerPlane);
    file.replace(8, 4, Le16(w - 1) + Le16(h - 1));
    file[65] = char(planes);
    file.replace(66, 2, Le16((w * bitsPerPlane + 15) / 16 * 2));
    return file;
}

struct LimitGuard {
    int64_t Saved = GbmMaxDataBytes();
    ~LimitGuard() { SetGbmMaxDataBytes(Saved); }
};

}

TEST(GbmAdapter, RowsAreReadIntoThePicturesOwnMemory)
{
    const struct {
        int bpp;
        TImageFormat format;
    } cases[] = {{1, ifBlackWhite}, {4, ifColor16}, {8, ifColor256}, {24, ifTrueColor}};
    for (const auto &c : cases) {
        const TGbmImage image = PatternImage(37, 5, c.bpp);
        TMemoryStream s(WriteBytes(image, "x.bmp", "inv"));
        TDibGraphic p;
        GbmLoad(s, p, "x.bmp", "inv");
        ASSERT_EQ(p.ImageFormat(), c.format) << c.bpp;
        ASSERT_EQ(p.Width(), 37);
        ASSERT_EQ(p.Height(), 5);
        ASSERT_EQ(p.BytesPerRow(), image.RowBytes());
        // Both bottom row first with the same padding: the same bytes inside the width.
        const size_t whole = size_t(37 * c.bpp / 8);
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(std::memcmp(p.ScanLine(y), image.ScanLine(y), whole), 0) << c.bpp << " row " << y;
        if (c.bpp == 24) continue;
        ASSERT_EQ(p.LogPalette().NumEntries, 1 << c.bpp);
        // Every depth keeps its palette, one bit as well ("inv" both ways).
        for (int i = 0; i < 1 << c.bpp; ++i)
            EXPECT_EQ(p.LogPalette().Color(i), MakeRgb(image.pal[i].r, image.pal[i].g, image.pal[i].b)) << i;
        EXPECT_EQ(p.XDpi(), Screen::PixelsPerInch());
        EXPECT_EQ(p.YDpi(), Screen::PixelsPerInch());
    }
}

TEST(GbmAdapter, EveryFormatIsWrittenWithItsPalette)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        const auto p = PictureTest::Pattern(13, 4, f);
        TMemoryStream s;
        GbmSave(s, *p, "x.bmp");
        TGbmImage back;
        ASSERT_EQ(ReadBytes(s.Data(), "x.bmp", back), GBM_ERR_OK) << int(f);
        EXPECT_EQ(back.bmp.bpp, ImageFormatBits(f)) << int(f);
        // Every format goes out with its palette.
        EXPECT_EQ(ToRgb(back), ToRgb(*p)) << int(f);
    }
}

TEST(GbmAdapter, FailuresNameTheirStep)
{
    // Plain pixels the file cannot hold fail with the header; run-length
    // data that ends early fails while the pixels are read.
    const QByteArray tga = Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0}) + QByteArray(10, 'x');
    const QByteArray tgaRle = Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0, 0x83, 1, 2, 3});
    QByteArray badTrailer = PcxHeader(2, 2, 8, 1) + QByteArray(800, '\x01');
    const struct {
        QByteArray file;
        const char *name;
        const char *message;
    } reads[] = {
        {PcxHeader(2, 2, 8, 1), "File.xyz", "gbm_guess_filetype failed."},
        {PcxHeader(2, 2, 8, 1), "noextension", "gbm_guess_filetype failed."},
        {PcxHeader(2, 2, 8, 1, 4), "File.pcx", "gbm_read_header failed."},
        {QByteArray(20, '\0'), "File.pcx", "gbm_read_header failed."},
        // A palette that cannot be read fails as its header would.
        {badTrailer, "File.pcx", "gbm_read_header failed."},
        // The picture budget's refusal says its reason.
        {tga, "File.tga", "The file is too short for its picture (4 x 4 pixels in 10 bytes)."},
        {tgaRle, "File.tga", "gbm_read_data failed."},
    };
    for (const auto &r : reads) {
        TMemoryStream s(r.file);
        TDibGraphic p;
        ExpectMessage<EGbmError>([&] { GbmLoad(s, p, r.name, ""); }, QString::fromLatin1(r.message));
    }

    TDibGraphic empty;
    TMemoryStream out;
    ExpectMessage<EGbmError>([&] { GbmSave(out, empty, "File.pcx"); }, "gbm_write failed.");
    const auto sixteen = PictureTest::Pattern(4, 4, ifColor16);
    ExpectMessage<EGbmError>([&] { GbmSave(out, *sixteen, "File.tga"); }, "gbm_write failed.");
    ExpectMessage<EGbmError>([&] { GbmSave(out, *sixteen, "File"); }, "gbm_guess_filetype failed.");
}

TEST(GbmAdapter, HugeSizesAreRefusedBeforeAnythingIsAllocated)
{
    // 65536 x 65536 at 8 bits would be 4 GiB of pixels, from a file whose
    // data could not hold 25 KB: refused with the header, the picture kept.
    TMemoryStream s(PcxHeader(65536, 65536, 8, 1) + QByteArray(769, '\x0C'));
    auto p = PictureTest::Pattern(3, 3, ifColor256);
    ExpectMessage<EGbmError>([&] { GbmLoad(s, *p, "File.pcx", ""); },
                             "The picture is too large (65536 x 65536 pixels; at most 160 million).");
    EXPECT_EQ(PictureTest::Raw(*p), PictureTest::Raw(*PictureTest::Pattern(3, 3, ifColor256)));

    // Below a lowered ceiling the picture is kept as it was.
    LimitGuard guard;
    SetGbmMaxDataBytes(1000);
    TMemoryStream big(PcxHeader(100, 100, 8, 1) + QByteArray(769, '\x0C'));
    auto kept = PictureTest::Pattern(3, 3, ifColor256);
    ExpectMessage<EGbmError>([&] { GbmLoad(big, *kept, "File.pcx", ""); }, "gbm_read_header failed.");
    EXPECT_EQ(PictureTest::Raw(*kept), PictureTest::Raw(*PictureTest::Pattern(3, 3, ifColor256)));
    TMemoryStream small(PcxHeader(10, 10, 8, 1) + QByteArray(769, '\x0C'));
    GbmLoad(small, *kept, "File.pcx", "");
    EXPECT_EQ(kept->Width(), 10);
}
