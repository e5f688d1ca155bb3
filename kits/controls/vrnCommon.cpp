/*
 * Holds the shared storage of the in-memory table. It provides length-prefixed byte buffers for
 * long values, storage rules per field type, and locale-aware or byte-wise comparison of field
 * values. TvrnCommon owns the stored records, their layout, the locale and the list of tables
 * attached to the same data. A record is one allocation: a header, then fixed field slots, the
 * calculated area, one bookmark entry per attachable table, and slots pointing to outside buffers.
 * Stored records are found by RecordID; freed IDs are reused, while UniqueRecordID only grows.
 * Older versions hang off PrevVersion for versioning and rollback. Lock and Unlock use the
 * recursive mutex only when the store is not standalone.
 */
#include "kits/controls/vrnCommon.h"

#include "kits/controls/vrnIndexes.h"
#include "kits/controls/vrnMemTable.h"
#include "platform/base/Numbers.h"
#include "platform/data/Fields.h"

#include <QLocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------- buffers

TvrnVarBuffer NewVarBuffer(uint32_t length)
{
    // Layout: a 4-byte little-endian length, then the bytes. calloc zeroes the data, so a new
    // buffer of length n reads as n zero bytes; length 300 is stored as 44, 1, 0, 0.
    auto *b = static_cast<uint8_t *>(std::calloc(1, size_t(length) + 4));
    if (!b) throw EOutOfMemory(QStringLiteral("Out of memory"));
    b[0] = uint8_t(length);
    b[1] = uint8_t(length >> 8);
    b[2] = uint8_t(length >> 16);
    b[3] = uint8_t(length >> 24);
    return b;
}

TvrnVarBuffer VarBufferFrom(const void *data, uint32_t length)
{
    TvrnVarBuffer b = NewVarBuffer(length);
    // With length 0 nothing is copied, so data may be null.
    if (length) std::memcpy(b + 4, data, length);
    return b;
}

// A null buffer clones to null.
TvrnVarBuffer CloneVarBuffer(TvrnVarBuffer b) { return b ? VarBufferFrom(b + 4, VarBufferLength(b)) : nullptr; }

void DisposeVarBuffer(TvrnVarBuffer &b)
{
    // Only the variable passed is cleared; callers that took the pointer from a slot also write
    // null into the slot.
    std::free(b);
    b = nullptr;
}

uint32_t VarBufferLength(TvrnVarBuffer b)
{
    // A null buffer has length 0.
    return b ? uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24 : 0;
}

// ---------------------------------------------------------------- types

int FieldStorageSize(TFieldType type, int size)
{
    switch (type) {
    // Sizes exclude the marker byte that ComputeLayout adds before each inline slot. Text keeps
    // room for a terminator: a string of size 20 takes 21 bytes, plus 1 for the marker. Types not
    // listed take 0.
    case ftString: case ftFixedChar: return size + 1;
    case ftSmallint: case ftWord: case ftBoolean: return 2;
    case ftInteger: case ftAutoInc: return 4;
    case ftFloat: case ftCurrency: case ftDate: case ftTime: case ftDateTime: case ftLargeint: return 8;
    case ftBCD: return 34;
    case ftBytes: return size;
    case ftVarBytes: return size + 2;
    default: return 0;
    }
}

bool IsBlobType(TFieldType t)
{
    switch (t) {
    // These types are always stored outside the record.
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftOraBlob: case ftOraClob: return true;
    default: return false;
    }
}

bool IsBinaryType(TFieldType t) { return t == ftBytes || t == ftVarBytes || IsBlobType(t); }

// Values of these types move outside the record when their size exceeds 12 (see ComputeLayout).
bool IsLongCapableType(TFieldType t) { return t == ftString || t == ftBytes || t == ftVarBytes || t == ftFixedChar; }

bool IsSupportedType(TFieldType t)
{
    switch (t) {
    case ftString: case ftSmallint: case ftInteger: case ftWord: case ftBoolean: case ftFloat: case ftCurrency:
    case ftBCD: case ftDate: case ftTime: case ftDateTime: case ftBytes: case ftVarBytes: case ftAutoInc:
    // ADT and Array are accepted here; ComputeLayout walks their child definitions.
    case ftFixedChar: case ftLargeint: case ftADT: case ftArray: return true;
    default: return IsBlobType(t);
    }
}

// ---------------------------------------------------------------- locale

