#pragma once
// Raster operations: how a source (S), a pattern (the brush, P) and the
// destination (D) combine, bit by bit over the raw pixel values. A ternary
// operation code (bits 16-23 of the framework's copy modes) holds the result
// bit for each of the eight combinations at bit P*4 + S*2 + D. Binary
// operations (pen modes) combine the pen (P) and the destination only.
#include <cstdint>

// Copy modes / BitBlt raster operations.
constexpr uint32_t BLACKNESS = 0x00000042;
constexpr uint32_t NOTSRCERASE = 0x001100A6;
constexpr uint32_t NOTSRCCOPY = 0x00330008;
constexpr uint32_t SRCERASE = 0x00440328;
constexpr uint32_t DSTINVERT = 0x00550009;
constexpr uint32_t PATINVERT = 0x005A0049;
constexpr uint32_t SRCINVERT = 0x00660046;
constexpr uint32_t SRCAND = 0x008800C6;
constexpr uint32_t MERGEPAINT = 0x00BB0226;
constexpr uint32_t MERGECOPY = 0x00C000CA;
constexpr uint32_t SRCCOPY = 0x00CC0020;
constexpr uint32_t SRCPAINT = 0x00EE0086;
constexpr uint32_t PATCOPY = 0x00F00021;
constexpr uint32_t PATPAINT = 0x00FB0A09;
constexpr uint32_t WHITENESS = 0x00FF0062;
// Where the mono pattern is 1 (white) the destination stays, where it is 0
// (black) the source is copied: the dithered mix of two pictures.
constexpr uint32_t ROP_PATTERN_MIX = 0x00AC0744;

using TCopyMode = uint32_t;
constexpr TCopyMode cmBlackness = BLACKNESS;
constexpr TCopyMode cmDstInvert = DSTINVERT;
constexpr TCopyMode cmMergeCopy = MERGECOPY;
constexpr TCopyMode cmMergePaint = MERGEPAINT;
constexpr TCopyMode cmNotSrcCopy = NOTSRCCOPY;
constexpr TCopyMode cmNotSrcErase = NOTSRCERASE;
constexpr TCopyMode cmPatCopy = PATCOPY;
constexpr TCopyMode cmPatInvert = PATINVERT;
constexpr TCopyMode cmPatPaint = PATPAINT;
constexpr TCopyMode cmSrcAnd = SRCAND;
constexpr TCopyMode cmSrcCopy = SRCCOPY;
constexpr TCopyMode cmSrcErase = SRCERASE;
constexpr TCopyMode cmSrcInvert = SRCINVERT;
constexpr TCopyMode cmSrcPaint = SRCPAINT;
constexpr TCopyMode cmWhiteness = WHITENESS;

// Pen modes (binary raster operations).
enum TPenMode : uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

namespace RasterOps {

// The ternary code (0..255) of a raster operation.
constexpr uint8_t Code(uint32_t rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
// Whether the result depends on the source / the pattern / the destination.
constexpr bool UsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
constexpr bool UsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }
constexpr bool UsesDest(uint8_t code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// Applies a ternary code bitwise to 32-bit values.
inline uint32_t Apply(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0x5A: return p ^ d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xBB: return ~s | d;
    case 0xC0: return p & s;
    case 0xFB: return p | ~s | d;
    case 0xAC: return (s & ~p) | (d & p);
    case 0xB8: return (p & ~s) | (d & s);
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
    }
    uint32_t out = 0;
    for (int k = 0; k < 8; ++k) {
        if (!((code >> k) & 1)) continue;
        const uint32_t tp = (k & 4) ? p : ~p;
        const uint32_t ts = (k & 2) ? s : ~s;
        const uint32_t td = (k & 1) ? d : ~d;
        out |= tp & ts & td;
    }
    return out;
}

// The ternary code that a pen mode amounts to (the pen is the pattern).
uint8_t PenModeCode(TPenMode mode);

}
