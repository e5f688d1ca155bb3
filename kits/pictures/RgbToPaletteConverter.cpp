/*
 * Maps colours to the nearest palette entry, remembering one answer per cache slot.
 */
#include "kits/pictures/RgbToPaletteConverter.h"

#include <algorithm>

TRgbToPaletteConverter::TRgbToPaletteConverter(const TLogPalette &palette) : m_palette(palette) {}

uint16_t TRgbToPaletteConverter::GetIndex(TPicColor colour)
{
    const uint32_t c = static_cast<uint32_t>(colour);
    // The slot is colour mod 1020, so colours 1020 apart share a slot and evict each other; Index
    // -1 marks a slot never filled.
    Slot &slot = m_cache[c % kSlots];
    if (slot.Index != -1 && slot.Colour == c) return static_cast<uint16_t>(slot.Index);
    const int r = PicRed(colour), g = PicGreen(colour), b = PicBlue(colour);
    int best = 0;
    int bestDistance = -1;
    // At most 256 entries are searched; an empty palette leaves best at 0.
    const int count = std::min<int>(m_palette.NumEntries, 256);
    for (int i = 0; i < count; ++i) {
        const TPaletteEntry &e = m_palette.Entries[static_cast<size_t>(i)];
        const int dr = e.Red - r, dg = e.Green - g, db = e.Blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            // An exact match cannot be beaten, so the search stops there.
            if (d == 0) break;
        }
    }
    slot.Colour = c;
    slot.Index = best;
    return static_cast<uint16_t>(best);
}
