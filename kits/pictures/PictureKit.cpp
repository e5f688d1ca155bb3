#include "kits/pictures/PictureKit.h"

#include "kits/pictures/DcxGraphic.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/IconPng.h"
#include "kits/pictures/JpegFormats.h"
#include "kits/pictures/PcxGraphic.h"
#include "kits/pictures/PngGraphic.h"
#include "kits/pictures/TgaGraphic.h"
#include "kits/pictures/TiffGraphic.h"
#include "platform/graphics/IcoCodec.h"
#include "platform/graphics/Picture.h"

#include <atomic>
#include <mutex>

namespace {
// The first look-up may come from a thumbnail worker while the user-interface
// thread reads a picture too: whoever starts the kit registers every format
// before anyone else may look one up, so no reader finds a half-filled list.
std::mutex g_lock;
std::atomic<bool> g_started{false};
}

namespace PictureKit {

void Start()
{
    if (g_started.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> guard(g_lock);
    if (g_started.load(std::memory_order_relaxed)) return;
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
    IcoCodec::SetPngReader(&IconPng::Read);
    g_started.store(true, std::memory_order_release);
}

void Stop()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    if (!g_started.load(std::memory_order_relaxed)) return;
    g_started.store(false, std::memory_order_release);
    TPicture::UnregisterGraphicClass(TDibGraphic::StaticClass());
    JpegFormats::Unregister();
    ClearGraphicFormats();
}

bool Started() { return g_started.load(std::memory_order_acquire); }

}
