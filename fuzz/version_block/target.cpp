// Version strings are read out of any program file a caller names: any bytes
// must read without a crash or a hang, as a file and as the block itself.
#include "kits/controls/VersionInfo.h"
#include "platform/system/ProgramSections.h"

#include <QBuffer>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> block = ProgramSections::Read(buffer, QByteArrayLiteral(".pvversion"));
    // A section read is never larger than the file it came from.
    if (block && block->size() > bytes.size()) __builtin_trap();
    for (const QByteArray &b : {block.value_or(QByteArray()), bytes})
        for (int i = 0; i < 10; ++i)
            (void)VerQueryValue(b, QStringLiteral("StringFileInfo\\040904E4\\") + TVersionInfo::KeyOf(i));
    return 0;
}
