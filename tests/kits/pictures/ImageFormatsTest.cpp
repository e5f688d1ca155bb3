// The six formats, their palettes and the nearest-colour search.
#include "PictureTestUtil.h"

#include "kits/pictures/ImageFormats.h"
#include "kits/pictures/RgbToPaletteConverter.h"
#include "kits/pictures/ZizarereError.h"

#include <gtest/gtest.h>

namespace {

// A palette entry from three ints, each cut to a byte, with its fourth field 0.
TPaletteEntry E(int r, int g, int b)
{
    return TPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

void ExpectInvalidFormat(const std::function<void()> &f)
{
    // Passes when f throws EZizarereError with the invalid-format message.
    PictureTest::ExpectMessage<EZizarereError>(f, "Internal error: Invalid image format");
}

}

TEST(ImageFormats, BitsNamesAndTheirLimit)
{
    const struct {
        uint8_t Format;
        int Bits;
        const char *Name;
    } table[] = {{ifBlackWhite, 1, "Black and white"}, {ifGray16, 4, "16 shades of gray"},
                 {ifGray256, 8, "256 shades of gray"}, {ifColor16, 4, "16 color"},
                 {ifColor256, 8, "256 color"},       {ifTrueColor, 24, "True color"}};
    for (const auto &row : table) {
        EXPECT_EQ(ImageFormatBits(row.Format), row.Bits) << int(row.Format);
        EXPECT_EQ(ImageFormatName(row.Format), row.Name) << int(row.Format);
    }
    // 6 is one past the six formats: its name is empty, while ImageFormatBits and DefaultPalette
    // throw.
    EXPECT_EQ(ImageFormatName(6), "");
    ExpectInvalidFormat([] { ImageFormatBits(6); });
    ExpectInvalidFormat([] { DefaultPalette(200); });
}

TEST(ImageFormats, DefaultPalettesOfTheGreyAndSmallFormats)
{
    // True colour has no palette.
    EXPECT_EQ(DefaultPalette(ifTrueColor), nullptr);
    const TLogPalette &bw = *DefaultPalette(ifBlackWhite);
    EXPECT_EQ(bw.NumEntries, 2);
    EXPECT_EQ(bw.Entries[0], E(0, 0, 0));
    EXPECT_EQ(bw.Entries[1], E(255, 255, 255));
    const TLogPalette &g16 = *DefaultPalette(ifGray16);
    ASSERT_EQ(g16.NumEntries, 16);
    // Sixteen grey steps of 17, so entry 15 is 15 * 17 = 255.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(g16.Entries[i], E(17 * i, 17 * i, 17 * i));
    const TLogPalette &g256 = *DefaultPalette(ifGray256);
    ASSERT_EQ(g256.NumEntries, 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(g256.Entries[i], E(i, i, i));
    for (uint8_t f : {ifBlackWhite, ifGray16, ifGray256, ifColor16, ifColor256})
        EXPECT_EQ(DefaultPalette(f)->Version, 0x300);
}

TEST(ImageFormats, SixteenColourTable)
{
    // The levels are 0, 85, 170 and 255; entry 6 is (170, 85, 0), not (170, 170, 0).
    const TPaletteEntry want[16] = {E(0, 0, 0),       E(0, 0, 170),    E(0, 170, 0),     E(0, 170, 170),
                                    E(170, 0, 0),     E(170, 0, 170),  E(170, 85, 0),    E(170, 170, 170),
                                    E(85, 85, 85),    E(85, 85, 255),  E(85, 255, 85),   E(85, 255, 255),
                                    E(255, 85, 85),   E(255, 85, 255), E(255, 255, 85),  E(255, 255, 255)};
    const TLogPalette &p = *DefaultPalette(ifColor16);
    ASSERT_EQ(p.NumEntries, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.Entries[i], want[i]) << i;
}

TEST(ImageFormats, TwoHundredFiftySixColourTable)
{
    const TLogPalette &p = *DefaultPalette(ifColor256);
    const TLogPalette &c16 = *DefaultPalette(ifColor16);
    ASSERT_EQ(p.NumEntries, 256);
    // The first 16 entries copy the 16-colour table, and entries 16 to 31 are the greys listed
    // below.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.Entries[i], c16.Entries[i]);
    const int greys[16] = {0, 20, 32, 44, 56, 69, 81, 97, 113, 130, 146, 162, 182, 203, 227, 255};
    for (int i = 0; i < 16; ++i) {
        if (i == 14) continue; // entry 30, below
        EXPECT_EQ(p.Entries[16 + i], E(greys[i], greys[i], greys[i])) << 16 + i;
    }
    // The three entries that leave the rule.
    EXPECT_EQ(p.Entries[30], E(227, 179, 179));
    EXPECT_EQ(p.Entries[85], E(223, 182, 235));
    EXPECT_EQ(p.Entries[96], E(182, 223, 182));
    // The blocks of hues: first and last entries of the first block, one of
    // the middle and the last block's last entry.
    EXPECT_EQ(p.Entries[32], E(0, 0, 255));
    EXPECT_EQ(p.Entries[36], E(255, 0, 255));
    EXPECT_EQ(p.Entries[40], E(255, 0, 0));
    EXPECT_EQ(p.Entries[55], E(0, 65, 255));
    EXPECT_EQ(p.Entries[56], E(125, 125, 255));
    EXPECT_EQ(p.Entries[84], E(255, 182, 255));
    EXPECT_EQ(p.Entries[104 + 12], E(113, 113, 0));
    EXPECT_EQ(p.Entries[247], E(44, 48, 65));
    // The last eight entries are black.
    for (int i = 248; i < 256; ++i) EXPECT_EQ(p.Entries[i], E(0, 0, 0)) << i;
}

TEST(ImageFormats, LogPaletteConvertsBothWays)
{
    TPalette p({E(1, 2, 3), E(4, 5, 6)});
    const TLogPalette l = TLogPalette::From(p);
    EXPECT_EQ(l.NumEntries, 2);
    EXPECT_EQ(l.Color(1), MakeRgb(4, 5, 6));
    // ToPalette gives back the palette that From was built from.
    EXPECT_EQ(l.ToPalette(), p);
    // Each component keeps only its low 8 bits: 0x1FF gives 0xFF, 0x100 gives 0 and -1 gives 0xFF.
    EXPECT_EQ(MakeRgb(0x1FF, 0x100, -1), TPicColor(0xFF00FF));
}

TEST(RgbToPaletteConverter, NearestEntryOfTheSixteenColours)
{
    TRgbToPaletteConverter c(*DefaultPalette(ifColor16));
    // Pure red is 7225 away from (170, 0, 0) and farther from the rest.
    EXPECT_EQ(c.GetIndex(MakeRgb(255, 0, 0)), 4);
    // Grey 128 is 3 * 42² = 5292 from (170, 170, 170) and 3 * 43² = 5547 from (85, 85, 85), so
    // index 7 wins.
    EXPECT_EQ(c.GetIndex(MakeRgb(128, 128, 128)), 7);
    EXPECT_EQ(c.GetIndex(MakeRgb(255, 255, 255)), 15);
    EXPECT_EQ(c.GetIndex(MakeRgb(0, 0, 0)), 0);
}

TEST(RgbToPaletteConverter, EqualDistancesGoToTheLowerIndex)
{
    TLogPalette p;
    p.NumEntries = 4;
    p.Entries[0] = E(255, 255, 255);
    p.Entries[1] = E(100, 0, 0);
    p.Entries[2] = E(0, 100, 0);
    p.Entries[3] = E(100, 0, 0);
    TRgbToPaletteConverter c(p);
    // (50, 50, 0) is 50² + 50² = 5000 from both entry 1 and entry 2, and entry 1 wins; (100, 0, 0)
    // matches entries 1 and 3 exactly, and 1 wins again.
    EXPECT_EQ(c.GetIndex(MakeRgb(50, 50, 0)), 1);
    EXPECT_EQ(c.GetIndex(MakeRgb(100, 0, 0)), 1);
}

TEST(RgbToPaletteConverter, ColoursSharingACacheSlotKeepTheirOwnAnswers)
{
    TRgbToPaletteConverter c(*DefaultPalette(ifColor16));
    // Black (0) and 1020 = (0, 3, 252) fall into the same slot.
    const TPicColor black = MakeRgb(0, 0, 0);
    const TPicColor blue = TPicColor(1020);
    // The second round comes after both colours have been looked up once, so each must still get
    // its own index; (0, 3, 252) is 9 + 82² = 6733 from (0, 0, 170), which is entry 1.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(c.GetIndex(black), 0);
        EXPECT_EQ(c.GetIndex(blue), 1);
    }
    TLogPalette empty;
    TRgbToPaletteConverter none(empty);
    // With no entries, the converter answers 0.
    EXPECT_EQ(none.GetIndex(blue), 0);
}
