// The picture's storage, pixel access, resolution and drawing.
#include "PictureTestUtil.h"

#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

using PictureTest::ExpectMessage;

TEST(DibGraphic, NewPictureIsEmpty)
{
    TDibGraphic p;
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.Width(), 0);
    EXPECT_EQ(p.Height(), 0);
    EXPECT_EQ(p.Canvas(), nullptr);
    EXPECT_EQ(p.FrameCount(), 0);
    // A new picture already has a frame delay of 200 and image index 1, though it holds no frames.
    EXPECT_EQ(p.FrameDelay(), 200);
    EXPECT_EQ(p.CurrentFrame(), -1);
    EXPECT_EQ(p.ImageIndex(), 1);
    EXPECT_FALSE(p.LoadAllImages());
    EXPECT_FALSE(p.Animate());
    EXPECT_EQ(p.LogPalette().NumEntries, 0);
    EXPECT_EQ(p.ClassName(), "TDibGraphic");
}

TEST(DibGraphic, NewImageLaysRowsOutBottomUp)
{
    const struct {
        TImageFormat Format;
        int Width;
        int RowBytes;
        uint32_t Colours;
    } table[] = {{ifBlackWhite, 33, 8, 2},  {ifGray16, 9, 8, 16},     {ifGray256, 5, 8, 256},
                 {ifColor16, 8, 4, 16},     {ifColor256, 4, 4, 256},  {ifTrueColor, 5, 16, 0}};
    for (const auto &row : table) {
        TDibGraphic p;
        p.NewImage(row.Width, 3, row.Format, nullptr, 0, 0);
        ASSERT_FALSE(p.Empty());
        EXPECT_EQ(p.ImageFormat(), row.Format);
        EXPECT_EQ(p.BytesPerRow(), row.RowBytes) << int(row.Format);
        const TBitmapInfoHeader &h = p.BitmapInfo().Header;
        // 40 is the size of the standard bitmap info header.
        EXPECT_EQ(h.Size, 40u);
        EXPECT_EQ(h.Width, row.Width);
        EXPECT_EQ(h.Height, 3);
        EXPECT_EQ(h.Planes, 1);
        EXPECT_EQ(h.BitCount, ImageFormatBits(row.Format));
        EXPECT_EQ(h.Compression, 0u);
        // With 3 rows, the image size is 3 times the padded row, for example 24 bytes for the
        // black-and-white row.
        EXPECT_EQ(h.SizeImage, uint32_t(3 * row.RowBytes));
        EXPECT_EQ(h.ClrUsed, row.Colours);
        // The top row is the last in memory.
        EXPECT_EQ(p.ScanLine(0), p.Bits() + 2 * row.RowBytes);
        EXPECT_EQ(p.ScanLine(2), p.Bits());
        // Every byte, padding included, starts at zero, so index 0 or black is the starting value
        // of every pixel.
        for (int i = 0; i < 3 * row.RowBytes; ++i) ASSERT_EQ(p.Bits()[i], 0);
        if (row.Format != ifTrueColor) {
            const TLogPalette &d = *DefaultPalette(row.Format);
            EXPECT_EQ(p.LogPalette().NumEntries, d.NumEntries);
            EXPECT_EQ(p.LogPalette().Version, 0x300);
            // Each palette entry must appear both in the logical palette and in the colour table
            // of the bitmap info.
            for (int i = 0; i < d.NumEntries; ++i) {
                EXPECT_EQ(p.LogPalette().Entries[i], d.Entries[i]);
                const TRgbQuad q = p.BitmapInfo().Colors[i];
                EXPECT_EQ(MakeRgb(q.Red, q.Green, q.Blue), d.Color(i));
            }
            ASSERT_NE(p.PaletteHandle(), nullptr);
            EXPECT_EQ(p.PaletteHandle()->Count(), d.NumEntries);
        } else {
            EXPECT_EQ(p.PaletteHandle(), nullptr);
        }
    }
}

