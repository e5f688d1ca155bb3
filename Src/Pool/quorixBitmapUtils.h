#pragma once
// Bitmap helpers of the utility layer that draw through the framework's canvas.
#include "platform/base/Colors.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>

class TBitmap;
class TCanvas;

// Fills the rectangle with the colour through the bitmap's canvas; the pen and
// brush colours are set for the fill and restored afterwards.
void FillRectColor(TBitmap &bitmap, const TRect &rect, TColor colour);
// The same on any canvas.
void FillRectColor(TCanvas &canvas, const TRect &rect, TColor colour);
// FillRectColor over the whole bitmap.
void FillBitmapColor(TBitmap &bitmap, TColor colour);

// Replaces the bitmap by a new 24-bit bitmap of newWidth x newHeight on which
// copies of the old one are drawn at (x mod tileWidth + i * tileWidth,
// y mod tileHeight + j * tileHeight) for every i, j whose copy overlaps the new
// bitmap. When drawing fails the old bitmap stays and the error propagates.
// A tile size below 1 draws no copies (the new bitmap stays white).
void TileBitmap(std::unique_ptr<TBitmap> &bitmap, int x, int y, int tileWidth, int tileHeight, int newWidth,
                int newHeight);

// Of copies repeated every step (at least 1) from at, the place of the last
// one that starts at or before from.
int CopyAtOrBefore(int at, int step, int from);

// Completes a picture that repeats every periodX pixels across and periodY
// rows down from its top left corner, once the pixels [0, periodX) x [0,
// periodY) are final: the rest is copied from them (spans within the first
// rows doubled, then whole rows). row(y) gives the bytes of row y. Tiling
// draws one period's copies and lets this do the rest, instead of drawing
// millions of copies of a small tile.
void RepeatPattern(const std::function<uint8_t *(int)> &row, int bytesPerPixel, int width, int height, int periodX,
                   int periodY);
