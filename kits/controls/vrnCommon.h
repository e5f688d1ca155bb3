#pragma once
// The record store behind the in-memory dataset: one per table, shared by the
// tables attached to it. It lays records out from the field definitions, owns
// every stored record and its versions, keeps long values in separate
// length-prefixed buffers, hands out record identifiers and compares records
// field by field for the indexes.
#include "kits/controls/vrnErrors.h"
#include "platform/data/DbTypes.h"

#include <QCollator>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TvrnCustomMemTable;
class TvrnFieldList;
class TField;

enum TvrnPerformance { mtpfFast, mtpfBalanced, mtpfSmall };
enum TvrnVersioningMode { mtvm1SinceCheckPoint, mtvmAllSinceCheckPoint };

// Compare options, one bit each.
enum TvrnMemTableCompareOption : unsigned {
    mtcoDescending = 1, mtcoCaseInsensitive = 2, mtcoPartialKey = 4, mtcoIgnoreNullKey = 8, mtcoIgnoreLocale = 16,
    mtcoUnique = 32, mtcoNonMaintained = 64
};
using TvrnMemTableCompareOptions = unsigned;

// Per-field layout flags.
enum : uint8_t { vfOutside = 1, vfPacked = 2, vfChanged = 4 };
// Slot flag values.
enum : uint8_t { vsNull = 0, vsValue = 2 };

// A stored record or a framework buffer: the header, then the data area.
struct TvrnRecord {
    int32_t RecordNo;
    int32_t RecordID;
    int32_t UniqueRecordID;
    uint8_t Flag; // bit 0: belongs to the store
    uint8_t UpdateStatus;
    int32_t TransactionLevel;
    int32_t Tag;
    TvrnRecord *PrevVersion;
    uint8_t *Data;
};

// Variable-length buffers: a 32-bit little-endian length and the bytes.
using TvrnVarBuffer = uint8_t *;
TvrnVarBuffer NewVarBuffer(uint32_t length);
TvrnVarBuffer VarBufferFrom(const void *data, uint32_t length);
TvrnVarBuffer CloneVarBuffer(TvrnVarBuffer b);
void DisposeVarBuffer(TvrnVarBuffer &b);
uint32_t VarBufferLength(TvrnVarBuffer b);
inline uint8_t *VarBufferData(TvrnVarBuffer b) { return b + 4; }

// Bytes a value of the type takes in a record.
int FieldStorageSize(TFieldType type, int size);
bool IsSupportedType(TFieldType t);
bool IsBinaryType(TFieldType t);
bool IsBlobType(TFieldType t);
bool IsLongCapableType(TFieldType t);

// The record layout: one entry per field definition (children flattened).
struct TvrnLayout {
    static constexpr int MaxFields = 256;
    static constexpr int BookmarkEntrySize = 12; // RecordID, UniqueRecordID, flag, padding
    static constexpr int OutsideSlotSize = 1 + int(sizeof(void *));
    int FieldCount = 0;
    uint8_t Flags[MaxFields] = {};
    int Offsets[MaxFields] = {};
    TFieldType Types[MaxFields] = {};
    int Sizes[MaxFields] = {};
    QString Names[MaxFields];
    int CalcStart = 0, CalcSize = 0, BookmarkStart = 0, BookmarkSize = 0, OutsideStart = 0, OutsideCount = 0;
    int DataSize = 0, TotalSize = 0;
};

// A locale for text comparison, from the platform's locale identifiers.
class TvrnLocale {
public:
    // -1, 0 or 1; raises EMemTableInvalidLocale for an identifier with no locale.
    int Compare(const QString &a, const QString &b, bool caseInsensitive);
    void SetLocaleID(int id);
    int LocaleID() const { return m_localeID; }

private:
    int m_localeID = 1024;
    bool m_ready = false, m_valid = false;
    std::unique_ptr<QCollator> m_sensitive, m_insensitive;
};

// -1, 0 or 1 (key less, equal, greater). Values are in the native layout;
// text values are zero-terminated UTF-8.
int CompareFieldValues(const void *key, const void *other, TFieldType type, TvrnMemTableCompareOptions options,
                       TvrnLocale &locale, bool &fullMatch);

class TvrnCommon {
public:
    explicit TvrnCommon(TvrnCustomMemTable *owner);
    ~TvrnCommon();
    TvrnCommon(const TvrnCommon &) = delete;
    TvrnCommon &operator=(const TvrnCommon &) = delete;

    // The store's re-entrant lock (never taken when Standalone).
    void Lock();
    void Unlock();
    class Guard {
    public:
        explicit Guard(TvrnCommon &c) : m_c(c) { m_c.Lock(); }
        ~Guard() { m_c.Unlock(); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        TvrnCommon &m_c;
    };

    // ---- records
    TvrnRecord *NewRecord() const;
    void ResetRecord(TvrnRecord *r) const;
    void CopyRecordBody(const TvrnRecord *from, TvrnRecord *to) const;
    TvrnRecord *DuplicateRecord(const TvrnRecord *r, bool withOutside) const;
    void ReleaseVarData(TvrnRecord *r) const;
    void MoveBufferIntoRecord(TvrnRecord *buffer, TvrnRecord *stored) const;
    void DisposeRecord(TvrnRecord *&r, bool withOutside, bool withChain) const;
    // The field's slot in the record (its flag byte), null for no record.
    uint8_t *FieldSlot(const TvrnRecord *r, const TField *field) const;
    uint8_t *SlotOf(const TvrnRecord *r, int index) const;
    bool IsOutside(int index) const { return m_layout.Flags[index] & vfOutside; }
    // The outside value buffer of a slot (flag byte, then the pointer).
    static TvrnVarBuffer OutsideBuffer(const uint8_t *slot);
    static void SetOutsideBuffer(uint8_t *slot, TvrnVarBuffer b);
    uint8_t *BookmarkEntry(const TvrnRecord *r, int attachNumber) const;

