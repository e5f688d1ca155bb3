/*
 * Declares an in-memory dataset that implements the framework's TDataSet hooks on top of a
 * TvrnCommon record store and a TvrnIndexes set. Most store-level settings are not kept in the
 * table: their accessors forward to the store reached through m_store. Navigation moves the
 * integer m_cursor over the current index, and record buffers are TvrnRecord pointers. Filter
 * text, master links and index filters are all judged against the record set by SetFilterRecord.
 * TvrnMemTable adds no members to the base class and only inherits its constructors.
 */
#pragma once
// TvrnMemTable: a table held entirely in memory, on the framework's dataset
// contract. Records live in a record store (shared by attached tables), are
// shown through indexes and can be filtered by expressions. The editor's
// dialogs keep their values in one-record tables of this kind.
#include "kits/controls/vrnCommon.h"
#include "kits/controls/vrnIndexes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

#include <QByteArray>
#include <functional>
#include <memory>

// These types are only declared here because the class holds them through raw pointers or a
// unique_ptr, which do not need complete types in this header.
class TvrnFilterTree;
class TvrnCustomDeltaHandler;
class TvrnCustomStreamFormat;

// Each enumerator is used as a bit position in TvrnProgressCodes, so mtpcSave (1) becomes the mask
// 1 << 1 = 2.
enum TvrnProgressCode { mtpcLoad, mtpcSave, mtpcCopy, mtpcEmpty, mtpcSearch, mtpcSort, mtpcUpdate };
using TvrnProgressCodes = unsigned; // bit (1 << code) per code

class TvrnCustomMemTable : public TDataSet {
public:
    static constexpr const char *VersionText = "3.08";

    TvrnCustomMemTable();
    // The destructor has to be defined out of line: m_filterTree is a unique_ptr to the incomplete
    // TvrnFilterTree, and it can only be destroyed where that type is complete.
    ~TvrnCustomMemTable() override;

