/*
 * Keeps each ordering of the table's records as a vector of pointers to records held by the store.
 * The row-order index lists them in the order they were added or inserted, and every index built
 * from a definition is sorted by its field list through the store's key comparison. Rebuild scans
 * the whole store, filters through the table's index handler and sorts. Update then applies one
 * insert, edit or delete at a time, but only while the index is still ordered: one missed change
 * leaves it unordered until the next Rebuild. Search and Find scan short, unordered or row-order
 * lists and halve the others, and the current index reports each new position back to the table.
 */
#include "kits/controls/vrnIndexes.h"

#include "kits/controls/vrnMemTable.h"
#include "platform/data/DataSet.h"

#include <algorithm>

// ---------------------------------------------------------------- field lists

int TvrnFieldList::Add(TField *field, unsigned options)
{
    // Fields and their options sit at the same position of two parallel vectors, so the returned
    // number indexes both.
    m_fields.append(field);
    m_options.append(options);
    return m_fields.size() - 1;
}

void TvrnFieldList::Clear()
{
    m_fields.clear();
    m_options.clear();
}

// Matches by field pointer, not by name; the cast is needed because the vector's lookup takes a
// non-const field pointer.
int TvrnFieldList::IndexOf(const TField *f) const { return m_fields.indexOf(const_cast<TField *>(f)); }

// Replaces the other list's fields and options entirely rather than appending to them.
void TvrnFieldList::CopyTo(TvrnFieldList &other) const
{
    other.m_fields = m_fields;
    other.m_options = m_options;
}

// Compares the field pointers in order and ignores options, so "Name:D" and "Name" give the same
// fields while the lists Name, Size and Size, Name do not.
bool TvrnFieldList::SameFields(const TvrnFieldList &other) const { return m_fields == other.m_fields; }

void ParseFieldList(TvrnCustomMemTable *table, TDataSet *dataSet, TvrnFieldList &list, const QString &text)
{
    // The list is emptied first, so a parse that raises part way leaves only the fields read
    // before the failing one.
    list.Clear();
    for (const QString &part : SplitFieldNames(text)) {
        QString name = part;
        unsigned options = 0;
        // Options follow the last colon; the letters are upper-cased and unknown ones skipped, so
        // "Size:cdx" yields Size as case-insensitive and descending. Without a colon the whole
        // part is the name.
        const int colon = part.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0) {
            name = part.left(colon).trimmed();
            for (QChar c : part.mid(colon + 1).toUpper()) {
                switch (c.unicode()) {
                case 'C': options |= mtcoCaseInsensitive; break;
                case 'D': options |= mtcoDescending; break;
                case 'N': options |= mtcoIgnoreNullKey; break;
                case 'P': options |= mtcoPartialKey; break;
                case 'L': options |= mtcoIgnoreLocale; break;
                default: break;
                }
            }
        }
        TField *f = dataSet->FieldByName(name);
        // Aggregate fields and unsupported or binary types cannot be keys; the error names the
        // field by its display name.
        if (f->FieldKind() == fkAggregate || !IsSupportedType(f->DataType()) || IsBinaryType(f->DataType()))
            throw EMemTableError(QString::fromLatin1(vrnText::CantIndex).arg(f->DisplayName()));
        // A calculated key field of this very table makes later searches recalculate each record
        // before comparing it; lists parsed for another dataset leave the flag alone.
        if (f->Calculated() && table && dataSet == table) table->RecalcOnIndex = true;
        list.Add(f, options);
    }
}

void ApplyFieldOption(TvrnFieldList &list, const QString &names, unsigned option)
{
    QStringList named;
    // Only the name before any colon counts, and it is compared case-insensitively with each
    // field's name.
    for (const QString &part : SplitFieldNames(names)) named << part.section(QLatin1Char(':'), 0, 0).trimmed();
    for (int i = 0; i < list.Count(); ++i) {
        const bool in = std::any_of(named.begin(), named.end(), [&](const QString &n) {
            return n.compare(list.FieldAt(i)->FieldName(), Qt::CaseInsensitive) == 0;
        });
        // Every field of the list is touched: named ones gain the bit, the rest lose it. With list
        // Name, Size, names "size:D" and the descending bit, Size gains it and Name loses it.
        list.SetOptionsAt(i, in ? (list.OptionsAt(i) | option) : (list.OptionsAt(i) & ~option));
    }
}

