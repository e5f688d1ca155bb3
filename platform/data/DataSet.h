/*
 * Declares the abstract dataset that concrete datasets derive from. Its public navigation and
 * editing methods drive the protected Internal hooks and GetRecord, and keep the record flags in
 * step themselves. Each event slot is called through Fire from a virtual Do hook, so a subclass
 * can intercept the event or let it fire. Fields are owned by the dataset, while data sources are
 * only listed and receive each DataEvent the dataset lets out.
 */
#pragma once
// The framework's dataset: states, one active record buffer (plus the buffers
// for calculated fields and scratch work), navigation, editing with its
// events, filtering, locating, bookmarks and the notification of data sources.
// A concrete dataset answers the record-buffer contract of the protected
// hooks; the cursor it keeps is its own business.
#include "platform/data/DbTypes.h"
#include "platform/data/FieldDefs.h"
#include "platform/data/Fields.h"
#include "platform/data/Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TStream;

using TRecordBuffer = char *;
using TBookmark = QByteArray;

// Not copyable: it owns its fields and hands raw pointers to them and to itself to fields and data
// sources.
class TDataSet {
public:
    using TDataSetNotify = std::function<void(TDataSet &)>;
    using TDataSetErrorEvent = std::function<void(TDataSet &, EDatabaseError &, TDataAction &)>;
    using TFilterRecordEvent = std::function<void(TDataSet &, bool &accept)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet &) = delete;
    TDataSet &operator=(const TDataSet &) = delete;

    QString Name;

    // ---- opening and state
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // True only once an open has fully succeeded.
    bool Active() const { return m_active; }
    virtual void SetActive(bool value);
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    // Forwards to the virtual GetCanModify, true in the base; Edit and Insert raise when it is
    // false.
    bool CanModify() { return GetCanModify(); }

    // ---- fields
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    int FieldCount() const { return int(m_fields.size()); }
    // The index is not checked; it must lie in 0 to FieldCount()-1.
    TField *Field(int i) const { return m_fields[size_t(i)].get(); }
    // Matches without case; null when no field has the name.
    TField *FindField(const QString &name) const;
    // Raises "Field '%s' not found".
    TField *FieldByName(const QString &name) const;
    // The fields named in a ";"-separated list; raises for an unknown name.
    QList<TField *> GetFieldList(const QString &names) const;
    // A ";"-separated name gives an array variant with one value per field.
    TVariant FieldValues(const QString &name) const;
    void SetFieldValues(const QString &name, const TVariant &value);
    void AddField(std::unique_ptr<TField> field);
    void RemoveField(TField *field);
    bool HasPersistentFields() const;
    // When set, a change to a data field recomputes the calculated fields at once.
    bool AutoCalcFields = true;

    // ---- navigation
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Returns the signed count of records actually moved, which is smaller than asked when an end
    // is reached.
    int MoveBy(int distance);
    // Both Eof and Bof are true while the set holds no record.
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return !m_hasRecord; }
    // The base answers -1 for an open set and raises for a closed one.
    virtual int RecordCount();
    virtual int RecNo() { return -1; }
    virtual void SetRecNo(int) {}
    virtual bool IsSequenced() { return true; }
    void Refresh();
    // Re-reads the active record from the cursor (exact: it must still exist).
    void Resync(bool exact = false);
    // Set only through SetFound by a subclass.
    bool Found() const { return m_found; }

    // ---- editing
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Asks the controls to write pending changes into the record.
    void UpdateRecord();
    void ClearFields();
    // Values are matched to fields by position, empty ones skipped, and the record is posted or,
    // on any error, cancelled.
    void InsertRecord(const QVector<TVariant> &values) { InsertOrAppend(values, false); }
    void AppendRecord(const QVector<TVariant> &values) { InsertOrAppend(values, true); }
    virtual TUpdateStatus UpdateStatus() { return usUnmodified; }

    // ---- filtering and searching
    const QString &Filter() const { return m_filterText; }
    // The base only stores the filter settings; a subclass applies them by overriding these
    // setters.
    virtual void SetFilterText(const QString &text) { m_filterText = text; }
    bool Filtered() const { return m_filtered; }
    virtual void SetFiltered(bool value) { m_filtered = value; }
    TFilterOptions FilterOptions() const { return m_filterOptions; }
    virtual void SetFilterOptions(TFilterOptions o) { m_filterOptions = o; }
    // The base raises "Capability not supported" for both.
    virtual bool Locate(const QString &keyFields, const TVariant &keyValues, TLocateOptions options);
    virtual TVariant Lookup(const QString &keyFields, const TVariant &keyValues, const QString &resultFields);
    // FindRecord's first argument restarts from an end and its second chooses the direction.
    bool FindFirst() { return FindRecord(true, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindPrior() { return FindRecord(false, false); }

    // ---- bookmarks
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark &bookmark);
    // The base knows no valid bookmark, so a cancelled insert always returns to the first record
    // unless this is overridden.
    virtual bool BookmarkValid(const TBookmark &) { return false; }
    virtual int CompareBookmarks(const TBookmark &, const TBookmark &) { return 0; }

    // ---- controls
    void DisableControls();
    void EnableControls();
    // Also true during a temporary state, since SetTempState raises the same count.
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void DataEvent(TDataEvent event, void *info = nullptr);

    // ---- field data (the contract fields read and write through)
    virtual bool GetFieldData(TField *field, void *buffer) = 0;
    virtual void SetFieldData(TField *field, const void *buffer) = 0;
    // A stream on a blob field of the current record; raises for other fields.
    virtual std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode);

    // ---- events
    TDataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose, BeforeInsert, AfterInsert, BeforeEdit,
        AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, BeforeScroll,
        AfterScroll, BeforeRefresh, AfterRefresh, OnCalcFields, OnNewRecord;
    // A handler sets the action: daFail rethrows, daAbort throws EAbort, and any other action
    // retries the operation.
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;
    TFilterRecordEvent OnFilterRecord;

    // Data sources register themselves.
    void AttachDataSource(TDataSource *s);
    void DetachDataSource(TDataSource *s);
    // True when the source's dataset, or any master up its chain, is this dataset.
    bool IsLinkedTo(TDataSource *s) const;
    // The data source of this dataset's master, when it has one.
    virtual TDataSource *MasterOf() const { return nullptr; }

