/*
 * Binds the Targa picture class to the graphic registry and loads and saves it through the codec
 * module under the codec name File.tga.
 */
#include "kits/pictures/TgaGraphic.h"

#include "kits/pictures/EnGbm.h"
#include "kits/pictures/GraphicRegistry.h"

namespace {
constexpr char kTgaCodecName[] = "File.tga";
}

const TGraphicClass &TTgaGraphic::StaticClass()
{
    // The class entry, derived from TDibGraphic's, is built once on the first call and shared
    // afterwards.
    static const TGraphicClass c = MakeGraphicClass<TTgaGraphic>("TTgaGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TTgaGraphic::Register()
{
    RegisterGraphicFormat<TTgaGraphic>(QStringLiteral("TGA"), QStringLiteral("Truevision Targa"));
    RegisterGraphicFormat<TTgaGraphic>(QStringLiteral("VST"), QStringLiteral("Truevision Vista"));
    RegisterGraphicFormat<TTgaGraphic>(QStringLiteral("AFI"), QStringLiteral("Truevision Targa"));
}

void TTgaGraphic::LoadFromStream(TStream &s)
{
    TGbmInput input(s);
    try {
        GbmLoad(input.Stream(), *this, kTgaCodecName, "");
    } catch (const THeaderRead &) {
        // A header read failure ends the load without calling Changed.
        return;
    }
    Changed();
}

void TTgaGraphic::SaveToStream(TStream &s) const
{
    const TImageFormat f = ImageFormat();
    // The format is checked before the codec writes anything to the stream.
    if (f != ifGray256 && f != ifColor256 && f != ifTrueColor)
        throw ETgaError(QStringLiteral("TARGA image must be true color or 8 bit with palette"));
    GbmSave(s, *this, kTgaCodecName);
}
