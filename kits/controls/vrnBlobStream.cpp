/*
 * Lets a blob field of the in-memory table be read or written as a memory stream. The constructor
 * checks that writing is allowed and finds the table's current record buffer. It then either
 * empties the field (write mode) or copies the field's bytes in, through the table's decompress
 * handler when one is set. Writes and size changes mark the stream modified. The destructor then
 * commits the bytes into the field's outside buffer, compressed through the handler when set, and
 * tells the table that the field changed. In read mode, writes and size changes do nothing.
 */
#include "kits/controls/vrnBlobStream.h"

#include "kits/controls/vrnMemTable.h"

TvrnBlobStream::TvrnBlobStream(TBlobField *field, TBlobStreamMode mode, TvrnCustomMemTable *table)
    : m_field(field), m_mode(mode), m_table(table)
{
    // The store's guard is held for the checks and the initial read or truncate.
    TvrnCommon::Guard g(table->Store());
    if (mode != bmRead) {
        if (!table->IsLoading() && field->ReadOnly())
            DatabaseError(QString::fromLatin1(DbText::FieldReadOnly).arg(field->DisplayName()));
        if (table->State() != dsEdit && table->State() != dsInsert)
            DatabaseError(QString::fromLatin1(DbText::NotEditing));
    }
    // On an inactive table there is no record: reading gives an empty stream and a commit stores
    // nothing.
    m_work = table->Active() ? table->CurrentRecord() : nullptr;
    if (mode == bmWrite)
        Truncate();
    else
        ReadValue();
}

TvrnBlobStream::~TvrnBlobStream()
{
    if (!m_modified) return;
    // Commit errors are not let out of the destructor; the table's HandleException receives them.
    try {
        Commit();
    } catch (...) {
        m_table->HandleException();
    }
}

uint8_t *TvrnBlobStream::WorkSlot() const { return m_work ? m_table->Store().FieldSlot(m_work, m_field) : nullptr; }

void TvrnBlobStream::ReadValue()
{
    uint8_t *slot = WorkSlot();
    if (!slot) return;
    TvrnVarBuffer b = TvrnCommon::OutsideBuffer(slot);
    // A non-null slot without its own buffer means an unchanged value kept in the stored record. A
    // buffer that was never stored (RecordID below 0) has nothing to read.
    if (!b && slot[0] != vsNull && m_work->RecordID >= 0) {
        if (const TvrnRecord *stored = m_table->Store().StoredRecordOf(m_work))
            b = TvrnCommon::OutsideBuffer(m_table->Store().FieldSlot(stored, m_field));
    }
    if (b) {
        TMemoryStream packed(QByteArray(reinterpret_cast<const char *>(VarBufferData(b)), int(VarBufferLength(b))));
        if (m_table->OnDecompressBlobStream) {
            m_table->OnDecompressBlobStream(*m_table, packed, *this);
        } else {
            TMemoryStream::Write(packed.Memory(), packed.Size());
        }
    }
    // Rewound, so the caller reads from the first byte.
    SetPosition(0);
}

int64_t TvrnBlobStream::Write(const void *buffer, int64_t count)
{
    if (m_mode == bmRead) return 0;
    const int64_t n = TMemoryStream::Write(buffer, count);
    // A write of zero bytes does not mark the stream modified.
    if (n > 0) m_modified = true;
    return n;
}

void TvrnBlobStream::SetSize(int64_t size)
{
    if (m_mode == bmRead) return;
    // Size 0 goes through Truncate, so the record's slot is also cleared to null at once.
    if (size == 0) {
        Truncate();
        return;
    }
    TMemoryStream::SetSize(size);
    m_modified = true;
}

void TvrnBlobStream::Truncate()
{
    TMemoryStream::Clear();
    // Only the current record buffer's own value is freed and marked null.
    if (uint8_t *slot = WorkSlot()) {
        TvrnVarBuffer own = TvrnCommon::OutsideBuffer(slot);
        DisposeVarBuffer(own);
        TvrnCommon::SetOutsideBuffer(slot, nullptr);
        slot[0] = vsNull;
    }
    m_modified = true;
}

void TvrnBlobStream::Commit()
{
    TvrnCommon::Guard g(m_table->Store());
    uint8_t *slot = WorkSlot();
    if (!slot) return;
    TvrnVarBuffer own = TvrnCommon::OutsideBuffer(slot);
    DisposeVarBuffer(own);
    TvrnCommon::SetOutsideBuffer(slot, nullptr);
    QByteArray bytes;
    if (m_table->OnCompressBlobStream) {
        TMemoryStream packed;
        // Rewound so the compress handler reads the whole value from the start.
        SetPosition(0);
        m_table->OnCompressBlobStream(*m_table, *this, packed);
        bytes = packed.Data();
    } else {
        bytes = Data();
    }
    // An empty result is stored as null, never as a zero-length buffer.
    if (!bytes.isEmpty()) {
        TvrnCommon::SetOutsideBuffer(slot, VarBufferFrom(bytes.constData(), uint32_t(bytes.size())));
        slot[0] = vsValue;
    } else {
        slot[0] = vsNull;
    }
    m_table->NotifyBlobChanged(m_field);
}