// ---------------------------------------------------------------- one index

TvrnIndex::TvrnIndex(const QString &name, TvrnCustomMemTable *table, const QString &fieldNames, unsigned options,
                     bool sortable)
    : m_name(name), m_fieldNames(fieldNames), m_table(table), m_options(options), m_sortable(sortable),
      m_rowOrder(name == QLatin1String(RowOrderName))
{
    if (!fieldNames.isEmpty()) {
        ParseFieldList(table, table, m_fields, fieldNames);
        // Each of the five lowest option bits set on the index is added to every field of the list
        // on top of the field's own letters; bits not set leave the fields as parsed.
        for (unsigned bit : {1u, 2u, 4u, 8u, 16u})
            if (options & bit) ApplyFieldOption(m_fields, fieldNames, bit);
    }
    // With no records to sort the index starts out ordered; otherwise it stays unordered until
    // Rebuild runs.
    if (!table->Active() || table->Store().RecordCount() == 0) m_ordered = true;
}

// Orders records whose keys are equal: when both have a negative RecordNo they go by RecordID, one
// with a negative RecordNo sorts first, and two non-negative ones stay equal. Example: RecordNo -1
// with IDs 5 and 3 gives 2, so the first sorts after; a descending first field turns that into -2.
int TvrnIndex::TieBreak(const TvrnRecord *a, const TvrnRecord *b) const
{
    int r;
    if (a->RecordNo < 0 && b->RecordNo < 0)
        r = a->RecordID - b->RecordID;
    else if (a->RecordNo < 0)
        r = -1;
    else if (b->RecordNo < 0)
        r = 1;
    else
        r = 0;
    if (m_fields.Count() > 0 && (m_fields.OptionsAt(0) & mtcoDescending)) r = -r;
    return r;
}

int TvrnIndex::Compare(const TvrnRecord *a, const TvrnRecord *b, bool partial, bool tieBreak) const
{
    // The key comparison over this index's fields is the store's; the tie-break runs only on equal
    // keys and only when asked, which both sorts do.
    int r = m_table->Store().CompareRecordKeys(m_fields, 0, a, b, false, partial, 0);
    if (r == 0 && tieBreak) r = TieBreak(a, b);
    return r;
}

// Without an index filter handler every record is accepted. The record is installed as the filter
// record so the handler reads its fields, and the previous one is restored whether the handler
// returns or raises.
bool TvrnIndex::Accepts(TvrnRecord *r)
{
    if (!m_table->OnFilterIndex) return true;
    TvrnRecord *old = m_table->SetFilterRecord(r);
    bool accept = true;
    try {
        m_table->OnFilterIndex(*m_table, this, accept);
    } catch (...) {
        m_table->SetFilterRecord(old);
        throw;
    }
    m_table->SetFilterRecord(old);
    return accept;
}

void TvrnIndex::Rebuild()
{
    if (m_table->Active()) {
        TvrnCommon &store = m_table->Store();
        // The store stays guarded for the whole scan and sort.
        TvrnCommon::Guard g(store);
        m_records.clear();
        m_records.reserve(size_t(store.RecordCount()));
        for (int id = 0; id < store.RecordCount(); ++id) {
            TvrnRecord *r = store.RecordAt(id);
            // Empty slots and deleted records never enter an index, nor do records the index
            // filter refuses.
            if (r && r->UpdateStatus != usDeleted && Accepts(r)) m_records.push_back(r);
        }
        // The row-order index is built unsortable, so after a rebuild it holds the store's records
        // in record-ID order.
        if (!m_records.empty() && m_sortable) Sort();
        m_ordered = true;
        // A cursor left past the shrunken list is pulled back to the last entry, or to -1 when
        // none is left.
        if (m_table->CurrentIndex() == this && m_table->Cursor() >= Count()) m_table->SetCursor(Count() - 1);
    } else {
        m_ordered = true;
    }
}

