#pragma once
// The small marks drawn over a shell item's icon: the shortcut arrow of a
// link and the mark of a shared folder, in the icon's bottom-left corner.
#include <QIcon>

namespace SkOverlayIcons {
enum TOverlay { kShare = 0, kLink = 1 };
// The overlay an item's attributes call for (-1 for none): shared before link.
int OverlayOf(uint32_t attributes);
// The icon with the overlay drawn over each of its sizes; the icon itself
// for -1. Results are kept, so an icon shared by many items is drawn once.
QIcon WithOverlay(const QIcon &icon, int overlay);
}
