/*
 * Runs the dataset's states over a concrete cursor that is reached only through the virtual
 * record-buffer hooks. Opening calls InternalOpen, allocates the active and temp buffers and
 * fetches the first record. Navigation, editing and bookmarks all read or fill the single active
 * buffer through GetRecord and keep m_hasRecord, m_bof and m_eof in step. m_cursorPosChanged notes
 * that the concrete cursor has left the active record, and UpdateCursorPos moves it back before
 * any step that works at the cursor. Every change goes out through DataEvent, which forwards to
 * the attached data sources or, while controls are disabled, only notes that a change is pending.
 */
#include "platform/data/DataSet.h"

#include "platform/base/Streams.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Application.h"

#include <algorithm>

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // Iterates a copy so the loop does not depend on m_sources staying unchanged while each source
    // is unhooked from this dataset.
    const std::vector<TDataSource *> sources = m_sources;
    for (TDataSource *s : sources) s->SetDataSet(nullptr);
    m_fields.clear();
}

// ---------------------------------------------------------------- state

void TDataSet::CheckActive() const
{
    if (!m_active) DatabaseError(QString::fromLatin1(DbText::DataSetClosed));
}

void TDataSet::CheckInactive() const
{
    if (m_active) DatabaseError(QString::fromLatin1(DbText::DataSetOpen));
}

void TDataSet::SetState(TDataSetState value)
{
    // An unchanged state fires no deUpdateState and keeps m_modified as it is.
    if (m_state == value) return;
    m_state = value;
    // Each real state change clears the modified flag, so an edit or insert always starts
    // unmodified.
    m_modified = false;
    DataEvent(deUpdateState);
}

// Sets the state without any data event and raises m_disableCount, so events during the temporary
// state only set m_pendingChange; the caller passes the returned state to RestoreState.
TDataSetState TDataSet::SetTempState(TDataSetState value)
{
    const TDataSetState old = m_state;
    m_state = value;
    ++m_disableCount; // nothing reaches the controls from a temporary state
    return old;
}

void TDataSet::RestoreState(TDataSetState value)
{
    m_state = value;
    // The guard keeps the count from going below zero. A change noted during the temporary state
    // is not reported here.
    if (m_disableCount > 0) --m_disableCount;
}

void TDataSet::SetActive(bool value)
{
    // Opening an open set or closing a closed one does nothing and fires no event.
    if (value == m_active) return;
    if (value) {
        DoBeforeOpen();
        try {
            m_state = dsOpening;
            OpenCursor();
        } catch (...) {
            m_state = dsInactive;
            try {
                CloseCursor();
            } catch (...) {
            }
            throw;
        }
        m_active = true;
        m_state = dsInactive;
        SetState(dsBrowse);
        // On an empty set FetchFirst leaves m_hasRecord false with both bof and eof true.
        FetchFirst();
        m_cursorPosChanged = false;
        DataEvent(deDataSetChange);
        DoAfterOpen();
    } else {
        // BeforeClose fires while the set is still active, and controls learn of the inactive
        // state before the buffers are freed; m_active falls only once the cursor is closed.
        DoBeforeClose();
        SetState(dsInactive);
        CloseCursor();
        m_active = false;
        DoAfterClose();
    }
}

void TDataSet::OpenCursor()
{
    // The buffers are allocated only after the concrete cursor is open. m_calcBuffer is not
    // allocated: CalculateFields points it at whatever buffer it is filling.
    InternalOpen();
    m_activeBuffer = AllocRecordBuffer();
    m_tempBuffer = AllocRecordBuffer();
    m_hasRecord = false;
    m_bof = m_eof = true;
}

void TDataSet::CloseCursor()
{
    // Only allocated buffers are freed, so this also serves an open whose InternalOpen threw.
    // m_calcBuffer is only cleared, never freed, because it borrows another buffer.
    if (m_activeBuffer) FreeRecordBuffer(m_activeBuffer);
    if (m_tempBuffer) FreeRecordBuffer(m_tempBuffer);
    m_activeBuffer = m_tempBuffer = m_calcBuffer = nullptr;
    m_hasRecord = false;
    m_bof = m_eof = true;
    // The check keeps InternalClose from running on a cursor that never opened.
    if (IsCursorOpen()) InternalClose();
}

