/*
 * Names and checks TIFF compressions and gives the TIFF picture class its registration, copy and
 * new-image behaviour. SetCompression accepts only compressions that TiffCompressionAllowed
 * permits for the current format. NewImage resets the compression to a default that this check
 * allows for the new format.
 */
#include "kits/pictures/TiffGraphic.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/ZizarereError.h"

#include <array>

QString TiffCompressionName(uint8_t compression)
{
    static const std::array<const char *, 7> names = {"None",          "Packbits", "CCITT Group 3, 1D",
                                                      "CCITT Group 3, 2D", "CCITT Group 4", "ZLib",
                                                      "JPEG"};
    // Values 0 to 6 index the names; any larger value gives an empty string.
    return compression < names.size() ? QString::fromLatin1(names[compression]) : QString();
}

// None, Packbits and ZLib suit every format; CCITT only black and white; JPEG only 256 greys or
// true colour.
bool TiffCompressionAllowed(TTiffCompression compression, TImageFormat format)
{
    switch (compression) {
    case tcNone:
    case tcPackbits:
    case tcZLib: return true;
    case tcGroup3_1D:
    case tcGroup3_2D:
    case tcGroup4: return format == ifBlackWhite;
    case tcJPEG: return format == ifGray256 || format == ifTrueColor;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

const TGraphicClass &TTiffGraphic::StaticClass()
{
    static const TGraphicClass c = MakeGraphicClass<TTiffGraphic>("TTiffGraphic", &TDibGraphic::StaticClass());
    return c;
}

void TTiffGraphic::SetCompression(TTiffCompression compression)
{
    if (!TiffCompressionAllowed(compression, ImageFormat()))
        throw EZizarereError(QStringLiteral("%1 compression not supported with %2 images")
                                 .arg(TiffCompressionName(compression), ImageFormatName(ImageFormat())));
    m_compression = compression;
}

void TTiffGraphic::Assign(const TGraphic &src)
{
    TDibGraphic::Assign(src);
    // RowsPerStrip is copied only when the source is a TIFF picture or derives from one; other
    // sources leave it as it was.
    if (src.InheritsFrom(StaticClass())) RowsPerStrip = static_cast<const TTiffGraphic &>(src).RowsPerStrip;
}

void TTiffGraphic::NewImage(int width, int height, TImageFormat format, const TLogPalette *palette, uint16_t xDpi,
                            uint16_t yDpi)
{
    TDibGraphic::NewImage(width, height, format, palette, xDpi, yDpi);
    // Group 4 for black and white, Packbits otherwise: each default is allowed for its format by
    // TiffCompressionAllowed.
    m_compression = format == ifBlackWhite ? tcGroup4 : tcPackbits;
}

void TTiffGraphic::Register()
{
    RegisterGraphicFormat<TTiffGraphic>(QStringLiteral("TIF"), QStringLiteral("TIFF file"));
    RegisterGraphicFormat<TTiffGraphic>(QStringLiteral("TIFF"), QStringLiteral("TIFF file"));
}
