/*
 * Maps a format number to its bit depth and display name, and builds the default palettes of the
 * six formats. Each palette comes from a small builder in the anonymous namespace. DefaultPalette
 * caches the result in a function-local static, so each palette is built on first use and
 * afterwards handed out by pointer. TLogPalette converts to and from the platform palette, copying
 * at most 256 entries either way.
 */
#include "kits/pictures/ImageFormats.h"

#include "kits/pictures/ZizarereError.h"

#include <algorithm>

namespace {

// Marked noreturn so that the switches ending in it need no return after their default case.
[[noreturn]] void InvalidFormat() { throw EZizarereError(QStringLiteral("Internal error: Invalid image format")); }

TPaletteEntry Entry(int r, int g, int b)
{
    // The fourth member, the flags, is always 0 here. Every caller passes components from 0 to
    // 255, so the casts lose nothing.
    return TPaletteEntry{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

// Red, green and blue of palette entries 0 to 15, in entry order.
const int kColors16[16][3] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// Entry i is the grey step × i. For Grays(16, 17), entry 15 is 255; for Grays(256, 1), entry 255
// is 255. count must stay at most 256, and step × (count − 1) at most 255.
TLogPalette Grays(int count, int step)
{
    TLogPalette p;
    p.NumEntries = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i) p.Entries[static_cast<size_t>(i)] = Entry(step * i, step * i, step * i);
    return p;
}

TLogPalette BlackWhite()
{
    TLogPalette p;
    p.NumEntries = 2;
    p.Entries[0] = Entry(0, 0, 0);
    p.Entries[1] = Entry(255, 255, 255);
    return p;
}

TLogPalette Colors16()
{
    TLogPalette p;
    p.NumEntries = 16;
    for (int i = 0; i < 16; ++i) p.Entries[static_cast<size_t>(i)] = Entry(kColors16[i][0], kColors16[i][1], kColors16[i][2]);
    return p;
}

// The 16 colours, 16 greys, nine blocks of 24 hues around the colour circle
// at falling brightness and saturation, and black.
TLogPalette Colors256()
{
    static const int kGrays[16] = {0, 20, 32, 44, 56, 69, 81, 97, 113, 130, 146, 162, 182, 203, 227, 255};
    static const int kLevels[9][5] = {
        {0, 65, 125, 190, 255}, {125, 158, 190, 223, 255}, {182, 199, 219, 235, 255},
        {0, 28, 56, 85, 113},   {56, 69, 85, 97, 113},     {81, 89, 97, 105, 113},
        {0, 16, 32, 48, 65},    {32, 40, 48, 56, 65},      {44, 48, 52, 60, 65},
    };
    // Level numbers (red, green, blue) of the 24 hues of a block.
    static const int kHues[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    };
    // Starts from the 16-colour table, which fills entries 0 to 15; the loop below puts the 16
    // greys in entries 16 to 31.
    TLogPalette p = Colors16();
    p.NumEntries = 256;
    for (int i = 0; i < 16; ++i) p.Entries[static_cast<size_t>(16 + i)] = Entry(kGrays[i], kGrays[i], kGrays[i]);
    // n counts the entries filled: 32 + 9 blocks × 24 hues = 248, so the last loop blacks out
    // entries 248 to 255. Example: block {125, 158, 190, 223, 255} with hue {1, 0, 4} gives the
    // entry (158, 125, 255).
    size_t n = 32;
    for (const auto &levels : kLevels)
        for (const auto &hue : kHues) p.Entries[n++] = Entry(levels[hue[0]], levels[hue[1]], levels[hue[2]]);
    for (; n < 256; ++n) p.Entries[n] = Entry(0, 0, 0);
    // Three entries of the table have always differed from the rule, and
    // pictures saved with it depend on them.
    p.Entries[30] = Entry(227, 179, 179);
    p.Entries[85] = Entry(223, 182, 235);
    p.Entries[96] = Entry(182, 223, 182);
    return p;
}

}

int ImageFormatBits(uint8_t format)
{
    switch (format) {
    case ifBlackWhite: return 1;
    case ifGray16:
    case ifColor16: return 4;
    case ifGray256:
    case ifColor256: return 8;
    case ifTrueColor: return 24;
    default: InvalidFormat();
    }
}

QString ImageFormatName(uint8_t format)
{
    switch (format) {
    case ifBlackWhite: return QStringLiteral("Black and white");
    case ifGray16: return QStringLiteral("16 shades of gray");
    case ifGray256: return QStringLiteral("256 shades of gray");
    case ifColor16: return QStringLiteral("16 color");
    case ifColor256: return QStringLiteral("256 color");
    case ifTrueColor: return QStringLiteral("True color");
    default: return QString();
    }
}

TLogPalette TLogPalette::From(const TPalette &p)
{
    TLogPalette l;
    // A count above 256 is cut to 256. Entries past the count keep the member initialiser's zeros,
    // which make them black.
    l.NumEntries = static_cast<uint16_t>(std::min(p.Count(), 256));
    for (int i = 0; i < l.NumEntries; ++i) l.Entries[static_cast<size_t>(i)] = p[i];
    return l;
}

TPalette TLogPalette::ToPalette() const
{
    // The min keeps a NumEntries set directly above 256 from reading past the array.
    return TPalette(std::vector<TPaletteEntry>(Entries.begin(), Entries.begin() + std::min<int>(NumEntries, 256)));
}

void TLogPalette::SetColor(int i, TPicColor c)
{
    // i & 0xFF wraps any index into 0 to 255: 256 goes to entry 0 and −1 to entry 255. The entry's
    // flags are reset to 0.
    Entries[static_cast<size_t>(i & 0xFF)] = Entry(PicRed(c), PicGreen(c), PicBlue(c));
}

const TLogPalette *DefaultPalette(uint8_t format)
{
    // Function-local statics are built once, thread-safely, and live until exit, so the pointers
    // returned below stay valid.
    static const TLogPalette bw = BlackWhite();
    static const TLogPalette gray16 = Grays(16, 17);
    static const TLogPalette gray256 = Grays(256, 1);
    static const TLogPalette color16 = Colors16();
    static const TLogPalette color256 = Colors256();
    switch (format) {
    case ifBlackWhite: return &bw;
    case ifGray16: return &gray16;
    case ifGray256: return &gray256;
    case ifColor16: return &color16;
    case ifColor256: return &color256;
    case ifTrueColor: return nullptr;
    default: InvalidFormat();
    }
}
