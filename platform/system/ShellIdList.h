#pragma once
// Item-id lists: how the shell namespace names a place. A list is a sequence
// of items, each its 16-bit total length (the length field included), a kind
// byte and the item's name bytes as its folder gives them, ended by a 16-bit
// zero. The empty list (the terminator alone) is the desktop; a nil list
// names nothing. A list is a value: copies are cheap and never shared.
//
// Lists from outside (stored forms, the clipboard, a drag) go through
// FromBytes, which refuses anything that is not a well-formed list.
#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>

class TItemIdList {
public:
    // The kinds of item the namespaces make.
    enum Kind : uint8_t {
        kHome = 1,        // the user's home folder (on the desktop)
        kPictures = 2,    // the pictures folder (on the desktop)
        kComputer = 3,    // the volumes (on the desktop)
        kVolume = 4,      // a mounted volume; its name is the mount path
        kEntryFile = 5,   // a file-system entry that is not a folder
        kEntryFolder = 6, // a folder, or a link to one
        kVirtual = 7,     // a place of a test namespace
    };
    static constexpr int kMaxName = 0xFFFF - 3;

    TItemIdList() = default; // nil
    static TItemIdList Empty();
    // A list of one item; nil when the name is too long for one item.
    static TItemIdList MakeItem(uint8_t kind, const QByteArray &name);
    // The list held by bytes (items and terminator, nothing after it); nil
    // when the bytes are not exactly one well-formed list.
    static TItemIdList FromBytes(const QByteArray &bytes);

    bool IsNil() const { return m_nil; }
    // The desktop: a list without items (not nil).
    bool IsEmpty() const { return !m_nil && m_bytes.size() == 2; }
    int Count() const;
    // Total bytes with the terminator; 0 for nil.
    int Size() const { return m_nil ? 0 : int(m_bytes.size()); }
    const QByteArray &Bytes() const { return m_bytes; }

    // The n-th item alone (from 0); nil when out of range.
    TItemIdList Item(int n) const;
    // The first n items (all of them when n is larger); nil for nil.
    TItemIdList First(int n) const;
    // Everything after the first n items.
    TItemIdList Skip(int n) const;
    TItemIdList ParentList() const { return First(Count() - 1); }
    TItemIdList Last() const { return Item(Count() - 1); }
    // Kind and name of the n-th item (0 and empty when out of range).
    uint8_t Kind(int n = 0) const;
    QByteArray Name(int n = 0) const;
    // The same without a copy, valid while the list lives unchanged.
    QByteArrayView NameView(int n = 0) const;

    // The items of both lists, terminator once; nil when both are nil or the
    // result would not fit.
    TItemIdList operator+(const TItemIdList &other) const;
    bool operator==(const TItemIdList &o) const { return m_nil == o.m_nil && m_bytes == o.m_bytes; }
    bool operator!=(const TItemIdList &o) const { return !(*this == o); }

    // Unsigned bytes over the shorter size, then the size: a list sorts
    // before every longer list it is a prefix of. Nil sorts first.
    static int CompareBytes(const TItemIdList &a, const TItemIdList &b);

private:
    int ItemOffset(int n) const; // byte offset of item n, -1 when out of range
    bool m_nil = true;
    QByteArray m_bytes; // items and terminator
};

Q_DECLARE_METATYPE(TItemIdList)