namespace {
// Language identifiers (low 16 bits of a locale identifier) and the locales
// they stand for. 1024 and 2048 are the user's and the system's default.
struct LocaleName {
    int langID;
    const char *name;
};
// Entries without a name use the system locale. A language ID missing from the table makes Compare
// throw.
const LocaleName kLocales[] = {
    {0x0400, nullptr}, {0x0800, nullptr}, {0x007F, "C"},
    {0x0401, "ar_SA"}, {0x0402, "bg_BG"}, {0x0403, "ca_ES"}, {0x0404, "zh_TW"}, {0x0405, "cs_CZ"},
    {0x0406, "da_DK"}, {0x0407, "de_DE"}, {0x0408, "el_GR"}, {0x0409, "en_US"}, {0x040A, "es_ES"},
    {0x040B, "fi_FI"}, {0x040C, "fr_FR"}, {0x040D, "he_IL"}, {0x040E, "hu_HU"}, {0x040F, "is_IS"},
    {0x0410, "it_IT"}, {0x0411, "ja_JP"}, {0x0412, "ko_KR"}, {0x0413, "nl_NL"}, {0x0414, "nb_NO"},
    {0x0415, "pl_PL"}, {0x0416, "pt_BR"}, {0x0418, "ro_RO"}, {0x0419, "ru_RU"}, {0x041A, "hr_HR"},
    {0x041B, "sk_SK"}, {0x041D, "sv_SE"}, {0x041E, "th_TH"}, {0x041F, "tr_TR"}, {0x0422, "uk_UA"},
    {0x0424, "sl_SI"}, {0x0425, "et_EE"}, {0x0426, "lv_LV"}, {0x0427, "lt_LT"}, {0x0804, "zh_CN"},
    {0x0807, "de_CH"}, {0x0809, "en_GB"}, {0x080A, "es_MX"}, {0x080C, "fr_BE"}, {0x0810, "it_CH"},
    {0x0813, "nl_BE"}, {0x0814, "nn_NO"}, {0x0816, "pt_PT"}, {0x0C07, "de_AT"}, {0x0C09, "en_AU"},
    {0x0C0A, "es_ES"}, {0x0C0C, "fr_CA"}, {0x1009, "en_CA"}, {0x100C, "fr_CH"}, {0x1409, "en_NZ"},
    {0x1809, "en_IE"},
};
}

void TvrnLocale::SetLocaleID(int id)
{
    // Setting the same ID again keeps the built collators; a new ID only marks them stale for
    // Compare to rebuild.
    if (id == m_localeID && m_ready) return;
    m_localeID = id;
    m_ready = false;
}

