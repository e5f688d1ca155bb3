/*
 * Runs a dataset over a record store that the table either owns or shares with the table owning
 * it. GetRecord copies a stored record into a buffer; field reads and writes go to the slots of
 * the record CurrentRecord picks or of a redirected target; InternalPost and InternalDelete carry
 * buffer changes back to the store, keeping versions when versioning is on and updating indexes
 * through the store. The cursor is a position in the current index, and each step tests records
 * against deletion, master, handler and expression filters. InternalOpen fixes the layout, field
 * numbers and indexes before DoAfterOpen syncs the index definitions and selects the index named
 * by IndexFieldNames or IndexName.
 */
#include "kits/controls/vrnMemTable.h"

#include "kits/controls/vrnBlobStream.h"
#include "kits/controls/vrnDeltaHandler.h"
#include "kits/controls/vrnFilter.h"

#include <QStringList>
#include <QtEndian>
#include <cstring>

TvrnCustomMemTable::TvrnCustomMemTable()
    : m_ownStore(std::make_unique<TvrnCommon>(this)), m_store(m_ownStore.get()),
      m_indexes(std::make_unique<TvrnIndexes>(this)), m_currentIndex(m_indexes->RowOrder())
{
    m_store->SetLocaleID(1024);
}

TvrnCustomMemTable::~TvrnCustomMemTable()
{
    try {
        Close();
    } catch (...) {
        // A persistent file that cannot be saved must not keep the table
        // open while it is destroyed: close without saving.
        m_persistentSaved = true;
        try {
            Close();
        } catch (...) {
        }
    }
    // The delta handler is unlinked so it no longer refers to this table.
    if (m_deltaHandler) m_deltaHandler->SetTableLink(nullptr);
    if (m_ownStore) {
        // Tables sharing this store lose it: they go back to stores of their own.
        const auto tables = m_store->Attached();
        for (TvrnCustomMemTable *t : tables)
            if (t && t != this) t->SetAttachedTo(nullptr);
    }
    // The table leaves its store's list last, after all sharing tables have been sent back to
    // stores of their own.
    m_store->DetachTable(this);
}

// ---------------------------------------------------------------- settings

void TvrnCustomMemTable::SetStandalone(bool s)
{
    // Changing the mode needs a closed table that owns its store; setting the current value is a
    // no-op.
    if (s == Standalone()) return;
    if (Active()) throw EMemTableError(QString::fromLatin1(vrnText::TableMustBeClosed));
    if (!m_ownStore) throw EMemTableError(QString::fromLatin1(vrnText::TableAttached));
    m_store->SetStandalone(s);
}

void TvrnCustomMemTable::ReportProgress(int percentage, TvrnProgressCode code)
{
    // ProgressFlags holds one bit per progress code, bit 1 << code; the handler only hears codes
    // whose bit is set.
    if (OnProgress && (ProgressFlags & (1u << code))) OnProgress(*this, percentage, code);
}

void TvrnCustomMemTable::BeginBatch()
{
    // Calls must pair with EndBatch, which undoes these two steps in reverse order.
    m_store->Lock();
    m_store->SetEventsSuppressed(true);
}

void TvrnCustomMemTable::EndBatch()
{
    m_store->SetEventsSuppressed(false);
    m_store->Unlock();
}

void TvrnCustomMemTable::NotifyDataSources(TDataEvent event, void *info)
{
    // Notifications during a batch are dropped, not queued.
    if (m_store->EventsSuppressed()) return;
    TDataSet::NotifyDataSources(event, info);
}

// ---------------------------------------------------------------- buffers

TRecordBuffer TvrnCustomMemTable::AllocRecordBuffer() { return reinterpret_cast<TRecordBuffer>(m_store->NewRecord()); }

void TvrnCustomMemTable::FreeRecordBuffer(TRecordBuffer &buffer)
{
    // A buffer's own long values die with it; stored values are not its own.
    TvrnRecord *r = Buf(buffer);
    m_store->ReleaseVarData(r);
    m_store->DisposeRecord(r, false, false);
    buffer = nullptr;
}

void TvrnCustomMemTable::InternalInitRecord(TRecordBuffer buffer)
{
    // The buffer's outside values are released before the reset.
    m_store->ReleaseVarData(Buf(buffer));
    m_store->ResetRecord(Buf(buffer));
}

void TvrnCustomMemTable::ClearCalcFields(TRecordBuffer buffer)
{
    const TvrnLayout &L = m_store->Layout();
    // Zeroes the buffer's whole calculated-field area in one pass.
    if (L.CalcSize > 0) std::memset(Buf(buffer)->Data + L.CalcStart, 0, size_t(L.CalcSize));
}

void TvrnCustomMemTable::RecalcRecord(TvrnRecord *r) { CalculateFields(reinterpret_cast<TRecordBuffer>(r)); }

// ---------------------------------------------------------------- current record

TvrnRecord *TvrnCustomMemTable::SetFilterRecord(TvrnRecord *r)
{
    // Returns the previous filter record so callers can restore it, which lets uses nest.
    TvrnRecord *old = m_filterRecord;
    m_filterRecord = r;
    return old;
}

TvrnRecord *TvrnCustomMemTable::CurrentRecord()
{
    TvrnCommon::Guard g(*m_store);
    // A filter record overrides the state, so filter and lookup code read a stored record directly
    // instead of a buffer.
    if (m_filterRecord) return m_filterRecord;
    switch (State()) {
    case dsBrowse: return HasRecord() ? Buf(ActiveBuffer()) : nullptr;
    case dsEdit: case dsInsert: case dsNewValue: case dsCurValue: case dsBlockRead: case dsSetKey:
        return Buf(ActiveBuffer());
    case dsCalcFields: return Buf(CalcBuffer());
    // Old values come from the oldest version in the stored record's PrevVersion chain; a record
    // never versioned is its own old value.
    case dsOldValue: {
        if (!HasRecord()) return nullptr;
        TvrnRecord *r = m_store->StoredRecordOf(Buf(ActiveBuffer()));
        while (r && r->PrevVersion) r = r->PrevVersion;
        return r;
    }
    default: return nullptr;
    }
}

