#pragma once
// Value helpers of the 32-bit kit's colour, TColor32 = 0xAARRGGBB (not
// premultiplied; in memory the bytes are blue, green, red, alpha).
#include "platform/base/Colors.h"

#include <cstdint>

constexpr TColor32 clBlack32 = TColor32(0xFF000000u);
constexpr TColor32 clWhite32 = TColor32(0xFFFFFFFFu);

// Each argument contributes its low byte.
constexpr TColor32 ComposeColor32(int r, int g, int b, int a)
{
    return TColor32((uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF));
}

// Perceived brightness, 0..255: (61 R + 174 G + 21 B) / 256.
constexpr int ColorIntensity(TColor32 c)
{
    return (61 * int((c >> 16) & 0xFF) + 174 * int((c >> 8) & 0xFF) + 21 * int(c & 0xFF)) >> 8;
}

// The colour with its alpha replaced; a above 255 counts as 255, below 0 as 0.
constexpr TColor32 ColorWithAlpha(TColor32 c, int a)
{
    const uint32_t alpha = a < 0 ? 0u : a > 255 ? 255u : uint32_t(a);
    return TColor32((uint32_t(c) & 0x00FFFFFFu) | (alpha << 24));
}

// A framework colour (0x00BBGGRR, negative values are system colours) as an
// opaque TColor32. Only the low three bytes of other values count.
TColor32 WinColorToColor32(TColor c);
