/*
 * Tests the BMP codec by building files byte by byte and reading them back, or by writing images
 * and checking the exact bytes. Info holds the fields of an info header and serialises them at any
 * header size. BmpFile prepends a file header whose offsets count that header and the palette, and
 * Palette makes entries whose colours follow from their index. Reads go through ReadBytes and
 * compare rows (via Row), palette entries or error codes; SizesTheDataCannotHoldAreRefused calls
 * gbm_read_header alone to test only the header step. Writes go through WriteBytes or
 * GbmWriteImage, and the expected bytes are checked alongside options, round trips and streams
 * that take too few bytes.
 */
#include "kits/pictures/GbmImage.h"
#include "tests/kits/pictures/GbmTestSupport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Defaults describe a 40-byte Windows info header for a 1 x 1 picture at 8 bits, uncompressed,
// with no colour count.
struct Info {
    int cbFix = 40;
    int64_t w = 1, h = 1;
    int planes = 1, bits = 8, compression = 0, coloursUsed = 0;

    QByteArray Bytes() const
    {
        // A size of 12 gives the OS/2 core header, with 16-bit width and height; the int cast
        // drops any higher bits.
        if (cbFix == 12) return Le32(12) + Le16(int(w)) + Le16(int(h)) + Le16(planes) + Le16(bits);
        // The 40-byte layout. The zeros stand for the image size, the two resolutions and the
        // important-colour count.
        QByteArray b = Le32(cbFix) + Le32(w) + Le32(h) + Le16(planes) + Le16(bits) + Le32(compression) + Le32(0) +
                       Le32(0) + Le32(0) + Le32(coloursUsed) + Le32(0);
        // Cuts or zero-pads the 40-byte layout to cbFix, so odd sizes test the reader's size
        // check. Keeping at least 4 bytes leaves the size field itself: cbFix 0 gives just
        // Le32(0), and cbFix 10 cuts inside the height.
        b.resize(std::max(cbFix, 4), '\0');
        return b;
    }
};

QByteArray BmpFile(const Info &info, const QByteArray &palette, const QByteArray &data)
{
    const QByteArray ih = info.Bytes();
    // Pixel data starts after the 14-byte file header, the info header and the palette. For the
    // defaults with 256 four-byte entries that is 14 + 40 + 1024 = 1078.
    const int offBits = 14 + int(ih.size()) + int(palette.size());
    return "BM" + Le32(offBits + data.size()) + Le32(0) + Le32(offBits) + ih + palette + data;
}

// n palette entries (blue, green, red, 0) with entry i = (i, 2i, 3i) as red, green, blue.
QByteArray Palette(int n, int entrySize = 4)
{
    // Stored blue, green, red, so red = i, green = 2i, blue = 3i, each kept to a byte. Entry 200
    // has green 400 & 0xFF = 144 and blue 600 & 0xFF = 88.
    QByteArray p;
    for (int i = 0; i < n; ++i) {
        p += Bytes({(3 * i) & 0xFF, (2 * i) & 0xFF, i & 0xFF});
        if (entrySize == 4) p += Bytes({0});
    }
    return p;
}

// Reads pixel values across the whole width. Row 0 holds the last row stored in the file, as the
// expectations below show.
std::vector<uint32_t> Row(const TGbmImage &image, int32_t y)
{
    std::vector<uint32_t> v;
    for (int32_t x = 0; x < image.bmp.w; ++x) v.push_back(PixelAt(image, x, y));
    return v;
}

Info Rle(int w, int h, int bits)
{
    Info i;
    i.w = w;
    i.h = h;
    i.bits = bits;
    // Compression 1 is used for 8 bits and 2 for 4 bits, matching the pairings HeaderErrors
    // accepts.
    i.compression = bits == 8 ? 1 : 2;
    return i;
}

// A run-length file's header and data, and what reading it gives.
struct RleCase {
    const char *what;
    Info info;
    QByteArray data;
    gbm_err rc;
};

} // namespace