TEST(DibGraphic, TwoHundredFiftySixColoursWithoutPaletteTakeTheTable)
{
    TDibGraphic p;
    // No palette is given, so index 30 reads through the default 256-colour table; the test pins
    // that entry's colour.
    p.NewImage(2, 2, ifColor256, nullptr, 0, 0);
    p.SetPaletteIndex(1, 1, 30);
    EXPECT_EQ(p.Pixels(1, 1), MakeRgb(227, 179, 179));
}

TEST(DibGraphic, GivenPaletteIsKeptForPaletteFormatsOnly)
{
    TLogPalette pal;
    pal.NumEntries = 3;
    pal.SetColor(0, MakeRgb(1, 2, 3));
    pal.SetColor(1, MakeRgb(4, 5, 6));
    pal.SetColor(2, MakeRgb(7, 8, 9));
    TDibGraphic p;
    // The given 3-entry palette replaces the default one, and ClrUsed follows its size rather than
    // the 16 of the format.
    p.NewImage(4, 1, ifColor16, &pal, 0, 0);
    EXPECT_EQ(p.BitmapInfo().Header.ClrUsed, 3u);
    EXPECT_EQ(p.LogPalette().Color(2), MakeRgb(7, 8, 9));
    // (6, 6, 6) is nearest to entry 1, (4, 5, 6): the squared distance is 4 + 1 + 0 = 5, against
    // 14 for (7, 8, 9) and 50 for (1, 2, 3).
    p.SetPixels(0, 0, MakeRgb(6, 6, 6));
    EXPECT_EQ(p.PaletteIndex(0, 0), 1);
    // True colour ignores the palette passed in and leaves the logical palette empty.
    p.NewImage(4, 1, ifTrueColor, &pal, 0, 0);
    EXPECT_EQ(p.BitmapInfo().Header.ClrUsed, 0u);
    EXPECT_EQ(p.LogPalette().NumEntries, 0);
}

TEST(DibGraphic, FailedNewImageLeavesThePictureEmpty)
{
    TDibGraphic p;
    p.NewImage(3, 3, ifTrueColor, nullptr, 0, 0);
    // Format 6 is refused, and the picture that held a 3 x 3 image beforehand is left empty.
    ExpectMessage<EZizarereError>([&] { p.NewImage(3, 3, TImageFormat(6), nullptr, 0, 0); },
                                  "Internal error: Invalid image format");
    EXPECT_TRUE(p.Empty());
    // Zero, negative and huge sizes all fail; 70000 x 70000 at 3 bytes a pixel would need about
    // 14.7 GB.
    for (auto size : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-1, 5}, std::pair{70000, 70000}}) {
        // Each size is tried on a picture that holds a valid image, to show that the failure also
        // clears the old one.
        p.NewImage(3, 3, ifTrueColor, nullptr, 0, 0);
        ExpectMessage<EZizarereError>([&] { p.NewImage(size.first, size.second, ifTrueColor, nullptr, 0, 0); },
                                      "CreateDibSection failed");
        EXPECT_TRUE(p.Empty());
        EXPECT_EQ(p.Canvas(), nullptr);
    }
}

TEST(DibGraphic, SizeChangesOnlyThroughNewImage)
{
    TDibGraphic p;
    ExpectMessage<EZizarereError>([&] { p.SetWidth(5); }, "Dimensions must be change with the NewImage method");
    ExpectMessage<EZizarereError>([&] { p.SetHeight(5); }, "Dimensions must be change with the NewImage method");
}

TEST(DibGraphic, SixteenColourQuantisation)
{
    TDibGraphic p;
    p.NewImage(3, 1, ifColor16, nullptr, 0, 0);
    p.SetPixels(0, 0, MakeRgb(255, 0, 0));
    // Full red is stored as index 4, which reads back as (170, 0, 0), the nearest palette colour.
    EXPECT_EQ(p.PaletteIndex(0, 0), 4);
    EXPECT_EQ(p.Pixels(0, 0), MakeRgb(170, 0, 0));
    p.SetPixels(1, 0, MakeRgb(128, 128, 128));
    EXPECT_EQ(p.PaletteIndex(1, 0), 7);
    // The other pixel of the byte is untouched.
    EXPECT_EQ(p.PaletteIndex(0, 0), 4);
    // Pixel 2 was never written and keeps index 0 from the zero fill.
    EXPECT_EQ(p.PaletteIndex(2, 0), 0);
}

