#pragma once
// The in-memory dataset's indexes: every table shows its records through an
// ordered list of stored records. The row-order index keeps the order records
// were added and inserted in; every index definition adds a sorted one.
#include "kits/controls/vrnCommon.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TvrnCustomMemTable;
struct TIndexDef;

// Fields with their compare options.
class TvrnFieldList {
public:
    int Add(TField *field, unsigned options);
    TField *FieldAt(int i) const { return m_fields[i]; }
    unsigned OptionsAt(int i) const { return m_options[i]; }
    void SetOptionsAt(int i, unsigned o) { m_options[i] = o; }
    int Count() const { return m_fields.size(); }
    void Clear();
    int IndexOf(const TField *f) const;
    void CopyTo(TvrnFieldList &other) const;
    bool SameFields(const TvrnFieldList &other) const;

private:
    QVector<TField *> m_fields;
    QVector<unsigned> m_options;
};

// Parses "Name;Size:CD" into a field list of the dataset's fields: option
// letters C case-insensitive, D descending, N ignore nulls, P partial key,
// L ignore locale.
void ParseFieldList(TvrnCustomMemTable *table, TDataSet *dataSet, TvrnFieldList &list, const QString &text);
// Gives the option bit to the fields named in the text; the others lose it.
void ApplyFieldOption(TvrnFieldList &list, const QString &names, unsigned option);

class TvrnIndex {
public:
    static constexpr const char *RowOrderName = "__MT__ROWORDER";
    // Above this many records an ordered index is searched by halving.
    static constexpr int LinearSearchLimit = 20;

    TvrnIndex(const QString &name, TvrnCustomMemTable *table, const QString &fieldNames, unsigned options,
              bool sortable);

    const QString &Name() const { return m_name; }
    const QString &FieldNames() const { return m_fieldNames; }
    const TvrnFieldList &Fields() const { return m_fields; }
    unsigned Options() const { return m_options; }
    bool IsRowOrder() const { return m_rowOrder; }
    bool Ordered() const { return m_ordered; }
    void SetOrdered(bool o) { m_ordered = o; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool e) { m_enabled = e; }
    int Count() const { return int(m_records.size()); }
    TvrnRecord *At(int i) const { return m_records[size_t(i)]; }

    void Rebuild();
    void Sort();
    void Clear() { m_records.clear(); }
    // Searches a key; found tells whether an equal record was found, pos is
    // its position, or the insertion point.
    bool Search(const TvrnRecord *key, const TvrnFieldList *fields, bool respectFilter, bool nearest, int &pos);
    // The position of a stored record, -1 when absent; hint is a position to try first.
    int Find(const TvrnRecord *stored, int hint = -1);
    bool Accepts(TvrnRecord *r);
    // kind 0 insert, 1 edit, 2 delete.
    void Update(int kind, TvrnRecord *stored, TvrnRecord *newValues, int position);
    void RemoveAt(int pos) { m_records.erase(m_records.begin() + pos); }

private:
    int Compare(const TvrnRecord *a, const TvrnRecord *b, bool partial, bool tieBreak) const;
    int TieBreak(const TvrnRecord *a, const TvrnRecord *b) const;
    void QuickSort(int lo, int hi);
    void InsertionSort();
    int NearestPosition(const TvrnRecord *key);
    void Remember(int pos, TvrnRecord *stored, bool setRecordNo);

    QString m_name, m_fieldNames;
    TvrnCustomMemTable *m_table;
    TvrnFieldList m_fields;
    unsigned m_options;
    std::vector<TvrnRecord *> m_records;
    bool m_ordered = false, m_sortable, m_rowOrder, m_enabled = true;
};

class TvrnIndexes {
public:
    explicit TvrnIndexes(TvrnCustomMemTable *table);
    ~TvrnIndexes();

    TvrnIndex *RowOrder() const { return m_rowOrder.get(); }
    TvrnIndex *Add(const QString &name, const QString &fieldNames, unsigned options, bool sortable);
    TvrnIndex *AddFromDef(const TIndexDef &def);
    void Delete(TvrnIndex *index);
    TvrnIndex *FindByName(const QString &name) const;
    TvrnIndex *FindByFieldNames(const QString &names) const;
    int Count() const { return int(m_indexes.size()) + 1; }
    TvrnIndex *At(int i) const { return i == 0 ? m_rowOrder.get() : m_indexes[size_t(i - 1)].get(); }
    void ClearAllLists();
    void RebuildAll();
    void MarkAllUnordered();
    void DeleteAllButRowOrder();
    // Refuses a record whose key a unique index already holds for another record.
    void CheckUnique(TvrnRecord *buffer, const TvrnRecord *edited);
    bool SearchCurrent(const TvrnRecord *key, const TvrnFieldList &fields, bool respectFilter, bool nearest, int &pos);
    void UpdateAll(int kind, TvrnRecord *stored, TvrnRecord *newValues, int position);

private:
    TvrnCustomMemTable *m_table;
    std::unique_ptr<TvrnIndex> m_rowOrder;
    std::vector<std::unique_ptr<TvrnIndex>> m_indexes;
};