// ---------------------------------------------------------------- fields

void TDataSet::AddField(std::unique_ptr<TField> field)
{
    // Names are compared without case through FindField, so "Name" and "NAME" collide; the error
    // is raised before the field is attached.
    if (FindField(field->FieldName()))
        DatabaseError(QString::fromLatin1(DbText::DuplicateFieldName).arg(field->FieldName()));
    field->SetDataSetOnly(this);
    m_fields.push_back(std::move(field));
    DataEvent(deFieldListChange);
}

void TDataSet::RemoveField(TField *field)
{
    // Erasing the owning pointer destroys the field; a pointer not in the list is ignored. Unlike
    // AddField, no deFieldListChange is sent.
    auto it = std::find_if(m_fields.begin(), m_fields.end(), [&](const auto &f) { return f.get() == field; });
    if (it != m_fields.end()) m_fields.erase(it);
}

bool TDataSet::HasPersistentFields() const
{
    // A persistent field is any field not flagged as default by CreateFields.
    return std::any_of(m_fields.begin(), m_fields.end(), [](const auto &f) { return !f->IsDefaultField(); });
}

TField *TDataSet::FindField(const QString &name) const
{
    // Returns the first match ignoring case, or null when none matches.
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *f = FindField(name);
    if (!f) DatabaseError(QString::fromLatin1(DbText::FieldNotFound).arg(name));
    return f;
}

QList<TField *> TDataSet::GetFieldList(const QString &names) const
{
    QList<TField *> out;
    // Raises on the first unknown name, so either every field is returned or none.
    for (const QString &n : SplitFieldNames(names)) out << FieldByName(n);
    return out;
}

TVariant TDataSet::FieldValues(const QString &name) const
{
    // A name without ';' gives that field's value itself; "A;B" gives a variant holding both
    // values in list order.
    if (!name.contains(QLatin1Char(';'))) return FieldByName(name)->Value();
    QVector<TVariant> values;
    for (TField *f : GetFieldList(name)) values << f->Value();
    return TVariant(values);
}

void TDataSet::SetFieldValues(const QString &name, const TVariant &value)
{
    if (!name.contains(QLatin1Char(';'))) {
        FieldByName(name)->SetValue(value);
        return;
    }
    const QList<TField *> fields = GetFieldList(name);
    const QVector<TVariant> &values = value.Elements();
    // Pairs fields and values up to the shorter list: with three fields and two values only the
    // first two fields are set.
    for (int i = 0; i < fields.size() && i < values.size(); ++i) fields[i]->SetValue(values[i]);
}

void TDataSet::CreateFields()
{
    // One default field per field def, skipping a def that yields none; unlike AddField there is
    // no duplicate check and no deFieldListChange.
    for (const TFieldDef &d : m_fieldDefs) {
        std::unique_ptr<TField> f = d.CreateField(this);
        if (!f) continue;
        f->SetDefaultField(true);
        m_fields.push_back(std::move(f));
    }
}

void TDataSet::DestroyDefaultFields()
{
    // Persistent fields survive; only the default ones are destroyed.
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return f->IsDefaultField(); }),
                   m_fields.end());
}

void TDataSet::BindFields(bool binding)
{
    // Calculated offsets are laid out again from zero on each call.
    m_calcFieldsSize = 0;
    for (auto &f : m_fields) {
        // Unbinding sets every field's number to 0 and leaves the calculated area at size 0.
        if (!binding) {
            f->SetFieldNo(0);
            continue;
        }
        // Calculated fields get number 0 and sit one after another in the calculated area, each
        // taking DataSize plus one byte: sizes 4 and 8 give offsets 0 and 5 and a total of 14.
        if (f->Calculated()) {
            f->SetFieldNo(0);
            f->SetOffset(m_calcFieldsSize);
            m_calcFieldsSize += f->DataSize() + 1;
            continue;
        }
        // A data field's number is its def's index plus one, so 0 means unbound; a name absent
        // from the defs raises, naming the field by DisplayName.
        const int i = m_fieldDefs.IndexOf(f->FieldName());
        if (i < 0) DatabaseError(QString::fromLatin1(DbText::FieldNotFound).arg(f->DisplayName()));
        f->SetFieldNo(i + 1);
    }
}

