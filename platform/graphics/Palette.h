#pragma once
// Palettes as plain data. A palette is a list of up to 256 colour entries;
// bitmaps of 1, 4 and 8 bits per pixel carry one, and drawing a colour onto
// them stores the index of the nearest entry. Selecting and realising a
// palette for the screen has nothing to do on a true-colour display, so
// palettes here are values that are copied, compared and searched.
#include "platform/base/Colors.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TPaletteEntry {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    uint8_t Flags = 0;
    friend constexpr bool operator==(const TPaletteEntry &a, const TPaletteEntry &b)
    {
        return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
    }
};

class TPalette {
public:
    static constexpr int MaxEntries = 256;

    TPalette() = default;
    // Entries beyond 256 are dropped.
    explicit TPalette(std::vector<TPaletteEntry> entries);

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const TPaletteEntry &operator[](int i) const { return m_entries[static_cast<size_t>(i)]; }
    TPaletteEntry &operator[](int i) { return m_entries[static_cast<size_t>(i)]; }
    const std::vector<TPaletteEntry> &Entries() const { return m_entries; }
    // Grows with black entries or shrinks to n (at most 256).
    void Resize(int n);
    void SetColor(int i, TColor c);
    // Entry i as a colour 0x00BBGGRR; black for an index outside the palette.
    TColor Color(int i) const;
    // The entry nearest to the colour (squared distance over red, green and
    // blue); of equally near entries the lowest index wins. 0 when empty.
    int NearestIndex(TColor c) const;

    friend bool operator==(const TPalette &a, const TPalette &b) { return a.m_entries == b.m_entries; }

    // The standard palette of an indexed format: black and white for pf1bit,
    // the 16 colours of the VGA for pf4bit, the system palette for pf8bit;
    // empty for the others.
    static TPalette Default(uint8_t pixelFormat);
    // The fixed 256-entry system palette: the 20 static colours at 0-9 and
    // 246-255 (black at 0, white at 255), a 6 x 6 x 6 colour cube and 20 greys
    // between them.
    static const TPalette &System();
    // n greys from black to white (2 <= n <= 256).
    static TPalette Grays(int n);

private:
    std::vector<TPaletteEntry> m_entries;
};
