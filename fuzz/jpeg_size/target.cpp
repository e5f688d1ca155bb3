#include "Src/Pool/quorixJpegSize.h"
#include "platform/base/Streams.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TMemoryStream stream(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    uint16_t w = 0xBEEF, h = 0xCAFE;
    const bool found = GetJpegStreamSize(stream, w, h);
    // Without a size the outputs must be exactly as they were.
    if (!found && (w != 0xBEEF || h != 0xCAFE)) __builtin_trap();
    return 0;
}
