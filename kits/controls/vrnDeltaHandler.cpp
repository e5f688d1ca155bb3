/*
 * Walks every stored record of the handler's table under the store lock. For each, it derives a
 * status from the newest and oldest versions and passes it to a hook, again while the hook sets
 * retry. The base hooks do nothing. Attached auto-refresh is off during the walk, then restored
 * with other tables refreshed on both normal and exceptional exit.
 */
#include "kits/controls/vrnDeltaHandler.h"

#include "kits/controls/vrnMemTable.h"

TvrnCustomDeltaHandler::~TvrnCustomDeltaHandler()
{
    // Clears the table's link so it no longer points at this handler.
    if (m_table) m_table->SetDeltaHandler(nullptr);
}

void TvrnCustomDeltaHandler::HandleInserted(bool &, TUpdateStatus &) {}
void TvrnCustomDeltaHandler::HandleDeleted(bool &, TUpdateStatus &) {}
void TvrnCustomDeltaHandler::HandleModified(bool &, TUpdateStatus &) {}
void TvrnCustomDeltaHandler::HandleUnmodified(bool &, TUpdateStatus &) {}

void TvrnCustomDeltaHandler::ResolveChanges()
{
    if (!m_table) throw EMemTableError(QString::fromLatin1(vrnText::NoDeltaTable));
    TvrnCustomMemTable &t = *m_table;
    const bool refresh = t.AttachedAutoRefresh;
    // Turned off for the whole walk; both exits below restore it.
    t.AttachedAutoRefresh = false;
    TvrnCommon &store = t.Store();
    store.Lock();
    try {
        for (int id = 0; id < store.RecordCount(); ++id) {
            TvrnRecord *r = store.RecordAt(id);
            if (!r) continue;
            // The oldest version's status tells whether the record was inserted after the
            // checkpoint.
            TvrnRecord *oldest = r;
            while (oldest->PrevVersion) oldest = oldest->PrevVersion;
            TUpdateStatus status;
            // Example: inserted, then deleted, gives usUnmodified.
            if (r->UpdateStatus == usDeleted && oldest->UpdateStatus == usInserted)
                status = usUnmodified; // came and went: nothing to resolve
            else if (r->UpdateStatus == usDeleted)
                status = usDeleted;
            else if (oldest->UpdateStatus == usInserted)
                status = usInserted;
            else
                status = TUpdateStatus(r->UpdateStatus);
            m_record = r;
            m_original = oldest;
            bool retry;
            do {
                retry = false;
                // A hook may change status before asking to retry, so the next pass can reach a
                // different hook.
                switch (status) {
                case usUnmodified: HandleUnmodified(retry, status); break;
                case usModified: HandleModified(retry, status); break;
                case usInserted: HandleInserted(retry, status); break;
                case usDeleted: HandleDeleted(retry, status); break;
                }
            } while (retry);
        }
    } catch (...) {
        m_record = m_original = nullptr;
        store.Unlock();
        t.AttachedAutoRefresh = refresh;
        if (refresh) store.RefreshOtherTables(nullptr);
        throw;
    }
    m_record = m_original = nullptr;
    store.Unlock();
    t.AttachedAutoRefresh = refresh;
    if (refresh) store.RefreshOtherTables(nullptr);
}