bool TvrnCustomMemTable::GetFieldData(TField *field, void *buffer)
{
    // Nothing is read while the cursor is closed, and a redirected store target wins over the
    // current record.
    if (!m_cursorOpen) return false;
    TvrnCommon::Guard g(*m_store);
    TvrnRecord *rec = m_storeTarget ? m_storeTarget : CurrentRecord();
    if (!rec) return false;
    const uint8_t *slot = m_store->FieldSlot(rec, field);
    // A missing slot or one flagged null reads as no data; a null buffer only asks whether the
    // field has a value.
    if (!slot || slot[0] == vsNull) return false;
    if (!buffer) return true;
    const int size = field->DataSize();
    // Calculated values sit inline, DataSize bytes after the flag byte.
    if (field->Calculated()) {
        std::memcpy(buffer, slot + 1, size_t(size));
        return true;
    }
    const int index = field->FieldNo() - 1;
    if (!m_store->IsOutside(index)) {
        // Dates and times take 8 bytes in the record but 4 in the field's layout.
        std::memcpy(buffer, slot + 1, size_t(std::min(size, FieldStorageSize(field->DataType(), field->Size()))));
        return true;
    }
    if (field->IsBlob()) return true; // blobs are read through their stream
    uint32_t len = 0;
    const uint8_t *bytes = m_store->ValueBytes(rec, index, &len);
    // Other outside values are fetched, decompressed when packed, then zero-padded or cut to
    // DataSize: a stored "abc" plus terminator in a 21-byte field fills 4 bytes and zeroes the
    // other 17.
    QByteArray value = bytes ? QByteArray(reinterpret_cast<const char *>(bytes), int(len)) : QByteArray();
    if (m_store->Layout().Flags[index] & vfPacked) value = DecompressValue(field, value);
    std::memset(buffer, 0, size_t(size));
    std::memcpy(buffer, value.constData(), size_t(std::min<qsizetype>(value.size(), size)));
    return true;
}

QByteArray TvrnCustomMemTable::DecompressValue(TField *f, const QByteArray &bytes)
{
    return OnDecompressField ? OnDecompressField(*this, f, bytes) : bytes;
}

// Writes without checks or events; SetFieldData and StoreVariant decide when that is allowed.
void TvrnCustomMemTable::WriteSlot(TvrnRecord *rec, TField *field, const void *buffer)
{
    uint8_t *slot = m_store->FieldSlot(rec, field);
    if (!slot) return;
    const int size = field->DataSize();
    if (field->Calculated()) {
        slot[0] = buffer ? vsValue : vsNull;
        if (buffer)
            std::memcpy(slot + 1, buffer, size_t(size));
        else
            std::memset(slot + 1, 0, size_t(size));
        return;
    }
    const int index = field->FieldNo() - 1;
    const int storage = FieldStorageSize(field->DataType(), field->Size());
    const int copy = std::min(size, storage);
    // Inline values clear their whole storage before copying the shorter of the two sizes, so no
    // old bytes linger after a shorter value.
    if (!m_store->IsOutside(index)) {
        slot[0] = buffer ? vsValue : vsNull;
        std::memset(slot + 1, 0, size_t(storage));
        if (buffer) std::memcpy(slot + 1, buffer, size_t(copy));
        return;
    }
    // An outside value first frees its previous buffer; null and blob writes end with the slot
    // null, blob data going through its stream.
    TvrnVarBuffer own = TvrnCommon::OutsideBuffer(slot);
    DisposeVarBuffer(own);
    TvrnCommon::SetOutsideBuffer(slot, nullptr);
    slot[0] = vsNull;
    if (!buffer || field->IsBlob()) return;
    QByteArray value(storage, '\0');
    std::memcpy(value.data(), buffer, size_t(copy));
    // Packed values go through the compress handler; without one, fixed and variable strings keep
    // only their text and one terminator, so "abc" in 21 bytes of storage keeps 4.
    if (m_store->Layout().Flags[index] & vfPacked) {
        if (OnCompressField)
            value = OnCompressField(*this, field, value);
        else if (field->DataType() == ftString || field->DataType() == ftFixedChar)
            value.truncate(int(qstrnlen(value.constData(), size_t(storage))) + 1);
    }
    TvrnCommon::SetOutsideBuffer(slot, VarBufferFrom(value.constData(), uint32_t(value.size())));
    slot[0] = vsValue;
}

void TvrnCustomMemTable::SetFieldData(TField *field, const void *buffer)
{
    // A redirected write from StoreVariant skips the state, read-only and validation checks,
    // change flags and events.
    if (m_storeTarget) {
        WriteSlot(m_storeTarget, field, buffer);
        return;
    }
    if (!m_cursorOpen) return;
    TvrnCommon::Guard g(*m_store);
    const TDataSetState s = State();
    // Writes are only allowed in editing, key, calculation, filter and new-value states.
    if (s != dsEdit && s != dsInsert && s != dsSetKey && s != dsCalcFields && s != dsFilter && s != dsNewValue &&
        s != dsInternalCalc)
        DatabaseError(QString::fromLatin1(DbText::NotEditing));
    // While loading even read-only fields may be written, which DoOnNewRecord uses for the
    // counter; key entry may also fill read-only fields.
    if (!m_loading && (m_readOnly || (field->ReadOnly() && s != dsSetKey)))
        DatabaseError(QString::fromLatin1(DbText::FieldReadOnly).arg(field->DisplayName()));
    TvrnRecord *rec = CurrentRecord();
    if (!rec) return;
    // Only data and calculated kinds are validated before the write.
    if (field->FieldKind() == fkData || field->FieldKind() == fkCalculated || field->FieldKind() == fkInternalCalc)
        field->Validate(buffer);
    WriteSlot(rec, field, buffer);
    MarkFieldChanged(field);
    // Calculation, filter and new-value writes raise no field-change event.
    if (s != dsCalcFields && s != dsFilter && s != dsNewValue) DataEvent(deFieldChange, field);
}

