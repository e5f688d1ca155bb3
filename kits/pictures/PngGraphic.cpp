/*
 * Registers TPngGraphic as a kind of TDibGraphic for PNG, and decides when reading corrects gamma.
 */
#include "kits/pictures/PngGraphic.h"

#include "kits/pictures/GraphicRegistry.h"

const TGraphicClass &TPngGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TPngGraphic>("TPngGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TPngGraphic::Register()
{
    RegisterGraphicFormat<TPngGraphic>(QStringLiteral("PNG"), QStringLiteral("Portable Network Graphic"));
}

bool PngGammaCorrects(double fileGamma)
{
    // PngDefaultGamma gives a product near 1, so no correction; a gamma of 0 or below never
    // corrects.
    const double product = fileGamma * DisplayGamma;
    return fileGamma > 0 && (product < 0.95 || product > 1.05);
}
