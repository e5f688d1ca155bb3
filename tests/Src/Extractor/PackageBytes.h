#pragma once
// Packages made byte by byte, without the writer: what a sound package
// holds, and what a damaged or hostile one may claim.
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace PackageBytes {

inline QByteArray Le(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

struct RawEntry {
    RawEntry(const QByteArray &name, const QByteArray &data, std::optional<uint32_t> n = {},
             std::optional<uint32_t> l = {})
        : name(name), data(data), n(n), l(l)
    {
    }
    QByteArray name;
    QByteArray data;
    // What the entry claims, when it is not the truth.
    std::optional<uint32_t> n;
    std::optional<uint32_t> l;
};

// The stub, the entries as given, the check of the numbers they claim
// (or the one given) and S (or the one given).
inline QByteArray Make(const QByteArray &stub, const std::vector<RawEntry> &entries,
                       std::optional<uint32_t> check = {}, std::optional<uint32_t> s = {})
{
    QByteArray out = stub;
    uint32_t x = 0;
    for (const RawEntry &e : entries) {
        const uint32_t n = e.n.value_or(uint32_t(e.name.size()));
        const uint32_t l = e.l.value_or(uint32_t(e.data.size()));
        out += Le(n) + e.name + Le(l) + e.data;
        x ^= n ^ l;
    }
    return out + Le(check.value_or(x)) + Le(s.value_or(uint32_t(stub.size())));
}

}
