#include "kits/bitmap32/Defs_Prj.h"

#include "platform/base/Exceptions.h"

TFontStyles FontTypoToFontStyles(int fontTypo)
{
    switch (fontTypo) {
    case 0:
        return 0;
    case 1:
        return fsBold;
    case 2:
        return fsItalic;
    case 3:
        return fsBold | fsItalic;
    }
    // Any code outside 0..3 falls through the switch to this point.
    RaiseAssertion(QString(), "Defs_Prj", 122);
}

int FontStylesToFontTypo(TFontStyles styles)
{
    const bool bold = styles & fsBold, italic = styles & fsItalic;
    return bold && italic ? 3 : bold ? 1 : italic ? 2 : 0;
}
