/*
 * Checks bitmap helpers on small 24-bit bitmaps by reading single pixels. FillRectColor must paint
 * a rectangle without its right and bottom edges and leave the pen and brush colours as they were.
 * TileBitmap must replace the bitmap with a new one of the asked size, repeating the tile from an
 * offset.
 */
#include "Src/Pool/quorixBitmapUtils.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

namespace {
TColor PixelAt(TBitmap &b, int x, int y) { return b.Canvas().GetPixel(x, y); }
}

TEST(BitmapUtils, FillRectColorFillsAndRestoresPenAndBrush)
{
    TBitmap b(4, 4, pf24bit);
    FillBitmapColor(b, clWhite);
    b.Canvas().Pen().SetColor(clGreen);
    b.Canvas().Brush().SetColor(clBlue);
    FillRectColor(b, Rect(1, 1, 3, 3), clRed);
    EXPECT_EQ(PixelAt(b, 1, 1), clRed);
    EXPECT_EQ(PixelAt(b, 2, 2), clRed);
    EXPECT_EQ(PixelAt(b, 3, 3), clWhite); // right and bottom excluded
    EXPECT_EQ(PixelAt(b, 0, 0), clWhite);
    EXPECT_EQ(b.Canvas().Pen().Color(), clGreen);
    EXPECT_EQ(b.Canvas().Brush().Color(), clBlue);
}

TEST(BitmapUtils, TileBitmapRepeatsFromTheOffsetModuloTheTile)
{
    // A 2x2 tile: red at its top-left, black elsewhere.
    auto b = std::make_unique<TBitmap>(2, 2, pf24bit);
    FillBitmapColor(*b, clBlack);
    b->Canvas().SetPixel(0, 0, clRed);
    const TBitmap *old = b.get();
    // The tile is 2 by 2 and the result 5 by 4, held in a new object that replaces the old one in
    // b.
    TileBitmap(b, 5, -1, 2, 2, 5, 4);
    ASSERT_NE(b.get(), old);
    EXPECT_EQ(b->Width(), 5);
    EXPECT_EQ(b->Height(), 4);
    EXPECT_EQ(b->PixelFormat(), pf24bit);
    // x: 5 mod 2 = 1, so copies start at -1, 1, 3; y: -1 mod 2 = -1, copies at -1, 1, 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool red = (x % 2 == 1) && (y % 2 == 1);
            EXPECT_EQ(PixelAt(*b, x, y), red ? clRed : clBlack) << x << "," << y;
        }
}

TEST(BitmapUtils, TileBitmapWithNoTileSizeGivesAPlainBitmap)
{
    auto b = std::make_unique<TBitmap>(2, 2, pf24bit);
    FillBitmapColor(*b, clBlack);
    TileBitmap(b, 0, 0, 0, 2, 3, 3);
    EXPECT_EQ(b->Width(), 3);
    // With a zero tile width the old black pixels are not copied into the new bitmap.
    EXPECT_NE(PixelAt(*b, 1, 1), clBlack);
}
