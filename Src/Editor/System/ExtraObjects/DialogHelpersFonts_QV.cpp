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

void DialogFonts::Show(QLabel &label, const TFont &font)
{
    label.setFont(FontResolver::ToQFont(font));
    QPalette palette = label.palette();
    const TColor c = Colors::ColorToRGB(font.Color());
    palette.setColor(QPalette::WindowText, QColor(Colors::GetRValue(c), Colors::GetGValue(c), Colors::GetBValue(c)));
    label.setPalette(palette);
}
