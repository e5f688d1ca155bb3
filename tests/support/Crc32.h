#pragma once
// The CRC-32 of PNG chunks and zip entries, for tests that write such files
// byte by byte.
#include <QByteArray>

#include <cstdint>

namespace TestCrc32 {

inline uint32_t Of(const QByteArray &bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= uint8_t(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}