void TvrnIndex::Sort()
{
    if (!m_sortable) return;
    m_table->ReportProgress(0, mtpcSort);
    TvrnCommon::Guard g(m_table->Store());
    // Lists of five or fewer records are left entirely to the insertion sort.
    if (m_records.size() > 1) {
        QuickSort(0, Count() - 1);
        InsertionSort();
    }
    m_ordered = true;
    m_table->ReportProgress(100, mtpcSort);
    // Sorted equal keys are neighbours, so comparing each pair without the tie-break finds any
    // duplicate; the index is already marked ordered when the error is raised.
    if (m_options & mtcoUnique)
        for (int i = 1; i < Count(); ++i)
            if (Compare(m_records[size_t(i - 1)], m_records[size_t(i)], false, false) == 0)
                throw EMemTableDupKey(QString::fromLatin1(vrnText::DuplicateKey));
}

// Median-of-three quicksort that stops on ranges of five or fewer elements and leaves them for
// InsertionSort; looping on the larger part and recursing on the smaller keeps the stack shallow.
void TvrnIndex::QuickSort(int lo, int hi)
{
    while (hi - lo > 4) {
        const int mid = (lo + hi) / 2;
        auto &R = m_records;
        auto gt = [&](int x, int y) { return Compare(R[size_t(x)], R[size_t(y)], false, true) > 0; };
        // After these three swaps R[lo] <= R[mid] <= R[hi]; the median is then parked at hi - 1 as
        // the pivot.
        if (gt(lo, mid)) std::swap(R[size_t(lo)], R[size_t(mid)]);
        if (gt(lo, hi)) std::swap(R[size_t(lo)], R[size_t(hi)]);
        if (gt(mid, hi)) std::swap(R[size_t(mid)], R[size_t(hi)]);
        std::swap(R[size_t(mid)], R[size_t(hi - 1)]);
        TvrnRecord *pivot = R[size_t(hi - 1)];
        int i = lo, j = hi - 1;
        for (;;) {
            // The pivot itself at hi - 1 stops the upward scan at the latest, and j > lo bounds
            // the downward one.
            while (Compare(R[size_t(++i)], pivot, false, true) < 0) {}
            while (j > lo && Compare(R[size_t(--j)], pivot, false, true) > 0) {}
            if (j < i) break;
            std::swap(R[size_t(i)], R[size_t(j)]);
        }
        // The pivot moves to its final place i; lo..j hold no greater keys and i + 1..hi no
        // smaller ones, so the two parts are sorted independently.
        std::swap(R[size_t(i)], R[size_t(hi - 1)]);
        // Recurse into the smaller part so the depth stays logarithmic.
        if (j - lo < hi - i) {
            QuickSort(lo, j);
            lo = i + 1;
        } else {
            QuickSort(i + 1, hi);
            hi = j;
        }
    }
}

// After QuickSort every element already lies within its final range of at most five, so each
// shifts only a few places and this pass stays close to linear.
void TvrnIndex::InsertionSort()
{
    for (int i = 1; i < Count(); ++i) {
        TvrnRecord *r = m_records[size_t(i)];
        int j = i;
        while (j > 0 && Compare(m_records[size_t(j - 1)], r, false, true) > 0) {
            m_records[size_t(j)] = m_records[size_t(j - 1)];
            --j;
        }
        m_records[size_t(j)] = r;
    }
}