TEST(DibGraphic, IndexStoreRulesOfOneAndFourBits)
{
    TDibGraphic bw;
    bw.NewImage(9, 1, ifBlackWhite, nullptr, 0, 0);
    // Only the low bit is kept, so 7 is stored as 1; pixel 0 is the top bit of byte 0 (0x80), and
    // pixel 8 is the top bit of byte 1.
    bw.SetPaletteIndex(0, 0, 7);
    bw.SetPaletteIndex(8, 0, 1);
    EXPECT_EQ(bw.PaletteIndex(0, 0), 1);
    EXPECT_EQ(bw.ScanLine(0)[0], 0x80);
    EXPECT_EQ(bw.ScanLine(0)[1], 0x80);
    bw.SetPaletteIndex(0, 0, 0);
    EXPECT_EQ(bw.ScanLine(0)[0], 0x00);
    EXPECT_EQ(bw.Pixels(8, 0), MakeRgb(255, 255, 255));

    TDibGraphic g;
    g.NewImage(2, 1, ifGray16, nullptr, 0, 0);
    // Only the low nibble is kept: 0x1A stores A in the high nibble of pixel 0, and 0x05 stores 5
    // in the low nibble, giving 0xA5.
    g.SetPaletteIndex(0, 0, 0x1A);
    g.SetPaletteIndex(1, 0, 0x05);
    EXPECT_EQ(g.ScanLine(0)[0], 0xA5);
    // Grey index 10 reads as 10 x 17 = 170 in each channel.
    EXPECT_EQ(g.Pixels(0, 0), MakeRgb(170, 170, 170));
}

TEST(DibGraphic, TrueColourPixelsAreBlueGreenRedBytes)
{
    TDibGraphic p;
    p.NewImage(2, 2, ifTrueColor, nullptr, 0, 0);
    // Pixel 1 starts at byte 3 of the row; the colour is stored as 0x56, 0x34, 0x12, and the top
    // byte 0xAB is dropped, so it reads back as 0x123456.
    p.SetPixels(1, 0, TPicColor(0xAB123456));
    const uint8_t *row = p.ScanLine(0);
    EXPECT_EQ(row[3], 0x56);
    EXPECT_EQ(row[4], 0x34);
    EXPECT_EQ(row[5], 0x12);
    EXPECT_EQ(p.Pixels(1, 0), TPicColor(0x123456));
    ExpectMessage<EZizarereError>([&] { p.PaletteIndex(0, 0); }, "The image does not have a palette");
    ExpectMessage<EZizarereError>([&] { p.SetPaletteIndex(0, 0, 1); }, "The image does not have a palette");
    ExpectMessage<EZizarereError>([&] { p.NearestIndex(MakeRgb(1, 2, 3)); }, "The image does not have a palette");
}

TEST(DibGraphic, PositionsOutsideThePictureAreRefused)
{
    TDibGraphic p;
    // An empty picture refuses even (0, 0).
    ExpectMessage<EZizarereError>([&] { p.Pixels(0, 0); }, "Pixel position out of range");
    p.NewImage(4, 3, ifColor256, nullptr, 0, 0);
    // Valid positions are 0 <= x < 4 and 0 <= y < 3; each of the four values tried lies one step
    // outside.
    for (auto pos : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, -1}, std::pair{0, 3}}) {
        ExpectMessage<EZizarereError>([&] { p.SetPixels(pos.first, pos.second, TPicColor(0)); },
                                      "Pixel position out of range");
        ExpectMessage<EZizarereError>([&] { p.PaletteIndex(pos.first, pos.second); }, "Pixel position out of range");
    }
    // Scan lines are refused with EInvalidGraphic, not the EZizarereError used for pixels.
    ExpectMessage<EInvalidGraphic>([&] { p.ScanLine(3); }, "Scan line index out of range");
    ExpectMessage<EInvalidGraphic>([&] { p.ScanLine(-1); }, "Scan line index out of range");
}