bool TDataSet::HasCalcFields() const
{
    return std::any_of(m_fields.begin(), m_fields.end(), [](const auto &f) { return f->Calculated(); });
}

void TDataSet::CalculateFields(TRecordBuffer buffer)
{
    // Nothing to do without calculated fields and without a handler.
    if (!HasCalcFields() && !OnCalcFields) return;
    // m_calcBuffer points at the target buffer while the fields are computed, and it and the state
    // are restored on both the normal and the throwing path, so nested calculations leave the
    // outer one intact.
    const TDataSetState old = SetTempState(dsCalcFields);
    TRecordBuffer oldCalc = m_calcBuffer;
    m_calcBuffer = buffer;
    try {
        ClearCalcFields(buffer);
        if (OnCalcFields) OnCalcFields(*this);
    } catch (...) {
        m_calcBuffer = oldCalc;
        RestoreState(old);
        throw;
    }
    m_calcBuffer = oldCalc;
    RestoreState(old);
}

// ---------------------------------------------------------------- navigation

bool TDataSet::FetchFirst()
{
    // InternalFirst places the cursor before the first record and gmNext reads it; bof is true
    // either way, eof only when nothing was read.
    InternalFirst();
    m_hasRecord = GetRecord(m_activeBuffer, gmNext, true) == grOK;
    m_bof = true;
    m_eof = !m_hasRecord;
    m_cursorPosChanged = false;
    return m_hasRecord;
}

void TDataSet::UpdateCursorPos()
{
    // The concrete cursor is moved back only when something moved it and there is an active record
    // to move to.
    if (m_cursorPosChanged && m_hasRecord) InternalSetToRecord(m_activeBuffer);
    m_cursorPosChanged = false;
}

void TDataSet::ClearBuffers()
{
    // Resets only the flags; the buffers themselves stay allocated.
    m_hasRecord = false;
    m_bof = m_eof = true;
}

void TDataSet::First()
{
    // A pending edit is posted or cancelled before the cursor moves.
    CheckBrowseMode();
    DoBeforeScroll();
    FetchFirst();
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    InternalLast();
    // InternalLast places the cursor after the last record, so gmPrior reads the last one.
    m_hasRecord = GetRecord(m_activeBuffer, gmPrior, true) == grOK;
    m_eof = true;
    m_bof = !m_hasRecord;
    m_cursorPosChanged = false;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    // Returns 0 with no events for a distance of 0, an empty set, or a move further past an end
    // already reached.
    if (distance == 0 || !m_hasRecord || (distance > 0 && m_eof) || (distance < 0 && m_bof)) return 0;
    DoBeforeScroll();
    UpdateCursorPos();
    // Both flags clear, then the loops count each record read. MoveBy(5) with three records after
    // the active one reads three, fails on the fourth, sets eof and returns 3.
    m_bof = m_eof = false;
    int moved = 0;
    while (distance > 0) {
        if (GetRecord(m_activeBuffer, gmNext, true) != grOK) {
            m_eof = true;
            m_cursorPosChanged = true; // the cursor went past the active record
            break;
        }
        ++moved;
        --distance;
    }
    while (distance < 0) {
        if (GetRecord(m_activeBuffer, gmPrior, true) != grOK) {
            m_bof = true;
            m_cursorPosChanged = true;
            break;
        }
        --moved;
        ++distance;
    }
    // One scroll event covers the whole move, even one that stopped early.
    DataEvent(deDataSetScroll);
    DoAfterScroll();
    return moved;
}

