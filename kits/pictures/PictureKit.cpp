#include "kits/pictures/PictureKit.h"

#include "kits/pictures/DcxGraphic.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/JpegFormats.h"
#include "kits/pictures/PcxGraphic.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/TgaGraphic.h"
#include "kits/pictures/TiffGraphic.h"
#include "platform/graphics/Picture.h"

namespace {
bool g_started = false;
}

namespace PictureKit {

void Start()
{
    if (g_started) return;
    g_started = true;
    // Before every format class: the framework looks clipboard formats up
    // newest first as well.
    TPicture::RegisterClipboardFormat(CF_BITMAP, TDibGraphic::StaticClass());
    // The format classes register here, in this order: TIFF (TIF, TIFF),
    // JPEG (JPG, JPEG), PCX (PCX, PCC), DCX, PNG, Targa (TGA, VST, AFI). The
    // order decides which class wins where two lists know an extension.
    TTiffGraphic::Register();
    JpegFormats::Register();
    TPcxGraphic::Register();
    TDcxGraphic::Register();
    TPngGraphic::Register();
    TTgaGraphic::Register();
}

void Stop()
{
    if (!g_started) return;
    g_started = false;
    TPicture::UnregisterGraphicClass(TDibGraphic::StaticClass());
    JpegFormats::Unregister();
    ClearGraphicFormats();
}

bool Started() { return g_started; }

}
