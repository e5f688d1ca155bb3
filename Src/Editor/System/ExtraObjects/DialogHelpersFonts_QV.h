#pragma once
// The font of a dialog's text: chosen through the prompt service's font
// dialog and shown on a label in its face, size, style and colour.
#include <QColor>

class QLabel;
class TFont;

namespace DialogFonts {
// The font dialog preset with font; true (and font changed) when the user
// confirms it.
bool Choose(TFont &font);
// The label shows its text in font, on a background that contrasts with
// the font's colour.
void Show(QLabel &label, const TFont &font);
// Black behind a light text colour, white behind a dark one.
QColor BackgroundFor(const QColor &text);
}
