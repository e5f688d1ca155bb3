/*
 * Prints the headline, main text and footer styles that a file gives on top of the program's
 * default element styles. The loaded styles take the defaults as their parent. Each kind is
 * reported as own when the file defines it and as inherited otherwise, followed by the resolved
 * font, colour, size, style flags and wipe index.
 */
#include "tools/pvtool/Commands.h"

#include "Src/Editor/Entities/Styles_QV.h"
#include "Src/Editor/PreferenceStyles.h"

PV_COMMAND("styles-dump", "FILE   the element styles of a styles or project file over the program defaults")
{
    if (args.size() != 1) return 2;
    // As the editor reads a user's styles: a missing file has none of its own.
    TElementStyles *defaults = TPreferenceStyles::CreateDefaultElementStyles(nullptr);
    TElementStyles styles;
    styles.SetParentStyles(defaults);
    styles.LoadFromFile(args[0]);
    const char *names[] = {"", "Headline", "Maintext", "Footer"};
    for (int kind = ekHeadline; kind <= ekFooter; ++kind) {
        const TElementStyle *s = styles.GetStyle(kind);
        out << names[kind] << (styles.FindStyle(kind) ? " own" : " inherited") << " Font.Name=" << s->FontName
            << " Font.Color=" << s->FontColor << " Font.Size=" << s->FontSize << " Bold=" << bool(s->FontStyle & fsBold)
            << " Italic=" << bool(s->FontStyle & fsItalic) << " Underline=" << bool(s->FontStyle & fsUnderline)
            << " Strikeout=" << bool(s->FontStyle & fsStrikeOut) << " WipeIdx=" << s->WipeIdx << "\n";
    }
    // The defaults are deleted only after the last read through the styles that use them as
    // parent.
    delete defaults;
    return 0;
}
