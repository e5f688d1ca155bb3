#pragma once
// Small bitmap helpers of the transition engine.
#include "platform/base/Colors.h"
#include "platform/graphics/Bitmap.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

// The colour value that stands for a control's own background colour.
constexpr TColor teControlColor = TColor(0x1FFFFFFF);

// "Version 2.5 beta 5": the Version of every component of the kit.
QString KitVersionText();

// Sets the pixel format (pf1bit makes the bitmap monochrome; pf8bit gives it
// the palette, or the system palette when none is given), then the size.
void InitBitmap(TBitmap &bitmap, const TPalette *palette, int width, TPixelFormat format, int height);

// Bytes of one row of the bitmap's width in the given format (rows padded
// to 32 bits); 0 for pfDevice and pfCustom.
int RowBytes(const TBitmap &bitmap, TPixelFormat format);

// Sets count 32-bit words at p to zero.
void ZeroFill(void *p, int count);

// The background colour the control shows.
TColor ControlColor(const QWidget *control);
// The colour for Qt's drawing (system colours resolved).
QColor ToQColor(TColor color);

// A new bitmap of the size and format filled with the colour
// (teControlColor: the control's colour).
std::unique_ptr<TBitmap> CreateSolidBitmap(const QWidget *control, int width, int height, TPixelFormat format,
                                           const TPalette *palette, TColor color);