TEST(DibGraphic, RowsOfColoursMatchSinglePixels)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = PictureTest::Pattern(11, 2, f);
        std::vector<TPicColor> row(11);
        // A whole row read at once must match pixel-by-pixel reads in every format, and writing
        // that row into a fresh picture of the same format must reproduce it.
        p->ReadColors(1, row.data());
        for (int x = 0; x < 11; ++x) EXPECT_EQ(row[x], p->Pixels(x, 1)) << int(f);
        TDibGraphic q;
        q.NewImage(11, 1, f, nullptr, 0, 0);
        q.WriteColors(0, row.data());
        for (int x = 0; x < 11; ++x) EXPECT_EQ(q.Pixels(x, 0), p->Pixels(x, 1)) << int(f);
    }
}

TEST(DibGraphic, ResolutionIsKeptAsPixelsPerMetre)
{
    TDibGraphic p;
    p.NewImage(1, 1, ifTrueColor, nullptr, 0, 0);
    // 96 dots an inch is stored as 96 / 0.0254 = 3779.5, rounded to 3780 pixels a metre.
    EXPECT_EQ(p.XDpi(), 96); // the screen's
    EXPECT_EQ(p.BitmapInfo().Header.XPelsPerMeter, 3780);
    p.SetXDpi(72);
    p.SetYDpi(300);
    // 72 becomes 2834.6, rounded to 2835; 300 becomes 11811.02, rounded to 11811; both read back
    // as the same whole dots an inch.
    EXPECT_EQ(p.BitmapInfo().Header.XPelsPerMeter, 2835);
    EXPECT_EQ(p.BitmapInfo().Header.YPelsPerMeter, 11811);
    EXPECT_EQ(p.XDpi(), 72);
    EXPECT_EQ(p.YDpi(), 300);
    p.NewImage(1, 1, ifTrueColor, nullptr, 96, 150);
    EXPECT_EQ(p.BitmapInfo().Header.XPelsPerMeter, 3780);
    EXPECT_EQ(p.YDpi(), 150);
}

TEST(DibGraphic, AssignCopiesPixelsPaletteResolutionAndDelay)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto src = PictureTest::Pattern(7, 5, f);
        src->SetXDpi(72);
        // A resolution of 0 must be copied as 0, not replaced by the 96 that a new image gets.
        src->SetYDpi(0);
        src->SetFrameDelay(70);
        TDibGraphic copy;
        copy.Assign(*src);
        EXPECT_EQ(copy.ImageFormat(), f);
        // The raw bytes must match as well as the colours, so indexed formats keep their indexes
        // and palette.
        EXPECT_EQ(PictureTest::Raw(copy), PictureTest::Raw(*src));
        EXPECT_EQ(PictureTest::ColourValues(copy), PictureTest::ColourValues(*src));
        EXPECT_EQ(copy.XDpi(), 72);
        EXPECT_EQ(copy.YDpi(), 0);
        EXPECT_EQ(copy.FrameDelay(), 70);
    }
}

TEST(DibGraphic, AssignOfAnEmptyPictureEmptiesAndSelfAssignKeeps)
{
    auto p = PictureTest::Pattern(3, 3, ifColor16);
    const auto before = PictureTest::Raw(*p);
    // Assigning a picture to itself must leave its bytes exactly as they were.
    p->Assign(*p);
    EXPECT_EQ(PictureTest::Raw(*p), before);
    TDibGraphic empty;
    // An empty source empties the destination instead of being refused.
    p->Assign(empty);
    EXPECT_TRUE(p->Empty());
}

