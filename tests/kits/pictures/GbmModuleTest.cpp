/*
 * Tests the Gbm entry points that sit outside any one format. The format table holds three entries
 * at fixed indexes: bitmap 0, PCX 1 and Targa 2. Other checks cover guessing a format index from a
 * file name's extension, mapping error codes to text, matching whole words in option strings, and
 * row and data size arithmetic. The last checks show which bad arguments gbm_read_header,
 * gbm_read_colour_map, gbm_read_data and gbm_write refuse before touching data.
 */
#include "kits/pictures/Gbm.h"
#include "kits/pictures/GbmOptions.h"
#include "tests/kits/pictures/GbmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GbmModule, FormatTableInOrder)
{
    ASSERT_EQ(gbm_format_count(), 3);
    struct Row {
        const char *shortName, *longName, *extensions;
        unsigned flags;
    } rows[] = {{"Bitmap", "OS/2 1.1, 1.2, 2.0 / Windows 3.0 bitmap", "BMP VGA BGA RLE DIB RL4 RL8", 0xFF},
                {"PCX", "ZSoft PC Paintbrush Image format", "PCX PCC", 0xFF},
                {"Targa", "Truevision Targa/Vista bitmap", "TGA VST AFI", 0xCC}};
    // The index is the same filetype number that gbm_guess_filetype returns and that the read and
    // write calls take.
    for (int ft = 0; ft < 3; ++ft) {
        gbm_format f{};
        ASSERT_EQ(gbm_format_info(ft, &f), GBM_ERR_OK);
        EXPECT_STREQ(f.short_name, rows[ft].shortName);
        EXPECT_STREQ(f.long_name, rows[ft].longName);
        EXPECT_STREQ(f.extensions, rows[ft].extensions);
        EXPECT_EQ(f.flags, rows[ft].flags);
    }
    gbm_format f{};
    // A null output struct and indexes outside 0..2 both give GBM_ERR_BAD_ARG. Neither is treated
    // as an empty or wrapped lookup.
    EXPECT_EQ(gbm_format_info(0, nullptr), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_format_info(3, &f), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_format_info(-1, &f), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_start(), GBM_ERR_OK);
    EXPECT_EQ(gbm_stop(), GBM_ERR_OK);
}

// A name matches a format when its extension equals one of that format's space-separated
// extensions, regardless of case. Only text after the last dot counts, and only if no slash or
// backslash follows that dot. Prefixes, longer words and empty extensions find nothing.
TEST(GbmModule, GuessFiletypeByExtension)
{
    struct Case {
        const char *name;
        gbm_err rc;
        int ft;
    } cases[] = {
        {"File.pcx", GBM_ERR_OK, 1},       {"File.tga", GBM_ERR_OK, 2},      {"x.VST", GBM_ERR_OK, 2},
        {"photo.bmp", GBM_ERR_OK, 0},      {"a.PcC", GBM_ERR_OK, 1},         {"scan.rl8", GBM_ERR_OK, 0},
        {"pic.afi", GBM_ERR_OK, 2},        {"a.b.tga", GBM_ERR_OK, 2},       {"dir/x.tga", GBM_ERR_OK, 2},
        {"c:\\pics\\x.Dib", GBM_ERR_OK, 0}, {"noext", GBM_ERR_NOT_FOUND, 0}, {"x.", GBM_ERR_NOT_FOUND, 0},
        {"x.jpg", GBM_ERR_NOT_FOUND, 0},   {"x.pc", GBM_ERR_NOT_FOUND, 0},   {"x.pcx2", GBM_ERR_NOT_FOUND, 0},
        // a dot in a folder name is no extension
        {"dir.tga/file", GBM_ERR_NOT_FOUND, 0}, {"dir.tga\\file", GBM_ERR_NOT_FOUND, 0},
        {"x.BMP VGA", GBM_ERR_NOT_FOUND, 0},
    };
    for (const auto &c : cases) {
        // ft starts at -1, so an OK result that never sets it fails the comparison for every
        // expected index.
        int ft = -1;
        EXPECT_EQ(gbm_guess_filetype(c.name, &ft), c.rc) << c.name;
        if (c.rc == GBM_ERR_OK) {
            EXPECT_EQ(ft, c.ft) << c.name;
        }
    }
    int ft = 0;
    EXPECT_EQ(gbm_guess_filetype(nullptr, &ft), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_guess_filetype("a.pcx", nullptr), GBM_ERR_BAD_ARG);
}

// The text covers the generic codes 0 to 9 and three format blocks. The 300 block holds bitmap
// codes, the 400 block Targa codes, and the 700 block PCX codes, which the PCX tests check as 700
// and 703. Codes outside these, such as 10, 305 and -1, all read "general error".
TEST(GbmModule, ErrorTexts)
{
    struct Case {
        gbm_err rc;
        const char *text;
    } cases[] = {
        {0, "ok"},
        {1, "out of memory"},
        {2, "not supported"},
        {3, "bad option(s)"},
        {4, "not found"},
        {5, "bad magic number / signiture block"},
        {6, "bad bitmap size"},
        {7, "can't read file"},
        {8, "can't write file"},
        {9, "bad argument to gbm function"},
        {300, "number of bitmap planes is not 1"},
        {301, "bit count not 1, 4, 8 or 24"},
        {302, "cbFix bad"},
        {303, "compression type not uncompressed, RLE4 or RLE8"},
        {304, "less bitmaps in file than index requested"},
        {400, "bits per pixel not 8, 16, 24 or 32"},
        {401, "unsupported compression type for bits per pixel"},
        {402, "color map entry size not 24 bits per pixel"},
        {700, "version number not 4 or 5"},
        {701, "encoding mode not 1"},
        {702, "unsupported bpp/plane / plane combination"},
        {703, "corrupt file trailer"},
        {10, "general error"},
        {305, "general error"},
        {-1, "general error"},
    };
    for (const auto &c : cases) EXPECT_STREQ(gbm_error_text(c.rc), c.text) << c.rc;
}

