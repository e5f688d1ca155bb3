#pragma once
// What the kit's self-drawn controls share: the widget's own colour and font
// as the framework canvas takes them, the fixed-table system colours as
// plain RGB, and the step that draws a widget's picture through a canvas and
// puts it on the screen.
#include "platform/graphics/Canvas.h"

#include <QFont>
#include <functional>

class QWidget;

namespace KitCanvas {

// The colour the widget is filled with (its palette's background role), so
// that what a control draws sits on the dialog's real background.
TColor WidgetColor(const QWidget *widget);
// The canvas font made from a Qt font (face, pixel height, style).
void AssignFont(TFont &font, const QFont &qfont);
// A one-pixel frame along the inside of r in one colour.
void FrameIn(TCanvas &canvas, const TRect &r, TColor color);
void FillIn(TCanvas &canvas, const TRect &r, TColor color);
// A horizontal line from x1 to x2 (excluded) on row y.
void HLine(TCanvas &canvas, int x1, int x2, int y, TColor color);
void VLine(TCanvas &canvas, int x, int y1, int y2, TColor color);
// Draws the widget's whole picture through a canvas over a 32-bit buffer of
// its size and presents it; call from paintEvent.
void PaintThrough(QWidget *widget, const std::function<void(TCanvas &)> &draw);
// The same for a control that leaves its background to its parent: draw
// paints no background, and what it leaves shows the parent's painting
// (its picture is made on black and on white, which gives each pixel's
// coverage, antialiased letters included).
void PaintOverParent(QWidget *widget, const std::function<void(TCanvas &)> &draw);

}
