/*
 * Builds and queries palettes. Entry packs a colour into a TPaletteEntry with zero flags, the
 * constructor and Resize cap the list at MaxEntries, and the static makers give the standard
 * palette of each indexed pixel format. The 256-entry system palette is built once on first use
 * and shared by reference; the other makers return new values.
 */
#include "platform/graphics/Palette.h"

#include "platform/graphics/PixelFormat.h"

#include <algorithm>

namespace {

TPaletteEntry Entry(int r, int g, int b)
{
    // The values are cast to 8 bits without clamping, so they must already lie in 0-255.
    return TPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

const TPaletteEntry kVga[16] = {
    Entry(0, 0, 0),       Entry(128, 0, 0),     Entry(0, 128, 0),   Entry(128, 128, 0),
    Entry(0, 0, 128),     Entry(128, 0, 128),   Entry(0, 128, 128), Entry(192, 192, 192),
    Entry(128, 128, 128), Entry(255, 0, 0),     Entry(0, 255, 0),   Entry(255, 255, 0),
    Entry(0, 0, 255),     Entry(255, 0, 255),   Entry(0, 255, 255), Entry(255, 255, 255),
};

TPalette MakeSystem()
{
    // Starts as 256 black entries, and the steps below fill every one: 10 low + 216 cube + 20
    // greys + 10 high = 256.
    std::vector<TPaletteEntry> e(256);
    // The first ten and last ten static colours of a 256-colour display.
    const TPaletteEntry low[10] = {Entry(0, 0, 0),       Entry(128, 0, 0),     Entry(0, 128, 0),
                                   Entry(128, 128, 0),   Entry(0, 0, 128),     Entry(128, 0, 128),
                                   Entry(0, 128, 128),   Entry(192, 192, 192), Entry(192, 220, 192),
                                   Entry(166, 202, 240)};
    const TPaletteEntry high[10] = {Entry(255, 251, 240), Entry(160, 160, 164), Entry(128, 128, 128),
                                    Entry(255, 0, 0),     Entry(0, 255, 0),     Entry(255, 255, 0),
                                    Entry(0, 0, 255),     Entry(255, 0, 255),   Entry(0, 255, 255),
                                    Entry(255, 255, 255)};
    std::copy(std::begin(low), std::end(low), e.begin());
    // The high colours take 246-255, the last ten slots.
    std::copy(std::begin(high), std::end(high), e.begin() + 246);
    int i = 10;
    // Cube entries fill 10-225 with blue changing fastest: index 10 + 36r + 6g + b, each channel
    // in steps of 51 from 0 to 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) e[static_cast<size_t>(i++)] = Entry(r * 51, g * 51, b * 51);
    // Twenty greys at 226-245, strictly between black and white: k = 1 gives 255 / 21 = 12, k = 20
    // gives 5100 / 21 = 242.
    for (int k = 1; k <= 20; ++k) {
        const int v = k * 255 / 21;
        e[static_cast<size_t>(i++)] = Entry(v, v, v);
    }
    return TPalette(std::move(e));
}

}

TPalette::TPalette(std::vector<TPaletteEntry> entries) : m_entries(std::move(entries))
{
    // A longer list is cut down to 256 entries rather than refused.
    if (m_entries.size() > MaxEntries) m_entries.resize(MaxEntries);
}

// A negative n gives an empty palette; added entries are black with zero flags.
void TPalette::Resize(int n) { m_entries.resize(static_cast<size_t>(std::clamp(n, 0, MaxEntries))); }

void TPalette::SetColor(int i, TColor c)
{
    // An index outside the palette is ignored, so SetColor never grows it.
    if (i < 0 || i >= Count()) return;
    const TColor rgb = Colors::ColorToRGB(c);
    m_entries[static_cast<size_t>(i)] = Entry(Colors::GetRValue(rgb), Colors::GetGValue(rgb), Colors::GetBValue(rgb));
}

TColor TPalette::Color(int i) const
{
    if (i < 0 || i >= Count()) return clBlack;
    const TPaletteEntry &e = m_entries[static_cast<size_t>(i)];
    return Colors::RGB(e.Red, e.Green, e.Blue);
}

int TPalette::NearestIndex(TColor c) const
{
    const TColor rgb = Colors::ColorToRGB(c);
    const int r = Colors::GetRValue(rgb), g = Colors::GetGValue(rgb), b = Colors::GetBValue(rgb);
    int best = 0;
    // Larger than any real distance, the largest being 3 * 255^2 = 195075.
    int bestDist = 1 << 30;
    for (int i = 0; i < Count(); ++i) {
        const TPaletteEntry &e = m_entries[static_cast<size_t>(i)];
        const int dr = e.Red - r, dg = e.Green - g, db = e.Blue - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
            // An exact match ends the search, since nothing can be nearer.
            if (d == 0) break;
        }
    }
    return best;
}

TPalette TPalette::Default(uint8_t pixelFormat)
{
    // The byte is read as a TPixelFormat; any value other than the three indexed formats gets an
    // empty palette.
    switch (static_cast<TPixelFormat>(pixelFormat)) {
    case pf1bit: return TPalette({Entry(0, 0, 0), Entry(255, 255, 255)});
    case pf4bit: return TPalette(std::vector<TPaletteEntry>(std::begin(kVga), std::end(kVga)));
    // A copy of the shared system palette, since the return is by value.
    case pf8bit: return System();
    default: return TPalette();
    }
}

const TPalette &TPalette::System()
{
    // Built on the first call only; C++ initialises a function-local static once, even with
    // concurrent first calls.
    static const TPalette p = MakeSystem();
    return p;
}

TPalette TPalette::Grays(int n)
{
    // Clamping makes n < 2 give black and white, caps n at 256, and keeps n - 1 nonzero below.
    n = std::clamp(n, 2, 256);
    std::vector<TPaletteEntry> e(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Evenly spaced, rounded down: for n = 4 the values are 0, 85, 170 and 255.
        const int v = i * 255 / (n - 1);
        e[static_cast<size_t>(i)] = Entry(v, v, v);
    }
    return TPalette(std::move(e));
}
