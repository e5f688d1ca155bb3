/*
 * Converts between framework icons and the kit's pictures. Loading decodes the icon and draws it
 * onto a new true-colour image of the icon's size. Saving draws the picture onto a black 24-bit
 * colour bitmap of the system icon size, pairs it with an all-black 1-bit mask, and stores the two
 * as an icon.
 */
#include "kits/pictures/IconGraphic.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

const TGraphicClass &TIconGraphic::StaticClass()
{
    // Built once, on the first call, as a class whose parent is TDibGraphic's class.
    static const TGraphicClass c = MakeGraphicClass<TIconGraphic>("TIconGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TIconGraphic::LoadImage(TStream &s, int)
{
    TIcon icon;
    icon.LoadFromStream(s);
    NewImage(icon.Width(), icon.Height(), ifTrueColor, nullptr, 0, 0);
    icon.Draw(*Canvas(), TRect(0, 0, Width(), Height()));
}

void TIconGraphic::SaveToStream(TStream &s) const
{
    const int size = TIcon::SystemIconSize;
    TBitmap color(size, size, pf24bit);
    color.Canvas().Brush().SetColor(clBlack);
    color.Canvas().FillRect(TRect(0, 0, size, size));
    TBitmap mask(size, size, pf1bit);
    mask.Canvas().Brush().SetColor(clBlack);
    mask.Canvas().FillRect(TRect(0, 0, size, size));
    if (!Empty()) Draw(color.Canvas(), TRect(0, 0, Width(), Height()));
    TIcon icon;
    icon.SetImage(color, &mask);
    icon.SaveToStream(s);
}
