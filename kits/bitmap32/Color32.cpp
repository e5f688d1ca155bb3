/*
 * Converts a framework colour to an opaque TColor32, resolving negative system colours first.
 */
#include "kits/bitmap32/Color32.h"

TColor32 WinColorToColor32(TColor c)
{
    uint32_t bgr = uint32_t(c);
    if (int32_t(c) < 0) bgr = uint32_t(Colors::ColorToRGB(TColor(clSystemColor | (int32_t(c) & 0xFF))));
    return TColor32(0xFF000000u | ((bgr & 0xFFu) << 16) | (bgr & 0xFF00u) | ((bgr >> 16) & 0xFFu));
}
