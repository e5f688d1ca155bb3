#pragma once
// A drawing surface: pixel memory that a canvas draws on, described without
// owning it. A framework bitmap, the 32-bit kit's bitmap, a picture kit DIB
// (bottom-up rows: negative stride) and a widget's QImage buffer all hand the
// canvas such a description.
//
// Raw pixel values are what a pixel stores, as an unsigned number: a palette
// index for the indexed formats, the 16-bit word for pf15bit and pf16bit,
// 0xRRGGBB for pf24bit, and 0xAARRGGBB for pf32bit (memory order blue, green,
// red, alpha in all cases).
#include "platform/base/Colors.h"
#include "platform/graphics/Palette.h"
#include "platform/graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>

struct TSurface {
    uint8_t *Bits = nullptr;  // the first byte of row 0, the top row
    ptrdiff_t Stride = 0;     // bytes from one row to the row below it (negative for bottom-up memory)
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pf32bit;     // a concrete format: never pfDevice or pfCustom
    const TPalette *Palette = nullptr; // the palette of the indexed formats
    uint32_t AlphaOr = 0;              // ORed into every 32-bit pixel written (0xFF000000 for Qt's RGB32 buffers)
    // A one-bit surface whose bits index its palette like any other indexed
    // surface (a device-independent bitmap). Without it a one-bit source
    // stands for the drawing colours, as a device bitmap does.
    bool OneBitByPalette = false;

    bool IsEmpty() const { return Bits == nullptr || Width <= 0 || Height <= 0; }
    uint8_t *Row(int y) const { return Bits + static_cast<ptrdiff_t>(y) * Stride; }
    int Bpp() const { return PixelFormats::BitsPerPixel(Format); }
};

namespace RawPixels {

inline uint32_t Read(const uint8_t *row, int x, int bpp)
{
    switch (bpp) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x]) | (static_cast<uint32_t>(row[2 * x + 1]) << 8);
    case 24: {
        const uint8_t *p = row + 3 * x;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    default: {
        const uint8_t *p = row + 4 * x;
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
               (static_cast<uint32_t>(p[3]) << 24);
    }
    }
}

inline void Write(uint8_t *row, int x, int bpp, uint32_t v)
{
    switch (bpp) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
        if (v & 1u) row[x >> 3] |= bit;
        else row[x >> 3] &= static_cast<uint8_t>(~bit);
        return;
    }
    case 4: {
        uint8_t &b = row[x >> 1];
        if (x & 1) b = static_cast<uint8_t>((b & 0xF0u) | (v & 0x0Fu));
        else b = static_cast<uint8_t>((b & 0x0Fu) | ((v & 0x0Fu) << 4));
        return;
    }
    case 8: row[x] = static_cast<uint8_t>(v); return;
    case 16:
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        return;
    case 24: {
        uint8_t *p = row + 3 * x;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        return;
    }
    default: {
        uint8_t *p = row + 4 * x;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
        return;
    }
    }
}

// The bits of a raw value that a pixel of the depth keeps.
inline uint32_t Mask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : ((1u << bpp) - 1u); }

}

// Converts between colours (TColor 0x00BBGGRR, system colours resolved) and
// the raw pixel values of one surface format. Colours go to the nearest
// palette entry on indexed formats; 5- and 6-bit channels keep the high bits
// of a colour and are widened back by repeating their top bits, so white stays
// white.
class TPixelCodec {
public:
    TPixelCodec(TPixelFormat format, const TPalette *palette);
    explicit TPixelCodec(const TSurface &s) : TPixelCodec(s.Format, s.Palette) {}

    uint32_t ToRaw(TColor c) const;
    TColor ToColor(uint32_t raw) const;
    TPixelFormat Format() const { return m_format; }
    bool Indexed() const { return PixelFormats::IsIndexed(m_format); }

private:
    TPixelFormat m_format;
    const TPalette *m_palette;
    uint32_t m_colors[256]; // palette entries as TColor, black beyond the palette
    mutable uint32_t m_cacheKey[64];
    mutable uint16_t m_cacheIndex[64];
};
