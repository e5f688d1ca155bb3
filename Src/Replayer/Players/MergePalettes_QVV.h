#pragma once
// The one palette of a slide on a 256-colour display: the display's palette
// with every entry it leaves free (a non-zero flags byte) taken from the
// slide's own best colours, so that the fixed colours stay where the display
// keeps them and the rest serve the picture.
#include "platform/graphics/Palette.h"

namespace ReplayerPalettes {
// 256 entries: a copy of a, where every entry of a with non-zero flags is
// replaced by b's entry of the same index (flags 0; black where b has none).
TPalette MergePalettes(const TPalette &a, const TPalette &b);
// The display's palette as the merge starts from it: the system palette,
// its 20 fixed colours (0-9, 246-255) kept, every other entry free.
TPalette DisplayPalette();
}