void TDataSet::Resync(bool exact)
{
    if (!m_active) return;
    // Exact: the record at the cursor must still be readable, or "Record not found" is raised.
    // Otherwise the current, then the next, then the prior record is tried, so after a delete the
    // following record, or at the end the previous one, becomes active.
    if (exact) {
        if (GetRecord(m_activeBuffer, gmCurrent, false) != grOK) DatabaseError(QStringLiteral("Record not found"));
        m_hasRecord = true;
    } else if (GetRecord(m_activeBuffer, gmCurrent, false) == grOK ||
               GetRecord(m_activeBuffer, gmNext, false) == grOK ||
               GetRecord(m_activeBuffer, gmPrior, false) == grOK) {
        m_hasRecord = true;
    } else {
        m_hasRecord = false;
    }
    // Bof and eof are both true only when no record could be read; any record read clears both.
    m_bof = m_eof = !m_hasRecord;
    m_cursorPosChanged = false;
    DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Fire(BeforeRefresh);
    // The cursor is put back on the active record before the re-read, so Resync reads that record
    // first.
    UpdateCursorPos();
    Resync(false);
    Fire(AfterRefresh);
}

int TDataSet::RecordCount()
{
    // An open base set answers -1; the method is virtual for datasets that can count.
    CheckActive();
    return -1;
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckOperation(const std::function<void()> &op, const TDataSetErrorEvent &handler)
{
    // Runs op until it succeeds. Only EDatabaseError is handled: with no handler, or a handler
    // leaving daFail, the error is rethrown; daAbort throws EAbort; any other action runs op
    // again.
    for (;;) {
        try {
            op();
            return;
        } catch (EDatabaseError &e) {
            TDataAction action = daFail;
            if (handler) handler(*this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort();
        }
    }
}

void TDataSet::Edit()
{
    // Calling Edit while already editing or inserting does nothing.
    if (m_state == dsEdit || m_state == dsInsert) return;
    CheckActive();
    if (!CanModify()) DatabaseError(QString::fromLatin1(DbText::DataSetReadOnly));
    // On an empty set Edit becomes an insert.
    if (!m_hasRecord) {
        Insert();
        return;
    }
    DoBeforeEdit();
    // The cursor is realigned so InternalEdit works on the active record; SetState then clears
    // m_modified.
    UpdateCursorPos();
    CheckOperation([this] { InternalEdit(); }, OnEditError);
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::InitRecord(TRecordBuffer buffer)
{
    // A fresh record with cleared calculated fields, flagged as inserted.
    InternalInitRecord(buffer);
    ClearCalcFields(buffer);
    SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::Insert() { DoInsertAppend(false); }
void TDataSet::Append() { DoInsertAppend(true); }

void TDataSet::DoInsertAppend(bool append)
{
    CheckBrowseMode();
    if (!CanModify()) DatabaseError(QString::fromLatin1(DbText::DataSetReadOnly));
    DoBeforeInsert();
    DoBeforeScroll();
    UpdateCursorPos();
    // Remembers the active record's bookmark to come back to if the insert is cancelled; empty
    // when there was no record.
    m_insertReturn = m_hasRecord ? GetBookmarkData(m_activeBuffer) : TBookmark();
    if (append) InternalLast();
    InternalInsert();
    InitRecord(m_activeBuffer);
    // For an append the bfEOF flag replaces InitRecord's bfInserted, and eof is set.
    SetBookmarkFlag(m_activeBuffer, append ? bfEOF : bfInserted);
    m_hasRecord = true;
    m_bof = false;
    m_eof = append;
    SetState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        SetState(dsBrowse);
        m_cursorPosChanged = true;
        ReturnFromInsert();
        throw;
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels such a record
    // if nothing else touched it.
    m_modified = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::ReturnFromInsert()
{
    // Returns to the remembered record while its bookmark is still valid, else to the first
    // record; the base BookmarkValid is false, so the base always goes to the first. Resync then
    // takes the nearest readable record.
    if (!m_insertReturn.isEmpty() && BookmarkValid(m_insertReturn)) {
        InternalGotoBookmark(m_insertReturn);
        Resync(false);
    } else {
        InternalFirst();
        Resync(false);
    }
    m_insertReturn.clear();
}

void TDataSet::CheckRequiredFields()
{
    // Stops at the first required, writable data field that is null: it gets the focus and the
    // error names it.
    for (const auto &f : m_fields)
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
            f->FocusControl();
            DatabaseError(QString::fromLatin1(DbText::FieldRequired).arg(f->DisplayName()));
        }
}

void TDataSet::UpdateRecord()
{
    // Valid while editing, inserting or in dsSetKey; the event asks controls to write their values
    // into the record.
    if (m_state != dsEdit && m_state != dsInsert && m_state != dsSetKey)
        DatabaseError(QString::fromLatin1(DbText::NotEditing));
    DataEvent(deUpdateRecord);
}

void TDataSet::Post()
{
    UpdateRecord();
    // Only edit and insert states go on to InternalPost.
    if (m_state != dsEdit && m_state != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    // Required fields are checked before InternalPost, whose failure may be retried through
    // OnPostError.
    CheckRequiredFields();
    CheckOperation([this] { InternalPost(); }, OnPostError);
    m_insertReturn.clear();
    SetState(dsBrowse);
    Resync(false);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    // The insert state must be read before SetState replaces it.
    const bool wasInsert = m_state == dsInsert;
    InternalCancel();
    SetState(dsBrowse);
    // A cancelled insert goes back to where it started; a cancelled edit re-reads the record at
    // the cursor, discarding the buffer's changes.
    if (wasInsert) {
        ReturnFromInsert();
    } else {
        m_cursorPosChanged = true;
        UpdateCursorPos();
        Resync(false);
    }
    DoAfterCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    // For a record being inserted, deleting means cancelling it.
    if (m_state == dsInsert || m_state == dsSetKey) {
        Cancel();
        return;
    }
    if (!m_hasRecord) DatabaseError(QString::fromLatin1(DbText::DataSetEmpty));
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    // The cursor is realigned so InternalDelete removes the active record; Resync then makes a
    // neighbour active.
    UpdateCursorPos();
    CheckOperation([this] { InternalDelete(); }, OnDeleteError);
    SetState(dsBrowse);
    Resync(false);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    // A pending edit is posted only when modified and otherwise cancelled, so an untouched new
    // record disappears.
    if (m_state == dsEdit || m_state == dsInsert) {
        UpdateRecord();
        if (m_modified)
            Post();
        else
            Cancel();
    } else if (m_state == dsSetKey) {
        Post();
    }
}

void TDataSet::ClearFields()
{
    if (m_state != dsEdit && m_state != dsInsert) DatabaseError(QString::fromLatin1(DbText::NotEditing));
    DataEvent(deCheckBrowseMode);
    // Keeps the bookmark data and flag across InternalInitRecord, so the cleared record keeps its
    // identity; calculated fields are then recomputed.
    const TBookmark keep = GetBookmarkData(m_activeBuffer);
    const TBookmarkFlag flag = GetBookmarkFlag(m_activeBuffer);
    InternalInitRecord(m_activeBuffer);
    SetBookmarkData(m_activeBuffer, keep);
    SetBookmarkFlag(m_activeBuffer, flag);
    CalculateFields(m_activeBuffer);
    DataEvent(deRecordChange);
}

void TDataSet::InsertOrAppend(const QVector<TVariant> &values, bool append)
{
    if (append)
        Append();
    else
        Insert();
    try {
        // Values go to fields by position, up to the shorter of the two; empty values are skipped
        // so fields keep any value from OnNewRecord. Any error cancels the new record and is
        // rethrown.
        for (int i = 0; i < values.size() && i < FieldCount(); ++i)
            if (!values[i].IsEmpty()) Field(i)->SetValue(values[i]);
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

// ---------------------------------------------------------------- searching

bool TDataSet::Locate(const QString &, const TVariant &, TLocateOptions)
{
    // The base raises; the method is virtual for datasets that can search.
    DatabaseError(QStringLiteral("Capability not supported"));
}

TVariant TDataSet::Lookup(const QString &, const TVariant &, const QString &)
{
    DatabaseError(QStringLiteral("Capability not supported"));
}

// The base finds nothing, so each Find method returns false and Found is not set.
bool TDataSet::FindRecord(bool, bool) { return false; }

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField *, TBlobStreamMode)
{
    DatabaseError(QStringLiteral("Capability not supported"));
}

void TDataSet::InternalHandleException() { TopLevel::ShowCurrentException(); }

// ---------------------------------------------------------------- bookmarks

TBookmark TDataSet::GetBookmark()
{
    // Empty when the set is closed or empty, while inserting, or when the active record is not
    // flagged bfCurrent, as for one just appended.
    if (!m_active || !m_hasRecord || m_state == dsInsert || GetBookmarkFlag(m_activeBuffer) != bfCurrent)
        return TBookmark();
    return GetBookmarkData(m_activeBuffer);
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    // An empty bookmark is ignored without any event.
    if (bookmark.isEmpty()) return;
    CheckBrowseMode();
    DoBeforeScroll();
    InternalGotoBookmark(bookmark);
    // Exact resync raises when the bookmarked record no longer exists.
    Resync(true);
    DoAfterScroll();
}

// ---------------------------------------------------------------- controls

void TDataSet::DisableControls()
{
    // Only the outermost call records the state and clears the pending flag; nested calls only
    // count.
    if (m_disableCount == 0) {
        m_disableState = m_state;
        m_pendingChange = false;
    }
    ++m_disableCount;
}

void TDataSet::EnableControls()
{
    if (m_disableCount == 0) return;
    // Only the call that brings the count to zero reports: a state change if the state differs
    // from the one at disabling, and deDataSetChange when the set is open and either was open then
    // or a change arrived meanwhile. An unmatched call is ignored.
    if (--m_disableCount > 0) return;
    if (m_disableState != m_state) NotifyDataSources(deUpdateState, nullptr);
    if (m_state != dsInactive && (m_disableState != dsInactive || m_pendingChange))
        NotifyDataSources(deDataSetChange, nullptr);
    m_pendingChange = false;
}

void TDataSet::DataEvent(TDataEvent event, void *info)
{
    // Data and internal calculated fields mark the record modified. Outside dsSetKey a data
    // field's change recomputes the calculated fields into the active buffer when AutoCalcFields
    // is set, then the field's own Change runs.
    if (event == deFieldChange) {
        TField *f = static_cast<TField *>(info);
        if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) m_modified = true;
        if (m_state != dsSetKey) {
            if (f->FieldKind() == fkData && AutoCalcFields && HasCalcFields()) CalculateFields(m_activeBuffer);
            f->Change();
        }
    }
    // While disabled the modified flag and recalculation above still happen, but every event
    // reaching here is held back as a single pending change.
    if (m_disableCount > 0) {
        m_pendingChange = true;
        return;
    }
    NotifyDataSources(event, info);
}

void TDataSet::NotifyDataSources(TDataEvent event, void *info)
{
    // Iterates a copy and checks each source against the live list, so a source detached by an
    // earlier notification is not called.
    const std::vector<TDataSource *> sources = m_sources;
    for (TDataSource *s : sources)
        if (std::find(m_sources.begin(), m_sources.end(), s) != m_sources.end()) s->DataEvent(event, info);
}

void TDataSet::AttachDataSource(TDataSource *s)
{
    // A source already attached is not added twice.
    if (std::find(m_sources.begin(), m_sources.end(), s) == m_sources.end()) m_sources.push_back(s);
}

void TDataSet::DetachDataSource(TDataSource *s)
{
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), s), m_sources.end());
}

bool TDataSet::IsLinkedTo(TDataSource *s) const
{
    // Walks the master chain from the source's dataset: a link back to this
    // dataset would make a master/detail cycle.
    for (int guard = 0; s && guard < 64; ++guard) {
        TDataSet *ds = s->DataSet();
        if (!ds) return false;
        if (ds == this) return true;
        s = ds->MasterOf();
    }
    // A chain that ends without reaching this dataset is not linked; one still going after 64
    // steps counts as linked.
    return s != nullptr;
}
