#pragma once
// Pixel workers that mix two pictures without floating point or
// multiplication: blends of a new and an old picture at a level k of 64
// (k/64 of the new one) on 15, 16, 24 and 32-bit pixels, the ordered-dither
// mix for palette displays, and the tints that lay a translucent colour over
// part of a bitmap.
//
// Blends work on whole 32-bit words of pixel memory (two 16-bit pixels, or
// four bytes of 24 and 32-bit pixels) with shifts confined to each colour
// channel by masks, additions and subtractions: one formula per level, so a
// frame is one pass over the memory. Where the new and the old word are
// equal the destination word keeps what it holds.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace BlendWorkers {

// The 64 positions (x, y) of an 8 x 8 cell in the order a palette display
// shows the new picture at rising levels: at level k the first k.
struct TDitherPoint {
    int8_t X, Y;
};
extern const TDitherPoint DitherOrder[64];

// Mixes count 32-bit words of the new and old pixel memory into dest at the
// level (1 to 63; 4 to 60 in steps of 4 for pf15bit and pf16bit; other
// levels give the level-32 mix). Other pixel formats leave dest as it is.
void BlendLevel(const void *newPixels, const void *oldPixels, void *dest, TPixelFormat format, int level, size_t count);

// A monochrome 8 x 8 brush, white.
std::unique_ptr<TBitmap> CreateDitherBrush();
// Paints pixel (x, y) of a monochrome brush black.
void BlackenBrushPixel(TBitmap &brush, int x, int y);
// Copies source (from its (0, 0)) onto the w x h area at (x, y) of dest
// where the monochrome brush, repeated from the canvas's brush origin, is
// black; white brush pixels keep what dest shows.
void PatternMix(TCanvas &dest, int x, int y, int w, int h, const TSurface &source, const TBitmap &brush);
// Paints position i (1 to 64) of DitherOrder black on the brush: black
// brush pixels take the new picture.
void SetDitherPixel(TBitmap &brush, int i);
// The palette-display mix: the first level positions of each 8 x 8 cell
// of dest (anchored at its top-left) take the new picture.
void DitherBlend(TBitmap &dest, const TBitmap &newBitmap, int level, TBitmap &brush);
// The whole-bitmap mix; brush is given on palette displays only. pf15bit
// and pf16bit levels are raised to the next multiple of 4 (0 to 4).
void BlendBitmaps(TBitmap &dest, const TBitmap &newBitmap, const TBitmap &oldBitmap, int level, TPixelFormat format, TBitmap *brush);

// Lays color over rect of the bitmap. Without a brush translucency runs from
// 0 (the colour) to 255 (no change); with a brush (palette displays) it is
// on a scale of 0 to 63 and 64 - translucency positions of each cell take
// the colour.
void TintArea(TBitmap &bitmap, TBitmap *brush, TPixelFormat format, TColor color, const TRect &rect, int translucency);
// The palette-display tint: the first count dither positions of each cell
// of rect take the colour.
void DitherTint(TBitmap &bitmap, TBitmap &brush, TColor color, int count, const TRect &rect);

}
