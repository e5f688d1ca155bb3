/*
 * Register adds JPEG handling to the kit's graphic list and to the framework's picture list;
 * Unregister removes only the framework entry.
 */
#include "kits/pictures/JpegFormats.h"

#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegGraphic.h"
#include "kits/pictures/JpegImage.h"
#include "platform/graphics/Picture.h"

namespace JpegFormats {

void Register()
{
    // Both extensions map to the same class and the same "JPEG" description, so either file name
    // resolves alike in the kit's look-up.
    RegisterGraphicFormat<TJpegGraphic>(QStringLiteral("JPG"), QStringLiteral("JPEG"));
    RegisterGraphicFormat<TJpegGraphic>(QStringLiteral("JPEG"), QStringLiteral("JPEG"));
    TPicture::RegisterFileFormat(QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), TJpegImage::StaticClass());
    TPicture::RegisterFileFormat(QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), TJpegImage::StaticClass());
}

void Unregister() { TPicture::UnregisterGraphicClass(TJpegImage::StaticClass()); }

}
