/*
 * Maps pixel formats to bit depths and back, and sizes padded rows.
 */
#include "platform/graphics/PixelFormat.h"

#include "platform/graphics/Display.h"

namespace PixelFormats {

int BitsPerPixel(TPixelFormat f)
{
    switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    // pf15bit keeps its pixels in 16-bit words, so both formats take 16 bits.
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
    }
}

TPixelFormat FromBits(int bits)
{
    switch (bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    case 32: return pf32bit;
    default: return pfCustom;
    }
}

int RowBytes(int width, TPixelFormat f)
{
    const int bits = BitsPerPixel(f);
    if (bits == 0 || width <= 0) return 0;
    // Computed in 64 bits so width * bits cannot overflow int; e.g. width 10 at 4 bits: (40 + 31)
    // / 32 = 2 words, 8 bytes.
    return static_cast<int>(((static_cast<int64_t>(width) * bits + 31) / 32) * 4);
}

TPixelFormat Resolve(TPixelFormat f) { return f == pfDevice ? DisplayModel::DevicePixelFormat() : f; }

}
