#pragma once
// The pictures the tiles draw, made by the program at first use: the four
// 11 x 11 badges and the 91 x 90 kind icons. User-interface thread only.
#include "platform/graphics/Bitmap.h"

enum class TTileBadge { OneToOne, Used, ShortCut, Recurse };

namespace TileArtwork {
constexpr int BadgeSize = 11;
constexpr int KindIconWidth = 91;
constexpr int KindIconHeight = 90;
// The badge picture.
const TBitmap &Badge(TTileBadge badge);
// The kind icon of an index of the kind icon list: 0 MIDI sound, 1 menu
// slide, 2 image slide, 3 complex slide, 4 slide, 6 wave sound, 7 MP3 sound
// (5 is an empty picture); other indexes raise an assertion.
const TBitmap &KindIcon(int index);
}
