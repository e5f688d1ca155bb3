#include "platform/base/Colors.h"

namespace Colors {

// The classic desktop scheme, fixed so that every machine draws alike.
static const int32_t kSystemColors[] = {
    0xC8D0D4, // scroll bar
    0xA56E3A, // background
    0x6A240A, // active caption
    0x808080, // inactive caption
    0xC8D0D4, // menu
    0xFFFFFF, // window
    0x000000, // window frame
    0x000000, // menu text
    0x000000, // window text
    0xFFFFFF, // caption text
    0xC8D0D4, // active border
    0xC8D0D4, // inactive border
    0x808080, // app work space
    0x6A240A, // highlight
    0xFFFFFF, // highlight text
    0xC8D0D4, // button face
    0x808080, // button shadow
    0x808080, // grey text
    0x000000, // button text
    0xC8D0D4, // inactive caption text
    0xFFFFFF, // button highlight
    0x404040, // 3D dark shadow
    0xC8D0D4, // 3D light
    0x000000, // info text
    0xE1FFFF, // info background
    0x000000, // (unused)
    0x800000, // hot light
    0xF0CAA6, // gradient active caption
    0xC0C0C0, // gradient inactive caption
    0x6A240A, // menu highlight
    0xC8D0D4, // menu bar
};

bool IsSystemColor(TColor c) { return (static_cast<uint32_t>(c) & 0xFF000000u) == 0xFF000000u; }

TColor ColorToRGB(TColor c)
{
    if (IsSystemColor(c)) {
        const int idx = static_cast<int>(c) & 0xFF;
        if (idx < static_cast<int>(sizeof kSystemColors / sizeof kSystemColors[0])) return TColor(kSystemColors[idx]);
        return clBlack;
    }
    if (c == clNone || c == clDefault) return clBlack;
    return TColor(static_cast<int32_t>(c) & 0xFFFFFF);
}

TColor32 ToColor32(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return Color32(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromColor32(TColor32 c) { return RGB(RedComponent(c), GreenComponent(c), BlueComponent(c)); }

TPicColor ToPicColor(TColor c)
{
    const TColor rgb = ColorToRGB(c);
    return TPicColor((uint32_t(GetRValue(rgb)) << 16) | (uint32_t(GetGValue(rgb)) << 8) | uint32_t(GetBValue(rgb)));
}

TColor FromPicColor(TPicColor c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

}
