#pragma once
// Little-endian numbers and runs of a file's bytes as the checks of what a
// bitmap or Targa file holds read them: every read past the file's end is 0,
// so that a damaged file is read without a check at each step.
#include <QByteArray>

#include <algorithm>
#include <cstdint>

struct TFileBytes {
    const QByteArray &Bytes;
    bool Has(qsizetype at, qsizetype n) const { return at >= 0 && n >= 0 && at <= Bytes.size() - n; }
    uint32_t U8(qsizetype at) const { return Has(at, 1) ? uint8_t(Bytes[at]) : 0; }
    uint32_t U16(qsizetype at) const { return Has(at, 2) ? U8(at) | U8(at + 1) << 8 : 0; }
    uint32_t U32(qsizetype at) const { return Has(at, 4) ? U16(at) | U16(at + 2) << 16 : 0; }
    // Whether [from, to) of the file, as far as it reaches, holds only zeros.
    bool Zeros(qsizetype from, qsizetype to) const
    {
        from = std::clamp<qsizetype>(from, 0, Bytes.size());
        to = std::clamp<qsizetype>(to, from, Bytes.size());
        return std::all_of(Bytes.begin() + from, Bytes.begin() + to, [](char c) { return c == 0; });
    }
};
