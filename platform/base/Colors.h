#pragma once
// Three colour types that must never be mixed up, each with explicit
// conversions:
//  - TColor: the framework's colour, 0x00BBGGRR; values with the top byte 0xFF
//    name system colours (0xFF000000 | index) resolved through a fixed table.
//  - TPicColor: the picture kit's pixel value 0x00RRGGBB.
//  - TColor32: the 32-bit kit's 0xAARRGGBB.
// They are enums with a fixed underlying type: they read as integers but no
// integer (or other colour type) turns into one without a cast.
#include <cstdint>

enum TColor : int32_t {};
enum TPicColor : uint32_t {};
enum TColor32 : uint32_t {};

// Framework colour constants.
constexpr TColor clBlack = TColor(0x000000);
constexpr TColor clMaroon = TColor(0x000080);
constexpr TColor clGreen = TColor(0x008000);
constexpr TColor clOlive = TColor(0x008080);
constexpr TColor clNavy = TColor(0x800000);
constexpr TColor clPurple = TColor(0x800080);
constexpr TColor clTeal = TColor(0x808000);
constexpr TColor clGray = TColor(0x808080);
constexpr TColor clSilver = TColor(0xC0C0C0);
constexpr TColor clRed = TColor(0x0000FF);
constexpr TColor clLime = TColor(0x00FF00);
constexpr TColor clYellow = TColor(0x00FFFF);
constexpr TColor clBlue = TColor(0xFF0000);
constexpr TColor clFuchsia = TColor(0xFF00FF);
constexpr TColor clAqua = TColor(0xFFFF00);
constexpr TColor clWhite = TColor(0xFFFFFF);
constexpr TColor clNone = TColor(0x1FFFFFFF);
constexpr TColor clDefault = TColor(0x20000000);

// System colours: 0xFF000000 | index.
constexpr int32_t clSystemColor = static_cast<int32_t>(0xFF000000u);
constexpr TColor SystemColor(int index) { return TColor(clSystemColor | index); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

namespace Colors {

bool IsSystemColor(TColor c);
// Resolves a system colour through the fixed table; other values keep their
// low 24 bits. clNone and clDefault resolve to black.
TColor ColorToRGB(TColor c);

constexpr int GetRValue(TColor c) { return static_cast<int>(c) & 0xFF; }
constexpr int GetGValue(TColor c) { return (static_cast<int>(c) >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (static_cast<int>(c) >> 16) & 0xFF; }
constexpr TColor RGB(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }

constexpr TColor32 Color32(int r, int g, int b, int a = 255)
{
    return TColor32((uint32_t(a & 0xFF) << 24) | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF));
}
constexpr int RedComponent(TColor32 c) { return (c >> 16) & 0xFF; }
constexpr int GreenComponent(TColor32 c) { return (c >> 8) & 0xFF; }
constexpr int BlueComponent(TColor32 c) { return c & 0xFF; }
constexpr int AlphaComponent(TColor32 c) { return (c >> 24) & 0xFF; }

// TColor (system colours resolved) -> opaque TColor32.
TColor32 ToColor32(TColor c);
// TColor32 -> TColor, alpha dropped.
TColor FromColor32(TColor32 c);
TPicColor ToPicColor(TColor c);
TColor FromPicColor(TPicColor c);
constexpr TColor32 PicToColor32(TPicColor c, int alpha = 255) { return TColor32((uint32_t(alpha & 0xFF) << 24) | (c & 0xFFFFFF)); }
constexpr TPicColor Color32ToPic(TColor32 c) { return TPicColor(c & 0xFFFFFF); }

}
