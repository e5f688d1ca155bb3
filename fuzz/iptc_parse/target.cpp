// Any bytes as a Photoshop block: the datasets parsed, a field changed and
// the block built again, with the bytes as the file's present block.
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "platform/base/Exceptions.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Metadata::TimgData owner(Metadata::BuildAll);
    try {
        owner.SetIptcSection(bytes.left(0xFFF0));
    } catch (const Exception &) {
        return 0;
    }
    Metadata::TIPTCdata iptc(&owner);
    iptc.ParseOwnerSection();
    iptc.AppendToTag(QStringLiteral("Keywords"), QStringLiteral("fuzz"));
    try {
        const QByteArray block = iptc.BuildBlock();
        Metadata::TIPTCdata again(&owner);
        again.Parse(block);
        if (again.ValueOfTag(QStringLiteral("Keywords")).isEmpty()) __builtin_trap();  // the edit must survive
        if (again.Unknown.size() != iptc.Unknown.size()) __builtin_trap();  // and every dataset kept
    } catch (const Exception &) {
    }
    return 0;
}
