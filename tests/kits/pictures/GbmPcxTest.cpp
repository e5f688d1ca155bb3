#include "kits/pictures/GbmImage.h"
#include "tests/kits/pictures/GbmTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A 128-byte PCX header.
QByteArray PcxHeaderWithLine(int w, int h, int bitsPerPlane, int planes, int bytesPerLine, int version = 5)
{
    QByteArray hd(128, '\0');
    hd[0] = 10;
    hd[1] = char(version);
    hd[2] = 1;
    hd[3] = char(bitsPerPlane);
    hd.replace(8, 2, Le16(w - 1));
    hd.replace(10, 2, Le16(h - 1));
    hd[65] = char(planes);
    hd.replace(66, 2, Le16(bytesPerLine));
    return hd;
}

QByteArray GreyTrailer()
{
    QByteArray t(1, char(12));
    for (int i = 0; i < 256; ++i) t += Bytes({i, i, i});
    return t;
}

std::vector<uint8_t> RowBytes(const TGbmImage &image, int32_t y, int n)
{
    const uint8_t *row = image.ScanLine(y);
    return std::vector<uint8_t>(row, row + n);
}

} // namespace

TEST(GbmPcx, WritesRunsOfAtMost63AndMarksHighLiterals)
{
    // 100 equal bytes: 63 + 37.
    TGbmImage image = PatternImage(100, 1, 8);
    std::fill(image.data.begin(), image.data.end(), uint8_t(0x42));
    QByteArray file = WriteBytes(image, "a.pcx");
    EXPECT_EQ(file.mid(128, 4), Bytes({0xFF, 0x42, 0xE5, 0x42}));
    EXPECT_EQ(file.size(), 128 + 4 + 769);

    // A lone byte of 0xC0 or more needs a count of 1; lower lone bytes go as they are.
    TGbmImage two = PatternImage(4, 1, 8);
    const uint8_t row[] = {0xC5, 0x01, 0xBF, 0xC0};
    std::copy(row, row + 4, two.ScanLine(0));
    file = WriteBytes(two, "a.pcx");
    EXPECT_EQ(file.mid(128, 6), Bytes({0xC1, 0xC5, 0x01, 0xBF, 0xC1, 0xC0}));
}

TEST(GbmPcx, HeaderOfAWrittenFile)
{
    TGbmImage image = PatternImage(33, 5, 1);
    QByteArray file = WriteBytes(image, "a.pcx");
    // 33 pixels at 1 bit need 5 bytes, made even.
    EXPECT_EQ(file.mid(66, 2), Le16(6));
    EXPECT_EQ(file.mid(0, 4), Bytes({10, 5, 1, 1}));
    EXPECT_EQ(file.mid(4, 8), Le16(0) + Le16(0) + Le16(32) + Le16(4));
    EXPECT_EQ(file.mid(12, 4), Bytes({0, 0, 0, 0})); // resolution left 0
    EXPECT_EQ(file.at(65), 1);
    EXPECT_EQ(file.mid(68, 2), Le16(1));
    EXPECT_EQ(file.mid(70, 58), QByteArray(58, '\0'));

    TGbmImage rgb = PatternImage(7, 2, 24);
    file = WriteBytes(rgb, "a.pcx");
    EXPECT_EQ(file.at(3), 8);
    EXPECT_EQ(file.at(65), 3);
    EXPECT_EQ(file.mid(66, 2), Le16(8)); // 7 made even

    TGbmImage sixteen = PatternImage(5, 2, 4);
    file = WriteBytes(sixteen, "a.pcx");
    EXPECT_EQ(file.at(3), 4);
    EXPECT_EQ(file.at(65), 1);
    EXPECT_EQ(file.mid(66, 2), Le16(4)); // 3 made even
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(file.mid(16 + 3 * i, 3), Bytes({sixteen.pal[i].r, sixteen.pal[i].g, sixteen.pal[i].b})) << i;
}

