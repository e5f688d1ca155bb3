#include "Src/Pool/quorixBitmapUtils.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

void FillRectColor(TBitmap &bitmap, const TRect &rect, TColor colour)
{
    FillRectColor(bitmap.Canvas(), rect, colour);
}

void FillRectColor(TCanvas &c, const TRect &rect, TColor colour)
{
    const TColor oldPen = c.Pen().Color();
    const TColor oldBrush = c.Brush().Color();
    c.Pen().SetColor(colour);
    c.Brush().SetColor(colour);
    c.FillRect(rect);
    c.Pen().SetColor(oldPen);
    c.Brush().SetColor(oldBrush);
}

void FillBitmapColor(TBitmap &bitmap, TColor colour)
{
    FillRectColor(bitmap, Rect(0, 0, bitmap.Width(), bitmap.Height()), colour);
}

// The first copy's position: x mod tile (which keeps x's sign), moved left by
// whole tiles until the copy no longer starts right of the origin.
static int FirstCopy(int pos, int tile)
{
    int p = pos % tile;
    while (p > 0) p -= tile;
    return p;
}

void TileBitmap(std::unique_ptr<TBitmap> &bitmap, int x, int y, int tileWidth, int tileHeight, int newWidth,
                int newHeight)
{
    auto tiled = std::make_unique<TBitmap>(newWidth, newHeight, pf24bit);
    if (bitmap && tileWidth > 0 && tileHeight > 0) {
        TCanvas &c = tiled->Canvas();
        for (int py = FirstCopy(y, tileHeight); py < newHeight; py += tileHeight)
            for (int px = FirstCopy(x, tileWidth); px < newWidth; px += tileWidth) c.Draw(px, py, *bitmap);
    }
    bitmap = std::move(tiled);
}