int TvrnLocale::Compare(const QString &a, const QString &b, bool caseInsensitive)
{
    // The collators are built at the first Compare after a change. Only IDs with no bits above 19
    // and a sort ID of 0 or 1 are accepted: 0x00010407 gives de_DE, while 0x00020407 is invalid.
    if (!m_ready) {
        m_ready = true;
        m_valid = false;
        const int langID = m_localeID & 0xFFFF;
        const int sortID = (m_localeID >> 16) & 0xF;
        if ((m_localeID >> 20) == 0 && sortID <= 1) {
            for (const LocaleName &l : kLocales) {
                if (l.langID != langID) continue;
                const QLocale loc = l.name ? QLocale(QString::fromLatin1(l.name)) : QLocale::system();
                m_sensitive = std::make_unique<QCollator>(loc);
                m_sensitive->setCaseSensitivity(Qt::CaseSensitive);
                m_insensitive = std::make_unique<QCollator>(loc);
                m_insensitive->setCaseSensitivity(Qt::CaseInsensitive);
                m_valid = true;
                break;
            }
        }
    }
    // A failed lookup stays recorded, so every Compare throws until a different ID is set.
    if (!m_valid) throw EMemTableInvalidLocale(QString::fromLatin1(vrnText::InvalidLocale) + QString::number(m_localeID));
    const int c = (caseInsensitive ? m_insensitive : m_sensitive)->compare(a, b);
    // The collator's result is reduced to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- comparison

namespace {
template <class T> int Cmp(const void *a, const void *b)
{
    // Copied out because record slots have no alignment.
    T x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Compares byte by byte. Only ASCII a–z are folded, and bytes above 127 compare as they are. A
// shorter prefix sorts first: "ab" < "abc".
int AsciiCaseCompare(const QByteArray &a, const QByteArray &b, bool insensitive)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        int x = uchar(a[i]), y = uchar(b[i]);
        if (insensitive) {
            if (x >= 'a' && x <= 'z') x -= 32;
            if (y >= 'a' && y <= 'z') y -= 32;
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}

int CompareFieldValues(const void *key, const void *other, TFieldType type, TvrnMemTableCompareOptions options,
                       TvrnLocale &locale, bool &fullMatch)
{
    fullMatch = true;
    int r = 0;
    switch (type) {
    case ftString:
    case ftFixedChar: {
        // Text slots hold zero-terminated UTF-8.
        QString k = QString::fromUtf8(static_cast<const char *>(key));
        QString o = QString::fromUtf8(static_cast<const char *>(other));
        // With a partial key the other value is cut to the key's length. Key "Mü" against "Müller"
        // gives 0 with fullMatch false; a key longer than the other value is compared whole.
        if (options & mtcoPartialKey) {
            fullMatch = k.size() == o.size();
            if (o.size() > k.size()) o.truncate(k.size());
        }
        if (options & mtcoIgnoreLocale)
            r = AsciiCaseCompare(k.toUtf8(), o.toUtf8(), options & mtcoCaseInsensitive);
        else
            r = locale.Compare(k, o, options & mtcoCaseInsensitive);
        break;
    }
    case ftSmallint: r = Cmp<int16_t>(key, other); break;
    case ftInteger: case ftAutoInc: r = Cmp<int32_t>(key, other); break;
    case ftLargeint: r = Cmp<int64_t>(key, other); break;
    case ftWord: r = Cmp<uint16_t>(key, other); break;
    case ftBoolean: {
        uint16_t a, b;
        std::memcpy(&a, key, 2);
        std::memcpy(&b, other, 2);
        // Any non-zero value counts as true, and false sorts before true.
        r = (a != 0) == (b != 0) ? 0 : (a == 0 ? -1 : 1);
        break;
    }
    case ftFloat: case ftCurrency: case ftBCD: {
        double a, b;
        std::memcpy(&a, key, 8);
        std::memcpy(&b, other, 8);
        // A non-finite BCD value compares equal to anything.
        if (type == ftBCD && (!std::isfinite(a) || !std::isfinite(b))) r = 0;
        else r = a < b ? -1 : (a > b ? 1 : 0);
        break;
    }
    // Date and Time are compared as 32-bit integers.
    case ftDate: case ftTime: r = Cmp<int32_t>(key, other); break;
    case ftDateTime: {
        double a, b;
        std::memcpy(&a, key, 8);
        std::memcpy(&b, other, 8);
        // Compared through the difference; a NaN difference gives 0.
        const double d = a - b;
        r = d < 0 ? -1 : (d > 0 ? 1 : 0);
        break;
    }
    default: r = 0;
    }
    // Descending flips the sign of every result, partial matches included.
    return (options & mtcoDescending) ? -r : r;
}

// ---------------------------------------------------------------- the store

TvrnCommon::TvrnCommon(TvrnCustomMemTable *owner) : m_owner(owner)
{
    // The owner takes attach number 0.
    m_attached.assign(1, owner);
    NewDataID();
}

TvrnCommon::~TvrnCommon()
{
    // Every stored record goes, with its version chain and outside buffers.
    for (TvrnRecord *&r : m_records)
        if (r) DisposeRecord(r, true, true);
}

void TvrnCommon::Lock()
{
    // A standalone store does no locking.
    if (!m_standalone) m_mutex.lock();
}

void TvrnCommon::Unlock()
{
    if (!m_standalone) m_mutex.unlock();
}

void TvrnCommon::NewDataID()
{
    const uint32_t old = m_dataID;
    // Loops until the new random ID differs from the old one, so a data ID always changes after
    // ClearAll.
    do {
        m_dataID = uint32_t(Rng::Random(0x7FFFFFFF));
    } while (m_dataID == old);
}

TvrnRecord *TvrnCommon::NewRecord() const
{
    // One allocation holds the header and DataSize bytes of data; Data points just past the
    // header, and TotalSize covers both.
    auto *r = static_cast<TvrnRecord *>(std::calloc(1, size_t(m_layout.TotalSize)));
    if (!r) throw EOutOfMemory(QStringLiteral("Out of memory"));
    r->Data = reinterpret_cast<uint8_t *>(r + 1);
    ResetRecord(r);
    return r;
}

void TvrnCommon::ResetRecord(TvrnRecord *r) const
{
    // -1 marks a record not in the store.
    r->RecordNo = r->RecordID = r->UniqueRecordID = r->TransactionLevel = -1;
    r->Tag = 0;
    r->PrevVersion = nullptr;
    r->Flag = r->UpdateStatus = 0;
    r->Data = reinterpret_cast<uint8_t *>(r + 1);
    std::memset(r->Data, 0, size_t(m_layout.DataSize));
}

void TvrnCommon::CopyRecordBody(const TvrnRecord *from, TvrnRecord *to) const
{
    to->RecordNo = from->RecordNo;
    to->RecordID = from->RecordID;
    to->UniqueRecordID = from->UniqueRecordID;
    to->UpdateStatus = from->UpdateStatus;
    to->PrevVersion = from->PrevVersion;
    to->TransactionLevel = from->TransactionLevel;
    to->Tag = from->Tag;
    // Copies everything before OutsideStart. Of each outside slot it copies only the marker byte,
    // so buffer pointers stay with their owner and no buffer is shared. Flag is not copied.
    std::memcpy(to->Data, from->Data, size_t(m_layout.OutsideStart));
    for (int i = 0; i < m_layout.OutsideCount; ++i)
        to->Data[m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize] =
            from->Data[m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize];
}

// An outside slot is a marker byte followed by a raw pointer at no particular alignment, hence
// memcpy.
TvrnVarBuffer TvrnCommon::OutsideBuffer(const uint8_t *slot)
{
    TvrnVarBuffer b;
    std::memcpy(&b, slot + 1, sizeof b);
    return b;
}

void TvrnCommon::SetOutsideBuffer(uint8_t *slot, TvrnVarBuffer b) { std::memcpy(slot + 1, &b, sizeof b); }

// Without outside data the copy keeps the source's markers but no buffers, the state that
// ValueBytes reads as an unchanged value taken from the stored record.
TvrnRecord *TvrnCommon::DuplicateRecord(const TvrnRecord *r, bool withOutside) const
{
    TvrnRecord *d = NewRecord();
    CopyRecordBody(r, d);
    d->Flag = r->Flag;
    for (int i = 0; i < m_layout.OutsideCount; ++i) {
        uint8_t *to = d->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize;
        SetOutsideBuffer(to, nullptr);
        if (!withOutside) continue;
        const uint8_t *from = r->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize;
        TvrnVarBuffer b = OutsideBuffer(from);
        if (!b && from[0] != vsNull) {
            // A framework buffer reads an unchanged long value from its stored record.
            if (const TvrnRecord *stored = StoredRecordOf(r))
                b = OutsideBuffer(stored->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize);
        }
        if (b) {
            // A deep copy, so each record owns its buffer.
            SetOutsideBuffer(to, CloneVarBuffer(b));
            to[0] = vsValue;
        } else {
            to[0] = vsNull;
        }
    }
    return d;
}

void TvrnCommon::ReleaseVarData(TvrnRecord *r) const
{
    for (int i = 0; i < m_layout.OutsideCount; ++i) {
        uint8_t *slot = r->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize;
        TvrnVarBuffer b = OutsideBuffer(slot);
        if (b) {
            DisposeVarBuffer(b);
            SetOutsideBuffer(slot, nullptr);
            slot[0] = vsNull;
        }
    }
}

// Per outside slot: a buffer the record buffer owns moves into the stored record, replacing the
// old one. A null marker with no buffer frees the stored value. A non-null marker without a buffer
// keeps the stored value.
void TvrnCommon::MoveBufferIntoRecord(TvrnRecord *buffer, TvrnRecord *stored) const
{
    for (int i = 0; i < m_layout.OutsideCount; ++i) {
        uint8_t *bs = buffer->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize;
        uint8_t *ss = stored->Data + m_layout.OutsideStart + i * TvrnLayout::OutsideSlotSize;
        TvrnVarBuffer own = OutsideBuffer(bs);
        TvrnVarBuffer old = OutsideBuffer(ss);
        if (own) {
            DisposeVarBuffer(old);
            SetOutsideBuffer(ss, own);
            SetOutsideBuffer(bs, nullptr);
        } else if (bs[0] == vsNull && old) {
            DisposeVarBuffer(old);
            SetOutsideBuffer(ss, nullptr);
        }
    }
    // Flag is kept: StoreRecord sets its bit 0, and DisposeRecord frees the PrevVersion chain only
    // when that bit is set.
    const uint8_t flag = stored->Flag;
    CopyRecordBody(buffer, stored);
    stored->Flag = flag;
}

void TvrnCommon::DisposeRecord(TvrnRecord *&r, bool withOutside, bool withChain) const
{
    if (!r) return;
    // The recursion frees the whole chain of older versions before this record.
    if ((r->Flag & 1) && withChain && r->PrevVersion) DisposeRecord(r->PrevVersion, withOutside, true);
    if (withOutside) ReleaseVarData(r);
    std::free(r);
    r = nullptr;
}

uint8_t *TvrnCommon::SlotOf(const TvrnRecord *r, int index) const
{
    // A null record or an index outside 0..FieldCount-1 gives null.
    if (!r || index < 0 || index >= m_layout.FieldCount) return nullptr;
    return r->Data + m_layout.Offsets[index];
}

uint8_t *TvrnCommon::FieldSlot(const TvrnRecord *r, const TField *field) const
{
    if (!r) return nullptr;
    // Calculated fields live in the calculated area at the field's own offset; other fields are
    // found by FieldNo, which counts from 1.
    if (field->Calculated()) return r->Data + m_layout.CalcStart + field->Offset();
    return SlotOf(r, field->FieldNo() - 1);
}

uint8_t *TvrnCommon::BookmarkEntry(const TvrnRecord *r, int attachNumber) const
{
    // Entries follow attach numbers: attach number 2 sits at BookmarkStart + 2 *
    // BookmarkEntrySize.
    return r->Data + m_layout.BookmarkStart + attachNumber * TvrnLayout::BookmarkEntrySize;
}

TvrnRecord *TvrnCommon::StoredRecordOf(const TvrnRecord *buffer) const
{
    // The unique ID check catches a reused slot: after record 5 is deleted and ID 5 is reused, a
    // buffer copied from the old record gets null.
    TvrnRecord *s = RecordAt(buffer->RecordID);
    if (!s || s->UniqueRecordID != buffer->UniqueRecordID) return nullptr;
    return s;
}

const uint8_t *TvrnCommon::ValueBytes(const TvrnRecord *r, int index, uint32_t *length) const
{
    const uint8_t *slot = SlotOf(r, index);
    if (!slot || slot[0] == vsNull) return nullptr;
    if (!IsOutside(index)) {
        // An inline value reports its full storage size: a string of size 20 gives 21 bytes
        // whatever its text.
        if (length) *length = uint32_t(FieldStorageSize(m_layout.Types[index], m_layout.Sizes[index]));
        return slot + 1;
    }
    TvrnVarBuffer b = OutsideBuffer(slot);
    // Without its own buffer the value is read from the stored record. When the unique IDs differ,
    // whatever record now sits at that RecordID is used. A buffer that was never stored throws.
    if (!b) {
        if (r->RecordID < 0) throw EMemTableInvalidRecord(QString::fromLatin1(vrnText::InvalidRecord));
        const TvrnRecord *stored = StoredRecordOf(r);
        if (!stored) stored = RecordAt(r->RecordID);
        if (!stored) throw EMemTableInvalidRecord(QString::fromLatin1(vrnText::InvalidRecord));
        b = OutsideBuffer(SlotOf(stored, index));
        // A stored slot without a buffer reads as no value.
        if (!b) return nullptr;
    }
    if (length) *length = VarBufferLength(b);
    return VarBufferData(b);
}

void TvrnCommon::StoreRecord(TvrnRecord *r)
{
    Guard g(*this);
    // The serial counter is checked before anything is stored, so a refused
    // record never sits in the store without being in the indexes.
    if (m_nextUniqueRecordID > UniqueRecordIDLimit)
        throw EMemTableFatalError(QString::fromLatin1(vrnText::CounterOutOfRange));
    // Freed IDs are reused last-in, first-out; otherwise the list grows by one.
    if (!m_freeSlots.empty()) {
        r->RecordID = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_records[size_t(r->RecordID)] = r;
    } else {
        r->RecordID = m_nextRecordID++;
        m_records.push_back(r);
    }
    // Unique IDs are never handed out twice until ClearAll resets the counter.
    r->UniqueRecordID = m_nextUniqueRecordID++;
    r->Flag |= 1;
    // With versioning, a new record is marked inserted, so RollbackLevel can drop it.
    if (m_enableVersioning) r->UpdateStatus = usInserted;
}

void TvrnCommon::FreeSlot(int id)
{
    // The slot stays null until StoreRecord reuses the ID.
    m_records[size_t(id)] = nullptr;
    m_freeSlots.push_back(id);
}

void TvrnCommon::RemoveRecord(TvrnRecord *r)
{
    Guard g(*this);
    // The slot is freed only when it holds this very record; a record not in the store is just
    // disposed.
    if (r->RecordID >= 0 && r->RecordID < int(m_records.size()) && m_records[size_t(r->RecordID)] == r)
        FreeSlot(r->RecordID);
    DisposeRecord(r, true, true);
}

void TvrnCommon::ClearAll()
{
    Guard g(*this);
    for (TvrnRecord *&r : m_records)
        if (r) DisposeRecord(r, true, true);
    m_records.clear();
    m_freeSlots.clear();
    // Both counters restart at 0, and a new data ID marks the data as replaced.
    m_nextRecordID = m_nextUniqueRecordID = 0;
    m_deletedCount = 0;
    NewDataID();
}

// ---------------------------------------------------------------- layout

void TvrnCommon::ComputeLayout(TvrnCustomMemTable *table)
{
    Guard g(*this);
    const TFieldDefs &defs = table->FieldDefs();
    if (defs.Count() == 0) throw EMemTableError(QString::fromLatin1(vrnText::AtLeastOneField));
    TvrnLayout &L = m_layout;
    L = TvrnLayout();
    // The bookmark area has one entry per attachable table, so the layout depends on the attach
    // count; SetAttachMaxCount refuses to change it while a table is active.
    L.BookmarkSize = m_attachMaxCount * TvrnLayout::BookmarkEntrySize;
    int fixed = 0;
    // Fields are numbered depth-first, and children are named "parent.child". An array's child
    // definitions repeat Size times: an array A of size 3 with child X adds three fields, each
    // named "A.X".
    std::function<void(const TFieldDef &, const QString &)> walk = [&](const TFieldDef &d, const QString &name) {
        if (!IsSupportedType(d.DataType)) {
            const TField *f = table->FindField(d.Name);
            throw EMemTableError(QStringLiteral("Fielddef %1 (%2)").arg(d.Name, f ? f->DisplayName() : d.Name) +
                                 QString::fromLatin1(vrnText::DatatypeNotSupported).arg(int(d.DataType)));
        }
        if (L.FieldCount >= TvrnLayout::MaxFields)
            throw EMemTableError(QString::fromLatin1(vrnText::TooManyFieldDefs));
        const int i = L.FieldCount++;
        L.Types[i] = d.DataType;
        L.Sizes[i] = d.Size;
        L.Names[i] = name;
        uint8_t flags = 0;
        // Blobs always go outside. Long-capable fields larger than 12 go outside unless
        // performance is mtpfFast.
        if (IsBlobType(d.DataType) ||
            (IsLongCapableType(d.DataType) && d.Size > 12 && m_performance != mtpfFast))
            flags |= vfOutside;
        // The setup handler may change the flags of non-blob fields, but only the outside and
        // packed bits are kept.
        if (!IsBlobType(d.DataType) && table->OnSetupField) {
            TField *f = table->FindField(d.Name);
            if (f) table->OnSetupField(*table, f, flags);
            flags &= vfOutside | vfPacked;
        }
        L.Flags[i] = flags;
        // Inline fields get consecutive offsets, each with one marker byte: an Integer at 0 takes
        // 5 bytes, so the next field starts at 5.
        if (!(flags & vfOutside)) {
            L.Offsets[i] = fixed;
            fixed += FieldStorageSize(d.DataType, d.Size) + 1;
        }
        const int repeat = d.DataType == ftArray ? std::max(d.Size, 0) : 1;
        for (int k = 0; k < repeat; ++k)
            for (const TFieldDef &c : d.ChildDefs) walk(c, name + QLatin1Char('.') + c.Name);
    };
    for (const TFieldDef &d : defs) walk(d, d.Name);
    // Data order: fixed slots, calculated area, bookmark entries, outside slots.
    L.CalcStart = fixed;
    L.CalcSize = table->CalcAreaSize();
    L.BookmarkStart = L.CalcStart + L.CalcSize;
    L.OutsideStart = L.BookmarkStart + L.BookmarkSize;
    for (int i = 0; i < L.FieldCount; ++i) {
        if (!(L.Flags[i] & vfOutside)) continue;
        // With mtpfSmall every outside field is packed.
        if (m_performance == mtpfSmall) L.Flags[i] |= vfPacked;
        L.Offsets[i] = L.OutsideStart + TvrnLayout::OutsideSlotSize * L.OutsideCount++;
    }
    L.DataSize = L.OutsideStart + TvrnLayout::OutsideSlotSize * L.OutsideCount;
    // The full size is kept: wide layouts must not wrap around a 16-bit count.
    L.TotalSize = L.DataSize + int(sizeof(TvrnRecord));
    // A new layout starts with no modified data.
    m_isDataModified = false;
}

int TvrnCommon::CompareRecordKeys(const TvrnFieldList &fields, int limit, const TvrnRecord *key,
                                  const TvrnRecord *other, bool ignoreNulls, bool partial, int mode,
                                  bool *fullMatchOut)
{
    if (fullMatchOut) *fullMatchOut = true;
    if (!key || !other) return 0;
    // A limit outside 1..Count uses every field: limit 0 or 5 with 3 fields compares 3.
    const int n = (limit >= 1 && limit <= fields.Count()) ? limit : fields.Count();
    int result = 0;
    TvrnCustomMemTable *table = m_owner;
    for (int i = 0; i < n; ++i) {
        TField *f = fields.FieldAt(i);
        unsigned opts = fields.OptionsAt(i);
        // Every mode except 0 ignores the descending option.
        if (mode != 0) opts &= ~unsigned(mtcoDescending);
        if (partial) opts |= mtcoPartialKey;
        const bool skipNulls = ignoreNulls || (opts & mtcoIgnoreNullKey);
        const uint8_t *ks = FieldSlot(key, f);
        const uint8_t *os = FieldSlot(other, f);
        const bool kn = !ks || ks[0] == vsNull, on = !os || os[0] == vsNull;
        // A skipped null key field leaves result at the previous field's value.
        if (skipNulls && kn) continue;
        bool full = true;
        if (!kn && !on) {
            const int index = f->FieldNo() - 1;
            const uint8_t *kv, *ov;
            QByteArray kt, ot;
            if (f->Calculated()) {
                kv = ks + 1;
                ov = os + 1;
            } else {
                uint32_t klen = 0, olen = 0;
                kv = ValueBytes(key, index, &klen);
                ov = ValueBytes(other, index, &olen);
                if (IsOutside(index)) {
                    // Outside text may be packed to its used length: compare
                    // zero-terminated copies of the full size.
                    const int full_size = FieldStorageSize(f->DataType(), f->Size());
                    // Each value is cut to the storage size, decompressed when packed and padded
                    // with zeros to size + 1, so zero-terminated text reading stops inside the
                    // copy.
                    kt = QByteArray(reinterpret_cast<const char *>(kv), int(std::min<uint32_t>(klen, uint32_t(full_size))));
                    ot = QByteArray(reinterpret_cast<const char *>(ov), int(std::min<uint32_t>(olen, uint32_t(full_size))));
                    if (table && table->OnDecompressField && (m_layout.Flags[index] & vfPacked)) {
                        kt = table->DecompressValue(f, kt);
                        ot = table->DecompressValue(f, ot);
                    }
                    kt.resize(std::max<qsizetype>(kt.size(), full_size) + 1);
                    ot.resize(std::max<qsizetype>(ot.size(), full_size) + 1);
                    kt[kt.size() - 1] = 0;
                    ot[ot.size() - 1] = 0;
                    kv = reinterpret_cast<const uint8_t *>(kt.constData());
                    ov = reinterpret_cast<const uint8_t *>(ot.constData());
                }
            }
            // A compare handler replaces the built-in comparison completely, fullMatch included.
            if (table && table->OnCompareFields)
                table->OnCompareFields(*table, f, kv, ov, f->DataType(), opts, full, result);
            else
                result = CompareFieldValues(kv, ov, f->DataType(), opts, m_locale, full);
        } else {
            // Null sorts before a value and two nulls are equal; descending does not apply here.
            result = kn == on ? 0 : (kn ? -1 : 1);
        }
        if (fullMatchOut && !full) *fullMatchOut = false;
        switch (mode) {
        // Mode 0 stops at the first difference or partial match, modes 1 to 4 at the first result
        // that is <0, >0, ≤0 or ≥0, and any other mode compares every field. With field results 0,
        // 1, -1, mode 0 returns 1 at the second field and mode 1 returns -1 at the third.
        case 0: if (result != 0 || !full) return result; break;
        case 1: if (result < 0) return result; break;
        case 2: if (result > 0) return result; break;
        case 3: if (result <= 0) return result; break;
        case 4: if (result >= 0) return result; break;
        default: break;
        }
    }
    // With no early return, the result of the last compared field.
    return result;
}

// ---------------------------------------------------------------- settings

void TvrnCommon::SetAttachMaxCount(int n)
{
    Guard g(*this);
    // An unchanged count is accepted even while tables are active; a count of 0 or less is refused
    // before the active check.
    if (n == m_attachMaxCount) return;
    if (n <= 0) throw ERangeError(QStringLiteral("Invalid argument."));
    if (AnyActive()) throw EMemTableError(QString::fromLatin1(vrnText::TableMustBeClosed));
    m_attachMaxCount = n;
    // Shrinking drops attached entries beyond n.
    m_attached.resize(size_t(n), nullptr);
}

void TvrnCommon::SetLocaleID(int id)
{
    Guard g(*this);
    // Bits 0–7 give the language, 10–15 the sub-language and 16–19 the sort ID; 0x0407 gives
    // language 7, sub-language 1.
    m_sortID = (id >> 16) & 0xF;
    m_languageID = id & 0xFF;
    m_subLanguageID = (id >> 10) & 0x3F;
    m_locale.SetLocaleID(id);
}

void TvrnCommon::ApplyLocale()
{
    // Reassembles the ID from its parts: sort 0, sub-language 1 and language 7 give 1024 + 7 =
    // 0x0407.
    m_locale.SetLocaleID(m_sortID * 65536 + ((m_subLanguageID * 1024 + m_languageID) & 0xFFFF));
}

void TvrnCommon::SetLanguageID(int v)
{
    Guard g(*this);
    m_languageID = v;
    ApplyLocale();
}

void TvrnCommon::SetSubLanguageID(int v)
{
    Guard g(*this);
    m_subLanguageID = v;
    ApplyLocale();
}

void TvrnCommon::SetSortID(int v)
{
    Guard g(*this);
    m_sortID = v;
    ApplyLocale();
}

void TvrnCommon::SetAutoIncMin(int v)
{
    Guard g(*this);
    m_autoIncMin = v;
    // The maximum follows the minimum: a minimum of 100 with a maximum of 50 moves the maximum to
    // 99.
    if (m_autoIncMax < v - 1) m_autoIncMax = v - 1;
}

void TvrnCommon::SetStandalone(bool s)
{
    // Taken and released directly: the guard would release by the new mode.
    std::lock_guard<std::recursive_mutex> g(m_mutex);
    int used = 0;
    for (TvrnCustomMemTable *t : m_attached)
        if (t) ++used;
    // The mode may change only while at most one table is attached.
    if (used > 1) throw EMemTableError(QString::fromLatin1(vrnText::ChildrenAttached));
    m_standalone = s;
}

// ---------------------------------------------------------------- attached tables

int TvrnCommon::AttachTable(TvrnCustomMemTable *t)
{
    Guard g(*this);
    for (size_t i = 0; i < m_attached.size(); ++i)
        if (!m_attached[i]) {
            m_attached[i] = t;
            return int(i);
        }
    if (AnyActive()) throw EMemTableError(QString::fromLatin1(vrnText::TableMustBeClosed));
    m_attached.push_back(t);
    m_attachMaxCount = int(m_attached.size());
    return m_attachMaxCount - 1;
}

void TvrnCommon::DetachTable(TvrnCustomMemTable *t)
{
    Guard g(*this);
    // Detaching leaves a null entry for AttachTable to reuse.
    for (auto &a : m_attached)
        if (a == t) a = nullptr;
}

bool TvrnCommon::AnyActive() const
{
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) return true;
    return false;
}

void TvrnCommon::CloseOtherTables(TvrnCustomMemTable *except)
{
    Guard g(*this);
    // Iterates over a copy, because closing a table may change the list.
    const auto tables = m_attached;
    for (TvrnCustomMemTable *t : tables)
        if (t && t != except && t->Active()) t->Close();
}

void TvrnCommon::RefreshOtherTables(TvrnCustomMemTable *except)
{
    Guard g(*this);
    const auto tables = m_attached;
    for (TvrnCustomMemTable *t : tables)
        if (t && t != except && t->Active() && t->State() == dsBrowse) t->ResyncFromStore();
}

void TvrnCommon::EmptyAll()
{
    Guard g(*this);
    // Each active table drops its buffers and indexes first, then every record goes.
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) t->DropBuffersAndIndexes();
    ClearAll();
}

void TvrnCommon::RebuildAllIndexes()
{
    Guard g(*this);
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) t->Indexes().RebuildAll();
}