// Words in the option string are split by spaces, tabs and commas, so "1.1,,Win" holds "win". A
// semicolon is not a separator, so "16;24" is one word. An empty word never matches.
TEST(GbmModule, FindWordMatchesWholeWordsWithoutCase)
{
    EXPECT_TRUE(gbm_find_word("inv", "inv"));
    EXPECT_TRUE(gbm_find_word("  INVB,darkfg\tinv ", "inv"));
    EXPECT_TRUE(gbm_find_word("1.1,,Win", "win"));
    EXPECT_TRUE(gbm_find_word("yup ydown", "YDOWN"));
    EXPECT_FALSE(gbm_find_word("invb", "inv"));
    EXPECT_FALSE(gbm_find_word("inv", "invb"));
    EXPECT_FALSE(gbm_find_word("", "inv"));
    EXPECT_FALSE(gbm_find_word(" , ", ""));
    EXPECT_FALSE(gbm_find_word("16;24", "16"));
}

TEST(GbmModule, RowAndDataSizes)
{
    // Rows are padded to a multiple of 4 bytes. For example, 33 one-bit pixels fill 5 bytes and
    // pad to 8, 37 pixels at 24 bits take 111 bytes and pad to 112, and 9 four-bit pixels take 5
    // bytes and pad to 8.
    EXPECT_EQ(gbm_row_bytes(33, 1), 8);
    EXPECT_EQ(gbm_row_bytes(37, 24), 112);
    EXPECT_EQ(gbm_row_bytes(3, 4), 4);
    EXPECT_EQ(gbm_row_bytes(9, 4), 8);
    gbm_bitmap b;
    b.w = 0x7FFFFFFF;
    b.h = 0x7FFFFFFF;
    b.bpp = 24;
    EXPECT_EQ(gbm_data_size(b), -1); // does not fit 64 bits
    b.h = 2;
    // Two such rows come to about 12.9 billion bytes. The size is therefore computed in 64 bits,
    // not truncated to 32.
    EXPECT_EQ(gbm_data_size(b), 2 * gbm_row_bytes(0x7FFFFFFF, 24));
}

TEST(GbmModule, ArgumentChecks)
{
    TGbmImage image = PatternImage(4, 3, 8);
    const QByteArray pcx = WriteBytes(image, "a.pcx");
    TMemoryStream s(pcx);
    gbm_bitmap b;
    gbm_palette pal;
    EXPECT_EQ(gbm_read_header(nullptr, &s, 1, &b, ""), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_read_header("a.pcx", &s, 1, nullptr, ""), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_read_header("a.pcx", &s, 1, &b, nullptr), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_read_header("a.pcx", nullptr, 1, &b, ""), GBM_ERR_BAD_ARG);
    // Index 7 lies outside the three-entry table.
    EXPECT_EQ(gbm_read_header("a.pcx", &s, 7, &b, ""), GBM_ERR_BAD_ARG);
    // This read succeeds and fills b with the real header, which the colour map and data checks
    // below rely on.
    ASSERT_EQ(gbm_read_header("a.pcx", &s, 1, &b, ""), GBM_ERR_OK);
    EXPECT_EQ(gbm_read_colour_map(&s, 1, &b, nullptr), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_read_colour_map(&s, 1, nullptr, &pal), GBM_ERR_BAD_ARG);
    // A data area smaller than the descriptor's rows is refused, not overrun.
    std::vector<uint8_t> small(size_t(gbm_data_size(b)) - 1);
    EXPECT_EQ(gbm_read_data(&s, 1, &b, small), GBM_ERR_BAD_ARG);
    // An empty span counts as a buffer too small for the rows.
    EXPECT_EQ(gbm_read_data(&s, 1, &b, {}), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_read_data(&s, 1, nullptr, image.data), GBM_ERR_BAD_ARG);

    TMemoryStream out;
    EXPECT_EQ(gbm_write(nullptr, &out, 1, &image.bmp, &image.pal, image.data, ""), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_write("a.pcx", &out, 1, &image.bmp, &image.pal, image.data, nullptr), GBM_ERR_BAD_ARG);
    EXPECT_EQ(gbm_write("a.pcx", &out, 1, &image.bmp, &image.pal, small, ""), GBM_ERR_BAD_ARG);
    // Targa writes 8 and 24 bits only.
    TGbmImage four = PatternImage(4, 3, 4);
    EXPECT_EQ(gbm_write("a.tga", &out, 2, &four.bmp, &four.pal, four.data, ""), GBM_ERR_NOT_SUPP);
    gbm_bitmap empty = image.bmp;
    empty.w = 0;
    EXPECT_EQ(gbm_write("a.pcx", &out, 1, &empty, &image.pal, image.data, ""), GBM_ERR_BAD_SIZE);
    // The failed writes above put no bytes into the stream, so each refusal happens before any
    // output.
    EXPECT_EQ(out.Size(), 0);
}
