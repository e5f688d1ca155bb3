#pragma once
// Pixel formats of the framework bitmap, in the framework's order.
//   pf1bit   1 bit per pixel, most significant bit is the leftmost pixel, palette
//   pf4bit   4 bits, high nibble is the left pixel, palette
//   pf8bit   8 bits, palette
//   pf15bit  16-bit little-endian words 0RRRRRGGGGGBBBBB
//   pf16bit  16-bit little-endian words RRRRRGGGGGGBBBBB
//   pf24bit  3 bytes blue, green, red
//   pf32bit  4 bytes blue, green, red and a fourth byte (alpha for the 32-bit kit;
//            the canvas writes it as 0)
//   pfDevice the screen's format (DisplayModel::DevicePixelFormat)
//   pfCustom none of the above; never the format of a bitmap
// Every row is padded to a whole number of 32-bit words.
#include <cstdint>

enum TPixelFormat : uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

namespace PixelFormats {

// 1, 4, 8, 16, 16, 24, 32; 0 for pfDevice and pfCustom.
int BitsPerPixel(TPixelFormat f);
// The format that stores pixels of the given depth (15 and 16 are distinct);
// pfCustom for a depth without one.
TPixelFormat FromBits(int bits);
// Bytes of one row of the given width: ((width * bits + 31) div 32) * 4;
// 0 for pfDevice and pfCustom.
int RowBytes(int width, TPixelFormat f);
// True for the formats that keep palette indices.
constexpr bool IsIndexed(TPixelFormat f) { return f == pf1bit || f == pf4bit || f == pf8bit; }
// pfDevice resolved to the screen's format; other values unchanged.
TPixelFormat Resolve(TPixelFormat f);

}
