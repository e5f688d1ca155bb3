// Reducing pictures to 8 bits through a JPEG image: the palette the result
// gets, its size, and that nothing is written to the temp folder.
#include "Src/Pool/quorixGfxConv.h"

#include "kits/pictures/JpegImage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/base/Streams.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A 24-bit bitmap of smooth colours.
TBitmap Colourful(int w, int h)
{
    TBitmap b(w, h, pf24bit);
    for (int y = 0; y < h; ++y) {
        // Each row holds three bytes per pixel.
        uint8_t *row = b.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Across the image, the first byte rises from 0 to 255, the second rises top to
            // bottom, and the third falls from 255 to 0. For w = 64, x = 63 gives 255 * 63 / 63 =
            // 255. w and h must be at least 2, or the divisor w - 1 or h - 1 is zero.
            row[3 * x] = uint8_t(255 * x / (w - 1));
            row[3 * x + 1] = uint8_t(255 * y / (h - 1));
            row[3 * x + 2] = uint8_t(255 - 255 * x / (w - 1));
        }
    }
    return b;
}

// The largest difference of one colour channel between the 4 x 4 block
// means of two bitmaps of one size (dithering evens out over a block).
int BlockDifference(const TBitmap &a, const TBitmap &b)
{
    int worst = 0;
    // Only whole 4 x 4 blocks are compared, so any rows or columns beyond a multiple of 4 are
    // ignored.
    for (int by = 0; by + 4 <= a.Height(); by += 4)
        for (int bx = 0; bx + 4 <= a.Width(); bx += 4)
            for (int shift : {0, 8, 16}) {
                int sum = 0;
                for (int y = by; y < by + 4; ++y)
                    for (int x = bx; x < bx + 4; ++x)
                        sum += int((a.PixelColor(x, y) >> shift) & 0xFF) - int((b.PixelColor(x, y) >> shift) & 0xFF);
                worst = std::max(worst, std::abs(sum) / 16);
            }
    return worst;
}

void ExpectIndexesIn(const TBitmap &b, int count)
{
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) ASSERT_LT(b.ScanLine(y)[x], count) << x << "," << y;
}

TPalette Cube()
{
    std::vector<TPaletteEntry> entries;
    for (int i = 0; i < 64; ++i)
        entries.push_back({uint8_t(85 * (i % 4)), uint8_t(85 * (i / 4 % 4)), uint8_t(85 * (i / 16)), 0});
    return TPalette(entries);
}

}

TEST(GfxConv, PictureOfAnyKindBecomesEightBitsOfItsSizeWithoutTempFiles)
{
    // The temp folder listing taken here is compared at the end, to show the conversion writes no
    // file there.
    const QStringList tempBefore = QDir(Folders::TempDir()).entryList(QDir::Files);
    const TBitmap source = Colourful(64, 40);

    TPicture bitmapPicture;
    bitmapPicture.SetGraphic(&source);
    // The same picture held as a JPEG image.
    TJpegImage jpeg;
    jpeg.Assign(source);
    // The JPEG is compressed before use, so the second picture's pixels pass through JPEG
    // encoding, not just the assigned bitmap.
    jpeg.Compress();
    TPicture jpegPicture;
    jpegPicture.SetGraphic(&jpeg);

    for (const TPicture *picture : {&bitmapPicture, &jpegPicture}) {
        std::unique_ptr<TBitmap> b = PictureTo8BitBitmap(*picture);
        ASSERT_EQ(b->StorageFormat(), pf8bit);
        EXPECT_EQ(b->Width(), 64);
        EXPECT_EQ(b->Height(), 40);
        // A palette of more than 16 entries and a block error under 12 together show that the
        // colours survive the reduction.
        EXPECT_GT(b->Palette().Count(), 16);
        ExpectIndexesIn(*b, b->Palette().Count());
        EXPECT_LT(BlockDifference(*b, source), 12);
    }
    EXPECT_EQ(QDir(Folders::TempDir()).entryList(QDir::Files), tempBefore);
    EXPECT_FALSE(QFile::exists(Folders::TempDir() + "/temp.jpg"));
}

TEST(GfxConv, GivenPaletteIsTheResultsPalette)
{
    const TPalette cube = Cube();
    const TBitmap source = Colourful(48, 32);
    TPicture picture;
    picture.SetGraphic(&source);
    // All three entry points get the same cube and must return it unchanged as their palette. Each
    // cube step is 85, so the allowed block error is 24, twice that of the open palette.
    std::unique_ptr<TBitmap> results[] = {PictureTo8BitBitmap(picture, &cube), BitmapTo8BitBitmap(source, &cube),
                                          CompressTo8BitBitmap(source, &cube)};
    for (const std::unique_ptr<TBitmap> &b : results) {
        ASSERT_EQ(b->StorageFormat(), pf8bit);
        EXPECT_EQ(b->Palette(), cube);
        EXPECT_EQ(b->Width(), 48);
        ExpectIndexesIn(*b, cube.Count());
        EXPECT_LT(BlockDifference(*b, source), 24);
    }
}

TEST(GfxConv, EightBitBitmapIsRefused)
{
    TBitmap eight(4, 4, pf8bit);
    try {
        BitmapTo8BitBitmap(eight);
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed &e) {
        // Only the message prefix, with the unit name written using backslashes, is checked, not
        // the line number.
        EXPECT_TRUE(e.Message().startsWith("Assertion failure (Src\\Pool\\quorixGfxConv, line ")) << e.what();
    }
    // A smaller depth is converted like any other.
    TBitmap four(4, 4, pf4bit);
    EXPECT_EQ(BitmapTo8BitBitmap(four)->StorageFormat(), pf8bit);
}