TEST(GbmBmp, ReadsWindowsOs2AndArrayHeaders)
{
    // 3 x 2 at 8 bits: rows of 4 bytes, bottom row first.
    const QByteArray rows = Bytes({1, 2, 3, 0, 4, 5, 6, 0});
    Info win;
    win.w = 3;
    win.h = 2;
    TGbmImage image;
    ASSERT_EQ(ReadBytes(BmpFile(win, Palette(256), rows), "a.bmp", image), GBM_ERR_OK);
    // The stored rows are {1,2,3} then {4,5,6}. BMP stores the bottom row first, so {4,5,6} comes
    // back as row 0.
    EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(Row(image, 1), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(image.pal[5], (gbm_colour{5, 10, 15}));

    Info os2 = win;
    os2.cbFix = 12;
    // The core header goes with 3-byte palette entries, 768 bytes for 256.
    ASSERT_EQ(ReadBytes(BmpFile(os2, Palette(256, 3), rows), "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{4, 5, 6}));
    EXPECT_EQ(image.pal[200], (gbm_colour{200, 144, 88}));

    // A bitmap array: the first bitmap's offsets count from the start of the file.
    QByteArray inner = BmpFile(os2, Palette(256, 3), rows);
    // The pixel offset must count the outer 14-byte array header too: 14 + 14 + 12 + 768 = 808.
    inner.replace(10, 4, Le32(14 + 14 + 12 + 768));
    const QByteArray array = "BA" + Le32(0) + Le32(0) + Le16(0) + Le16(0) + inner;
    ASSERT_EQ(ReadBytes(array, "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(Row(image, 1), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(image.pal[7], (gbm_colour{7, 14, 21}));

    // Other long header sizes (OS/2 2.0 and its shortened forms).
    for (int cb : {16, 20, 24, 36, 42, 44, 46, 56, 64}) {
        Info i = win;
        i.cbFix = cb;
        EXPECT_EQ(ReadBytes(BmpFile(i, Palette(256), rows), "a.bmp", image), GBM_ERR_OK) << cb;
        EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{4, 5, 6})) << cb;
    }
}

TEST(GbmBmp, HeaderErrors)
{
    // Builds a 2 x 2, 8-bit file with a 256-entry palette and 64 zero bytes of pixels, after
    // letting `change` alter one header field.
    auto with = [](auto change) {
        Info i;
        i.w = 2;
        i.h = 2;
        change(i);
        return BmpFile(i, Palette(256), QByteArray(64, '\0'));
    };
    struct Case {
        const char *what;
        QByteArray file;
        gbm_err rc;
    } cases[] = {
        {"signature", "BX" + with([](Info &) {}).mid(2), GBM_ERR_BAD_MAGIC},
        {"array of no bitmap", "BA" + QByteArray(12, '\0') + "XX" + QByteArray(64, '\0'), GBM_ERR_BAD_MAGIC},
        {"header size 10", with([](Info &i) { i.cbFix = 10; }), 302},
        {"header size 66", with([](Info &i) { i.cbFix = 66; }), 302},
        {"header size 18", with([](Info &i) { i.cbFix = 18; }), 302},
        {"header size 0", with([](Info &i) { i.cbFix = 0; }), 302},
        {"width 0", with([](Info &i) { i.w = 0; }), GBM_ERR_BAD_SIZE},
        {"height 0", with([](Info &i) { i.h = 0; }), GBM_ERR_BAD_SIZE},
        {"negative width", with([](Info &i) { i.w = -2; }), GBM_ERR_BAD_SIZE},
        {"negative height", with([](Info &i) { i.h = -2; }), GBM_ERR_BAD_SIZE},
        {"os2 width 0", with([](Info &i) { i.cbFix = 12, i.w = 0; }), GBM_ERR_BAD_SIZE},
        {"planes 2", with([](Info &i) { i.planes = 2; }), 300},
        {"16 bits", with([](Info &i) { i.bits = 16; }), 301},
        {"32 bits", with([](Info &i) { i.bits = 32; }), 301},
        {"compression 3", with([](Info &i) { i.compression = 3; }), 303},
        {"RLE8 at 4 bits", with([](Info &i) { i.bits = 4, i.compression = 1; }), 303},
        {"RLE4 at 8 bits", with([](Info &i) { i.compression = 2; }), 303},
        {"RLE at 24 bits", with([](Info &i) { i.bits = 24, i.compression = 1; }), 303},
        {"cut in the file header", QByteArray("BM") + Le32(0), GBM_ERR_READ},
        {"cut in the info header", with([](Info &) {}).left(30), GBM_ERR_READ},
        {"cut in the palette", with([](Info &) {}).left(14 + 40 + 100), GBM_ERR_READ},
        {"cut in the pixels", with([](Info &) {}).left(14 + 40 + 1024 + 7), GBM_ERR_READ},
        {"empty", QByteArray(), GBM_ERR_READ},
    };
    for (const auto &c : cases) {
        TGbmImage image;
        EXPECT_EQ(ReadBytes(c.file, "a.bmp", image), c.rc) << c.what;
    }
}

TEST(GbmBmp, ColoursUsedLimitThePalette)
{
    Info i;
    i.bits = 4;
    // Only three palette entries are in the file; entry 3 stays black. The pixel byte 0x20 puts
    // index 2 in the first 4-bit pixel.
    i.coloursUsed = 3;
    TGbmImage image;
    ASSERT_EQ(ReadBytes(BmpFile(i, Palette(3), Bytes({0x20, 0, 0, 0})), "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[2], (gbm_colour{2, 4, 6}));
    EXPECT_EQ(image.pal[3], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 0, 0), 2u);
    // More than the depth allows: 16 are read, and the pixels follow at their offset.
    i.coloursUsed = 1000;
    ASSERT_EQ(ReadBytes(BmpFile(i, Palette(16), Bytes({0xF0, 0, 0, 0})), "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[15], (gbm_colour{15, 30, 45}));
    EXPECT_EQ(PixelAt(image, 0, 0), 15u);
}

TEST(GbmBmp, OneBitPaletteAndInversionOptions)
{
    // Entry 0 black, entry 1 white, as stored; "inv" exchanges them, "invb"
    // inverts the pixel bytes.
    Info i;
    i.w = 8;
    i.bits = 1;
    // 8 pixels at 1 bit fill one byte, padded to 4. 0xF0 makes the left four pixels index 1.
    const QByteArray file = BmpFile(i, Bytes({0, 0, 0, 0, 255, 255, 255, 0}), Bytes({0xF0, 0, 0, 0}));
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[0], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(image.pal[1], (gbm_colour{255, 255, 255}));
    EXPECT_EQ(image.ScanLine(0)[0], 0xF0);
    ASSERT_EQ(ReadBytes(file, "a.bmp", image, "inv"), GBM_ERR_OK);
    EXPECT_EQ(image.pal[0], (gbm_colour{255, 255, 255}));
    EXPECT_EQ(image.ScanLine(0)[0], 0xF0);
    ASSERT_EQ(ReadBytes(file, "a.bmp", image, "invb"), GBM_ERR_OK);
    EXPECT_EQ(image.pal[0], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(image.ScanLine(0)[0], 0x0F);
}

TEST(GbmBmp, Rle8RunsLiteralsDeltasAndEnds)
{
    // Tracing from the bottom line: the first line fills row 2, and the end of line moves to the
    // next line up. The delta then skips that line and moves 2 right, so the two 9s land at x 2
    // and 3 of row 0.
    const QByteArray data = Bytes({0x03, 0x05,                       // run of three 5s
                                   0x00, 0x03, 0x01, 0x02, 0x03, 0x00, // three literals, padded
                                   0x00, 0x00,                       // end of line
                                   0x00, 0x02, 0x02, 0x01,           // delta: 2 right, 1 up
                                   0x02, 0x09,                       // two 9s
                                   0x00, 0x01});                     // end of bitmap
    TGbmImage image;
    ASSERT_EQ(ReadBytes(BmpFile(Rle(6, 3, 8), Palette(256), data), "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(Row(image, 2), (std::vector<uint32_t>{5, 5, 5, 1, 2, 3}));
    EXPECT_EQ(Row(image, 1), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0})); // skipped pixels are 0
    EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{0, 0, 9, 9, 0, 0}));

    // Without an end-of-bitmap the rows still end the data.
    ASSERT_EQ(ReadBytes(BmpFile(Rle(2, 1, 8), Palette(256), Bytes({0x02, 0x07, 0x00, 0x00})), "a.bmp", image),
              GBM_ERR_OK);
    EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{7, 7}));
}

// A header claiming more pixels than the file could hold is refused by the
// header step, before the picture's memory is taken: plain rows must all be
// in the file; run-length data is held to the program reader's bound (runs,
// skips and line ends cover many pixels per byte pair, so valid files of few
// bytes and large pictures are read).
TEST(GbmBmp, SizesTheDataCannotHoldAreRefused)
{
    auto plain = [](int64_t w, int64_t h, int bits) {
        Info i;
        i.w = w;
        i.h = h;
        i.bits = bits;
        return i;
    };
    const RleCase cases[] = {
        {"plain 30000 x 30000 at 24 bits over 100 bytes", plain(30000, 30000, 24), QByteArray(100, '\0'), GBM_ERR_READ},
        {"plain rows all there", plain(5, 3, 24), QByteArray(3 * 16, '\0'), GBM_ERR_OK},
        {"plain, the last row's padding missing", plain(5, 3, 24), QByteArray(3 * 16 - 1, '\0'), GBM_ERR_READ},
        {"plain 1 bit, 2^31 - 1 rows over 1 KB", plain(1, 0x7FFFFFFF, 1), QByteArray(1024, '\0'), GBM_ERR_READ},
        {"256 pixels from one pair", Rle(256, 1, 8), Bytes({0xFF, 0x07}), GBM_ERR_OK},
        {"no data", Rle(3, 1, 8), QByteArray(), GBM_ERR_OK},
        {"1 KB claiming 32768 x 32768", Rle(32768, 32768, 8), QByteArray(1000, '\x01'), GBM_ERR_BAD_SIZE},
        {"4 bits, 1 KB claiming 65535 x 65535", Rle(65535, 65535, 4), QByteArray(1000, '\x01'), GBM_ERR_BAD_SIZE},
    };
    for (const auto &c : cases) {
        // Palette size follows the depth; 24-bit files get none.
        TMemoryStream s(BmpFile(c.info, c.info.bits <= 8 ? Palette(1 << c.info.bits) : QByteArray(), c.data));
        gbm_bitmap b;
        // Only the header step runs here, so these codes come from the size checks and no pixel
        // memory is taken.
        EXPECT_EQ(gbm_read_header("a.bmp", &s, 0, &b, ""), c.rc) << c.what;
    }
    TGbmImage image;
    // One run of 255 sevens fills the row, then the end-of-bitmap code stops reading.
    ASSERT_EQ(ReadBytes(BmpFile(Rle(255, 1, 8), Palette(256), Bytes({0xFF, 0x07, 0x00, 0x01})), "a.bmp", image),
              GBM_ERR_OK);
    EXPECT_EQ(Row(image, 0), std::vector<uint32_t>(255, 7));
}

// 1000 x 1000 pixels in 4 KB: a short run and a line end per row. The
// module reads it as ImageMagick does.
TEST(GbmBmp, RunLengthRowsEndedEarlyDecodeAsImageMagickDoes)
{
    QByteArray rows;
    // Row y is a run of 1 + y % 7 pixels of value y & 0xFF, then an end of line. Stored row 300
    // has 300 % 7 = 6, a run of 7 pixels of 44, so x 1 is 44 and x 7 is 0.
    for (int y = 0; y < 1000; ++y) rows += Bytes({1 + y % 7, y & 0xFF, 0x00, 0x00});
    const QByteArray file = BmpFile(Rle(1000, 1000, 8), Palette(256), rows + Bytes({0x00, 0x01}));
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.bmp", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 1, 999 - 300), uint32_t(300 & 0xFF));
    EXPECT_EQ(PixelAt(image, 7, 999 - 300), 0u);
    const QString path = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/rows.bmp", file);
    // ImageMagick decodes the same file from a temporary folder, and every pixel must agree.
    EXPECT_EQ(ImageMagickPixels(path), ToRgb(image));
}

TEST(GbmBmp, Rle4RunsAlternateNibbles)
{
    TGbmImage image;
    // The run byte 0x12 alternates its nibbles over five pixels, giving 1 2 1 2 1. The literal's
    // five nibbles take 3 bytes, padded to 4.
    ASSERT_EQ(ReadBytes(BmpFile(Rle(5, 2, 4), Palette(16),
                                Bytes({0x05, 0x12, 0x00, 0x00,                          // 1 2 1 2 1
                                       0x00, 0x05, 0x34, 0x56, 0x70, 0x00, 0x00, 0x01})), // 3 4 5 6 7, padded
                        "a.bmp", image),
              GBM_ERR_OK);
    EXPECT_EQ(Row(image, 1), (std::vector<uint32_t>{1, 2, 1, 2, 1}));
    EXPECT_EQ(Row(image, 0), (std::vector<uint32_t>{3, 4, 5, 6, 7}));
}

TEST(GbmBmp, RunLengthDataLeavingItsRowIsInvalid)
{
    const RleCase cases[] = {
        // 3 pixels at 8 bits: the padded row holds 4; a fourth pixel is dropped.
        {"run into the padding", Rle(3, 1, 8), Bytes({0x04, 0x01, 0x00, 0x01}), GBM_ERR_OK},
        {"run past the row", Rle(3, 1, 8), Bytes({0x05, 0x01, 0x00, 0x01}), GBM_ERR_READ},
        {"second run past the row", Rle(3, 2, 8), Bytes({0x03, 0x01, 0x02, 0x01}), GBM_ERR_READ},
        {"literals past the row", Rle(3, 1, 8), Bytes({0x00, 0x05, 1, 2, 3, 4, 5, 0}), GBM_ERR_READ},
        {"delta past the row", Rle(3, 2, 8), Bytes({0x00, 0x02, 0x05, 0x00, 0x01, 0x01}), GBM_ERR_READ},
        {"delta past the top", Rle(3, 2, 8), Bytes({0x00, 0x02, 0x00, 0x03, 0x01, 0x01}), GBM_ERR_READ},
        {"delta to the top", Rle(3, 2, 8), Bytes({0x00, 0x02, 0x00, 0x02}), GBM_ERR_OK},
        {"huge delta", Rle(3, 2, 8), Bytes({0x00, 0x02, 0xFF, 0xFF, 0x01, 0x01}), GBM_ERR_READ},
        // 5 pixels at 4 bits: the padded row holds 8.
        {"4-bit run into the padding", Rle(5, 1, 4), Bytes({0x08, 0x11, 0x00, 0x01}), GBM_ERR_OK},
        {"4-bit run past the row", Rle(5, 1, 4), Bytes({0x09, 0x11, 0x00, 0x01}), GBM_ERR_READ},
        {"4-bit literals past the row", Rle(5, 1, 4), Bytes({0x00, 0x09, 1, 2, 3, 4, 5, 0}), GBM_ERR_READ},
        // Data that stops early reads as FF bytes, which soon leave the row.
        {"cut short", Rle(200, 2, 8), Bytes({0x03, 0x01, 0x03, 0x01}), GBM_ERR_READ},
    };
    for (const auto &c : cases) {
        TGbmImage image;
        EXPECT_EQ(ReadBytes(BmpFile(c.info, Palette(c.info.bits == 8 ? 256 : 16), c.data), "a.bmp", image), c.rc)
            << c.what;
    }
}

TEST(GbmBmp, WritesWindowsAndOs2Headers)
{
    // 5 pixels at 8 bits pad to 8 bytes a row, 24 bytes for three rows. The data starts at 14 + 40
    // + 1024 = 1078.
    TGbmImage image = PatternImage(5, 3, 8);
    QByteArray file = WriteBytes(image, "a.bmp");
    const int off = 14 + 40 + 1024;
    ASSERT_EQ(file.size(), off + 3 * 8);
    EXPECT_EQ(file.left(14), "BM" + Le32(off + 24) + Le32(0) + Le32(off));
    // Width 5, height 3, one plane, 8 bits, and 24 zero bytes for compression and the remaining
    // fields.
    EXPECT_EQ(file.mid(14, 40), Le32(40) + Le32(5) + Le32(3) + Le16(1) + Le16(8) + QByteArray(24, '\0'));
    // Entry 9 is at 54 + 36, written blue, green, red, 0.
    EXPECT_EQ(file.mid(54 + 4 * 9, 4), Bytes({image.pal[9].b, image.pal[9].g, image.pal[9].r, 0}));
    EXPECT_EQ(file.mid(off), QByteArray(reinterpret_cast<const char *>(image.data.data()), 24));

    // "1.1" writes the 12-byte core header and 3-byte entries: 14 + 12 + 768 = 794.
    file = WriteBytes(image, "a.bmp", "1.1");
    const int off2 = 14 + 12 + 768;
    ASSERT_EQ(file.size(), off2 + 24);
    // Covers the pixel offset field and the whole core header.
    EXPECT_EQ(file.mid(10, 16), Le32(off2) + Le32(12) + Le16(5) + Le16(3) + Le16(1) + Le16(8));
    EXPECT_EQ(file.mid(26 + 3 * 9, 3), Bytes({image.pal[9].b, image.pal[9].g, image.pal[9].r}));
    TGbmImage back;
    ASSERT_EQ(ReadBytes(file, "a.bmp", back), GBM_ERR_OK);
    EXPECT_TRUE(SamePixels(image, back));
    EXPECT_EQ(back.pal, image.pal);

    for (const char *bad : {"1.1 win", "2.0,1.1", "WIN 1.1"}) {
        TMemoryStream s;
        EXPECT_EQ(GbmWriteImage(s, "a.bmp", image, bad), GBM_ERR_BAD_OPTION) << bad;
    }
}

// The picture's two colours are written (exchanged with "inv"); "invb",
// "darkfg" and "lightfg" decide whether the bits go out inverted.
TEST(GbmBmp, OneBitPicturesKeepTheirPalette)
{
    const gbm_colour black{0, 0, 0}, white{255, 255, 255}, red{200, 0, 0}, grey{10, 10, 10};
    struct Case {
        gbm_colour pal0, pal1;
        const char *options;
        gbm_colour file0, file1;
        bool inverted;
    } cases[] = {
        {black, white, "", black, white, false},
        {white, black, "", white, black, false},
        {white, red, "", white, red, false},
        {black, white, "inv", white, black, false},
        {black, white, "invb", black, white, true},
        {black, white, "darkfg", black, white, true},
        {black, white, "lightfg", black, white, false},
        {red, grey, "lightfg", red, grey, true},
        {red, grey, "darkfg", red, grey, false},
        {red, grey, "lightfg invb", red, grey, false},
        {{1, 2, 3}, {4, 5, 6}, "darkfg,inv", {4, 5, 6}, {1, 2, 3}, true},
    };
    // 11 pixels at 1 bit take 2 bytes, padded to 4. The pixels start at 54 + 8 = 62, after the two
    // palette entries.
    TGbmImage image = PatternImage(11, 2, 1);
    for (const auto &c : cases) {
        image.pal[0] = c.pal0;
        image.pal[1] = c.pal1;
        const QByteArray file = WriteBytes(image, "a.bmp", c.options);
        EXPECT_EQ(file.mid(54, 8), Bytes({c.file0.b, c.file0.g, c.file0.r, 0, c.file1.b, c.file1.g, c.file1.r, 0}))
            << c.options;
        // Compared with the image's own first byte, complemented when the case expects inverted
        // bits. In the table, "invb" reverses what "lightfg" alone decides.
        const uint8_t first = image.data[0];
        EXPECT_EQ(uint8_t(file.at(62)), c.inverted ? uint8_t(~first) : first) << c.options;
    }
}

TEST(GbmBmp, RoundTripsEveryDepth)
{
    for (int bpp : {1, 4, 8, 24})
        for (const char *options : {"", "1.1"}) {
            TGbmImage image = PatternImage(21, 6, bpp);
            TGbmImage back;
            ASSERT_EQ(ReadBytes(WriteBytes(image, "a.bmp", options), "a.bmp", back), GBM_ERR_OK);
            EXPECT_TRUE(SamePixels(image, back)) << bpp << options;
            // 24-bit images have no palette. For 4 and 8 bits only the entries the depth uses are
            // compared.
            if (bpp == 4 || bpp == 8) {
                EXPECT_TRUE(std::equal(image.pal.begin(), image.pal.begin() + (1 << bpp), back.pal.begin()))
                    << bpp << options;
            }
        }
}

TEST(GbmBmp, ShortWritesFail)
{
    const TGbmImage image = PatternImage(9, 4, 1);
    // 9 pixels at 1 bit pad to 4 bytes a row, so the file is 62 + 16 = 78 bytes. The limits stop
    // it at once, inside the 14-byte file header, inside the palette at 54..61, and inside the
    // rows. Each limit is tried with and without inverted bits.
    for (const char *options : {"", "invb"})
        for (int64_t limit : {int64_t(0), int64_t(13), int64_t(60), int64_t(70)}) {
            TShortStream s(limit);
            EXPECT_EQ(GbmWriteImage(s, "a.bmp", image, options), GBM_ERR_WRITE) << options << " " << limit;
        }
}
