#pragma once
// The font of a dialog's text: chosen through the prompt service's font
// dialog and shown on a label in its face, size, style and colour.
class QLabel;
class TFont;

namespace DialogFonts {
// The font dialog preset with font; true (and font changed) when the user
// confirms it.
bool Choose(TFont &font);
// The label shows its text in font.
void Show(QLabel &label, const TFont &font);
}
