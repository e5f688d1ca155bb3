/*
 * Builds a slide's single palette for a 256-colour display from the display's fixed entries and
 * the slide's colours.
 */
#include "Src/Replayer/Players/MergePalettes_QVV.h"

namespace ReplayerPalettes {

TPalette MergePalettes(const TPalette &a, const TPalette &b)
{
    TPalette merged = a;
    merged.Resize(TPalette::MaxEntries);
    for (int i = 0; i < TPalette::MaxEntries; ++i) {
        if (i >= a.Count() || a[i].Flags == 0) continue;
        merged[i] = i < b.Count() ? b[i] : TPaletteEntry{};
        merged[i].Flags = 0;
    }
    return merged;
}

TPalette DisplayPalette()
{
    TPalette palette = TPalette::System();
    // Indices 10 to 245 inclusive: 236 free entries.
    for (int i = 10; i < 246; ++i) palette[i].Flags = 1;
    return palette;
}

}
