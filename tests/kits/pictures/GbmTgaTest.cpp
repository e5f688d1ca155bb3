/*
 * Tests the TGA codec on files built byte by byte. TgaHeader lays out the 18-byte header and an
 * identification field, and TrueColour presets it for a true-colour or grey picture. Each test
 * appends pixel, map or run-length bytes and reads them back through ReadBytes, PixelAt or
 * gbm_read_header. Reads cover 16-, 24- and 32-bit pixels, colour maps, grey ramps and row order
 * taken from the descriptor's 0x20 bit. Writes cover depths, orientation options, rejected option
 * sets and streams that stop short. Pixel values are 0xRRGGBB, while the file stores blue, green,
 * red.
 */
#include "kits/pictures/GbmImage.h"
#include "tests/kits/pictures/GbmTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Header fields as ints, defaulting to a 1 x 1 uncompressed true-colour picture (type 2) at 24
// bits, with no colour map and descriptor 0, which the codec reads as bottom-up rows.
struct TgaHeader {
    int idLength = 0, cmapType = 0, type = 2, cmapStart = 0, cmapLength = 0, cmapEntry = 0;
    int w = 1, h = 1, depth = 24, descriptor = 0;

    QByteArray Bytes() const
    {
        // Fields in header order: identification length, map type, image type, map start and
        // length (16-bit little-endian), map entry size, x and y origin (always 0 here), width,
        // height, depth and descriptor. That is 18 bytes in all, so offset 16 holds the depth and
        // offset 17 the descriptor.
        QByteArray b = ::Bytes({idLength, cmapType, type}) + Le16(cmapStart) + Le16(cmapLength) +
                       ::Bytes({cmapEntry}) + Le16(0) + Le16(0) + Le16(w) + Le16(h) + ::Bytes({depth, descriptor});
        // The identification field of idLength bytes follows the header, so a reader must skip it
        // before the colour map or the pixels.
        return b + QByteArray(idLength, 'i');
    }
};

// Only type, size and depth change; the map fields and the descriptor stay 0, so the rows are
// bottom-up. Types used with it: 2 true colour, 3 grey, and 10 and 11 their run-length forms.
TgaHeader TrueColour(int w, int h, int depth, int type = 2)
{
    TgaHeader t;
    t.type = type;
    t.w = w;
    t.h = h;
    t.depth = depth;
    return t;
}

} // namespace

TEST(GbmTga, SixteenBitPixelsSpreadTheirFiveBitComponents)
{
    // 0RRRRRGG GGGBBBBB, little-endian.
    const QByteArray file = TrueColour(4, 1, 16).Bytes() + Le16(0x7FFF) + Le16(0x7C00) + Le16(0x03E0) + Le16(0x0001);
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.tga", image), GBM_ERR_OK);
    // 16-bit pixels load as 24-bit ones.
    ASSERT_EQ(image.bmp.bpp, 24);
    // Each 5-bit field is shifted left by 3, not scaled: 31 becomes 0xF8 in every component of
    // 0x7FFF, and blue 1 of 0x0001 becomes 0x08.
    EXPECT_EQ(PixelAt(image, 0, 0), 0xF8F8F8u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xF80000u);
    EXPECT_EQ(PixelAt(image, 2, 0), 0x00F800u);
    EXPECT_EQ(PixelAt(image, 3, 0), 0x000008u);
}