bool TvrnIndex::Search(const TvrnRecord *key, const TvrnFieldList *fields, bool respectFilter, bool nearest, int &pos)
{
    // A caller's field list replaces the index's own, so its compare options apply while the
    // records keep this index's order.
    const TvrnFieldList &F = fields ? *fields : m_fields;
    TvrnCommon &store = m_table->Store();
    m_table->ReportProgress(0, mtpcSearch);
    TvrnCommon::Guard g(store);
    const int n = Count();
    bool found = false;
    pos = n;
    // Unordered, row-order and short lists (twenty or fewer) are scanned in order. With nearest
    // the scan stops at the first record ordered after the key, which becomes the insertion point
    // while found stays false; a scan that finds nothing leaves pos at the count.
    if (!m_ordered || m_rowOrder || n <= LinearSearchLimit) {
        for (int i = 0; i < n; ++i) {
            if (i % 100 == 99) m_table->ReportProgress(i * 100 / n, mtpcSearch);
            TvrnRecord *r = m_records[size_t(i)];
            if (m_table->RecalcOnIndex) m_table->RecalcRecord(r);
            const int c = store.CompareRecordKeys(F, 0, key, r, false, nearest, 0);
            if (c == 0 && (!respectFilter || m_table->RecordAccepted(r, false))) {
                pos = i;
                found = true;
                break;
            }
            if (nearest && c < 0) {
                pos = i;
                break;
            }
        }
    } else {
        // Binary search for the first record whose key is not below the key. Example: keys 1, 3,
        // 3, 5 and key 3 end with lo 1.
        int lo = 0, hi = n;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (store.CompareRecordKeys(F, 0, key, m_records[size_t(mid)], false, false, 0) > 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        pos = lo;
        found = lo < n && store.CompareRecordKeys(F, 0, key, m_records[size_t(lo)], false, nearest, 0) == 0;
        // When records are filtered the first accepted record from there is taken instead: without
        // nearest only equal keys qualify, while with nearest the first accepted record counts
        // even past them and found tells whether its key is equal.
        if (respectFilter && m_table->NeedsRecordFiltering()) {
            found = false;
            for (int p = pos; p < n; ++p) {
                const int c = store.CompareRecordKeys(F, 0, key, m_records[size_t(p)], false, nearest, 0);
                if (c != 0 && !nearest) break;
                if (m_table->RecordAccepted(m_records[size_t(p)], false)) {
                    pos = p;
                    found = c == 0;
                    break;
                }
            }
        }
    }
    m_table->ReportProgress(100, mtpcSearch);
    return found;
}

// Finds a record by identity rather than by key. The hint is tried before the store is guarded,
// and only ordered lists above the linear limit narrow the scan's start.
int TvrnIndex::Find(const TvrnRecord *stored, int hint)
{
    if (!stored) return -1;
    const int n = Count();
    if (hint >= 0 && hint < n && m_records[size_t(hint)] == stored) return hint;
    TvrnCommon::Guard g(m_table->Store());
    int start = 0;
    if (m_ordered && n > LinearSearchLimit) {
        // The row-order list is halved by RecordID; an equal ID at a different pointer, or no
        // match, leaves the scan below starting at zero.
        if (m_rowOrder) {
            int lo = 0, hi = n - 1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                const int id = m_records[size_t(mid)]->RecordID;
                if (id == stored->RecordID) {
                    if (m_records[size_t(mid)] == stored) return mid;
                    break;
                }
                if (id < stored->RecordID)
                    lo = mid + 1;
                else
                    hi = mid - 1;
            }
        } else {
            int lo = 0, hi = n;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                // Lower bound of the stored record's key without the tie-break, so the scan starts
                // at the first equal key and walks through all equal ones.
                if (Compare(stored, m_records[size_t(mid)], false, false) > 0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            start = lo;
        }
    }
    for (int i = start; i < n; ++i) {
        if (i % 100 == 99) m_table->ReportProgress(i * 100 / n, mtpcSearch);
        if (m_records[size_t(i)] == stored) return i;
    }
    // A record stored with a key that its index position no longer reflects
    // is still found by a full scan.
    for (int i = 0; i < start && i < n; ++i)
        if (m_records[size_t(i)] == stored) return i;
    return -1;
}

// Insertion point for the key with filters ignored: 0 on an empty list, otherwise the position of
// the first record whose key is not below it.
int TvrnIndex::NearestPosition(const TvrnRecord *key)
{
    if (m_records.empty()) return 0;
    int pos = Count();
    Search(key, nullptr, false, true, pos);
    return pos;
}

// Only the table's current index reports positions: SetReposition keeps the position for
// repositioning after a post, and on request the record's RecordNo is set to it, which TieBreak
// and bookmark comparison read.
void TvrnIndex::Remember(int pos, TvrnRecord *stored, bool setRecordNo)
{
    if (m_table->CurrentIndex() != this) return;
    m_table->SetReposition(pos);
    if (setRecordNo && stored) stored->RecordNo = pos;
}

void TvrnIndex::Update(int kind, TvrnRecord *stored, TvrnRecord *newValues, int position)
{
    // The row-order index is kept up to date even while indexes are off: every
    // fetch reads it, and rebuilding it per record would make loading quadratic.
    if ((m_options & mtcoNonMaintained) || !m_enabled || (!m_table->EnableIndexes && kind != 2 && !m_rowOrder)) {
        m_ordered = false;
        return;
    }
    // An index that already missed changes is not made whole by one more: it
    // stays unordered until it is rebuilt.
    if (!m_ordered) return;
    switch (kind) {
    case 0: {
        if (!Accepts(stored)) return;
        int pos;
        if (m_rowOrder) {
            // Row order inserts before the 1-based record number it is given: with position 3 the
            // record goes to slot 2, ahead of the record that was third. Zero or -1, or any index
            // but the current one, appends.
            pos = (m_table->CurrentIndex() == this && position > 0) ? std::min(position - 1, Count()) : Count();
        } else {
            // Keyed indexes place the record at its key's insertion point.
            pos = NearestPosition(stored);
        }
        m_records.insert(m_records.begin() + pos, stored);
        Remember(pos, stored, true);
        break;
    }
    case 1: {
        // An edit never moves a row-order entry; the table is only told the record's position.
        if (m_rowOrder) {
            Remember(newValues ? newValues->RecordNo : -1, nullptr, false);
            return;
        }
        // With an unchanged key the entry already sits in the right place.
        if (Compare(newValues, stored, false, false) == 0) {
            Remember(newValues->RecordNo, nullptr, false);
            return;
        }
        const int hint = m_table->CurrentIndex() == this ? position : -1;
        // The stored record still holds its old key here, so Find locates the old entry; the new
        // place is searched with newValues.
        const int old = Find(stored, hint);
        if (old >= 0) RemoveAt(old);
        // A record the index filter now refuses simply leaves the list.
        if (!Accepts(newValues)) return;
        const int pos = NearestPosition(newValues);
        m_records.insert(m_records.begin() + pos, stored);
        Remember(pos, stored, true);
        break;
    }
    // The deleted record's old position is reported; after the removal it holds the next record.
    case 2: {
        if (m_records.empty()) return;
        const int hint = m_table->CurrentIndex() == this ? position : -1;
        const int old = Find(stored, hint);
        if (old >= 0) {
            RemoveAt(old);
            Remember(old, nullptr, false);
        }
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- the index list

TvrnIndexes::TvrnIndexes(TvrnCustomMemTable *table)
    : m_table(table),
      m_rowOrder(std::make_unique<TvrnIndex>(QString::fromLatin1(TvrnIndex::RowOrderName), table, QString(), 0, false))
{
}

TvrnIndexes::~TvrnIndexes() = default;

TvrnIndex *TvrnIndexes::Add(const QString &name, const QString &fieldNames, unsigned options, bool sortable)
{
    m_indexes.push_back(std::make_unique<TvrnIndex>(name, m_table, fieldNames, options, sortable));
    return m_indexes.back().get();
}

TvrnIndex *TvrnIndexes::AddFromDef(const TIndexDef &def)
{
    // A definition without fields is refused; its four flags map to the matching compare options
    // and the index is always sortable.
    if (def.Fields.trimmed().isEmpty()) throw EMemTableError(QString::fromLatin1(vrnText::MissingIndexFields));
    unsigned options = 0;
    if (def.Options & ixDescending) options |= mtcoDescending;
    if (def.Options & ixCaseInsensitive) options |= mtcoCaseInsensitive;
    if (def.Options & ixUnique) options |= mtcoUnique;
    if (def.Options & ixNonMaintained) options |= mtcoNonMaintained;
    return Add(def.Name, def.Fields, options, true);
}

void TvrnIndexes::Delete(TvrnIndex *index)
{
    if (!index || index == m_rowOrder.get()) return;
    // Deleting the current index drops the table to row order without a resync.
    if (m_table->CurrentIndex() == index) m_table->SetCurrentIndexRaw(m_rowOrder.get());
    m_indexes.erase(std::remove_if(m_indexes.begin(), m_indexes.end(), [&](const auto &p) { return p.get() == index; }),
                    m_indexes.end());
}

TvrnIndex *TvrnIndexes::FindByName(const QString &name) const
{
    // Names match case-insensitively, and the row-order name finds the row-order index.
    if (name.compare(m_rowOrder->Name(), Qt::CaseInsensitive) == 0) return m_rowOrder.get();
    for (const auto &i : m_indexes)
        if (i->Name().compare(name, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

TvrnIndex *TvrnIndexes::FindByFieldNames(const QString &names) const
{
    // Field names match as written apart from letter case, so a difference in spacing or order
    // misses; the row-order index is never found this way.
    for (const auto &i : m_indexes)
        if (i->FieldNames().compare(names, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

void TvrnIndexes::ClearAllLists()
{
    m_rowOrder->Clear();
    for (auto &i : m_indexes) i->Clear();
}

void TvrnIndexes::RebuildAll()
{
    m_rowOrder->Rebuild();
    for (auto &i : m_indexes) i->Rebuild();
}

void TvrnIndexes::MarkAllUnordered()
{
    m_rowOrder->SetOrdered(false);
    for (auto &i : m_indexes) i->SetOrdered(false);
}

void TvrnIndexes::DeleteAllButRowOrder()
{
    ClearAllLists();
    // True when the current index is one of those about to be deleted, and the table is then moved
    // to row order; all lists, row order's included, were emptied just before.
    const bool wasCurrent = m_table->CurrentIndex() != m_rowOrder.get();
    m_indexes.clear();
    if (wasCurrent) m_table->SetCurrentIndexRaw(m_rowOrder.get());
}

// Skipped while indexes are off and for disabled, non-maintained or non-unique indexes. An
// unordered unique index is rebuilt first, which itself raises on duplicates already stored.
void TvrnIndexes::CheckUnique(TvrnRecord *buffer, const TvrnRecord *edited)
{
    if (!m_table->EnableIndexes) return;
    for (auto &i : m_indexes) {
        if (!i->Enabled() || (i->Options() & mtcoNonMaintained) || !(i->Options() & mtcoUnique)) continue;
        if (!i->Ordered()) i->Rebuild();
        int pos;
        if (!i->Search(buffer, nullptr, false, false, pos)) continue;
        // Every equal record other than the edited one is a duplicate.
        for (int p = pos; p < i->Count(); ++p) {
            // Example: editing record X whose key 7 is unchanged finds only X among the equal keys
            // and passes; a second record with key 7 raises.
            TvrnRecord *r = i->At(p);
            if (m_table->Store().CompareRecordKeys(i->Fields(), 0, buffer, r, false, false, 0) != 0) break;
            if (r != edited) throw EMemTableDupKey(QString::fromLatin1(vrnText::DuplicateKey));
        }
    }
}

bool TvrnIndexes::SearchCurrent(const TvrnRecord *key, const TvrnFieldList &fields, bool respectFilter, bool nearest,
                                int &pos)
{
    TvrnIndex *cur = m_table->CurrentIndex();
    if (!cur->Ordered()) cur->Rebuild();
    // Only a keyed current index with the very same fields in the same order can be searched by
    // key; any other list is scanned in the current index's order, recalculating records when
    // needed, with the same nearest rule as Search.
    if (!cur->IsRowOrder() && fields.SameFields(cur->Fields())) return cur->Search(key, &fields, respectFilter, nearest, pos);
    TvrnCommon &store = m_table->Store();
    TvrnCommon::Guard g(store);
    for (int i = 0; i < cur->Count(); ++i) {
        TvrnRecord *r = cur->At(i);
        if (m_table->RecalcOnIndex) m_table->RecalcRecord(r);
        const int c = store.CompareRecordKeys(fields, 0, key, r, false, nearest, 0);
        if (c == 0 && (!respectFilter || m_table->RecordAccepted(r, false))) {
            pos = i;
            return true;
        }
        if (nearest && c < 0) {
            pos = i;
            return false;
        }
    }
    pos = cur->Count();
    return false;
}

// Row order is updated before the keyed indexes.
void TvrnIndexes::UpdateAll(int kind, TvrnRecord *stored, TvrnRecord *newValues, int position)
{
    m_rowOrder->Update(kind, stored, newValues, position);
    for (auto &i : m_indexes) i->Update(kind, stored, newValues, position);
}
