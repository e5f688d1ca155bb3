#pragma once
// A list of item-id lists, each with a pointer of its owner's (a tree node,
// a list item), optionally sorted: by a folder's order of its items when a
// folder is set, else by bytes.
#include "platform/system/ShellFolder.h"

#include <algorithm>
#include <vector>

class TSkPidlList {
public:
    enum TDuplicates { dupIgnore, dupAccept, dupError };

    bool Sorted() const { return m_sorted; }
    // Switching sorting on sorts at once.
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return m_duplicates; }
    void SetDuplicates(TDuplicates d) { m_duplicates = d; }
    // The folder whose order (column 0) sorts the lists; nullptr: bytes.
    void SetComparer(PShellFolder folder) { m_comparer = std::move(folder); }

    // Sorted: at its place; an equal list is ignored (its index returned),
    // accepted, or refused with EListError "TSkPidlList: Duplicate PIDL".
    // Unsorted: appended.
    int Add(const TItemIdList &list, void *data = nullptr);
    // The index of an equal list; -1 when absent.
    int Find(const TItemIdList &list) const;
    void Delete(int index);
    void Clear() { m_entries.clear(); }
    void SetCapacity(int capacity) { m_entries.reserve(size_t(std::max(capacity, 0))); }
    int Capacity() const { return int(m_entries.capacity()); }
    int Count() const { return int(m_entries.size()); }
    const TItemIdList &List(int index) const;
    void *Data(int index) const;
    void SetData(int index, void *data);

    int Compare(const TItemIdList &a, const TItemIdList &b) const;

private:
    struct TEntry {
        TItemIdList List;
        void *Data = nullptr;
    };
    // Bisection: true when found; index is where it is or would go (on an
    // equal element the position stays on it).
    bool FindSorted(const TItemIdList &list, int &index) const;
    void Check(int index) const;

    std::vector<TEntry> m_entries;
    bool m_sorted = false;
    TDuplicates m_duplicates = dupError;
    PShellFolder m_comparer;
};