TEST(GbmPcx, VersionsAndHeaderErrors)
{
    const QByteArray data = Bytes({0xC4, 0x11}) + GreyTrailer();
    for (int version : {0, 1, 2, 3, 5}) {
        TGbmImage image;
        EXPECT_EQ(ReadBytes(PcxHeaderWithLine(4, 1, 8, 1, 4, version) + data, "a.pcx", image), GBM_ERR_OK) << version;
        EXPECT_EQ(RowBytes(image, 0, 4), std::vector<uint8_t>(4, 0x11));
    }
    for (int version : {4, 6, 255}) {
        TGbmImage image;
        const gbm_err rc = ReadBytes(PcxHeaderWithLine(4, 1, 8, 1, 4, version) + data, "a.pcx", image);
        EXPECT_EQ(rc, 700) << version;
        EXPECT_STREQ(gbm_error_text(rc), "version number not 4 or 5");
    }

    struct Case {
        const char *what;
        QByteArray file;
        gbm_err rc;
    } cases[] = {
        {"manufacturer", [] { auto h = PcxHeaderWithLine(4, 1, 8, 1, 4); h[0] = 11; return h; }(), GBM_ERR_BAD_MAGIC},
        {"encoding", [] { auto h = PcxHeaderWithLine(4, 1, 8, 1, 4); h[2] = 0; return h; }(), 701},
        {"2 bits", PcxHeaderWithLine(4, 1, 2, 1, 4), 702},
        {"8 bits 2 planes", PcxHeaderWithLine(4, 1, 8, 2, 4), 702},
        {"1 bit 3 planes", PcxHeaderWithLine(4, 1, 1, 3, 4), 702},
        {"4 bits 4 planes", PcxHeaderWithLine(4, 1, 4, 4, 4), 702},
        {"24 bits 1 plane", PcxHeaderWithLine(4, 1, 24, 1, 4), 702},
        {"x min beyond x max", [] { auto h = PcxHeaderWithLine(4, 1, 8, 1, 4); h.replace(4, 2, Le16(5)); return h; }(),
         GBM_ERR_BAD_SIZE},
        {"y min beyond y max", [] { auto h = PcxHeaderWithLine(4, 3, 8, 1, 4); h.replace(6, 2, Le16(3)); return h; }(),
         GBM_ERR_BAD_SIZE},
    };
    for (const auto &c : cases) {
        TGbmImage image;
        EXPECT_EQ(ReadBytes(c.file + data, "a.pcx", image), c.rc) << c.what;
    }
    TGbmImage cut;
    EXPECT_EQ(ReadBytes(PcxHeaderWithLine(4, 1, 8, 1, 4).left(69), "a.pcx", cut), GBM_ERR_READ);
    EXPECT_EQ(ReadBytes(QByteArray(), "a.pcx", cut), GBM_ERR_READ);
    // The window need not start at 0.
    QByteArray shifted = PcxHeaderWithLine(4, 1, 8, 1, 4);
    shifted.replace(4, 8, Le16(100) + Le16(200) + Le16(102) + Le16(201));
    TGbmImage image;
    ASSERT_EQ(ReadBytes(shifted + Bytes({0xC6, 0x11}) + GreyTrailer(), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(image.bmp.w, 3);
    EXPECT_EQ(image.bmp.h, 2);
}

TEST(GbmPcx, The256ColourTrailer)
{
    const QByteArray pixels = PcxHeaderWithLine(4, 1, 8, 1, 4) + Bytes({0xC4, 0x07});
    TGbmImage image;
    ASSERT_EQ(ReadBytes(pixels + GreyTrailer(), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[200], (gbm_colour{200, 200, 200}));

    QByteArray bad = GreyTrailer();
    bad[0] = 13;
    EXPECT_EQ(ReadBytes(pixels + bad, "a.pcx", image), 703);
    // A file too short to hold a trailer at all: an invalid file, no seek before its start.
    EXPECT_EQ(ReadBytes(pixels, "a.pcx", image), 703);
    EXPECT_EQ(ReadBytes(pixels + GreyTrailer().left(600), "a.pcx", image), 703);
}

TEST(GbmPcx, PalettesOfTheSmallerDepths)
{
    TGbmImage image;
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(8, 1, 1, 1, 2) + Bytes({0xC2, 0x0F}), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[0], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(image.pal[1], (gbm_colour{255, 255, 255}));
    EXPECT_EQ(image.pal[2], (gbm_colour{0, 0, 0}));

    QByteArray h = PcxHeaderWithLine(2, 1, 4, 1, 2);
    for (int i = 0; i < 16; ++i) h.replace(16 + 3 * i, 3, Bytes({i * 16, 255 - i, i}));
    ASSERT_EQ(ReadBytes(h + Bytes({0xC2, 0x3A}), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(image.bmp.bpp, 4);
    EXPECT_EQ(image.pal[15], (gbm_colour{240, 240, 15}));
    EXPECT_EQ(image.pal[16], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 0, 0), 3u);
    EXPECT_EQ(PixelAt(image, 1, 0), 10u);
}

TEST(GbmPcx, RunsGoOnIntoTheNextLineUnlessTruncated)
{
    // Two lines of 4 bytes; the first run holds 8 bytes.
    const QByteArray file = PcxHeaderWithLine(4, 2, 8, 1, 4) + Bytes({0xC8, 0x07, 0x05, 0x06, 0x07, 0x08}) + GreyTrailer();
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(RowBytes(image, 0, 4), std::vector<uint8_t>(4, 7));
    EXPECT_EQ(RowBytes(image, 1, 4), std::vector<uint8_t>(4, 7));

    ASSERT_EQ(ReadBytes(file, "a.pcx", image, "trunc"), GBM_ERR_OK);
    EXPECT_EQ(RowBytes(image, 0, 4), std::vector<uint8_t>(4, 7));
    EXPECT_EQ(RowBytes(image, 1, 4), (std::vector<uint8_t>{5, 6, 7, 8}));
}

// A byte pair of the run-length code yields at most 63 bytes: a header
// claiming more than its data could hold is refused before any memory is
// taken; one the data can just hold reads.
TEST(GbmPcx, SizesTheDataCannotHoldAreRefused)
{
    struct Case {
        const char *what;
        QByteArray file;
        gbm_err rc;
    } cases[] = {
        {"148 bytes claiming 26000 x 26000 at 24 bits", PcxHeaderWithLine(26000, 26000, 8, 3, 26000) + QByteArray(20, 'x'),
         GBM_ERR_BAD_SIZE},
        {"63 x 2 bytes from two pairs", PcxHeaderWithLine(63, 2, 8, 1, 63) + Bytes({0xFF, 1, 0xFF, 2}), GBM_ERR_OK},
        {"63 x 3 bytes from two pairs", PcxHeaderWithLine(63, 3, 8, 1, 63) + Bytes({0xFF, 1, 0xFF, 2}), GBM_ERR_BAD_SIZE},
        {"four planes", PcxHeaderWithLine(8 * 63, 2, 1, 4, 63) + Bytes({0xFF, 1, 0xFF, 2}), GBM_ERR_BAD_SIZE},
        {"no data", PcxHeaderWithLine(1, 1, 1, 1, 2), GBM_ERR_BAD_SIZE},
    };
    for (const auto &c : cases) {
        TMemoryStream s(c.file);
        gbm_bitmap b;
        EXPECT_EQ(gbm_read_header("a.pcx", &s, 1, &b, ""), c.rc) << c.what;
    }
}

TEST(GbmPcx, MissingDataReadsAsFF)
{
    // Header, one literal byte, nothing more: a 1-bit picture of 16 x 2.
    TGbmImage image;
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(16, 2, 1, 1, 2) + Bytes({0x12}), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(RowBytes(image, 0, 2), (std::vector<uint8_t>{0x12, 0xFF}));
    EXPECT_EQ(RowBytes(image, 1, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST(GbmPcx, LinesLongerThanTheRowAreCutNotOverrun)
{
    // 3 pixels wide but 20 bytes per line: each line's surplus is dropped and
    // the next line starts in the right place.
    QByteArray data;
    data += Bytes({0xD4, 0x01}); // line 1: 20 x 01
    data += Bytes({0x09, 0x08, 0x07, 0xD1, 0x33}); // line 2: 9, 8, 7, then 17 x 33
    TGbmImage image;
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(3, 2, 8, 1, 20) + data + GreyTrailer(), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(RowBytes(image, 0, 3), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(RowBytes(image, 1, 3), (std::vector<uint8_t>{9, 8, 7}));

    // The same for every plane layout, with the largest line the header can give.
    for (auto [bits, planes] : {std::pair{1, 1}, {4, 1}, {1, 4}, {8, 3}}) {
        const QByteArray big = PcxHeaderWithLine(2, 2, bits, planes, 0xFFFF) + QByteArray(2000, char(0xFF));
        EXPECT_EQ(ReadBytes(big, "a.pcx", image), GBM_ERR_OK) << bits << " " << planes;
    }
    // A tall picture of the longest lines whose data runs out in the first
    // line: every line is FF, and none past the data is decoded byte by byte.
    const QByteArray tall = PcxHeaderWithLine(1, 0x10000, 8, 1, 0xFFFF) + QByteArray(2100, char(0xFF));
    ASSERT_EQ(ReadBytes(tall, "a.pcx", image, "trunc"), 703);
    {
        TMemoryStream s(tall);
        gbm_bitmap b;
        ASSERT_EQ(gbm_read_header("a.pcx", &s, 1, &b, ""), GBM_ERR_OK);
        std::vector<uint8_t> rows(size_t(gbm_data_size(b)));
        ASSERT_EQ(gbm_read_data(&s, 1, &b, rows), GBM_ERR_OK);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), uint8_t(0xFF)), 4 * 0x10000);
    }
    // Lines shorter than the row leave the rest as it was.
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(6, 1, 8, 1, 2) + Bytes({0x04, 0x05}) + GreyTrailer(), "a.pcx", image), GBM_ERR_OK);
    EXPECT_EQ(RowBytes(image, 0, 6), (std::vector<uint8_t>{4, 5, 0, 0, 0, 0}));
}

TEST(GbmPcx, FourPlanesMakeTheBitsOfEachPixel)
{
    // 10 pixels; plane lines of 2 bytes. Plane 1 is all ones, also beyond the
    // width, which must not reach the row's padding.
    QByteArray data;
    data += Bytes({0x80, 0x40}); // plane 0: pixels 0 and 9
    data += Bytes({0xC2, 0xFF}); // plane 1: every pixel
    data += Bytes({0x00, 0x00}); // plane 2: none
    data += Bytes({0x80, 0x00}); // plane 3: pixel 0
    TGbmImage image;
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(10, 1, 1, 4, 2) + data, "a.pcx", image), GBM_ERR_OK);
    ASSERT_EQ(image.bmp.bpp, 4);
    EXPECT_EQ(PixelAt(image, 0, 0), 11u);
    EXPECT_EQ(PixelAt(image, 9, 0), 3u);
    for (int x = 1; x < 9; ++x) EXPECT_EQ(PixelAt(image, x, 0), 2u) << x;
    EXPECT_EQ(RowBytes(image, 0, 8), (std::vector<uint8_t>{0xB2, 0x22, 0x22, 0x22, 0x23, 0, 0, 0}));
}

TEST(GbmPcx, ThreePlanesAreRedGreenBlue)
{
    // 3 x 2 pixels, lines of 4 bytes (one spare byte each); top row first.
    QByteArray data;
    data += Bytes({10, 11, 12, 99}) + Bytes({20, 21, 22, 99}) + Bytes({30, 31, 32, 99});
    data += Bytes({40, 41, 42, 99}) + Bytes({50, 51, 52, 99}) + Bytes({60, 61, 62, 99});
    TGbmImage image;
    ASSERT_EQ(ReadBytes(PcxHeaderWithLine(3, 2, 8, 3, 4) + data, "a.pcx", image), GBM_ERR_OK);
    ASSERT_EQ(image.bmp.bpp, 24);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x0A141Eu);
    EXPECT_EQ(PixelAt(image, 2, 0), 0x0C1620u);
    EXPECT_EQ(PixelAt(image, 1, 1), 0x29333Du);
    EXPECT_EQ(RowBytes(image, 0, 12), (std::vector<uint8_t>{30, 20, 10, 31, 21, 11, 32, 22, 12, 0, 0, 0}));
}