void TvrnCustomMemTable::MarkFieldChanged(TField *field)
{
    const int i = field->FieldNo() - 1;
    // Field numbers outside the layout, such as 0 for a field bound to no layout position, are
    // ignored.
    if (i >= 0 && size_t(i) < m_changed.size()) m_changed[size_t(i)] = true;
}

void TvrnCustomMemTable::NotifyBlobChanged(TField *field)
{
    MarkFieldChanged(field);
    DataEvent(deFieldChange, field);
}

void TvrnCustomMemTable::ClearChangedFlags() { std::fill(m_changed.begin(), m_changed.end(), false); }

void TvrnCustomMemTable::StoreVariant(TvrnRecord *record, TField *field, const TVariant &value)
{
    TvrnRecord *old = m_storeTarget;
    // Points field writes at the given record, so the field's own SetValue conversion lands in
    // that record through SetFieldData; the previous target is restored even on failure.
    m_storeTarget = record;
    try {
        if (value.IsNull())
            WriteSlot(record, field, nullptr);
        else
            field->SetValue(value);
    } catch (...) {
        m_storeTarget = old;
        throw;
    }
    m_storeTarget = old;
    MarkFieldChanged(field);
}

std::unique_ptr<TStream> TvrnCustomMemTable::CreateBlobStream(TField *field, TBlobStreamMode mode)
{
    if (!field->IsBlob()) throw EDatabaseError(QString::fromLatin1(DbText::InvalidCast));
    return std::make_unique<TvrnBlobStream>(static_cast<TBlobField *>(field), mode, this);
}

TUpdateStatus TvrnCustomMemTable::UpdateStatus()
{
    // An inactive table or one without a current record reports unmodified.
    if (!Active() || !HasRecord()) return usUnmodified;
    return TUpdateStatus(Buf(ActiveBuffer())->UpdateStatus);
}

// ---------------------------------------------------------------- opening and closing

void TvrnCustomMemTable::InternalInitFieldDefs()
{
    TvrnCommon::Guard g(*m_store);
    // An attached table copies its owner's definitions; a table with persistent fields rebuilds
    // them from its data and internal-calculated fields, marking the latter; any other table keeps
    // the definitions it has.
    if (!m_ownStore) {
        TvrnCustomMemTable *owner = m_store->Owner();
        FieldDefs() = owner->FieldDefs();
    } else if (HasPersistentFields()) {
        FieldDefs().Clear();
        for (int i = 0; i < FieldCount(); ++i) {
            TField *f = Field(i);
            if (f->FieldKind() != fkData && f->FieldKind() != fkInternalCalc) continue;
            TFieldDef &d = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
            d.InternalCalcField = f->FieldKind() == fkInternalCalc;
        }
    }
}

void TvrnCustomMemTable::InternalOpen()
{
    // The owner opens first, since an attached table uses its store's layout.
    if (m_attachedTo && !m_attachedTo->Active()) m_attachedTo->Open();
    TvrnCommon::Guard g(*m_store);
    InternalInitFieldDefs();
    // Default fields come from the definitions when there are no persistent fields; having no
    // definitions at all is an error.
    if (!HasPersistentFields() || FieldCount() == 0) {
        if (FieldDefs().Count() == 0) throw EMemTableError(QString::fromLatin1(vrnText::AtLeastOneField));
        DestroyDefaultFields();
        CreateFields();
    }
    m_autoIncField = nullptr;
    // The first non-calculated auto-increment field, if any, receives counter values.
    for (int i = 0; i < FieldCount() && !m_autoIncField; ++i)
        if (Field(i)->DataType() == ftAutoInc && !Field(i)->Calculated()) m_autoIncField = Field(i);
    // Only a store without records restarts its counter: an attached table
    // opening later must not hand out values that are already taken.
    if (m_store->RecordCount() == 0) m_store->SetAutoIncMax(m_store->AutoIncMin() - 1);
    BindFields(true);
    // Only the owner computes the layout; attached tables reuse it.
    if (m_ownStore) m_store->ComputeLayout(this);
    const TvrnLayout &L = m_store->Layout();
    // Each data field is bound to its layout position by case-insensitive name, FieldNo being that
    // position plus one; an unmatched field stops the open.
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Field(i);
        if (f->Calculated()) continue;
        f->SetFieldNo(0);
        for (int k = 0; k < L.FieldCount; ++k)
            if (L.Names[k].compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                f->SetFieldNo(k + 1);
                break;
            }
        if (f->FieldNo() == 0) DatabaseError(QString::fromLatin1(DbText::FieldNotFound).arg(f->FieldName()));
    }
    // One change flag per layout field, cleared again on post and cancel.
    m_changed.assign(size_t(L.FieldCount), false);
    m_cursorOpen = true;
    // The cursor starts before the first record.
    m_cursor = -1;
    m_reposition = -1;
    // Indexes are recreated from the definitions and rebuilt, with row order current until
    // DoAfterOpen picks another.
    m_indexes->DeleteAllButRowOrder();
    for (int i = 0; i < m_indexDefs.Count(); ++i) m_indexes->AddFromDef(m_indexDefs[i]);
    m_currentIndex = m_indexes->RowOrder();
    m_indexes->RebuildAll();
}

