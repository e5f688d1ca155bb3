#include "Src/Pool/quorixBitmapUtils.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cstring>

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

int CopyAtOrBefore(int at, int step, int from)
{
    const int64_t d = int64_t(from) - at;
    int64_t n = d / step;
    if (d < 0 && d % step != 0) --n;
    return int(at + n * step);
}

void TileBitmap(std::unique_ptr<TBitmap> &bitmap, int x, int y, int tileWidth, int tileHeight, int newWidth,
                int newHeight)
{
    auto tiled = std::make_unique<TBitmap>(newWidth, newHeight, pf24bit);
    if (bitmap && tileWidth > 0 && tileHeight > 0) {
        TCanvas &c = tiled->Canvas();
        // Copies that do not overlap make a pattern of one tile's period over
        // a blank bitmap: the copies of the first period are drawn, the rest repeated.
        const bool repeat = bitmap->Width() <= tileWidth && bitmap->Height() <= tileHeight;
        const int endX = repeat ? std::min(newWidth, tileWidth) : newWidth;
        const int endY = repeat ? std::min(newHeight, tileHeight) : newHeight;
        for (int py = FirstCopy(y, tileHeight); py < endY; py += tileHeight)
            for (int px = FirstCopy(x, tileWidth); px < endX; px += tileWidth) c.Draw(px, py, *bitmap);
        if (repeat)
            RepeatPattern([&](int row) { return tiled->ScanLine(row); }, 3, newWidth, newHeight, tileWidth, tileHeight);
    }
    bitmap = std::move(tiled);
}

void RepeatPattern(const std::function<uint8_t *(int)> &row, int bytesPerPixel, int width, int height, int periodX,
                   int periodY)
{
    if (width <= 0 || height <= 0 || periodX <= 0 || periodY <= 0) return;
    const size_t rowBytes = size_t(width) * size_t(bytesPerPixel);
    const size_t period = size_t(std::min(periodX, width)) * size_t(bytesPerPixel);
    for (int y = 0; y < std::min(periodY, height); ++y) {
        uint8_t *p = row(y);
        // [0, done) holds whole periods: copying it after itself keeps that so.
        for (size_t done = period; done < rowBytes;) {
            const size_t n = std::min(done, rowBytes - done);
            std::memcpy(p + done, p, n);
            done += n;
        }
    }
    for (int y = periodY; y < height; ++y) std::memcpy(row(y), row(y - periodY), rowBytes);
}