    // ---- published settings
    bool DesignActivation = true;
    bool AttachedAutoRefresh = true;
    bool EnableIndexes = true;
    bool AutoReposition = false;
    bool RecalcOnIndex = false;
    bool RecalcOnFetch = true;
    QString SortFields;
    TvrnMemTableCompareOptions SortOptions = 0;
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool r) { m_readOnly = r; }
    // By default only loading, saving and copying are flagged: bits 1, 2 and 4, giving a mask of
    // 7.
    TvrnProgressCodes ProgressFlags = (1u << mtpcLoad) | (1u << mtpcSave) | (1u << mtpcCopy);
    int LoadLimit = -1, SaveLimit = -1;
    // Both flags start true, so a table that has never loaded or saved reports that it finished
    // completely.
    bool LoadedCompletely() const { return m_loadedCompletely; }
    bool SavedCompletely() const { return m_savedCompletely; }
    QString Version() const { return QString::fromLatin1(VersionText); }

    // None of these settings is stored in the table. Each getter and setter forwards to the store
    // m_store points to, so every table using the same store reads the same values.
    int AttachMaxCount() const { return m_store->AttachMaxCount(); }
    void SetAttachMaxCount(int n) { m_store->SetAttachMaxCount(n); }
    int AutoIncMinValue() const { return m_store->AutoIncMin(); }
    void SetAutoIncMinValue(int v) { m_store->SetAutoIncMin(v); }
    TvrnPerformance Performance() const { return m_store->Performance(); }
    void SetPerformance(TvrnPerformance p) { m_store->SetPerformance(p); }
    bool EnableVersioning() const { return m_store->EnableVersioning(); }
    void SetEnableVersioning(bool v) { m_store->SetEnableVersioning(v); }
    TvrnVersioningMode VersioningMode() const { return m_store->VersioningMode(); }
    void SetVersioningMode(TvrnVersioningMode m) { m_store->SetVersioningMode(m); }
    int LocaleID() const { return m_store->LocaleID(); }
    void SetLocaleID(int id) { m_store->SetLocaleID(id); }
    int LanguageID() const { return m_store->LanguageID(); }
    void SetLanguageID(int v) { m_store->SetLanguageID(v); }
    int SubLanguageID() const { return m_store->SubLanguageID(); }
    void SetSubLanguageID(int v) { m_store->SetSubLanguageID(v); }
    int SortID() const { return m_store->SortID(); }
    void SetSortID(int v) { m_store->SetSortID(v); }
    bool Standalone() const { return m_store->Standalone(); }
    // Unlike its neighbours, this setter has no inline body, so it may do more than forward to the
    // store.
    void SetStandalone(bool s);

    // Returns a mutable reference. After editing the definitions, the live indexes follow them
    // only through SyncIndexesWithDefs.
    TIndexDefs &IndexDefs() { return m_indexDefs; }
    const QString &IndexName() const { return m_indexName; }
    void SetIndexName(const QString &name);
    const QString &IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);

    // ---- events of the table
    std::function<void(TvrnCustomMemTable &, int percentage, TvrnProgressCode)> OnProgress;
    std::function<void(TvrnCustomMemTable &, TField *, uint8_t &flags)> OnSetupField;
    std::function<void(TvrnCustomMemTable &, TField *)> OnSetupFieldProperties;
    // Packs or unpacks an outside value: (table, field, bytes in) -> bytes out.
    std::function<QByteArray(TvrnCustomMemTable &, TField *, const QByteArray &)> OnCompressField, OnDecompressField;
    // The handler reports its outcome through the two reference parameters: fullMatch, and result
    // as the comparison outcome.
    std::function<void(TvrnCustomMemTable &, TField *, const void *key, const void *other, TFieldType,
                       TvrnMemTableCompareOptions, bool &fullMatch, int &result)>
        OnCompareFields;
    // A handler can reject an index by clearing accept, which it receives by reference.
    std::function<void(TvrnCustomMemTable &, TvrnIndex *, bool &accept)> OnFilterIndex;
    std::function<void(TvrnCustomMemTable &, bool &accept)> OnLoadRecord, OnSaveRecord;
    std::function<void(TvrnCustomMemTable &, int fieldNo, TField *)> OnLoadField, OnSaveField;
    // (table, source stream, destination stream)
    std::function<void(TvrnCustomMemTable &, TStream &, TStream &)> OnCompressBlobStream, OnDecompressBlobStream;
    // (table, storage type: 0 dataset, 1 stream, 3 file, stream or null)
    std::function<void(TvrnCustomMemTable &, int, TStream *)> OnSave, OnLoad;

    // ---- attaching, copying, files and transactions
    TvrnCustomMemTable *AttachedTo() const { return m_attachedTo; }
    void SetAttachedTo(TvrnCustomMemTable *table);
    TvrnCustomDeltaHandler *DeltaHandler() const { return m_deltaHandler; }
    void SetDeltaHandler(TvrnCustomDeltaHandler *handler);
    // Copy options (bits): 1 structure, 2 only definitions the source has a
    // field for, 4 field properties, 8 lookup fields, 16 calculated fields,
    // 32 append, 64 created fields take the source field's position.
    void CopyStructure(TDataSet *source, unsigned options);
    void FillFromDataSet(TDataSet &source, unsigned options);
    void AppendToDataSet(TDataSet &destination);
    // Update options: 1 update records found by key, 2 append the others.
    void MergeIntoDataSet(TDataSet &destination, const QString &keyFields, unsigned options);
    // Option 3 combines bits 1 and 2: records found by key are updated and every other record is
    // appended.
    void MergeIntoDataSetAll(TDataSet &destination, const QString &keyFields) { MergeIntoDataSet(destination, keyFields, 3); }
    int TransferRecords(TDataSet &source, TDataSet &destination, int limit);
    void TakeFieldProperties(TDataSet &source);
    void WriteStreamWithFormat(TStream &stream, TvrnCustomStreamFormat *format);
    void ReadStreamWithFormat(TStream &stream, TvrnCustomStreamFormat *format);
    void WriteFileWithFormat(const QString &fileName, TvrnCustomStreamFormat *format);
    void ReadFileWithFormat(const QString &fileName, TvrnCustomStreamFormat *format);
    bool Persistent = false;
    QString PersistentFile;
    bool PersistentBackup = false;
    QString PersistentBackupExt = QStringLiteral(".bak");
    // All four format pointers start null and are not owned by the table.
    TvrnCustomStreamFormat *PersistentFormat = nullptr, *DefaultFormat = nullptr, *CommaTextFormat = nullptr,
                           *FormFormat = nullptr;
    // Saves the persistent file now (once per open; closing does it too).
    void SavePersistent();
    void OpenTransaction();
    void AcceptTransaction();
    void CancelTransaction();
    void SetLoadingFromStream(bool l) { m_loadingFromStream = l; }

    // ---- operations
    void EmptyTable();
    void BeginBatch();
    void EndBatch();
    void ReportProgress(int percentage, TvrnProgressCode code);

    // ---- the framework contract
    int RecordCount() override;
    int RecNo() override;
    void SetRecNo(int value) override;
    // Record numbers count as sequential only while no filter is active, because a filter can hide
    // records between positions.
    bool IsSequenced() override { return !Filtered(); }
    bool Locate(const QString &keyFields, const TVariant &keyValues, TLocateOptions options) override;
    TVariant Lookup(const QString &keyFields, const TVariant &keyValues, const QString &resultFields) override;
    bool BookmarkValid(const TBookmark &bookmark) override;
    int CompareBookmarks(const TBookmark &a, const TBookmark &b) override;
    bool GetFieldData(TField *field, void *buffer) override;
    void SetFieldData(TField *field, const void *buffer) override;
    std::unique_ptr<TStream> CreateBlobStream(TField *field, TBlobStreamMode mode) override;
    TUpdateStatus UpdateStatus() override;
    void SetFilterText(const QString &text) override;
    void SetFiltered(bool value) override;
    void SetFilterOptions(TFilterOptions o) override;

    // ---- what the store, the indexes, the filter and the blob stream use
    TvrnCommon &Store() const { return *m_store; }
    TvrnIndexes &Indexes() { return *m_indexes; }
    TvrnIndex *CurrentIndex() const { return m_currentIndex; }
    // This only assigns the pointer. SwitchIndex is the protected way to change indexes.
    void SetCurrentIndexRaw(TvrnIndex *index) { m_currentIndex = index; }
    int Cursor() const { return m_cursor; }
    void SetCursor(int c) { m_cursor = c; }
    void SetReposition(int p) { m_reposition = p; }
    // Starts at 0 and has no public setter.
    int AttachNumber() const { return m_attachNumber; }
    // The record the filter, a master check or an index filter evaluates.
    TvrnRecord *SetFilterRecord(TvrnRecord *r);
    TvrnRecord *FilterRecord() const { return m_filterRecord; }
    bool RecordAccepted(TvrnRecord *r, bool forceFilter);
    bool NeedsRecordFiltering();
    void RecalcRecord(TvrnRecord *r);
    // Exposes the base class's CalcFieldsSize so that code outside the class can size the
    // calculated-field area of a record.
    int CalcAreaSize() const { return CalcFieldsSize(); }
    QByteArray DecompressValue(TField *f, const QByteArray &bytes);
    void ResyncFromStore();
    void DropBuffersAndIndexes();
    void SyncIndexesWithDefs();
    // The record field access reads and writes now.
    TvrnRecord *CurrentRecord();
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool l) { m_loading = l; }
    void NotifyBlobChanged(TField *field);
    // Hands the exception being handled to the application's handler.
    void HandleException() { InternalHandleException(); }
    void MarkFieldChanged(TField *field);
    // Stores a value into a field of a record that is not the current one
    // (keys, master values): no events, no checks.
    void StoreVariant(TvrnRecord *record, TField *field, const TVariant &value);
    TField *AutoIncField() const { return m_autoIncField; }

    // ---- filter expressions
    bool HasFilterExpression() const { return m_filterTree != nullptr; }
    bool FilterExpressionAccepts(TvrnRecord *r);

    // ---- master and detail
    TDataSource *MasterSource() const { return m_masterLink.DataSource(); }
    TDataSource *MasterOf() const override { return m_masterLink.DataSource(); }
    void SetMasterSource(TDataSource *source);
    // The master field names are read from the link, while the detail names are kept in
    // m_detailFieldNames.
    QString MasterFields() const { return m_masterLink.FieldNames(); }
    void SetMasterFields(const QString &names);
    const QString &DetailFields() const { return m_detailFieldNames; }
    void SetDetailFields(const QString &names);
    bool MasterFilterActive() const;

