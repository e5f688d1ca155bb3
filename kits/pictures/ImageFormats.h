#pragma once
// The six image formats every picture of the kit is kept in, their colour
// values and their default palettes.
//
//   value  name           bits  display name          default palette
//   0      ifBlackWhite   1     "Black and white"     black, white
//   1      ifGray16       4     "16 shades of gray"   entry i = (17 i, 17 i, 17 i)
//   2      ifGray256      8     "256 shades of gray"  entry i = (i, i, i)
//   3      ifColor16      4     "16 color"            the 16-colour table
//   4      ifColor256     8     "256 color"           the 256-colour table
//   5      ifTrueColor    24    "True color"          none
//
// Formats 1 and 3, and 2 and 4, store their pixels alike and differ only in
// their default palette. The number is what files and other code store.
#include "platform/base/Colors.h"
#include "platform/graphics/Palette.h"

#include <QString>

#include <array>
#include <cstdint>

enum TImageFormat : uint8_t { ifBlackWhite, ifGray16, ifGray256, ifColor16, ifColor256, ifTrueColor };

// Bits per pixel; raises EZizarereError "Internal error: Invalid image
// format" for a value above 5.
int ImageFormatBits(uint8_t format);
// The display name; empty for a value above 5.
QString ImageFormatName(uint8_t format);

// A pixel colour of the kit, 0x00RRGGBB. Bits above 23 are ignored where a
// colour is stored.
constexpr TPicColor MakeRgb(int red, int green, int blue)
{
    return TPicColor((uint32_t(red & 0xFF) << 16) | (uint32_t(green & 0xFF) << 8) | uint32_t(blue & 0xFF));
}
constexpr int PicRed(TPicColor c) { return (c >> 16) & 0xFF; }
constexpr int PicGreen(TPicColor c) { return (c >> 8) & 0xFF; }
constexpr int PicBlue(TPicColor c) { return c & 0xFF; }

// A logical palette: version, entry count and room for 256 entries (red,
// green, blue, flags). Entries past the count are black.
struct TLogPalette {
    static constexpr uint16_t DefaultVersion = 0x300;

    uint16_t Version = DefaultVersion;
    uint16_t NumEntries = 0;
    std::array<TPaletteEntry, 256> Entries{};

    // The first count entries of p (at most 256).
    static TLogPalette From(const TPalette &p);
    TPalette ToPalette() const;
    TPicColor Color(int i) const
    {
        const TPaletteEntry &e = Entries[static_cast<size_t>(i & 0xFF)];
        return MakeRgb(e.Red, e.Green, e.Blue);
    }
    void SetColor(int i, TPicColor c);
};

// The default palette of a format, built once; none (nullptr) for true
// colour. Raises EZizarereError "Internal error: Invalid image format" for a
// value above 5.
const TLogPalette *DefaultPalette(uint8_t format);

// The screen gamma with which pictures that carry their own gamma are corrected.
constexpr double DisplayGamma = 2.2;
