#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/FontResolver.h"
#include "platform/ui/Prompts.h"

#include <QLabel>

bool DialogFonts::Choose(TFont &font)
{
    TFontSpec chosen;
    chosen.Name = font.Name();
    chosen.Size = font.Size();
    chosen.Color = font.Color();
    chosen.Bold = font.Bold();
    chosen.Italic = font.Italic();
    chosen.Underline = font.Underline();
    chosen.StrikeOut = font.StrikeOut();
    if (!Prompts::ChooseFont(chosen)) return false;
    font.SetName(chosen.Name);
    font.SetSize(chosen.Size);
    font.SetColor(chosen.Color);
    TFontStyles style = 0;
    if (chosen.Bold) style |= fsBold;
    if (chosen.Italic) style |= fsItalic;
    if (chosen.Underline) style |= fsUnderline;
    if (chosen.StrikeOut) style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

QColor DialogFonts::BackgroundFor(const QColor &text)
{
    // The perceived brightness of the text (ITU-R BT.601 weights): light
    // text on black, dark text on white.
    const int brightness = (299 * text.red() + 587 * text.green() + 114 * text.blue()) / 1000;
    return brightness >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

void DialogFonts::Show(QLabel &label, const TFont &font)
{
    label.setFont(FontResolver::ToQFont(font));
    QPalette palette = label.palette();
    const TColor c = Colors::ColorToRGB(font.Color());
    const QColor text(Colors::GetRValue(c), Colors::GetGValue(c), Colors::GetBValue(c));
    palette.setColor(QPalette::WindowText, text);
    // The preview is read on a background that sets the colour off (the
    // dialog's own grey hides a white or a light font).
    palette.setColor(QPalette::Window, BackgroundFor(text));
    label.setPalette(palette);
    label.setAutoFillBackground(true);
}
