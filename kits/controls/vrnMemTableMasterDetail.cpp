/*
 * Links this table as the detail of another data set's current record. The setters store the
 * master source, the master field names or the detail field names and, while active, re-parse both
 * into field lists. MasterRecordChanged copies the master's current values into a private key
 * record. MasterAccepts compares a record against that key over the shorter of the two lists, and
 * ApplyMasterValues writes the same values into a record. When no detail fields are named, the
 * current index's fields serve as the detail list.
 */
#include "kits/controls/vrnMemTable.h"

void TvrnCustomMemTable::SetMasterSource(TDataSource *source)
{
    // Refuses a source whose data set is this table or one it is already linked to, since the
    // table would become its own master.
    if (source && (source->DataSet() == this || IsLinkedTo(source)))
        DatabaseError(QString::fromLatin1(DbText::SelfReference));
    m_masterLink.OnMasterChange = [this] { MasterRecordChanged(); };
    m_masterLink.OnMasterDisable = [this] { MasterLinkDisabled(); };
    m_masterLink.SetDataSource(source);
    if (Active()) ParseMasterDetail();
}

void TvrnCustomMemTable::SetMasterFields(const QString &names)
{
    m_masterLink.SetFieldNames(names);
    if (Active()) ParseMasterDetail();
}

void TvrnCustomMemTable::SetDetailFields(const QString &names)
{
    m_detailFieldNames = names;
    if (Active()) ParseMasterDetail();
}

void TvrnCustomMemTable::ParseMasterDetail()
{
    m_masterFieldList.Clear();
    m_detailFieldList.Clear();
    TDataSet *master = m_masterLink.DataSet();
    if (master && master->Active() && !m_masterLink.FieldNames().isEmpty())
        ParseFieldList(nullptr, master, m_masterFieldList, m_masterLink.FieldNames());
    if (!m_detailFieldNames.isEmpty()) ParseFieldList(this, this, m_detailFieldList, m_detailFieldNames);
}

bool TvrnCustomMemTable::MasterFilterActive() const
{
    const TvrnFieldList &detail = m_detailFieldList.Count() ? m_detailFieldList : m_currentIndex->Fields();
    return m_masterKey && m_masterLink.Active() && m_masterLink.DataSource() && m_masterLink.Fields().size() > 0 &&
           detail.Count() > 0;
}

bool TvrnCustomMemTable::MasterAccepts(TvrnRecord *r)
{
    if (!MasterFilterActive()) return true;
    const TvrnFieldList &detail = m_detailFieldList.Count() ? m_detailFieldList : m_currentIndex->Fields();
    // With three master fields and two detail fields, only the first two are compared.
    const int n = std::min<int>(int(m_masterLink.Fields().size()), detail.Count());
    return m_store->CompareRecordKeys(detail, n, m_masterKey, r, false, false, 0) == 0;
}

void TvrnCustomMemTable::ApplyMasterValues(TvrnRecord *r)
{
    if (!MasterFilterActive()) return;
    const TvrnFieldList &detail = m_detailFieldList.Count() ? m_detailFieldList : m_currentIndex->Fields();
    const QList<TField *> &master = m_masterLink.Fields();
    const int n = std::min<int>(int(master.size()), detail.Count());
    for (int i = 0; i < n; ++i) StoreVariant(r, detail.FieldAt(i), master[i]->Value());
}

void TvrnCustomMemTable::MasterRecordChanged()
{
    if (!Active()) return;
    const TvrnFieldList &detail = m_detailFieldList.Count() ? m_detailFieldList : m_currentIndex->Fields();
    const QList<TField *> &master = m_masterLink.Fields();
    const int n = std::min<int>(int(master.size()), detail.Count());
    // With no fields to pair, the key is left as it was and the cursor stays put.
    if (n <= 0) return;
    // The key record is created on the first master change and reused after that.
    if (!m_masterKey) m_masterKey = m_store->NewRecord();
    for (int i = 0; i < n; ++i) StoreVariant(m_masterKey, detail.FieldAt(i), master[i]->Value());
    CheckBrowseMode();
    First();
}

void TvrnCustomMemTable::MasterLinkDisabled()
{
    if (Active()) First();
}