TEST(GbmPcx, RoundTripsEveryDepth)
{
    for (int bpp : {1, 4, 8, 24})
        for (auto [w, h] : {std::pair{1, 1}, {33, 5}, {130, 3}, {7, 9}}) {
            TGbmImage image = PatternImage(w, h, bpp);
            if (bpp == 1) image.pal[0] = {0, 0, 0}, image.pal[1] = {255, 255, 255};
            TGbmImage back;
            ASSERT_EQ(ReadBytes(WriteBytes(image, "a.pcx"), "a.pcx", back), GBM_ERR_OK) << bpp;
            EXPECT_TRUE(SamePixels(image, back)) << bpp << " " << w << "x" << h;
            if (bpp == 4 || bpp == 8) {
                const int n = 1 << bpp;
                EXPECT_TRUE(std::equal(image.pal.begin(), image.pal.begin() + n, back.pal.begin())) << bpp;
            }
        }
}

TEST(GbmPcx, OneBitFilesKeepTheDarkerColourAsZero)
{
    // White on entry 0: the bits go out inverted, so the picture looks the same
    // through the file's fixed black and white palette.
    TGbmImage image = PatternImage(19, 4, 1);
    image.pal[0] = {250, 250, 250};
    image.pal[1] = {10, 20, 30};
    TGbmImage back;
    ASSERT_EQ(ReadBytes(WriteBytes(image, "a.pcx"), "a.pcx", back), GBM_ERR_OK);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 19; ++x) EXPECT_EQ(PixelAt(back, x, y), 1 - PixelAt(image, x, y)) << x << "," << y;
}

TEST(GbmPcx, ShortWritesFail)
{
    const TGbmImage image = PatternImage(40, 6, 8);
    for (int64_t limit : {int64_t(0), int64_t(100), int64_t(140), int64_t(WriteBytes(image, "a.pcx").size() - 1)}) {
        TShortStream s(limit);
        EXPECT_EQ(GbmWriteImage(s, "a.pcx", image, ""), GBM_ERR_WRITE) << limit;
    }
}
