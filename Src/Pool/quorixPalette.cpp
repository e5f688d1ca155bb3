#include "Src/Pool/quorixPalette.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Display.h"

namespace {
TPalette g_merged;

// The display's 256 palette entries once it realised colours in the
// foreground; no window is needed for that here, the display model answers
// for the screen directly.
void Realize(const TPalette &colours)
{
    TPalette screen = DisplayModel::ForegroundRealizedPalette(colours);
    // A true-colour screen keeps no palette of its own; the system palette
    // stands in for it, as it does for bitmaps made for an 8-bit screen.
    if (screen.IsEmpty()) screen = TPalette::System();
    screen.Resize(TPalette::MaxEntries);
    g_merged = screen;
}
}

void RealizePaletteFromBitmapFile(const QString &fileName)
{
    if (!g_merged.IsEmpty()) return;
    TBitmap bitmap;
    bitmap.LoadFromFile(fileName);
    Realize(bitmap.Palette());
}

void RealizeSystemPalette()
{
    if (g_merged.IsEmpty()) Realize(TPalette());
}

const TPalette &MergedPalette() { return g_merged; }
