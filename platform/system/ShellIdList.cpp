/*
 * Stores an item-id list as bytes: each item is a two-byte little-endian length that counts
 * itself, a kind byte and the name, and a zero length ends the list. A nil list holds no bytes and
 * differs from the empty list, which is only the terminator. The methods walk these lengths to
 * reach item n, and cut or join the bytes.
 */
#include "platform/system/ShellIdList.h"

#include <algorithm>
#include <cstring>

namespace {
uint16_t ReadLength(const QByteArray &b, qsizetype at)
{
    // Low byte first: the bytes 0x05, 0x01 read as 0x0105, which is 261.
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}
void AppendLength(QByteArray &b, int length)
{
    b += char(length & 0xFF);
    b += char((length >> 8) & 0xFF);
}
}

TItemIdList TItemIdList::Empty()
{
    TItemIdList l;
    l.m_nil = false;
    l.m_bytes = QByteArray(2, '\0');
    return l;
}

TItemIdList TItemIdList::MakeItem(uint8_t kind, const QByteArray &name)
{
    if (name.size() > kMaxName) return {};
    TItemIdList l;
    l.m_nil = false;
    // The length covers the two length bytes and the kind byte, so a 4-byte name gives 7.
    AppendLength(l.m_bytes, int(name.size()) + 3);
    l.m_bytes += char(kind);
    l.m_bytes += name;
    AppendLength(l.m_bytes, 0);
    return l;
}

TItemIdList TItemIdList::FromBytes(const QByteArray &bytes)
{
    qsizetype at = 0;
    for (;;) {
        if (at + 2 > bytes.size()) return {};
        const uint16_t len = ReadLength(bytes, at);
        if (len == 0) break;
        // A length below 3 cannot cover its own header, and a length that runs past the end would
        // make later reads go out of range; either one gives nil.
        if (len < 3 || at + len > bytes.size()) return {};
        at += len;
    }
    // Bytes left after the terminator also give nil, so every accepted list ends exactly at its
    // zero length.
    if (at + 2 != bytes.size()) return {};
    TItemIdList l;
    l.m_nil = false;
    l.m_bytes = bytes;
    return l;
}

int TItemIdList::Count() const
{
    if (m_nil) return 0;
    int n = 0;
    for (qsizetype at = 0; ReadLength(m_bytes, at) != 0; at += ReadLength(m_bytes, at)) ++n;
    return n;
}

int TItemIdList::ItemOffset(int n) const
{
    if (m_nil || n < 0) return -1;
    qsizetype at = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t len = ReadLength(m_bytes, at);
        if (len == 0) return -1;
        at += len;
    }
    // An n equal to the count lands on the terminator and gives -1, the same as any larger n.
    return ReadLength(m_bytes, at) == 0 ? -1 : int(at);
}

TItemIdList TItemIdList::Item(int n) const
{
    const int at = ItemOffset(n);
    if (at < 0) return {};
    TItemIdList l;
    l.m_nil = false;
    l.m_bytes = m_bytes.mid(at, ReadLength(m_bytes, at));
    AppendLength(l.m_bytes, 0);
    return l;
}

TItemIdList TItemIdList::First(int n) const
{
    if (m_nil) return {};
    if (n <= 0) return Empty();
    const int end = ItemOffset(n);
    // Asking for at least as many items as there are returns the whole list unchanged.
    if (end < 0) return *this;
    TItemIdList l;
    l.m_nil = false;
    l.m_bytes = m_bytes.left(end);
    AppendLength(l.m_bytes, 0);
    return l;
}

TItemIdList TItemIdList::Skip(int n) const
{
    if (m_nil) return {};
    if (n <= 0) return *this;
    const int start = ItemOffset(n);
    // Skipping every item, or more, leaves the empty list rather than nil.
    if (start < 0) return Empty();
    TItemIdList l;
    l.m_nil = false;
    l.m_bytes = m_bytes.mid(start);
    return l;
}

uint8_t TItemIdList::Kind(int n) const
{
    const int at = ItemOffset(n);
    return at < 0 ? 0 : uint8_t(m_bytes[at + 2]);
}

QByteArray TItemIdList::Name(int n) const
{
    const int at = ItemOffset(n);
    return at < 0 ? QByteArray() : m_bytes.mid(at + 3, ReadLength(m_bytes, at) - 3);
}

QByteArrayView TItemIdList::NameView(int n) const
{
    const int at = ItemOffset(n);
    return at < 0 ? QByteArrayView() : QByteArrayView(m_bytes.constData() + at + 3, ReadLength(m_bytes, at) - 3);
}

TItemIdList TItemIdList::operator+(const TItemIdList &other) const
{
    if (m_nil) return other;
    if (other.m_nil) return *this;
    TItemIdList l;
    l.m_nil = false;
    // Drops this list's two-byte terminator and appends the other list's bytes, terminator
    // included.
    l.m_bytes = m_bytes.left(m_bytes.size() - 2) + other.m_bytes;
    return l;
}

int TItemIdList::CompareBytes(const TItemIdList &a, const TItemIdList &b)
{
    // A nil list sorts before any non-nil list, and two nil lists are equal.
    if (a.m_nil || b.m_nil) return a.m_nil == b.m_nil ? 0 : a.m_nil ? -1 : 1;
    const qsizetype n = std::min(a.m_bytes.size(), b.m_bytes.size());
    if (const int c = std::memcmp(a.m_bytes.constData(), b.m_bytes.constData(), size_t(n))) return c < 0 ? -1 : 1;
    // When the shared prefix matches, the shorter byte array sorts first.
    return a.m_bytes.size() < b.m_bytes.size() ? -1 : a.m_bytes.size() > b.m_bytes.size() ? 1 : 0;
}
