#include "Src/Editor/System/ExtraObjects/DialogHelpersFonts_QV.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/FontResolver.h"
#include "platform/ui/Prompts.h"

#include <QLabel>

bool DialogFonts::Choose(TFont &font)
{
    TFontSpec spec;
    spec.Name = font.Name();
    spec.Size = font.Size();
    spec.Color = font.Color();
    spec.Bold = font.Bold();
    spec.Italic = font.Italic();
    spec.Underline = font.Underline();
    spec.StrikeOut = font.StrikeOut();
    if (!Prompts::ChooseFont(spec)) return false;
    font.SetName(spec.Name);
    font.SetSize(spec.Size);
    font.SetColor(spec.Color);
    TFontStyles style = 0;
    if (spec.Bold) style |= fsBold;
    if (spec.Italic) style |= fsItalic;
    if (spec.Underline) style |= fsUnderline;
    if (spec.StrikeOut) style |= fsStrikeOut;
    font.SetStyle(style);
    return true;
}

void DialogFonts::Show(QLabel &label, const TFont &font)
{
    label.setFont(FontResolver::ToQFont(font));
    QPalette palette = label.palette();
    const TColor c = Colors::ColorToRGB(font.Color());
    palette.setColor(QPalette::WindowText, QColor(Colors::GetRValue(c), Colors::GetGValue(c), Colors::GetBValue(c)));
    label.setPalette(palette);
}
