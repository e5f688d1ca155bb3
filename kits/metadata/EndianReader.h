#pragma once
// Byte-order-aware reading of integers from a byte buffer. Every byte comes
// from an outside file, so every read is checked against the buffer: a read
// outside it raises EMetadataRange, which the directory walks catch.
#include "platform/base/Exceptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace Metadata {

PV_DECLARE_EXCEPTION(EMetadataRange, Exception);

class tEndInd {
public:
    QByteArray Buffer;
    bool BigEndian = false;

    // Positions are 1-based, as the block layouts are written.
    bool InRange(int64_t pos, int64_t count) const
    {
        return pos >= 1 && count >= 0 && pos - 1 + count <= Buffer.size();
    }
    uint8_t Get8(int64_t pos) const;
    uint16_t Get16(int64_t pos) const;
    uint32_t Get32(int64_t pos) const;
    // The bytes [pos, pos + count); raises when any lies outside the buffer.
    QByteArray Bytes(int64_t pos, int64_t count) const;
    // The same bytes without a copy; valid while the buffer is unchanged.
    QByteArrayView View(int64_t pos, int64_t count) const;
    // All bytes as one unsigned number in the buffer's order (0 when the
    // text is empty or longer than eight bytes).
    uint64_t BytesToInt(QByteArrayView bytes) const;
    void Put16(uint16_t value, int64_t pos);
    void Put32(uint32_t value, int64_t pos);
};

} // namespace Metadata
