#pragma once
// The full-screen preview of a picture for the dialogs' "View" buttons. The
// preview window's commands show it (TViewerActions::ViewBitmap) and install
// themselves here when they are made; the dialogs are built without the
// preview window and reach it only through this.
#include <functional>

class TBitmap32;

namespace BitmapViewer {
using TView = std::function<void(const TBitmap32 &bitmap)>;
// The function that shows a copy of a picture (empty: none).
void Install(TView view);
bool Installed();
// Shows bitmap when a viewer is installed, else nothing.
void View(const TBitmap32 &bitmap);
}
