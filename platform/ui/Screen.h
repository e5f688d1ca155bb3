#pragma once
// The display as the system sees it: size, bits per pixel and logical DPI.
// Linux screens are true colour but for a real display of 8 bits or less,
// which counts as what it is; the 8, 15, 16 and 24-bit display paths run
// under depth emulation, set by tests or by PICTAVIO_DISPLAY_BPP.
namespace Screen {

int Width();
int Height();
// Bits per pixel of the display: 32 on a true-colour screen unless emulated,
// the real depth of a display of 8 bits or less.
int BitsPerPixel();
// Logical dots per inch: always 96.
int PixelsPerInch();
// Number of colours the display shows at once (0 for more than 2^24).
int NumColors();
// Whether the framework can draw on the real display at all: it draws on
// true-colour displays of 15 bits per pixel and more; a display of 8 bits or
// less, whose colours go through a colour table, it leaves black. The
// emulated depths draw on the real display and do not count here.
bool Drawable();

struct Override {
    int Width = 0;  // 0 keeps the real value
    int Height = 0;
    int BitsPerPixel = 0;
};
// Replaces any of the values (tests); a default Override restores the real ones.
void SetOverride(const Override &o);

}
