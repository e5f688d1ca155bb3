#pragma once
// What the transition engine asks of the display: its depth, the pixel
// format that bitmaps made for it take, and palette realisation for the
// controls under a transition on palette displays.
#include "platform/graphics/PixelFormat.h"

class QWidget;

// Bits per pixel of the screen (depth emulation included).
int DisplayBitsPerPixel();
// Exactly 8 bits per pixel.
bool IsPaletteDisplay();
// More than 8 bits per pixel.
bool IsHighColorDisplay();

// The pixel format of the display: 1, 4, 8 -> pf1bit, pf4bit, pf8bit; 15 ->
// pf15bit; 16 -> the format found by probing the display (again when probe
// is true, else the probe made before); 32 -> pf32bit; other depths ->
// pf24bit.
TPixelFormat DevicePixelFormat(bool probe = false);

// On a palette display: realises the palette of the control (when it
// answers the palette query) and of each visible control inside it, the
// first as a foreground palette unless background is true and all later ones
// as background palettes. True when any palette was realised. Nothing happens
// on other displays.
bool RealizeControlPalettes(QWidget *control, bool background);