void TvrnCustomMemTable::DoAfterOpen()
{
    // Every index is marked unordered so the sync below rebuilds them all.
    m_indexes->MarkAllUnordered();
    SyncIndexesWithDefs();
    // IndexFieldNames wins over IndexName; a name that matches no index leaves row order current.
    if (!m_indexFieldNames.isEmpty()) {
        if (TvrnIndex *i = m_indexes->FindByFieldNames(m_indexFieldNames)) SwitchIndex(i);
    } else if (!m_indexName.isEmpty()) {
        if (TvrnIndex *i = m_indexes->FindByName(m_indexName)) SwitchIndex(i);
    }
    AfterOpenServices();
    TDataSet::DoAfterOpen();
}

void TvrnCustomMemTable::DoBeforeClose()
{
    // A pending edit or insert is cancelled before the close begins.
    if (State() == dsEdit || State() == dsInsert) Cancel();
    TDataSet::DoBeforeClose();
    BeforeCloseServices();
}

void TvrnCustomMemTable::InternalClose()
{
    TvrnCommon::Guard g(*m_store);
    // Only the owner empties the store, and it closes the tables attached to it; an attached table
    // leaves the shared records in place.
    if (m_ownStore) {
        ReportProgress(0, mtpcEmpty);
        DisableControls();
        m_store->EmptyAll();
        m_store->CloseOtherTables(this);
        EnableControls();
        ReportProgress(100, mtpcEmpty);
    }
    m_indexes->DeleteAllButRowOrder();
    m_currentIndex = m_indexes->RowOrder();
    m_cursorOpen = false;
    m_cursor = -1;
    FreeScratch(m_masterKey);
    BindFields(false);
    DestroyDefaultFields();
}

// Records stay in the store; only the buffers and index lists go, and the cursor returns before
// the first record.
void TvrnCustomMemTable::DropBuffersAndIndexes()
{
    if (ActiveBuffer()) InternalInitRecord(ActiveBuffer());
    ClearBuffers();
    m_indexes->ClearAllLists();
    m_cursor = -1;
}

void TvrnCustomMemTable::EmptyTable()
{
    CheckActive();
    if (State() == dsEdit || State() == dsInsert) Cancel();
    ReportProgress(0, mtpcEmpty);
    {
        TvrnCommon::Guard g(*m_store);
        m_store->EmptyAll();
        // Other tables sharing the store are refreshed while the store is still guarded.
        m_store->RefreshOtherTables(this);
    }
    ReportProgress(100, mtpcEmpty);
    Resync(false);
}

// ---------------------------------------------------------------- indexes

void TvrnCustomMemTable::EnsureOrdered()
{
    // Rebuilds lazily, and only the current index; the others wait until they are used.
    if (!m_currentIndex->Ordered()) m_currentIndex->Rebuild();
}

void TvrnCustomMemTable::SyncIndexesWithDefs()
{
    TvrnIndex *before = m_currentIndex;
    // Walks backwards so deletions do not shift entries not yet visited, and stops at 1 because
    // position 0 is row order. Dropping the current index clears IndexFieldNames and leaves row
    // order current.
    for (int i = m_indexes->Count() - 1; i >= 1; --i) {
        TvrnIndex *idx = m_indexes->At(i);
        if (m_indexDefs.IndexOf(idx->Name()) < 0) {
            if (idx == m_currentIndex) m_indexFieldNames.clear();
            m_indexes->Delete(idx);
        }
    }
    // Definitions without an index get one, then every unordered index is rebuilt.
    for (int i = 0; i < m_indexDefs.Count(); ++i)
        if (!m_indexes->FindByName(m_indexDefs[i].Name)) m_indexes->AddFromDef(m_indexDefs[i]);
    bool rebuilt = false;
    for (int i = 0; i < m_indexes->Count(); ++i)
        if (!m_indexes->At(i)->Ordered()) {
            m_indexes->At(i)->Rebuild();
            rebuilt = rebuilt || m_indexes->At(i) == m_currentIndex;
        }
    // The view is only refreshed in browse state, and only when the current index was rebuilt or
    // replaced.
    if (Active() && (rebuilt || before != m_currentIndex) && State() == dsBrowse) {
        CursorPosChanged();
        UpdateCursorPos();
        Resync(false);
    }
}

void TvrnCustomMemTable::SetIndexName(const QString &name)
{
    // Closed, the name is kept for DoAfterOpen and IndexFieldNames is cleared, the two being
    // exclusive. Open, an empty name means row order and an unknown one is ignored.
    if (!Active()) {
        m_indexName = name;
        m_indexFieldNames.clear();
        return;
    }
    TvrnIndex *i = name.isEmpty() ? m_indexes->RowOrder() : m_indexes->FindByName(name);
    if (i) SwitchIndex(i);
}

void TvrnCustomMemTable::SetIndexFieldNames(const QString &names)
{
    if (!Active()) {
        m_indexFieldNames = names;
        m_indexName.clear();
        return;
    }
    TvrnIndex *i = names.isEmpty() ? m_indexes->RowOrder() : m_indexes->FindByFieldNames(names);
    if (i) SwitchIndex(i);
}

void TvrnCustomMemTable::SwitchIndex(TvrnIndex *index)
{
    CheckBrowseMode();
    // The stored record behind the current buffer is remembered so the cursor can follow it into
    // the new order.
    TvrnRecord *stored = HasRecord() ? m_store->StoredRecordOf(Buf(ActiveBuffer())) : nullptr;
    TvrnIndex *previous = m_currentIndex;
    const QString previousName = m_indexName, previousFields = m_indexFieldNames;
    const int previousCursor = m_cursor;
    try {
        m_currentIndex = index;
        if (index->IsRowOrder()) {
            m_indexName.clear();
            m_indexFieldNames.clear();
        } else {
            m_indexName = index->Name();
            m_indexFieldNames = index->FieldNames();
        }
        EnsureOrdered();
    } catch (...) {
        // An index that cannot be built (duplicates in a unique one) leaves
        // the table on its previous index, records and all.
        m_currentIndex = previous;
        m_indexName = previousName;
        m_indexFieldNames = previousFields;
        m_cursor = previousCursor;
        throw;
    }
    if (m_cursor >= index->Count()) m_cursor = index->Count() - 1;
    // The record is looked up by identity; when the new index holds it and the filters accept it
    // the cursor goes there, otherwise before the first record.
    const int pos = index->Find(stored);
    if (pos >= 0 && RecordAccepted(index->At(pos), false))
        m_cursor = pos;
    else
        m_cursor = -1;
    Resync(false);
}

