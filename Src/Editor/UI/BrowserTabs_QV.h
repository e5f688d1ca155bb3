#pragma once
// The browser tabs of the main window beyond the Files scan: the Templates and
// Repository views filled on their tab's first activation, the used marks of
// the active view, the tiles' and views' popup menus, and the tile drags the
// views start.
class TMainForm;

namespace BrowserTabs {
// Gives the views their menus, the Repository its mask and its drops, the
// Templates their drags.
void Connect(TMainForm &form);
}