TEST(GbmTga, RowOrderFollowsTheDescriptor)
{
    // Two rows of one pixel: "first" is stored first.
    const QByteArray rows = Bytes({1, 2, 3}) + Bytes({4, 5, 6});
    TgaHeader h = TrueColour(1, 2, 24);
    TGbmImage image;
    ASSERT_EQ(ReadBytes(h.Bytes() + rows, "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 1), 0x030201u); // bottom-up: the first row is the bottom
    EXPECT_EQ(PixelAt(image, 0, 0), 0x060504u);
    h.descriptor = 0x20;
    ASSERT_EQ(ReadBytes(h.Bytes() + rows, "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x030201u); // top-down loads upright
    EXPECT_EQ(PixelAt(image, 0, 1), 0x060504u);
    // The same for run-length data, and for grey and 32-bit pixels.
    h.type = 10;
    // Packet byte 0x01 has its top bit clear, so it is a literal of 1 + 1 = 2 pixels followed by
    // the same six bytes; h still carries the top-down bit.
    ASSERT_EQ(ReadBytes(h.Bytes() + Bytes({0x01}) + rows, "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x030201u);
    // Grey (type 3) read top-down: the first stored byte, 9, lands in the top row.
    TgaHeader g = TrueColour(1, 2, 8, 3);
    g.descriptor = 0x20;
    ASSERT_EQ(ReadBytes(g.Bytes() + Bytes({9, 8}), "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 9u);
    TgaHeader t = TrueColour(1, 2, 32);
    // 32-bit pixels are blue, green, red, alpha; the 0x80 alpha is dropped, and with descriptor 0
    // the first row is the bottom one.
    ASSERT_EQ(ReadBytes(t.Bytes() + Bytes({1, 2, 3, 0x80, 4, 5, 6, 0x80}), "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x060504u);
    EXPECT_EQ(PixelAt(image, 0, 1), 0x030201u);
}

TEST(GbmTga, WritesBottomUpUnlessAskedForTopDown)
{
    TGbmImage image = PatternImage(3, 2, 24);
    SetPixel(image, 0, 0, 0x112233); // top left
    SetPixel(image, 0, 1, 0x445566); // bottom left
    // 3 pixels of 3 bytes give 9-byte rows with no padding after the 18-byte header.
    QByteArray file = WriteBytes(image, "a.tga");
    ASSERT_EQ(file.size(), 18 + 2 * 9);
    EXPECT_EQ(file.left(18), TrueColour(3, 2, 24).Bytes());
    // The bottom row (0x445566) is written first, its bytes in blue, green, red order.
    EXPECT_EQ(file.mid(18, 3), Bytes({0x66, 0x55, 0x44}));
    EXPECT_EQ(file.mid(27, 3), Bytes({0x33, 0x22, 0x11}));

    file = WriteBytes(image, "a.tga", "ydown");
    // "ydown" sets the descriptor's 0x20 bit and writes the top row first.
    EXPECT_EQ(file.at(17), 0x20);
    EXPECT_EQ(file.mid(18, 3), Bytes({0x33, 0x22, 0x11}));
    TGbmImage back;
    ASSERT_EQ(ReadBytes(file, "a.tga", back), GBM_ERR_OK);
    EXPECT_TRUE(SamePixels(image, back));
    // "yup" names the default order, so its bytes match those written with no options.
    EXPECT_EQ(WriteBytes(image, "a.tga", "yup"), WriteBytes(image, "a.tga"));
}

TEST(GbmTga, WritesEightBitsWithAColourMap)
{
    TGbmImage image = PatternImage(5, 3, 8);
    // An 8-bit picture is written colour-mapped (type 1) with all 256 entries at 24 bits, so 768
    // map bytes come before the 5 x 3 index bytes.
    QByteArray file = WriteBytes(image, "a.tga");
    TgaHeader h;
    h.cmapType = 1;
    h.type = 1;
    h.cmapLength = 256;
    h.cmapEntry = 24;
    h.w = 5;
    h.h = 3;
    h.depth = 8;
    EXPECT_EQ(file.left(18), h.Bytes());
    ASSERT_EQ(file.size(), 18 + 768 + 15);
    // Entry 7 starts 7 * 3 bytes into the map and is stored blue, green, red.
    EXPECT_EQ(file.mid(18 + 3 * 7, 3), Bytes({image.pal[7].b, image.pal[7].g, image.pal[7].r}));
    TGbmImage back;
    ASSERT_EQ(ReadBytes(file, "a.tga", back), GBM_ERR_OK);
    EXPECT_TRUE(SamePixels(image, back));
    EXPECT_EQ(back.pal, image.pal);
}

TEST(GbmTga, WriteDepthOptions)
{
    TGbmImage image = PatternImage(2, 1, 24);
    SetPixel(image, 0, 0, 0xFF8040);
    SetPixel(image, 1, 0, 0x0F0F0F);
    // "16" packs the top 5 bits of each component: 0xFF >> 3 = 31, 0x80 >> 3 = 16 and 0x40 >> 3 =
    // 8, while each 0x0F gives 1.
    QByteArray file = WriteBytes(image, "a.tga", "16");
    EXPECT_EQ(file.at(16), 16);
    EXPECT_EQ(file.mid(18), Le16((31 << 10) | (16 << 5) | 8) + Le16((1 << 10) | (1 << 5) | 1));
    file = WriteBytes(image, "a.tga", "32");
    EXPECT_EQ(file.at(16), 32);
    // "32" adds a zero fourth byte after blue, green, red.
    EXPECT_EQ(file.mid(18), Bytes({0x40, 0x80, 0xFF, 0, 0x0F, 0x0F, 0x0F, 0}));
    file = WriteBytes(image, "a.tga", "24");
    EXPECT_EQ(file.at(16), 24);
    TGbmImage back;
    // A 32-bit file reads back to the same 24-bit pixels, because the fourth byte is dropped.
    ASSERT_EQ(ReadBytes(WriteBytes(image, "a.tga", "32"), "a.tga", back), GBM_ERR_OK);
    EXPECT_TRUE(SamePixels(image, back));

    struct Case {
        int bpp;
        const char *options;
    } bad[] = {{8, "24"}, {8, "16"}, {8, "32"}, {24, "16,24"}, {24, "24 32"}, {24, "yup ydown"}, {8, "YDOWN,yup"}};
    for (const auto &c : bad) {
        TGbmImage pic = PatternImage(2, 2, c.bpp);
        TMemoryStream s;
        EXPECT_EQ(GbmWriteImage(s, "a.tga", pic, c.options), GBM_ERR_BAD_OPTION) << c.bpp << " " << c.options;
    }
}

TEST(GbmTga, HeaderErrors)
{
    // Each case starts from a valid 2 x 2 24-bit header and 64 zero bytes, more than the 12 pixel
    // bytes needed, so only the changed field can make the read fail.
    auto with = [](auto change) {
        TgaHeader h = TrueColour(2, 2, 24);
        change(h);
        return h.Bytes() + QByteArray(64, '\0');
    };
    // Depths that do not suit the type share one code, 16- and 32-bit entries in a mapped picture
    // another, and types 0, 5 and 32 a third. Short data gives GBM_ERR_READ: 11 of 12 row bytes, 7
    // of 8 at 16 bits, or a 30 * 3 = 90-byte map over 64 bytes.
    struct Case {
        const char *what;
        QByteArray file;
        gbm_err rc;
    } cases[] = {
        {"mapped 16 bits", with([](TgaHeader &h) { h.type = 1, h.cmapType = 1, h.cmapEntry = 24, h.depth = 16; }), 400},
        {"mapped entries of 16 bits",
         with([](TgaHeader &h) { h.type = 1, h.cmapType = 1, h.cmapLength = 2, h.cmapEntry = 16, h.depth = 8; }), 402},
        {"mapped entries of 32 bits",
         with([](TgaHeader &h) { h.type = 9, h.cmapType = 1, h.cmapLength = 2, h.cmapEntry = 32, h.depth = 8; }), 402},
        {"true colour 8 bits", with([](TgaHeader &h) { h.depth = 8; }), 400},
        {"true colour 15 bits", with([](TgaHeader &h) { h.type = 10, h.depth = 15; }), 400},
        {"grey 16 bits", with([](TgaHeader &h) { h.type = 3, h.depth = 16; }), 400},
        {"no image", with([](TgaHeader &h) { h.type = 0; }), 401},
        {"type 5", with([](TgaHeader &h) { h.type = 5; }), 401},
        {"type 32", with([](TgaHeader &h) { h.type = 32; }), 401},
        {"width 0", with([](TgaHeader &h) { h.w = 0; }), GBM_ERR_BAD_SIZE},
        {"height 0", with([](TgaHeader &h) { h.h = 0; }), GBM_ERR_BAD_SIZE},
        {"short header", TrueColour(2, 2, 24).Bytes().left(17), GBM_ERR_READ},
        {"short rows", TrueColour(2, 2, 24).Bytes() + QByteArray(11, '\0'), GBM_ERR_READ},
        {"short 16-bit rows", TrueColour(2, 2, 16).Bytes() + QByteArray(7, '\0'), GBM_ERR_READ},
        {"short map", with([](TgaHeader &h) { h.type = 1, h.cmapType = 1, h.cmapLength = 30, h.cmapEntry = 24, h.depth = 8; }),
         GBM_ERR_READ},
    };
    for (const auto &c : cases) {
        TGbmImage image;
        EXPECT_EQ(ReadBytes(c.file, "a.tga", image), c.rc) << c.what;
    }
}

TEST(GbmTga, ColourMapsAndGreyRamp)
{
    // Entries 250..259 are given; those past 255 are dropped. An identification
    // field comes before the map, and the pixels follow it.
    TgaHeader h;
    h.idLength = 5;
    h.cmapType = 1;
    h.type = 1;
    // A map start of 250 with 10 entries reaches index 259; the entries past 255 are dropped.
    h.cmapStart = 250;
    h.cmapLength = 10;
    h.cmapEntry = 24;
    h.w = 2;
    h.depth = 8;
    QByteArray map;
    // Entry i is stored as blue i, green 100 + i, red 200 + i, so index 250 takes entry 0 and
    // index 255 takes entry 5.
    for (int i = 0; i < 10; ++i) map += Bytes({i, 100 + i, 200 + i}); // blue, green, red
    TGbmImage image;
    ASSERT_EQ(ReadBytes(h.Bytes() + map + Bytes({250, 255}), "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(image.pal[250], (gbm_colour{200, 100, 0}));
    EXPECT_EQ(image.pal[255], (gbm_colour{205, 105, 5}));
    // Indices below the map start stay black.
    EXPECT_EQ(image.pal[249], (gbm_colour{0, 0, 0}));
    EXPECT_EQ(PixelAt(image, 0, 0), 250u);
    EXPECT_EQ(PixelAt(image, 1, 0), 255u);
    // 20 bytes are fewer than the 30 that the 10 entries need, so the read fails.
    EXPECT_EQ(ReadBytes(h.Bytes() + map.left(20), "a.tga", image), GBM_ERR_READ);

    // A true-colour file may carry a map too; 15-bit entries take 2 bytes each.
    TgaHeader t = TrueColour(1, 1, 24);
    t.cmapType = 1;
    t.cmapLength = 3;
    t.cmapEntry = 15;
    // The map holds 3 entries of 2 bytes; its 6 bytes are skipped, and the pixel bytes 7, 8, 9
    // read as 0x090807.
    ASSERT_EQ(ReadBytes(t.Bytes() + QByteArray(6, 'm') + Bytes({7, 8, 9}), "a.tga", image), GBM_ERR_OK);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x090807u);

    // Grey run-length data (type 11): packet 0x80 is a run of one pixel of 77, and the palette is
    // the ramp i -> (i, i, i).
    ASSERT_EQ(ReadBytes(TrueColour(1, 1, 8, 11).Bytes() + Bytes({0x80, 77}), "a.tga", image), GBM_ERR_OK);
    for (int i : {0, 77, 255}) EXPECT_EQ(image.pal[i], (gbm_colour{uint8_t(i), uint8_t(i), uint8_t(i)}));
    EXPECT_EQ(PixelAt(image, 0, 0), 77u);
}

TEST(GbmTga, RunLengthPacketsCrossRowsAndStopAtTheEnd)
{
    // 3 x 2 at 24 bits: a run of 4 spans both rows, then 2 literals, then a
    // run past the last pixel whose surplus is dropped.
    const QByteArray file = TrueColour(3, 2, 24, 10).Bytes() + Bytes({0x83, 1, 2, 3}) +
                            Bytes({0x01, 4, 5, 6, 7, 8, 9}) + Bytes({0xFF, 0xAA, 0xBB, 0xCC});
    TGbmImage image;
    ASSERT_EQ(ReadBytes(file, "a.tga", image), GBM_ERR_OK);
    // Packet 0x83 has its top bit set, so it is a run of 3 + 1 = 4 copies: three fill the bottom
    // row, which is stored first, and the fourth starts the top row. Then 0x01 is a literal of 2
    // pixels, and 0xFF is a run of 128 of which no pixel fits.
    EXPECT_EQ(PixelAt(image, 0, 1), 0x030201u); // the bottom row comes first
    EXPECT_EQ(PixelAt(image, 2, 1), 0x030201u);
    EXPECT_EQ(PixelAt(image, 0, 0), 0x030201u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0x060504u);
    EXPECT_EQ(PixelAt(image, 2, 0), 0x090807u);

    // A literal packet running past the end is cut too.
    ASSERT_EQ(ReadBytes(TrueColour(2, 1, 8, 11).Bytes() + Bytes({0x7F, 1, 2}), "a.tga", image), GBM_ERR_OK);
    // 0x7F is a literal of 128 pixels; the two bytes present fill the 2 x 1 picture, and reading
    // stops there.
    EXPECT_EQ(PixelAt(image, 1, 0), 2u);

    // 16-bit runs convert as plain pixels do.
    ASSERT_EQ(ReadBytes(TrueColour(2, 1, 16, 10).Bytes() + Bytes({0x81}) + Le16(0x7FFF), "a.tga", image), GBM_ERR_OK);
    // 0x81 repeats 0x7FFF twice, and each copy widens to 0xF8F8F8.
    EXPECT_EQ(PixelAt(image, 1, 0), 0xF8F8F8u);
}

TEST(GbmTga, CutShortRunLengthData)
{
    TGbmImage image;
    // No packet header where one is needed: the file is cut short.
    EXPECT_EQ(ReadBytes(TrueColour(3, 2, 24, 10).Bytes() + Bytes({0x83, 1, 2, 3}), "a.tga", image), GBM_ERR_READ);
    // No data at all cannot describe any pixel: refused with the header.
    EXPECT_EQ(ReadBytes(TrueColour(3, 2, 24, 10).Bytes(), "a.tga", image), GBM_ERR_BAD_SIZE);
    // Pixel bytes missing after a header read as FF.
    ASSERT_EQ(ReadBytes(TrueColour(2, 1, 24, 10).Bytes() + Bytes({0x01, 1, 2, 3, 4}), "a.tga", image), GBM_ERR_OK);
    // The literal of 2 pixels has only 4 of its 6 bytes, so the second pixel gets blue 4 and FF
    // for green and red.
    EXPECT_EQ(PixelAt(image, 0, 0), 0x030201u);
    EXPECT_EQ(PixelAt(image, 1, 0), 0xFFFF04u);
}

// A header claiming more pixels than the file could hold is refused by the
// header step, before the picture's memory is taken: plain pixels must all
// be in the file, and a run-length packet (a header byte and at least one
// pixel) stands for 128 pixels at most.
TEST(GbmTga, SizesTheDataCannotHoldAreRefused)
{
    // A mapped 8-bit header with a full 256-entry 24-bit map (768 bytes) and no pixel bytes yet.
    auto mapped = [](int w, int h, int type) {
        TgaHeader t = TrueColour(w, h, 8, type);
        t.cmapType = 1;
        t.cmapLength = 256;
        t.cmapEntry = 24;
        return t.Bytes() + QByteArray(256 * 3, '\0');
    };
    // Plain 3 x 2 16-bit pixels need 3 * 2 * 2 = 12 bytes, and a 4 x 4 mapped picture needs 16
    // index bytes. One packet stands for at most 128 pixels, so 129 fail while 128 pass, and two
    // packets cover 256 but not 257.
    struct Case {
        const char *what;
        QByteArray file;
        gbm_err rc;
    } cases[] = {
        {"65535 x 65535 at 24 bits over 100 bytes", TrueColour(65535, 65535, 24).Bytes() + QByteArray(100, '\0'),
         GBM_ERR_READ},
        {"plain pixels all there", TrueColour(3, 2, 16).Bytes() + QByteArray(12, '\0'), GBM_ERR_OK},
        {"plain, one byte short", TrueColour(3, 2, 16).Bytes() + QByteArray(11, '\0'), GBM_ERR_READ},
        {"mapped, the map does not count as pixels", mapped(4, 4, 1) + QByteArray(15, '\0'), GBM_ERR_READ},
        {"mapped pixels all there", mapped(4, 4, 1) + QByteArray(16, '\0'), GBM_ERR_OK},
        {"4000 x 4000 over one packet", TrueColour(4000, 4000, 8, 11).Bytes() + Bytes({0xFF, 1}), GBM_ERR_BAD_SIZE},
        {"run-length 129 pixels over one packet", TrueColour(129, 1, 24, 10).Bytes() + Bytes({0xFF, 1, 2, 3}),
         GBM_ERR_BAD_SIZE},
        {"run-length 128 pixels over one packet", TrueColour(128, 1, 24, 10).Bytes() + Bytes({0xFF, 1, 2, 3}),
         GBM_ERR_OK},
        {"mapped, 256 pixels over two packets", mapped(256, 1, 9) + Bytes({0xFF, 1, 0xFF, 2}), GBM_ERR_OK},
        {"mapped, 257 pixels over two packets", mapped(257, 1, 9) + Bytes({0xFF, 1, 0xFF, 2}), GBM_ERR_BAD_SIZE},
    };
    for (const auto &c : cases) {
        TMemoryStream s(c.file);
        gbm_bitmap b;
        // Only the header step runs, so a refused size never reaches pixel memory.
        EXPECT_EQ(gbm_read_header("a.tga", &s, 2, &b, ""), c.rc) << c.what;
    }
}

TEST(GbmTga, RoundTripsBothDepths)
{
    // Both depths are tried, each bottom-up and top-down, and written and read under a .vst name;
    // 37 x 11 gives odd row lengths of 37 and 111 bytes.
    for (int bpp : {8, 24})
        for (const char *options : {"", "ydown"}) {
            TGbmImage image = PatternImage(37, 11, bpp);
            TGbmImage back;
            ASSERT_EQ(ReadBytes(WriteBytes(image, "x.vst", options), "x.vst", back), GBM_ERR_OK);
            EXPECT_TRUE(SamePixels(image, back)) << bpp << options;
        }
}

TEST(GbmTga, ShortWritesFail)
{
    // Short writes are reported, not passed off as a saved file.
    for (int bpp : {8, 24}) {
        const TGbmImage image = PatternImage(9, 4, bpp);
        const int64_t full = WriteBytes(image, "a.tga").size();
        // The limits fall inside the header (0, 17), inside the map or pixels (100), and at the
        // very last byte (full - 1); each must give GBM_ERR_WRITE.
        for (int64_t limit : {int64_t(0), int64_t(17), int64_t(100), full - 1}) {
            TShortStream s(limit);
            EXPECT_EQ(GbmWriteImage(s, "a.tga", image, ""), GBM_ERR_WRITE) << bpp << " " << limit;
        }
    }
}
