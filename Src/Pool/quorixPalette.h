#pragma once
// The program palette for 256-colour displays: built once per run from a
// bitmap file's palette as the display realises it, then selected by the
// windows when they paint.
#include "platform/graphics/Palette.h"

#include <QString>

// Builds the program palette unless it exists: loads the bitmap, realises its
// palette on the display and keeps the display's 256 palette entries. A
// bitmap that cannot be loaded raises; the palette then stays empty and a
// later call tries again.
void RealizePaletteFromBitmapFile(const QString &fileName);
// Builds the program palette, unless it exists, from the display's standard
// colours alone: the palette of a start without its bitmap file.
void RealizeSystemPalette();

// The program palette; empty until it was built.
const TPalette &MergedPalette();