// ---------------------------------------------------------------- fetching

bool TvrnCustomMemTable::NeedsRecordFiltering()
{
    // Filtering is needed while deleted versions remain in the store, while a filter with a
    // handler or expression is on, or while a master filter applies; otherwise every indexed
    // record is shown.
    return m_store->DeletedCount() > 0 || (Filtered() && (HasFilterExpression() || OnFilterRecord)) ||
           MasterFilterActive();
}

bool TvrnCustomMemTable::RecordAccepted(TvrnRecord *r, bool forceFilter)
{
    // forceFilter applies the filter even when Filtered is off, as FindRecord needs; past this
    // return, deleted records are always refused.
    if (!forceFilter && !NeedsRecordFiltering()) return true;
    if (r->UpdateStatus == usDeleted) return false;
    // The filter state and filter record make the handlers read r's fields; both are restored on
    // return and on error.
    const TDataSetState old = SetTempState(dsFilter);
    TvrnRecord *oldRecord = SetFilterRecord(r);
    bool accept = true;
    try {
        if (RecalcOnIndex) RecalcRecord(r);
        // The master link is tested first, then the handler, then the expression, each only while
        // the record is still accepted.
        accept = MasterAccepts(r);
        if (accept && (forceFilter || Filtered())) {
            if (OnFilterRecord) OnFilterRecord(*this, accept);
            if (accept && HasFilterExpression()) accept = FilterExpressionAccepts(r);
        }
    } catch (...) {
        SetFilterRecord(oldRecord);
        RestoreState(old);
        throw;
    }
    SetFilterRecord(oldRecord);
    RestoreState(old);
    return accept;
}

bool TvrnCustomMemTable::StepForward(bool forceFilter)
{
    const int n = m_currentIndex->Count();
    // Positions run from -1, before the first record, to the count, after the last.
    if (m_cursor < -1) m_cursor = -1;
    while (m_cursor < n - 1) {
        ++m_cursor;
        if (RecordAccepted(m_currentIndex->At(m_cursor), forceFilter)) return true;
    }
    // Past the end: a step back lands on the last record.
    m_cursor = n;
    return false;
}

bool TvrnCustomMemTable::StepBack(bool forceFilter)
{
    const int n = m_currentIndex->Count();
    if (m_cursor > n) m_cursor = n;
    while (m_cursor > 0) {
        --m_cursor;
        if (RecordAccepted(m_currentIndex->At(m_cursor), forceFilter)) return true;
    }
    m_cursor = -1;
    return false;
}

// Past the end, so the next prior fetch lands on the last accepted record.
void TvrnCustomMemTable::InternalLast() { m_cursor = m_currentIndex->Count(); }

TGetResult TvrnCustomMemTable::GetRecord(TRecordBuffer buffer, TGetMode mode, bool)
{
    TvrnCommon::Guard g(*m_store);
    EnsureOrdered();
    switch (mode) {
    case gmNext:
        if (!StepForward(false)) return grEOF;
        break;
    case gmPrior:
        if (!StepBack(false)) return grBOF;
        break;
    case gmCurrent:
        // The current record is an error when the cursor is outside the list or its record is
        // filtered out.
        if (m_cursor < 0 || m_cursor >= m_currentIndex->Count() ||
            !RecordAccepted(m_currentIndex->At(m_cursor), false))
            return grError;
        break;
    }
    TvrnRecord *stored = m_currentIndex->At(m_cursor);
    TvrnRecord *b = Buf(buffer);
    // The buffer's outside values are released and the record reset before the stored body is
    // copied in.
    m_store->ReleaseVarData(b);
    m_store->ResetRecord(b);
    m_store->CopyRecordBody(stored, b);
    // RecordNo is the position in the whole current index, filtered-out records included.
    b->RecordNo = m_cursor;
    b->Flag &= ~uint8_t(1);
    // Each table sharing the store has its own bookmark entry in a record, chosen by its attach
    // number: RecordID, then UniqueRecordID, then the flag byte.
    uint8_t *entry = m_store->BookmarkEntry(b, m_attachNumber);
    std::memcpy(entry, &stored->RecordID, 4);
    std::memcpy(entry + 4, &stored->UniqueRecordID, 4);
    entry[8] = bfCurrent;
    if (RecalcOnFetch) CalculateFields(buffer);
    return grOK;
}

// ---------------------------------------------------------------- bookmarks

TBookmark TvrnCustomMemTable::GetBookmarkData(TRecordBuffer buffer)
{
    const uint8_t *entry = m_store->BookmarkEntry(Buf(buffer), m_attachNumber);
    // A bookmark is the entry's 8 ID bytes followed by the store's DataID, 12 bytes in all.
    QByteArray b(12, '\0');
    std::memcpy(b.data(), entry, 8);
    const uint32_t id = m_store->DataID();
    std::memcpy(b.data() + 8, &id, 4);
    return b;
}

void TvrnCustomMemTable::SetBookmarkData(TRecordBuffer buffer, const TBookmark &bookmark)
{
    uint8_t *entry = m_store->BookmarkEntry(Buf(buffer), m_attachNumber);
    // A shorter bookmark fills both IDs with 0xFF bytes, so they read back as -1.
    if (bookmark.size() >= 8)
        std::memcpy(entry, bookmark.constData(), 8);
    else
        std::memset(entry, 0xFF, 8);
}

TBookmarkFlag TvrnCustomMemTable::GetBookmarkFlag(TRecordBuffer buffer)
{
    return TBookmarkFlag(m_store->BookmarkEntry(Buf(buffer), m_attachNumber)[8]);
}

