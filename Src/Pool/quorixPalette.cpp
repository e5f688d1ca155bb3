#include "Src/Pool/quorixPalette.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Display.h"

namespace {
TPalette g_merged;
}

void RealizePaletteFromBitmapFile(const QString &fileName)
{
    if (!g_merged.IsEmpty()) return;
    // No window is needed to realise a palette here: the display model
    // answers for the screen directly, with the bitmap's colours merged in.
    TBitmap bitmap;
    bitmap.LoadFromFile(fileName);
    TPalette screen = Display::ForegroundRealizedPalette(bitmap.Palette());
    // A true-colour screen keeps no palette of its own; the system palette
    // stands in for it, as it does for bitmaps made for an 8-bit screen.
    if (screen.IsEmpty()) screen = TPalette::System();
    screen.Resize(TPalette::MaxEntries);
    g_merged = screen;
}

const TPalette &MergedPalette() { return g_merged; }
