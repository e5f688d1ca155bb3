// The framework bitmap: formats, sizes, palettes, scan lines, Qt views and
// transparency.
#include "GraphicsTestUtil.h"

#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Display.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

#include <QPainter>

using GraphicsTest::Count;
using GraphicsTest::Filled;
using GraphicsTest::Picture;

namespace {
// Sets the screen's bits per pixel for the life of the object, then puts back an empty override on
// destruction so later tests see the unchanged screen; the inner blocks below bound each use.
struct DepthOverride {
    explicit DepthOverride(int bpp)
    {
        Screen::Override o;
        o.BitsPerPixel = bpp;
        Screen::SetOverride(o);
    }
    ~DepthOverride() { Screen::SetOverride({}); }
};
}

TEST(Bitmap, NewPixelsAreWhiteAndResizingKeepsFormatAndContent)
{
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(3, 2, f);
        EXPECT_EQ(Count(b, clWhite), 6) << int(f);
        b.Canvas().SetPixel(2, 1, clBlack);
        // Going from 3 x 2 to 5 x 3 gives 15 pixels; the black one at (2, 1) survives, so the
        // other 14 are the new or old white ones.
        b.SetSize(5, 3);
        EXPECT_EQ(b.PixelFormat(), f);
        EXPECT_EQ(b.PixelColor(2, 1), clBlack) << int(f);
        EXPECT_EQ(Count(b, clWhite), 14) << int(f);
        b.SetWidth(2); // the black pixel is cut off
        EXPECT_EQ(Count(b, clBlack), 0) << int(f);
    }
    TBitmap neg;
    // A negative width leaves the bitmap empty instead of throwing.
    neg.SetSize(-5, 10);
    EXPECT_TRUE(neg.Empty());
}

TEST(Bitmap, RowsAreWordAlignedAndTopDown)
{
    // Rows round up to 4 bytes: 3 bytes become 4, 33 one-bit pixels (5 bytes) become 8, 3 nibbles
    // (2 bytes) become 4, and 3 two-byte pixels (6 bytes) become 8.
    EXPECT_EQ(TBitmap(1, 1, pf24bit).RowBytes(), 4);
    EXPECT_EQ(TBitmap(33, 1, pf1bit).RowBytes(), 8);
    EXPECT_EQ(TBitmap(3, 1, pf4bit).RowBytes(), 4);
    EXPECT_EQ(TBitmap(3, 1, pf16bit).RowBytes(), 8);
    TBitmap b(2, 3, pf8bit);
    // Row 1 sits one stride after row 0, so memory runs top-down.
    EXPECT_EQ(b.ScanLine(1), b.ScanLine(0) + b.RowBytes());
    // Only rows 0 to Height - 1 are valid; both ends throw.
    EXPECT_THROW(b.ScanLine(3), EInvalidGraphic);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphic);
}

TEST(Bitmap, DeviceFormatFollowsTheScreen)
{
    // With no override in force, the default format is stored at 32 bits.
    EXPECT_EQ(TBitmap(1, 1).StorageFormat(), pf32bit);
    {
        DepthOverride d(16);
        EXPECT_EQ(DisplayModel::DevicePixelFormat(), pf16bit);
        TBitmap b(1, 1);
        EXPECT_EQ(b.PixelFormat(), pfDevice);
        EXPECT_EQ(b.StorageFormat(), pf16bit);
    }
    {
        // An 8-bit screen counts as a palette display; a default bitmap then takes the system
        // palette, and realizing it reports all 256 entries.
        DepthOverride d(8);
        EXPECT_TRUE(DisplayModel::IsPaletteDisplay());
        TBitmap b(1, 1);
        EXPECT_EQ(b.StorageFormat(), pf8bit);
        EXPECT_EQ(b.Palette(), TPalette::System());
        EXPECT_EQ(DisplayModel::RealizePalette(b.Palette()), 256);
    }
    // Once the override is gone, realizing the same palette reports 0.
    EXPECT_EQ(DisplayModel::RealizePalette(TPalette::System()), 0);
}

TEST(Bitmap, ChangingTheFormatConvertsThePixels)
{
    auto b = Filled(2, 1, pf24bit, Colors::RGB(200, 30, 40));
    b->Canvas().SetPixel(1, 0, clWhite);
    // Converting to 8 bits maps (200, 30, 40) to its nearest system palette entry; the later 1-bit
    // step sends that dark red to black.
    b->SetPixelFormat(pf8bit);
    EXPECT_EQ(b->PixelColor(0, 0), Colors::RGB(204, 51, 51)); // the system palette's nearest
    EXPECT_EQ(b->PixelColor(1, 0), clWhite);
    b->SetPixelFormat(pf1bit);
    EXPECT_EQ(b->PixelColor(0, 0), clBlack);
    EXPECT_EQ(b->PixelColor(1, 0), clWhite);
    EXPECT_TRUE(b->Monochrome());
    b->SetPixelFormat(pf15bit);
    EXPECT_EQ(b->PixelColor(1, 0), clWhite);
    EXPECT_THROW(b->SetPixelFormat(pfCustom), EInvalidGraphic);
}

