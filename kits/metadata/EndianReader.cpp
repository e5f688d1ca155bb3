/*
 * Implements the checked reads and writes of tEndInd. Each one first tests its 1-based range with
 * InRange and raises EMetadataRange through OutOfRange when any byte would lie outside Buffer. It
 * then builds or splits the value byte by byte, in the order BigEndian chooses.
 */
#include "kits/metadata/EndianReader.h"

namespace Metadata {

namespace {
[[noreturn]] void OutOfRange()
{
    throw EMetadataRange(QStringLiteral("Read beyond the end of the block"));
}
}

uint8_t tEndInd::Get8(int64_t pos) const
{
    if (!InRange(pos, 1))
        OutOfRange();
    return uint8_t(Buffer[int(pos - 1)]);
}

uint16_t tEndInd::Get16(int64_t pos) const
{
    if (!InRange(pos, 2))
        OutOfRange();
    const uint8_t a = uint8_t(Buffer[int(pos - 1)]), b = uint8_t(Buffer[int(pos)]);
    // Example: the bytes 0x12 0x34 give 0x1234 when big-endian and 0x3412 when little-endian.
    return BigEndian ? uint16_t(a << 8 | b) : uint16_t(b << 8 | a);
}

uint32_t tEndInd::Get32(int64_t pos) const
{
    if (!InRange(pos, 4))
        OutOfRange();
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Big-endian takes the bytes from first to last and little-endian from last to first, each
        // shifted in at the low end: 01 02 03 04 gives 0x01020304 or 0x04030201.
        const uint8_t byte = uint8_t(Buffer[int(pos - 1 + (BigEndian ? i : 3 - i))]);
        v = v << 8 | byte;
    }
    return v;
}

QByteArray tEndInd::Bytes(int64_t pos, int64_t count) const
{
    if (!InRange(pos, count))
        OutOfRange();
    return Buffer.mid(qsizetype(pos - 1), qsizetype(count));
}

QByteArrayView tEndInd::View(int64_t pos, int64_t count) const
{
    if (!InRange(pos, count))
        OutOfRange();
    return QByteArrayView(Buffer).sliced(qsizetype(pos - 1), qsizetype(count));
}

uint64_t tEndInd::BytesToInt(QByteArrayView bytes) const
{
    if (bytes.isEmpty() || bytes.size() > 8)
        return 0;
    uint64_t v = 0;
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i)
        v = v << 8 | uint8_t(bytes[BigEndian ? i : n - 1 - i]);
    return v;
}

void tEndInd::Put16(uint16_t value, int64_t pos)
{
    if (!InRange(pos, 2))
        OutOfRange();
    for (int i = 0; i < 2; ++i) {
        // Big-endian writes the high byte first (shift 8, then 0); little-endian writes the low
        // byte first.
        const int shift = BigEndian ? 8 - 8 * i : 8 * i;
        Buffer[int(pos - 1 + i)] = char((value >> shift) & 0xFF);
    }
}

void tEndInd::Put32(uint32_t value, int64_t pos)
{
    if (!InRange(pos, 4))
        OutOfRange();
    for (int i = 0; i < 4; ++i) {
        const int shift = BigEndian ? 24 - 8 * i : 8 * i;
        Buffer[int(pos - 1 + i)] = char((value >> shift) & 0xFF);
    }
}

} // namespace Metadata
