// Any bytes given to the bitmap reader end in a bitmap or in EInvalidGraphic
// (EOutOfResources for sizes no memory holds); a bitmap read writes out and
// reads back unchanged.
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TBitmap b;
    try {
        TMemoryStream s(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
        b.LoadFromStream(s);
    } catch (const EInvalidGraphic &) {
        return 0;
    } catch (const EOutOfResources &) {
        return 0;
    }
    TMemoryStream out(BmpCodec::Encode(b));
    TBitmap again;
    again.LoadFromStream(out);
    if (again.Width() != b.Width() || again.Height() != b.Height() || again.StorageFormat() != b.StorageFormat())
        __builtin_trap();
    for (int y = 0; y < b.Height(); ++y)
        if (std::memcmp(again.ScanLine(y), b.ScanLine(y), static_cast<size_t>(b.RowBytes())) != 0) __builtin_trap();
    return 0;
}