void TvrnCustomMemTable::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag)
{
    m_store->BookmarkEntry(Buf(buffer), m_attachNumber)[8] = flag;
}

namespace {
struct BookmarkParts {
    int32_t id = -1, unique = -1;
    uint32_t dataID = 0;
};
// Only 12-byte bookmarks split; the parts are read unaligned in host byte order, as the memcpy
// writes left them.
bool SplitBookmark(const TBookmark &b, BookmarkParts &p)
{
    if (b.size() != 12) return false;
    const auto *d = reinterpret_cast<const uchar *>(b.constData());
    p.id = qFromUnaligned<int32_t>(d);
    p.unique = qFromUnaligned<int32_t>(d + 4);
    p.dataID = qFromUnaligned<uint32_t>(d + 8);
    return true;
}
}

bool TvrnCustomMemTable::BookmarkValid(const TBookmark &bookmark)
{
    // Checked by identity, never by touching the record a bookmark once
    // pointed at: that record may have been freed.
    BookmarkParts p;
    if (!SplitBookmark(bookmark, p) || p.dataID != m_store->DataID()) return false;
    TvrnCommon::Guard g(*m_store);
    const TvrnRecord *r = m_store->RecordAt(p.id);
    // A reused slot holds another UniqueRecordID, so a bookmark to a freed record fails here, as
    // does one to a deleted version.
    return r && r->UniqueRecordID == p.unique && r->UpdateStatus != usDeleted;
}

