#include "kits/transitions/tkRenderDisplay.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ControlPalette.h"
#include "platform/graphics/Display.h"

#include <QWidget>

#include <optional>

namespace {

// Sixteen-bit displays store either 5 or 6 bits of green. The probe writes
// every green level into a pixel of a device-format bitmap and counts how
// often the level read back changes: 64 distinct levels mean 5-6-5.
TPixelFormat ProbeSixteenBitFormat()
{
    TBitmap probe(10, 10, pfDevice);
    TCanvas &canvas = probe.Canvas();
    int changes = 0;
    int previous = 255;
    for (int g = 0; g < 256; ++g) {
        canvas.SetPixel(1, 1, Colors::RGB(0, g, 0));
        const int read = Colors::GetGValue(canvas.GetPixel(1, 1));
        if (read != previous) ++changes;
        previous = read;
    }
    return changes > 32 ? pf16bit : pf15bit;
}

std::optional<TPixelFormat> g_sixteenBitFormat;

}

int DisplayBitsPerPixel() { return DisplayModel::BitsPerPixel(); }

bool IsPaletteDisplay() { return DisplayBitsPerPixel() == 8; }

bool IsHighColorDisplay() { return DisplayBitsPerPixel() > 8; }

TPixelFormat DevicePixelFormat(bool probe)
{
    switch (DisplayBitsPerPixel()) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 15: return pf15bit;
    case 16:
        if (probe || !g_sixteenBitFormat) g_sixteenBitFormat = ProbeSixteenBitFormat();
        return *g_sixteenBitFormat;
    case 32: return pf32bit;
    default: return pf24bit;
    }
}

namespace {

void Realize(QWidget *control, bool &any)
{
    if (const auto *query = dynamic_cast<const IControlPalette *>(control)) {
        const TPalette palette = query->ControlPalette();
        if (!palette.IsEmpty()) {
            DisplayModel::RealizePalette(palette);
            any = true;
        }
    }
    // Last to first, as the windows lie from the top of the z-order down.
    const QObjectList &children = control->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (child && !child->isWindow() && child->isVisible()) Realize(child, any);
    }
}

}

// The display model realises every palette alike, so whether the first one
// goes to the foreground changes nothing here.
bool RealizeControlPalettes(QWidget *control, bool /*background*/)
{
    if (!control || !IsPaletteDisplay()) return false;
    bool any = false;
    Realize(control, any);
    return any;
}
