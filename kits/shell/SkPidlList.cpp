/*
 * Keeps the entries in a vector and, when sorted, places and finds them by bisection under one
 * comparison: the folder's CompareIDs on column 0 when it succeeds, else byte order. Access by
 * index checks bounds and raises EListError.
 */
#include "kits/shell/SkPidlList.h"

#include "platform/base/Exceptions.h"

#include <algorithm>

int TSkPidlList::Compare(const TItemIdList &a, const TItemIdList &b) const
{
    if (m_comparer) {
        const HRESULT hr = m_comparer->CompareIDs(0, a, b);
        // When CompareIDs fails, that pair is ordered by bytes instead.
        if (SUCCEEDED(hr)) return ShortResult(hr);
    }
    return TItemIdList::CompareBytes(a, b);
}

void TSkPidlList::SetSorted(bool sorted)
{
    // stable_sort keeps equal lists in insertion order; turning sorting off keeps the current
    // order, and later Adds append.
    if (sorted && !m_sorted)
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [this](const TEntry &x, const TEntry &y) { return Compare(x.List, y.List) < 0; });
    m_sorted = sorted;
}

bool TSkPidlList::FindSorted(const TItemIdList &list, int &index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(m_entries[size_t(mid)].List, list);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept the search stops on the equal entry it met; with dupAccept it
                // goes on to the leftmost equal one, so in [A,B,B,C] a new B is inserted at index
                // 1, ahead of the existing ones.
                if (m_duplicates != dupAccept) lo = mid;
            }
        }
    }
    // When nothing is found, lo is the insertion point: for [A,C] and B, lo ends at 1.
    index = lo;
    return found;
}

int TSkPidlList::Add(const TItemIdList &list, void *data)
{
    // An unsorted list skips the search and appends at Count().
    int index = Count();
    if (m_sorted && FindSorted(list, index)) {
        // dupIgnore returns the existing entry's index and leaves its data untouched.
        if (m_duplicates == dupIgnore) return index;
        if (m_duplicates == dupError) throw EListError(QStringLiteral("TSkPidlList: Duplicate PIDL"));
    }
    m_entries.insert(m_entries.begin() + index, TEntry{list, data});
    return index;
}

int TSkPidlList::Find(const TItemIdList &list) const
{
    if (m_sorted) {
        int index = 0;
        // In a dupAccept list this is the first of the equal entries.
        return FindSorted(list, index) ? index : -1;
    }
    // The unsorted search is linear but uses the same Compare, so a folder comparer also decides
    // equality here.
    for (int i = 0; i < Count(); ++i)
        if (Compare(m_entries[size_t(i)].List, list) == 0) return i;
    return -1;
}

void TSkPidlList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TSkPidlList::Delete(int index)
{
    Check(index);
    m_entries.erase(m_entries.begin() + index);
}

const TItemIdList &TSkPidlList::List(int index) const
{
    Check(index);
    return m_entries[size_t(index)].List;
}

void *TSkPidlList::Data(int index) const
{
    Check(index);
    return m_entries[size_t(index)].Data;
}

void TSkPidlList::SetData(int index, void *data)
{
    Check(index);
    m_entries[size_t(index)].Data = data;
}
