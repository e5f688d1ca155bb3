#pragma once
// The stream through which a blob field of the in-memory dataset is read and
// written. A written stream commits its bytes into the record when it is
// destroyed, and the field then reports the change.
#include "platform/base/Streams.h"
#include "platform/data/DbTypes.h"

#include <cstdint>

class TBlobField;
class TvrnCustomMemTable;
struct TvrnRecord;

class TvrnBlobStream : public TMemoryStream {
public:
    // Writing modes raise "Field %s is read only" for a read-only field and
    // "Dataset is not in edit mode." outside edit or insert state.
    TvrnBlobStream(TBlobField *field, TBlobStreamMode mode, TvrnCustomMemTable *table);
    ~TvrnBlobStream() override;

    int64_t Write(const void *buffer, int64_t count) override;
    void SetSize(int64_t size) override;
    void Truncate();
    bool IsModified() const { return m_modified; }

private:
    void ReadValue();
    void Commit();
    uint8_t *WorkSlot() const;

    TBlobField *m_field;
    TBlobStreamMode m_mode;
    TvrnCustomMemTable *m_table;
    TvrnRecord *m_work = nullptr;
    bool m_modified = false;
};