void TvrnCommon::InvalidateAllIndexes()
{
    Guard g(*this);
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) t->Indexes().MarkAllUnordered();
}

void TvrnCommon::SyncAllIndexDefs()
{
    Guard g(*this);
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) t->SyncIndexesWithDefs();
}

void TvrnCommon::UpdateAllIndexes(TvrnCustomMemTable *changer, int kind, TvrnRecord *stored, TvrnRecord *newValues,
                                  int position)
{
    Guard g(*this);
    for (TvrnCustomMemTable *t : m_attached)
        if (t && t->Active()) t->Indexes().UpdateAll(kind, stored, newValues, t == changer ? position : -1);
}

// ---------------------------------------------------------------- transactions

void TvrnCommon::CommitLevel()
{
    Guard g(*this);
    for (TvrnRecord *r : m_records) {
        // Records touched at the current level lose their saved versions and move one level down,
        // never below 0.
        if (!r || r->TransactionLevel != m_transactionLevel) continue;
        // The versions saved at this level, and every older one, are no longer needed.
        if (r->PrevVersion) DisposeRecord(r->PrevVersion, true, true);
        r->TransactionLevel = std::max(0, m_transactionLevel - 1);
    }
}

void TvrnCommon::RollbackLevel()
{
    Guard g(*this);
    m_isDataModified = false;
    for (size_t id = 0; id < m_records.size(); ++id) {
        TvrnRecord *r = m_records[id];
        // Walks each slot's version chain from the newest version. An unmodified version stops the
        // walk. An insert with no earlier version is freed along with its slot. Otherwise the
        // earlier version is restored, and a deletion is no longer counted.
        while (r && r->TransactionLevel == m_transactionLevel) {
            if (r->UpdateStatus == usUnmodified) break;
            if (r->UpdateStatus == usInserted && !r->PrevVersion) {
                DisposeRecord(r, true, true);
                FreeSlot(int(id));
                break;
            }
            TvrnRecord *prev = r->PrevVersion;
            if (r->UpdateStatus == usDeleted) --m_deletedCount;
            if (!prev) break;
            // The saved version takes the slot back; the newer one goes.
            prev->RecordID = r->RecordID;
            prev->UniqueRecordID = r->UniqueRecordID;
            prev->Flag |= 1;
            r->PrevVersion = nullptr;
            // Its PrevVersion was cleared first, so only the newer version is freed.
            DisposeRecord(r, true, false);
            m_records[id] = prev;
            r = prev;
        }
        // The data counts as modified when any remaining record is not unmodified.
        r = m_records[id];
        if (r && r->UpdateStatus != usUnmodified) m_isDataModified = true;
    }
    // The deleted count never goes below 0.
    if (m_deletedCount < 0) m_deletedCount = 0;
}