int TvrnCustomMemTable::CompareBookmarks(const TBookmark &a, const TBookmark &b)
{
    // A bookmark that is no longer valid compares equal to anything.
    if (!BookmarkValid(a) || !BookmarkValid(b)) return 0;
    BookmarkParts pa, pb;
    SplitBookmark(a, pa);
    SplitBookmark(b, pb);
    const TvrnRecord *ra = m_store->RecordAt(pa.id), *rb = m_store->RecordAt(pb.id);
    int r;
    // Row order compares record IDs; keyed order compares keys, then RecordNo, then IDs, and the
    // result is folded to -1, 0 or 1.
    if (m_currentIndex->IsRowOrder()) {
        r = pa.id - pb.id;
    } else {
        r = m_store->CompareRecordKeys(m_currentIndex->Fields(), 0, ra, rb, false, false, 0);
        if (r == 0) r = ra->RecordNo - rb->RecordNo;
        if (r == 0) r = pa.id - pb.id;
    }
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void TvrnCustomMemTable::InternalGotoBookmark(const TBookmark &bookmark)
{
    if (!BookmarkValid(bookmark)) throw EMemTableError(QString::fromLatin1(vrnText::BookmarkNotFound).arg(-200));
    TvrnCommon::Guard g(*m_store);
    BookmarkParts p;
    SplitBookmark(bookmark, p);
    EnsureOrdered();
    const int pos = m_currentIndex->Find(m_store->RecordAt(p.id));
    // A record the current index does not hold leaves the cursor where it was.
    if (pos >= 0) m_cursor = pos;
}

void TvrnCustomMemTable::InternalSetToRecord(TRecordBuffer buffer)
{
    TvrnCommon::Guard g(*m_store);
    EnsureOrdered();
    const TvrnRecord *b = Buf(buffer);
    const TvrnRecord *stored = m_store->StoredRecordOf(b);
    // The buffer's RecordNo is the hint, so a record that has not moved is found without a search.
    const int pos = m_currentIndex->Find(stored, b->RecordNo);
    if (pos >= 0) m_cursor = pos;
}

// ---------------------------------------------------------------- counting and positions

int TvrnCustomMemTable::RecordCount()
{
    CheckActive();
    TvrnCommon::Guard g(*m_store);
    EnsureOrdered();
    // Without filtering the count is the index size; with it every record is tested, running the
    // filter handlers once per record.
    if (!NeedsRecordFiltering()) return m_currentIndex->Count();
    int n = 0;
    for (int i = 0; i < m_currentIndex->Count(); ++i)
        if (RecordAccepted(m_currentIndex->At(i), false)) ++n;
    return n;
}

int TvrnCustomMemTable::RecNo()
{
    if (State() == dsInactive || !HasRecord() || !ActiveBuffer()) return -1;
    // A 1-based position in the current index, so hidden records before it count too: the second
    // visible record at position 2 reports 3.
    const int no = Buf(ActiveBuffer())->RecordNo;
    if (m_currentIndex->Count() == 0 || no < 0) return -1;
    return no + 1;
}

void TvrnCustomMemTable::SetRecNo(int value)
{
    CheckActive();
    // Numbers outside the index, or the current one, do nothing.
    if (value < 1 || value > m_currentIndex->Count() || value == RecNo()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    m_cursor = value - 1;
    Resync(false);
    DoAfterScroll();
}

bool TvrnCustomMemTable::FindRecord(bool restart, bool goForward)
{
    CheckBrowseMode();
    DoBeforeScroll();
    SetFound(false);
    UpdateCursorPos();
    CursorPosChanged();
    TvrnCommon::Guard g(*m_store);
    EnsureOrdered();
    bool found;
    if (goForward) {
        // A restart begins before the first or past the last record; the filter is forced even
        // when Filtered is off.
        if (restart) m_cursor = -1;
        found = StepForward(true);
    } else {
        if (restart) m_cursor = m_currentIndex->Count();
        found = StepBack(true);
    }
    if (found) {
        Resync(true);
        SetFound(true);
        DoAfterScroll();
    }
    return found;
}

// ---------------------------------------------------------------- locate and lookup

void TvrnCustomMemTable::FreeScratch(TvrnRecord *&r)
{
    // Frees a scratch record's outside values, then the record itself.
    if (!r) return;
    m_store->ReleaseVarData(r);
    m_store->DisposeRecord(r, false, false);
}

TvrnRecord *TvrnCustomMemTable::MakeKeyRecord(const TvrnFieldList &fields, const TVariant &values)
{
    // A single value may only key a single field; an array fills fields pairwise up to the shorter
    // of the two.
    if (fields.Count() == 0) throw EMemTableError(QString::fromLatin1(vrnText::AtLeastOneField));
    if (!values.IsArray() && fields.Count() > 1)
        throw EMemTableError(QString::fromLatin1(vrnText::MoreFieldsThanValues));
    TvrnRecord *key = m_store->NewRecord();
    try {
        if (!values.IsArray()) {
            StoreVariant(key, fields.FieldAt(0), values);
        } else {
            const QVector<TVariant> &v = values.Elements();
            for (int i = 0; i < fields.Count() && i < v.size(); ++i) StoreVariant(key, fields.FieldAt(i), v[i]);
        }
    } catch (...) {
        // A key record that fails to fill is freed before the error goes on.
        FreeScratch(key);
        throw;
    }
    return key;
}

namespace {
// Arrays nested inside the value array are refused.
void CheckDimensions(const TVariant &values)
{
    if (!values.IsArray()) return;
    for (const TVariant &v : values.Elements())
        if (v.IsArray()) throw EMemTableError(QString::fromLatin1(vrnText::InvalidDimension));
}
}

bool TvrnCustomMemTable::SearchKey(const QString &keyFields, const TVariant &keyValues, TLocateOptions options,
                                   int &pos)
{
    CheckDimensions(keyValues);
    CheckBrowseMode();
    CursorPosChanged();
    TvrnFieldList list;
    // Parsing raises on unknown or unindexable fields; the locate options are then added to each
    // field's own.
    ParseFieldList(this, this, list, keyFields);
    for (int i = 0; i < list.Count(); ++i) {
        unsigned o = list.OptionsAt(i);
        if (options & loCaseInsensitive) o |= mtcoCaseInsensitive;
        if (options & loPartialKey) o |= mtcoPartialKey;
        list.SetOptionsAt(i, o);
    }
    TvrnRecord *key = MakeKeyRecord(list, keyValues);
    bool found;
    try {
        // The search honours filters and wants an exact match; the key record is freed on both
        // outcomes.
        found = m_indexes->SearchCurrent(key, list, true, false, pos);
    } catch (...) {
        FreeScratch(key);
        throw;
    }
    FreeScratch(key);
    return found;
}

bool TvrnCustomMemTable::Locate(const QString &keyFields, const TVariant &keyValues, TLocateOptions options)
{
    int pos = -1;
    const bool found = SearchKey(keyFields, keyValues, options, pos);
    // The before-scroll event fires even when nothing is found, but only a match moves the cursor.
    DoBeforeScroll();
    if (found) {
        m_cursor = pos;
        Resync(true);
        DoAfterScroll();
    }
    return found;
}

TVariant TvrnCustomMemTable::Lookup(const QString &keyFields, const TVariant &keyValues, const QString &resultFields)
{
    int pos = -1;
    // The cursor never moves: the result fields are read from the found stored record, installed
    // as filter record under the calculation state.
    const bool found = SearchKey(keyFields, keyValues, 0, pos);
    if (!found) return TVariant::Null();
    TvrnRecord *stored = m_currentIndex->At(pos);
    const TDataSetState old = SetTempState(dsCalcFields);
    TvrnRecord *oldRecord = SetFilterRecord(stored);
    TVariant result;
    try {
        // Calculated fields are recomputed in the table's own state, so the filter record and
        // state are lifted for the recalculation and put back afterwards.
        if (HasCalcFields()) {
            SetFilterRecord(oldRecord);
            RestoreState(old);
            RecalcRecord(stored);
            SetTempState(dsCalcFields);
            SetFilterRecord(stored);
        }
        result = FieldValues(resultFields);
    } catch (...) {
        SetFilterRecord(oldRecord);
        RestoreState(old);
        throw;
    }
    SetFilterRecord(oldRecord);
    RestoreState(old);
    return result;
}

// ---------------------------------------------------------------- editing

void TvrnCustomMemTable::DoBeforeInsert()
{
    // The 1-based record number, or -1 without a record, is kept so the post can place the new
    // row-order entry before that record.
    m_insertPos = RecNo();
    TDataSet::DoBeforeInsert();
}

void TvrnCustomMemTable::DoOnNewRecord()
{
    // Master values first, then default expressions as text, then the user handler, and the
    // counter last, overwriting any value the handler gave it.
    ApplyMasterValues(Buf(ActiveBuffer()));
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Field(i);
        if (!f->DefaultExpression().isEmpty()) f->SetValue(TVariant(f->DefaultExpression()));
    }
    TDataSet::DoOnNewRecord();
    // Records loaded from a stream keep their own counter value. The next value is one above the
    // store's maximum, which is only raised when DoBeforePost runs.
    if (m_autoIncField && !m_loadingFromStream) {
        // The counter is the table's to set, read-only field or not.
        const bool wasLoading = m_loading;
        m_loading = true;
        try {
            m_autoIncField->SetAsInteger(m_store->AutoIncMax() + 1);
        } catch (...) {
            m_loading = wasLoading;
            throw;
        }
        m_loading = wasLoading;
    }
}

void TvrnCustomMemTable::DoBeforePost()
{
    TDataSet::DoBeforePost();
    // Example: with a maximum of 10 and a posted value of 15 the maximum becomes 15 and the next
    // new record gets 16; lower values leave it alone.
    if (m_autoIncField && !m_autoIncField->IsNull() && m_autoIncField->AsInteger() > m_store->AutoIncMax())
        m_store->SetAutoIncMax(m_autoIncField->AsInteger());
}

void TvrnCustomMemTable::InternalPost()
{
    TvrnCommon::Guard g(*m_store);
    TvrnRecord *buf = Buf(ActiveBuffer());
    EnsureOrdered();
    if (State() == dsEdit) {
        TvrnRecord *stored = m_store->StoredRecordOf(buf);
        if (!stored) throw EMemTableInvalidRecord(QString::fromLatin1(vrnText::InvalidRecord));
        // The position is found before anything changes, with the cursor as hint.
        const int pos = m_currentIndex->Find(stored, m_cursor);
        // The edited record is not counted as a duplicate of its own key.
        m_indexes->CheckUnique(buf, stored);
        if (Modified()) {
            // A version is kept on every edit when versioning keeps everything since the
            // checkpoint, otherwise only on the first edit of an unmodified record; a copy of the
            // stored record becomes the buffer's previous version.
            if (m_store->EnableVersioning() &&
                (m_store->VersioningMode() == mtvmAllSinceCheckPoint || buf->UpdateStatus == usUnmodified)) {
                buf->UpdateStatus = usModified;
                TvrnRecord *copy = m_store->DuplicateRecord(stored, true);
                copy->Flag |= 1;
                buf->PrevVersion = copy;
            }
            m_store->SetIsDataModified(true);
        }
        // Indexes are updated while the stored record still has its old key, so they find its old
        // entry, and only then is the buffer moved in.
        m_store->UpdateAllIndexes(this, 1, stored, buf, pos);
        m_store->MoveBufferIntoRecord(buf, stored);
        stored->Flag |= 1;
        stored->TransactionLevel = m_store->TransactionLevel();
    } else {
        // A new record is a duplicate of any stored record with an equal key.
        m_indexes->CheckUnique(buf, nullptr);
        // The stored copy is disposed when the store refuses it, leaving the buffer as it was.
        TvrnRecord *copy = m_store->DuplicateRecord(buf, true);
        try {
            m_store->StoreRecord(copy);
        } catch (...) {
            m_store->DisposeRecord(copy, true, false);
            throw;
        }
        m_store->ReleaseVarData(buf);
        copy->TransactionLevel = m_store->TransactionLevel();
        copy->Flag |= 1;
        // Appends when the buffer's flag is bfEOF or no record was current; otherwise the
        // row-order entry goes before the remembered record number.
        const bool append = GetBookmarkFlag(ActiveBuffer()) == bfEOF || m_insertPos < 0;
        m_store->UpdateAllIndexes(this, 0, copy, copy, append ? -1 : m_insertPos);
        m_store->SetIsDataModified(true);
        // The buffer now shows the stored record, so the resync finds it.
        buf->RecordID = copy->RecordID;
        buf->UniqueRecordID = copy->UniqueRecordID;
        SetBookmarkFlag(ActiveBuffer(), bfCurrent);
        // The posted record stays the current one, wherever its key put it.
        const int pos = m_currentIndex->Find(copy, m_reposition);
        if (pos >= 0) m_cursor = pos;
    }
    ClearChangedFlags();
}

void TvrnCustomMemTable::DoAfterPost()
{
    // Tables sharing the store are refreshed when that is enabled.
    if (AttachedAutoRefresh) m_store->RefreshOtherTables(this);
    // With AutoReposition the cursor jumps to the position the current index gave the posted
    // record, and the remembered position is used up.
    if (AutoReposition && m_reposition >= 0) {
        m_cursor = m_reposition;
        m_reposition = -1;
        Resync(false);
    }
    TDataSet::DoAfterPost();
}

// Only the change flags are cleared; nothing reached the store before the post.
void TvrnCustomMemTable::InternalCancel() { ClearChangedFlags(); }

void TvrnCustomMemTable::InternalDelete()
{
    TvrnCommon::Guard g(*m_store);
    EnsureOrdered();
    TvrnRecord *buf = Buf(ActiveBuffer());
    TvrnRecord *stored = m_store->StoredRecordOf(buf);
    if (!stored) throw EMemTableInvalidRecord(QString::fromLatin1(vrnText::InvalidRecord));
    const int pos = m_currentIndex->Find(stored, m_cursor);
    // Indexes drop the record before it changes status or leaves the store.
    m_store->UpdateAllIndexes(this, 2, stored, nullptr, pos);
    // With versioning the record stays in the store, marked deleted with a copy as its newest
    // previous version, and the raised deleted count turns on filtering so fetches skip it;
    // without versioning it leaves the store.
    if (m_store->EnableVersioning()) {
        TvrnRecord *copy = m_store->DuplicateRecord(stored, true);
        copy->Flag |= 1;
        copy->PrevVersion = stored->PrevVersion;
        stored->PrevVersion = copy;
        stored->UpdateStatus = usDeleted;
        stored->TransactionLevel = m_store->TransactionLevel();
        m_store->SetDeletedCount(m_store->DeletedCount() + 1);
    } else {
        m_store->RemoveRecord(stored);
    }
    InternalInitRecord(ActiveBuffer());
    // The cursor keeps the old position, which now holds the following record.
    if (pos >= 0) m_cursor = pos;
    m_store->SetIsDataModified(true);
}

void TvrnCustomMemTable::DoAfterDelete()
{
    if (AttachedAutoRefresh) m_store->RefreshOtherTables(this);
    TDataSet::DoAfterDelete();
}

void TvrnCustomMemTable::InternalAddRecord(TRecordBuffer buffer, bool append)
{
    TvrnCommon::Guard g(*m_store);
    TvrnRecord *copy = m_store->DuplicateRecord(Buf(buffer), true);
    m_store->StoreRecord(copy);
    copy->TransactionLevel = m_store->TransactionLevel();
    copy->Flag |= 1;
    // Appends, or inserts ahead of the current record: position cursor + 1 makes row order put it
    // at the cursor.
    m_store->UpdateAllIndexes(this, 0, copy, copy, append ? -1 : m_cursor + 1);
    m_store->SetIsDataModified(true);
}

void TvrnCustomMemTable::ResyncFromStore()
{
    CursorPosChanged();
    UpdateCursorPos();
    Resync(false);
}
