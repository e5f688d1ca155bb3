// TBitmap32's streamed pixel data ("Data": width, height, pixels) read from
// any bytes: a clear read error or a bitmap of exactly the data given.
#include "kits/bitmap32/Bitmap32.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream s(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    TBitmap32 b;
    try {
        b.ReadData(s);
    } catch (const EReadError &) {
        return 0;
    }
    // What was read writes back to the same bytes.
    TMemoryStream out;
    b.WriteData(out);
    const qsizetype used = static_cast<qsizetype>(s.Position());
    if (!b.Empty() && out.Data() != QByteArray(reinterpret_cast<const char *>(data), used)) __builtin_trap();
    return 0;
}
