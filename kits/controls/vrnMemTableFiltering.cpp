/*
 * Keeps the parsed filter tree in step with the filter text, the Filtered flag and the filter
 * options, and runs it against one record at a time. The tree exists only while the table is
 * active and the text is not blank. Each setter drops or rebuilds the tree and, when filtering is
 * on, moves to the first record so the cursor lands on a row that passes.
 */
#include "kits/controls/vrnFilter.h"
#include "kits/controls/vrnMemTable.h"

void TvrnCustomMemTable::ParseFilter()
{
    m_filterTree.reset();
    const QString text = Filter().trimmed();
    if (text.isEmpty()) return;
    m_filterTree = std::make_unique<TvrnFilterTree>(this, text, FilterOptions());
}

bool TvrnCustomMemTable::FilterExpressionAccepts(TvrnRecord *r)
{
    // The record under test is swapped in so the tree reads its fields. The previous one is put
    // back on both paths, including when evaluation throws.
    TvrnRecord *old = SetFilterRecord(r);
    TVariant v;
    try {
        v = m_filterTree->Evaluate();
    } catch (...) {
        SetFilterRecord(old);
        throw;
    }
    SetFilterRecord(old);
    // A null result rejects the record just as false does.
    return !v.IsNull() && v.AsBoolean();
}

void TvrnCustomMemTable::SetFilterText(const QString &text)
{
    TDataSet::SetFilterText(text);
    m_filterTree.reset();
    if (!Active()) return;
    ParseFilter();
    if (Filtered()) First();
}

void TvrnCustomMemTable::SetFiltered(bool value)
{
    if (value == Filtered()) return;
    TDataSet::SetFiltered(value);
    if (!Active()) return;
    if (value && !m_filterTree) ParseFilter();
    First();
}

void TvrnCustomMemTable::SetFilterOptions(TFilterOptions o)
{
    if (o == FilterOptions()) return;
    TDataSet::SetFilterOptions(o);
    // The options are part of the parsed tree (case and partial compare).
    if (!Active() || !m_filterTree) return;
    ParseFilter();
    if (Filtered()) First();
}