protected:
    // ---- the record-buffer contract
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    // The dataset clears its own buffer pointers after each call.
    virtual void FreeRecordBuffer(TRecordBuffer &buffer) = 0;
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    // Fills the buffer with the current, next or prior record and answers grOK on success;
    // navigation passes doCheck as true, Resync as false.
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // Consulted on closing so InternalClose runs only for a cursor that opened.
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalInitFieldDefs() {}
    virtual void InternalPost() = 0;
    virtual void InternalDelete() = 0;
    virtual void InternalCancel() {}
    virtual void InternalEdit() {}
    virtual void InternalInsert() {}
    virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
    virtual void InternalHandleException();
    // Moves the concrete cursor to the record held in the buffer; UpdateCursorPos relies on it.
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    virtual void InternalGotoBookmark(const TBookmark &bookmark) = 0;
    virtual TBookmark GetBookmarkData(TRecordBuffer buffer) = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const TBookmark &bookmark) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
    // The dataset sets bfInserted and bfEOF itself, and GetBookmark answers only for a record
    // flagged bfCurrent.
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
    virtual bool FindRecord(bool restart, bool goForward);
    virtual bool GetCanModify() { return true; }
    virtual void ClearCalcFields(TRecordBuffer) {}
    virtual void CloseBlob(TField *) {}
    // An override that does not call the base keeps the matching event from firing.
    virtual void DoBeforeOpen() { Fire(BeforeOpen); }
    virtual void DoAfterOpen() { Fire(AfterOpen); }
    virtual void DoBeforeClose() { Fire(BeforeClose); }
    virtual void DoAfterClose() { Fire(AfterClose); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoAfterInsert() { Fire(AfterInsert); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit); }
    virtual void DoAfterEdit() { Fire(AfterEdit); }
    virtual void DoBeforePost() { Fire(BeforePost); }
    virtual void DoAfterPost() { Fire(AfterPost); }
    virtual void DoBeforeCancel() { Fire(BeforeCancel); }
    virtual void DoAfterCancel() { Fire(AfterCancel); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void DoAfterDelete() { Fire(AfterDelete); }
    virtual void DoBeforeScroll() { Fire(BeforeScroll); }
    virtual void DoAfterScroll() { Fire(AfterScroll); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord); }
    // Data events leave the dataset through here (a table may hold them back).
    virtual void NotifyDataSources(TDataEvent event, void *info);

    // ---- helpers for concrete datasets
    void CheckActive() const;
    void CheckInactive() const;
    void SetState(TDataSetState value);
    // A temporary state for calculating or filtering; restore with RestoreState.
    TDataSetState SetTempState(TDataSetState value);
    void RestoreState(TDataSetState value);
    TRecordBuffer ActiveBuffer() const { return m_activeBuffer; }
    TRecordBuffer CalcBuffer() const { return m_calcBuffer; }
    TRecordBuffer TempBuffer() const { return m_tempBuffer; }
    bool HasRecord() const { return m_hasRecord; }
    void CalculateFields(TRecordBuffer buffer);
    bool HasCalcFields() const;
    int CalcFieldsSize() const { return m_calcFieldsSize; }
    void CreateFields();
    void DestroyDefaultFields();
    void BindFields(bool binding);
    void ClearBuffers();
    // A subclass calls this after moving its cursor off the active record, so the next
    // UpdateCursorPos brings it back.
    void CursorPosChanged() { m_cursorPosChanged = true; }
    void UpdateCursorPos();
    void SetModified(bool m) { m_modified = m; }
    void SetFound(bool f) { m_found = f; }
    void InitRecord(TRecordBuffer buffer);
    void FreeFieldBuffers() {}
    void Fire(const TDataSetNotify &e)
    {
        // An empty slot is skipped.
        if (e) e(*this);
    }

private:
    void OpenCursor();
    void CloseCursor();
    void CheckOperation(const std::function<void()> &op, const TDataSetErrorEvent &handler);
    void CheckRequiredFields();
    void DoInsertAppend(bool append);
    void ReturnFromInsert();
    void InsertOrAppend(const QVector<TVariant> &values, bool append);
    bool FetchFirst();

    TFieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<TDataSource *> m_sources;
    TDataSetState m_state = dsInactive;
    bool m_active = false;
    // The active and temp buffers are owned and freed on closing; the calc buffer only borrows one
    // of them.
    TRecordBuffer m_activeBuffer = nullptr, m_calcBuffer = nullptr, m_tempBuffer = nullptr;
    bool m_hasRecord = false;
    bool m_bof = true, m_eof = true;
    // m_cursorPosChanged is true while the concrete cursor is not on the active record.
    bool m_modified = false, m_found = false, m_cursorPosChanged = false;
    // Counts both DisableControls calls and temporary states.
    int m_disableCount = 0;
    // The state and pending flag are kept so that the last EnableControls can report what changed.
    TDataSetState m_disableState = dsInactive;
    bool m_pendingChange = false;
    // Total bytes of the calculated area as laid out by BindFields.
    int m_calcFieldsSize = 0;
    QString m_filterText;
    bool m_filtered = false;
    TFilterOptions m_filterOptions = 0;
    TBookmark m_insertReturn; // the record to come back to when an insert is cancelled
};