TEST(Bitmap, PalettesKeepIndexes)
{
    TBitmap b(2, 1, pf8bit);
    // The raw index is written before any palette is set.
    b.ScanLine(0)[0] = 3;
    TPalette p = TPalette::Grays(256);
    p.SetColor(3, clRed);
    // Swapping the palette keeps stored indexes and only changes the colours they read as, so
    // index 3 now reads red.
    b.SetPalette(p);
    EXPECT_EQ(b.ScanLine(0)[0], 3);
    EXPECT_EQ(b.PixelColor(0, 0), clRed);
    EXPECT_TRUE(b.PaletteModified);
    // Drawing picks the nearest entry of the bitmap's own palette.
    b.Canvas().SetPixel(1, 0, Colors::RGB(250, 5, 0));
    EXPECT_EQ(b.ScanLine(0)[1], 3);
    // Equally near entries: the lower index wins.
    TPalette two({{10, 10, 10, 0}, {30, 30, 30, 0}});
    // (20, 20, 20) lies 10 from each entry on every channel.
    EXPECT_EQ(two.NearestIndex(Colors::RGB(20, 20, 20)), 0);
}

TEST(Bitmap, ImageViewSharesTheMemory)
{
    // 4-bit is left out because it has no direct view (see below).
    for (TPixelFormat f : {pf1bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        TBitmap b(4, 3, f);
        QImage view = b.ImageView();
        ASSERT_FALSE(view.isNull()) << int(f);
        // The same address shows that the view wraps the bitmap's own pixels rather than a copy.
        EXPECT_EQ(view.constBits(), b.Bits());
        if (f == pf8bit) { // QPainter does not paint indexed images: write indexes
            view.setPixel(1, 1, 0);
            view.setPixel(2, 1, 0);
        } else {
            QPainter p(&view);
            p.fillRect(QRect(1, 1, 2, 1), Qt::black);
        }
        EXPECT_EQ(view.constBits(), b.Bits()) << int(f); // painting did not detach
        // The 2 x 1 rectangle at (1, 1) covers pixels (1, 1) and (2, 1), the two marks in the
        // middle row.
        EXPECT_EQ(Picture(b, clBlack), "....\n.##.\n....\n") << int(f);
    }
    TBitmap four(2, 2, pf4bit);
    EXPECT_TRUE(four.ImageView().isNull());
    EXPECT_EQ(four.ToImage().pixel(0, 0), qRgb(255, 255, 255));
}

TEST(Bitmap, QtImagesComeInAndGoOut)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 128));
    TBitmap b;
    b.AssignImage(img);
    EXPECT_EQ(b.PixelFormat(), pf32bit);
    // The alpha of 128 lands in each pixel's fourth byte; PixelColor ignores it, and ToImage keeps
    // it only when asked.
    EXPECT_EQ(b.ScanLine(0)[3], 128);
    EXPECT_EQ(b.PixelColor(2, 1), Colors::RGB(10, 20, 30));
    EXPECT_EQ(b.ToImage(true).pixel(0, 0), qRgba(10, 20, 30, 128));
    EXPECT_EQ(b.ToImage().pixel(0, 0), qRgb(10, 20, 30));

    QImage grey(2, 1, QImage::Format_Grayscale8);
    grey.fill(200);
    b.AssignImage(grey);
    // A greyscale image becomes indexed 8 bits, and value 200 reads back as that grey.
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    EXPECT_EQ(b.PixelColor(1, 0), Colors::RGB(200, 200, 200));

    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.fill(qRgb(1, 2, 3));
    b.AssignImage(rgb);
    EXPECT_EQ(b.PixelFormat(), pf24bit);
    EXPECT_EQ(b.PixelColor(0, 0), Colors::RGB(1, 2, 3));
}

TEST(Bitmap, TransparentDrawingSkipsTheKeyColour)
{
    auto sprite = Filled(3, 1, pf24bit, clLime);
    sprite->Canvas().SetPixel(1, 0, clRed);
    // Auto mode takes the key from the bottom-left pixel, so the lime ends are skipped and only
    // the red middle reaches the blue target.
    sprite->SetTransparent(true);
    EXPECT_EQ(sprite->TransparentMode(), tmAuto);
    EXPECT_EQ(sprite->TransparentColor(), clLime); // the bottom-left pixel
    auto dst = Filled(3, 1, pf24bit, clBlue);
    dst->Canvas().Draw(0, 0, *sprite);
    EXPECT_EQ(Picture(*dst, clBlue), "#.#\n");
    // A fixed red key now skips the middle instead, so the lime ends are copied over the blue.
    sprite->SetTransparentColor(clRed);
    EXPECT_EQ(sprite->TransparentMode(), tmFixed);
    dst->Canvas().StretchDraw(Rect(0, 0, 3, 1), *sprite);
    EXPECT_EQ(Picture(*dst, clLime), "#.#\n");
    EXPECT_EQ(dst->PixelColor(1, 0), clRed); // left from the first draw
}

TEST(Bitmap, CopiesAreDeepAndChangesAreReported)
{
    TBitmap a(2, 2, pf24bit);
    int changes = 0;
    a.OnChange = [&] { ++changes; };
    a.Canvas().SetPixel(0, 0, clRed);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(a.Modified());
    // The copy owns its pixels: painting it leaves the source red.
    TBitmap b(a);
    b.Canvas().SetPixel(0, 0, clBlue);
    EXPECT_EQ(a.PixelColor(0, 0), clRed);
    TBitmap c;
    c.Assign(b);
    EXPECT_EQ(c.PixelColor(0, 0), clBlue);
    EXPECT_EQ(c.PixelFormat(), pf24bit);
}

TEST(Bitmap, HugeSizesAreRefused)
{
    TBitmap b(2, 2, pf32bit);
    // 100000 x 100000 at 4 bytes each is about 40 GB; the call throws and the old 2 x 2 size
    // stays.
    EXPECT_THROW(b.SetSize(100000, 100000), EOutOfResources);
    EXPECT_EQ(b.Width(), 2);
}
