/*
 * Stores one installed viewer function in a function-local static and calls it only when one is
 * set.
 */
#include "Src/Editor/System/ExtraObjects/BitmapViewer_QV.h"

namespace {
BitmapViewer::TView &Viewer()
{
    static BitmapViewer::TView view;
    return view;
}
}

void BitmapViewer::Install(TView view) { Viewer() = std::move(view); }

bool BitmapViewer::Installed() { return bool(Viewer()); }

void BitmapViewer::View(const TBitmap32 &bitmap)
{
    if (Viewer()) Viewer()(bitmap);
}