protected:
    TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(TRecordBuffer &buffer) override;
    void InternalInitRecord(TRecordBuffer buffer) override;
    TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
    // Sets the cursor to -1, ahead of the first indexed record.
    void InternalFirst() override { m_cursor = -1; }
    void InternalLast() override;
    void InternalOpen() override;
    void InternalClose() override;
    // Reports m_cursorOpen, which starts false.
    bool IsCursorOpen() const override { return m_cursorOpen; }
    void InternalInitFieldDefs() override;
    void InternalPost() override;
    void InternalDelete() override;
    void InternalCancel() override;
    void InternalAddRecord(TRecordBuffer buffer, bool append) override;
    void InternalSetToRecord(TRecordBuffer buffer) override;
    void InternalGotoBookmark(const TBookmark &bookmark) override;
    TBookmark GetBookmarkData(TRecordBuffer buffer) override;
    void SetBookmarkData(TRecordBuffer buffer, const TBookmark &bookmark) override;
    TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
    void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
    bool FindRecord(bool restart, bool goForward) override;
    // Modification is refused whenever ReadOnly is set; no other condition is checked here.
    bool GetCanModify() override { return !m_readOnly; }
    void ClearCalcFields(TRecordBuffer buffer) override;
    void DoBeforeInsert() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoAfterDelete() override;
    void DoBeforeClose() override;
    void DoAfterOpen() override;
    void NotifyDataSources(TDataEvent event, void *info) override;

    // The cursor's steps over accepted records.
    bool StepForward(bool forceFilter);
    bool StepBack(bool forceFilter);
    void SwitchIndex(TvrnIndex *index);
    void ClearChangedFlags();
    void EnsureOrdered();
    // The cast is only valid for buffers that really hold a TvrnRecord, so it must be given
    // buffers obtained from AllocRecordBuffer.
    TvrnRecord *Buf(TRecordBuffer b) const { return reinterpret_cast<TvrnRecord *>(b); }
    void WriteSlot(TvrnRecord *rec, TField *field, const void *buffer);
    // A scratch record holding the given values in the listed fields.
    TvrnRecord *MakeKeyRecord(const TvrnFieldList &fields, const TVariant &values);
    // Takes the pointer by reference, so the caller's variable can be reset along with the record.
    void FreeScratch(TvrnRecord *&r);
    // Searches the current index for key values, as locate and lookup do.
    bool SearchKey(const QString &keyFields, const TVariant &keyValues, TLocateOptions options, int &pos);

    bool MasterAccepts(TvrnRecord *r);
    void ApplyMasterValues(TvrnRecord *r);
    void MasterRecordChanged();
    void MasterLinkDisabled();
    void ParseMasterDetail();
    void AfterOpenServices();
    void BeforeCloseServices();
    void ParseFilter();

    void EndTransaction(bool commit);
    void LoadPersistent();

    // m_store is the store that every delegating accessor goes through. m_ownStore is the store
    // this table owns, if it has one, and is destroyed with the table.
    std::unique_ptr<TvrnCommon> m_ownStore;
    TvrnCommon *m_store;
    std::unique_ptr<TvrnIndexes> m_indexes;
    TvrnIndex *m_currentIndex;
    TIndexDefs m_indexDefs;
    QString m_indexName, m_indexFieldNames;
    // Every position starts at -1, meaning none; the attach number starts at 0.
    int m_cursor = -1, m_reposition = -1, m_insertPos = -1, m_attachNumber = 0;
    bool m_cursorOpen = false, m_readOnly = false, m_loading = false, m_loadingFromStream = false;
    bool m_loadedCompletely = true, m_savedCompletely = true;
    // These record pointers start null and are not owned through smart pointers.
    TvrnRecord *m_filterRecord = nullptr;
    TvrnRecord *m_storeTarget = nullptr;
    TField *m_autoIncField = nullptr;
    std::vector<bool> m_changed;
    std::unique_ptr<TvrnFilterTree> m_filterTree;
    TMasterDataLink m_masterLink;
    QString m_detailFieldNames;
    TvrnFieldList m_masterFieldList, m_detailFieldList;
    TvrnRecord *m_masterKey = nullptr;
    TvrnCustomMemTable *m_attachedTo = nullptr;
    TvrnCustomDeltaHandler *m_deltaHandler = nullptr;
    // Starts false. It is the per-open flag that lets SavePersistent write the file once per open.
    bool m_persistentSaved = false;
};

// The concrete table class: it adds nothing and uses the base class's constructor.
class TvrnMemTable : public TvrnCustomMemTable {
public:
    using TvrnCustomMemTable::TvrnCustomMemTable;
};