TEST(DibGraphic, CanvasDrawsOnThePixels)
{
    TDibGraphic p;
    p.NewImage(4, 3, ifTrueColor, nullptr, 0, 0);
    ASSERT_NE(p.Canvas(), nullptr);
    p.Canvas()->Brush().SetColor(clRed);
    p.Canvas()->FillRect(TRect(0, 0, 4, 1));
    EXPECT_EQ(p.Pixels(3, 0), MakeRgb(255, 0, 0));
    EXPECT_EQ(p.Pixels(0, 1), MakeRgb(0, 0, 0));

    TDibGraphic q;
    q.NewImage(4, 3, ifColor16, nullptr, 0, 0);
    q.Canvas()->Brush().SetColor(clBlue);
    // The rectangle covers x = 1 and 2 of row 2 only, so (0, 2) keeps index 0.
    q.Canvas()->FillRect(TRect(1, 2, 3, 3));
    EXPECT_EQ(q.PaletteIndex(1, 2), 1); // (0, 0, 170) is the nearest
    EXPECT_EQ(q.PaletteIndex(0, 2), 0);
}

TEST(DibGraphic, DrawCopiesOrStretchesAndReportsIt)
{
    for (TImageFormat f : PictureTest::kAllFormats) {
        auto p = PictureTest::Pattern(3, 2, f);
        int draws = 0;
        // Counts calls and checks that the handler gets the picture being drawn; after the two
        // draws below it must have run twice.
        p->OnDraw = [&](const TDibGraphic &g) {
            EXPECT_EQ(&g, p.get());
            ++draws;
        };
        TBitmap b(8, 6, pf24bit);
        p->Draw(b.Canvas(), TRect(2, 1, 5, 3));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(Colors::ToPicColor(b.PixelColor(2 + x, 1 + y)), p->Pixels(x, y)) << int(f) << " " << x << y;
        // (1, 1) is outside the target rectangle and keeps the new bitmap's white.
        EXPECT_EQ(b.PixelColor(1, 1), clWhite);
        // The test expects COLORONCOLOR for true colour and HALFTONE for every palette format.
        EXPECT_EQ(b.Canvas().StretchBltMode(), f == ifTrueColor ? COLORONCOLOR : HALFTONE);

        // Twice the size: every source pixel becomes a 2 x 2 block (the
        // halftone average of one pixel is that pixel).
        TBitmap big(6, 4, pf24bit);
        p->Draw(big.Canvas(), TRect(0, 0, 6, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Colors::ToPicColor(big.PixelColor(x, y)), p->Pixels(x / 2, y / 2)) << int(f);
        EXPECT_EQ(draws, 2);
    }
}

TEST(DibGraphic, BlackAndWhiteDrawsThroughItsOwnPalette)
{
    // A palette that swaps black and white: the colours follow the palette,
    // not the canvas's drawing colours.
    TLogPalette swapped;
    swapped.NumEntries = 2;
    swapped.SetColor(0, MakeRgb(255, 255, 255));
    swapped.SetColor(1, MakeRgb(0, 0, 255));
    TDibGraphic p;
    p.NewImage(2, 1, ifBlackWhite, &swapped, 0, 0);
    p.SetPaletteIndex(1, 0, 1);
    TBitmap b(2, 1, pf32bit);
    // A red font and a lime brush are set so that a draw using the canvas colours would show red
    // or lime instead of the palette's white and blue.
    b.Canvas().Font().SetColor(clRed);
    b.Canvas().Brush().SetColor(clLime);
    b.Canvas().Draw(0, 0, p);
    EXPECT_EQ(b.PixelColor(0, 0), clWhite);
    EXPECT_EQ(b.PixelColor(1, 0), clBlue);
}

TEST(DibGraphic, SingleImageFormatRefusesToAppend)
{
    TDibGraphic p;
    TMemoryStream s;
    // AppendImage is refused, yet an empty stream still counts as one image.
    ExpectMessage<EZizarereError>([&] { p.AppendImage(s); }, "The TDibGraphic format does not support multiple images");
    EXPECT_EQ(p.GetImageCount(s), 1);
    p.SaveToStream(s);
    // Saving an empty picture writes nothing to the stream.
    EXPECT_EQ(s.Size(), 0);
}
