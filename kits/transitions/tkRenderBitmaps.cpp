/*
 * Sets up and fills the engine's bitmaps and converts colours between a widget's palette, TColor
 * and QColor. CreateSolidBitmap builds on InitBitmap and ControlColor.
 */
#include "kits/transitions/tkRenderBitmaps.h"

#include <QPalette>
#include <QWidget>

#include <cstring>

QString KitVersionText() { return QStringLiteral("Version 2.5 beta 5"); }

void InitBitmap(TBitmap &bitmap, const TPalette *palette, int width, TPixelFormat format, int height)
{
    bitmap.SetPixelFormat(format);
    if (format == pf1bit) bitmap.SetMonochrome(true);
    if (format == pf8bit) bitmap.SetPalette(palette ? *palette : TPalette::System());
    bitmap.SetSize(width, height);
}

int RowBytes(const TBitmap &bitmap, TPixelFormat format) { return PixelFormats::RowBytes(bitmap.Width(), format); }

void ZeroFill(void *p, int count)
{
    // The count is in 32-bit words, so 3 clears 12 bytes; a zero or negative count does nothing.
    if (count > 0) std::memset(p, 0, static_cast<size_t>(count) * 4);
}

TColor ControlColor(const QWidget *control)
{
    // Without a control, the button-face colour is used.
    if (!control) return clBtnFace;
    const QColor c = control->palette().color(control->backgroundRole());
    return Colors::RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(TColor color)
{
    const TColor rgb = Colors::ColorToRGB(color);
    return QColor(Colors::GetRValue(rgb), Colors::GetGValue(rgb), Colors::GetBValue(rgb));
}

std::unique_ptr<TBitmap> CreateSolidBitmap(const QWidget *control, int width, int height, TPixelFormat format,
                                           const TPalette *palette, TColor color)
{
    auto bitmap = std::make_unique<TBitmap>();
    InitBitmap(*bitmap, palette, width, format, height);
    TCanvas &canvas = bitmap->Canvas();
    canvas.Lock();
    // teControlColor is not a real colour, so it is swapped here for the control's background
    // colour.
    canvas.Brush().SetColor(color == teControlColor ? ControlColor(control) : color);
    canvas.FillRect(TRect(0, 0, width + 1, height + 1));
    canvas.Unlock();
    return bitmap;
}
