#pragma once
// Screen and bitmap helpers: colour parts of a framework colour, the display's
// depth, and fitting and placing pictures.
#include "platform/base/Colors.h"

#include <QRect>
#include <QSize>

// The low byte of a colour value.
int RedOf(TColor colour);
// Bits 8 to 15.
int GreenOf(TColor colour);
// The high 16 bits, so the flag byte of a system colour comes with it
// (BlueOf(clBtnFace) is 0xFF00).
int BlueOf(TColor colour);

// Bits per pixel of the screen greater than 7.
bool DisplayHas8BitsOrMore();
// Bits per pixel of the screen exactly 8 (a palette display). One function
// with the transition engine's own: it is defined there.
bool IsPaletteDisplay();

// The size width x height scaled by the smaller of maxWidth / width and
// maxHeight / height, each side rounded half to even: it grows into a larger
// box and shrinks into a smaller one. A zero width or height gives 0 x 0.
// The ratio is kept in single precision, as the pictures' fitting always was.
QSize FitSizeKeepAspect(int maxWidth, int maxHeight, int width, int height);
// The same, every ratio in double precision.
QSize FitSizeKeepAspectDbl(int maxWidth, int maxHeight, int width, int height);

// The rectangle (from 0,0) a width x height picture takes: shrunk into the
// max box when useMax and it is larger, grown into the min box when useMin
// and it is smaller in both directions (aspect kept when keepAspect, else
// each side clamped by itself), and, with center, moved to the middle of the
// min box.
QRect CalcImagePlacement(int width, int height, int maxWidth, int maxHeight, int minWidth, int minHeight,
                         bool useMax, bool useMin, bool keepAspect, bool center);
