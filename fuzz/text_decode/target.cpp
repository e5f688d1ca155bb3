#include "platform/base/TextCodec.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = TextCodec::Decode(bytes);
    // Valid UTF-8 must survive a round trip unchanged.
    if (TextCodec::IsValidUtf8(bytes) && TextCodec::Encode(text) != bytes) __builtin_trap();
    return 0;
}
