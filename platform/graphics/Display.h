#pragma once
// The display model the drawing code decides by. Linux screens are true
// colour, so the screen's format is pf32bit unless the screen service
// (platform/ui Screen) emulates another depth, in which case bitmaps made "for
// the device" take that depth and 8-bit ones the system palette. Palette
// realisation changes nothing on a true-colour screen and maps no entries.
#include "platform/graphics/Palette.h"
#include "platform/graphics/PixelFormat.h"

namespace DisplayModel {

// Bits per pixel of the screen (emulated depth included).
int BitsPerPixel();
// Exactly 8 bits per pixel: a palette display.
bool IsPaletteDisplay();
// More than 8 bits per pixel.
bool IsHighColorDisplay();
// The pixel format of the screen: 1, 4, 8 -> pf1bit, pf4bit, pf8bit; 15 ->
// pf15bit; 16 -> pf16bit (the emulated 16-bit screen is 5-6-5); 32 -> pf32bit;
// any other depth -> pf24bit.
TPixelFormat DevicePixelFormat();
// The palette the screen shows: the system palette on a palette display,
// empty otherwise.
TPalette ScreenPalette();
// Number of palette entries that realising a palette maps into the screen's
// palette: 0 on a true-colour screen, the palette's entry count on an emulated
// palette display (whose colours then come from the system palette anyway).
int RealizePalette(const TPalette &palette);
// The screen's palette once a window realised the palette in the foreground:
// on a palette display the palette's colours take the 236 entries between the
// 20 static colours (10 to 245) in their order, a colour equal to a static
// one or to one placed before it taking no entry of its own; entries left
// over keep the system palette's colours. Empty on any other display.
TPalette ForegroundRealizedPalette(const TPalette &palette);

}
