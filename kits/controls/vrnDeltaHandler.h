#pragma once
// The base of components that walk the changes versioning recorded and
// resolve them one record at a time (to a database, a log, ...). Descendants
// override the hooks; the base resolves nothing.
#include "platform/data/DbTypes.h"

#include <functional>

class TvrnCustomMemTable;
class TField;
struct TvrnRecord;
class TVariant;

class TvrnCustomDeltaHandler {
public:
    TvrnCustomDeltaHandler() = default;
    virtual ~TvrnCustomDeltaHandler();
    TvrnCustomDeltaHandler(const TvrnCustomDeltaHandler &) = delete;
    TvrnCustomDeltaHandler &operator=(const TvrnCustomDeltaHandler &) = delete;

    TvrnCustomMemTable *Table() const { return m_table; }
    // The record being resolved and its original (oldest) version.
    TvrnRecord *Record() const { return m_record; }
    TvrnRecord *Original() const { return m_original; }
    std::function<void(TvrnCustomDeltaHandler &, TField *, TVariant &)> OnGetValue;

    // Calls the hook of every stored record's status, again while the hook
    // asks to retry. Raises "Delta handler is not assigned to any memorytables."
    virtual void ResolveChanges();

    // Linked both ways by the table's SetDeltaHandler.
    void SetTableLink(TvrnCustomMemTable *t) { m_table = t; }

protected:
    virtual void HandleInserted(bool &retry, TUpdateStatus &status);
    virtual void HandleDeleted(bool &retry, TUpdateStatus &status);
    virtual void HandleModified(bool &retry, TUpdateStatus &status);
    virtual void HandleUnmodified(bool &retry, TUpdateStatus &status);

private:
    TvrnCustomMemTable *m_table = nullptr;
    TvrnRecord *m_record = nullptr, *m_original = nullptr;
};
