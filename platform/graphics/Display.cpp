/*
 * Answers display questions from the screen's bits per pixel, which Screen reports. Exactly 8
 * counts as a palette display, and every palette answer is empty or zero on any other depth.
 * Foreground realisation starts from a copy of the system palette and puts the given colours into
 * its free middle entries.
 */
#include "platform/graphics/Display.h"

#include "platform/ui/Screen.h"

namespace DisplayModel {

int BitsPerPixel() { return Screen::BitsPerPixel(); }

bool IsPaletteDisplay() { return BitsPerPixel() == 8; }

bool IsHighColorDisplay() { return BitsPerPixel() > 8; }

TPixelFormat DevicePixelFormat()
{
    switch (BitsPerPixel()) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 32: return pf32bit;
    // Depths not listed here, such as 24, fall back to pf24bit.
    default: return pf24bit;
    }
}

TPalette ScreenPalette() { return IsPaletteDisplay() ? TPalette::System() : TPalette(); }

int RealizePalette(const TPalette &palette)
{
    return IsPaletteDisplay() ? palette.Count() : 0;
}

TPalette ForegroundRealizedPalette(const TPalette &palette)
{
    if (!IsPaletteDisplay()) return TPalette();
    // Entries 0–9 and 246–255 hold the static colours; the 236 entries from 10 to 245 can be
    // filled.
    constexpr int firstFree = 10, lastFree = 245;
    TPalette screen = TPalette::System();
    // A colour counts as taken when it matches a static entry (0–9 or 246–255) or an entry already
    // placed below next. A duplicate therefore takes no new slot.
    const auto taken = [&](const TPaletteEntry &e, int next) {
        for (int i = 0; i < TPalette::MaxEntries; ++i)
            if ((i < next || i > lastFree) && screen[i] == e) return true;
        return false;
    };
    int next = firstFree;
    // Stops once entry 245 is filled, so any colours after the 236th are dropped.
    for (int k = 0; k < palette.Count() && next <= lastFree; ++k)
        if (!taken(palette[k], next)) screen[next++] = palette[k];
    return screen;
}

}
