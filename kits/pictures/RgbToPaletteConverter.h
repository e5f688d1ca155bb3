#pragma once
// Finds the palette entry nearest to a colour, for storing colours into a
// picture with a palette. Repeated colours are answered from a cache of 1020
// slots (slot = colour mod 1020, one colour per slot, replaced on a miss).
#include "kits/pictures/ImageFormats.h"

#include <array>
#include <cstdint>

class TRgbToPaletteConverter {
public:
    // The palette is referenced, not copied: it must outlive the converter and
    // keep its entries.
    explicit TRgbToPaletteConverter(const TLogPalette &palette);

    // The entry with the smallest squared distance over red, green and blue;
    // of equally near entries the lowest index. 0 for an empty palette.
    uint16_t GetIndex(TPicColor colour);

private:
    static constexpr int kSlots = 1020;
    struct Slot {
        uint32_t Colour = 0;
        int32_t Index = -1;
    };
    const TLogPalette &m_palette;
    std::array<Slot, kSlots> m_cache{};
};
