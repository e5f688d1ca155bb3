#pragma once
// Item-id list arithmetic of the shell kit over TItemIdList values.
#include "platform/system/ShellIdList.h"

// Total bytes with the terminator; 0 for nil.
inline int IdListSize(const TItemIdList &list) { return list.Size(); }
inline TItemIdList CopyIdList(const TItemIdList &list) { return list; }
// First and second, the terminator once.
inline TItemIdList ConcatIdLists(const TItemIdList &first, const TItemIdList &second) { return first + second; }

// A view of one list with its arithmetic: count, parent(n) = the first
// (count - n) items, item(n) = the n-th item alone.
class TSkIdListArray {
public:
    explicit TSkIdListArray(TItemIdList list) : m_list(std::move(list)) {}
    int Count() const { return m_list.Count(); }
    // parent(1) is the parent folder's list, parent(count) the desktop.
    TItemIdList Parent(int n) const { return m_list.First(Count() - n); }
    // Nil when n is out of range.
    TItemIdList Item(int n) const { return m_list.Item(n); }

private:
    TItemIdList m_list;
};
