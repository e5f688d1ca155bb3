// A GIF file read by the GIF reader. Any input ends in a bitmap of the
// logical screen's size or in EInvalidGraphic; nothing else may escape.
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/system/GifLoader.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const std::unique_ptr<TBitmap> bitmap = GifLoader::LoadFirstFrame(bytes);
        if (!bitmap || bitmap->Empty() || bitmap->PixelFormat() != pf24bit) __builtin_trap();
        // Every row is there to be read.
        volatile uint8_t sink = 0;
        for (int y = 0; y < bitmap->Height(); ++y) sink = sink + bitmap->ScanLine(y)[bitmap->RowBytes() - 1];
    } catch (const EInvalidGraphic &) {
        return 0;
    }
    return 0;
}