    void StoreRecord(TvrnRecord *r);
    void RemoveRecord(TvrnRecord *r);
    void ClearAll();
    int RecordCount() const { return int(m_records.size()); }
    TvrnRecord *RecordAt(int id) const { return id >= 0 && id < int(m_records.size()) ? m_records[size_t(id)] : nullptr; }
    void SetRecordAt(int id, TvrnRecord *r) { m_records[size_t(id)] = r; }
    void FreeSlot(int id);
    // The stored record a buffer shows, by identity; null when it is gone.
    TvrnRecord *StoredRecordOf(const TvrnRecord *buffer) const;

    // ---- layout and comparison
    void ComputeLayout(TvrnCustomMemTable *table);
    const TvrnLayout &Layout() const { return m_layout; }
    int CompareRecordKeys(const TvrnFieldList &fields, int limit, const TvrnRecord *key, const TvrnRecord *other,
                          bool ignoreNulls, bool partial, int mode, bool *fullMatchOut = nullptr);
    // The value bytes of a slot (outside values resolved through the stored
    // record when the buffer has none); null for a null slot.
    const uint8_t *ValueBytes(const TvrnRecord *r, int index, uint32_t *length = nullptr) const;

    // ---- settings
    int AttachMaxCount() const { return m_attachMaxCount; }
    void SetAttachMaxCount(int n);
    int LocaleID() const { return m_locale.LocaleID(); }
    void SetLocaleID(int id);
    int LanguageID() const { return m_languageID; }
    int SubLanguageID() const { return m_subLanguageID; }
    int SortID() const { return m_sortID; }
    void SetLanguageID(int v);
    void SetSubLanguageID(int v);
    void SetSortID(int v);
    TvrnLocale &Locale() { return m_locale; }
    int AutoIncMin() const { return m_autoIncMin; }
    void SetAutoIncMin(int v);
    int AutoIncMax() const { return m_autoIncMax; }
    void SetAutoIncMax(int v) { m_autoIncMax = v; }
    TvrnPerformance Performance() const { return m_performance; }
    void SetPerformance(TvrnPerformance p) { m_performance = p; }
    bool EnableVersioning() const { return m_enableVersioning; }
    void SetEnableVersioning(bool v) { m_enableVersioning = v; }
    TvrnVersioningMode VersioningMode() const { return m_versioningMode; }
    void SetVersioningMode(TvrnVersioningMode m) { m_versioningMode = m; }
    bool IsDataModified() const { return m_isDataModified; }
    void SetIsDataModified(bool v) { m_isDataModified = v; }
    int TransactionLevel() const { return m_transactionLevel; }
    void RaiseTransactionLevel() { ++m_transactionLevel; }
    void LowerTransactionLevel()
    {
        if (m_transactionLevel > 0) --m_transactionLevel;
    }
    int DeletedCount() const { return m_deletedCount; }
    void SetDeletedCount(int n) { m_deletedCount = n; }
    bool Standalone() const { return m_standalone; }
    void SetStandalone(bool s);
    bool EventsSuppressed() const { return m_eventsSuppressed; }
    void SetEventsSuppressed(bool s) { m_eventsSuppressed = s; }
    uint32_t DataID() const { return m_dataID; }
    int NextUniqueRecordID() const { return m_nextUniqueRecordID; }
    // Moves the serial counter; only the counter-limit check needs this.
    void SetNextUniqueRecordID(int v) { m_nextUniqueRecordID = v; }
    static constexpr int UniqueRecordIDLimit = 2147483599;

    // ---- attached tables
    TvrnCustomMemTable *Owner() const { return m_owner; }
    const std::vector<TvrnCustomMemTable *> &Attached() const { return m_attached; }
    // Returns the table's attach number.
    int AttachTable(TvrnCustomMemTable *t);
    void DetachTable(TvrnCustomMemTable *t);
    bool AnyActive() const;
    void CloseOtherTables(TvrnCustomMemTable *except);
    void RefreshOtherTables(TvrnCustomMemTable *except);
    void EmptyAll();
    void RebuildAllIndexes();
    void InvalidateAllIndexes();
    void SyncAllIndexDefs();
    void UpdateAllIndexes(TvrnCustomMemTable *changer, int kind, TvrnRecord *stored, TvrnRecord *newValues, int position);

    // ---- transactions
    void CommitLevel();
    void RollbackLevel();

private:
    void NewDataID();
    void ApplyLocale();

    TvrnCustomMemTable *m_owner;
    std::recursive_mutex m_mutex;
    std::vector<TvrnRecord *> m_records;
    std::vector<int> m_freeSlots;
    int m_nextRecordID = 0, m_nextUniqueRecordID = 0;
    uint32_t m_dataID = 0;
    int m_autoIncMin = 0, m_autoIncMax = -1;
    TvrnPerformance m_performance = mtpfFast;
    bool m_enableVersioning = false;
    TvrnVersioningMode m_versioningMode = mtvm1SinceCheckPoint;
    bool m_isDataModified = false;
    int m_transactionLevel = 0;
    int m_deletedCount = 0;
    int m_attachMaxCount = 1;
    std::vector<TvrnCustomMemTable *> m_attached;
    int m_languageID = 0, m_subLanguageID = 1, m_sortID = 0;
    TvrnLocale m_locale;
    bool m_standalone = false;
    bool m_eventsSuppressed = false;
    TvrnLayout m_layout;
};
