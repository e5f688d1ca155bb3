#include "Src/Editor/UI/FolderWatch.h"

#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <sys/inotify.h>

TFolderWatch::TFolderWatch() = default;

TFolderWatch::~TFolderWatch() { CloseAll(); }

unsigned TFolderWatch::BeginListing()
{
    const std::lock_guard guard(m_lock);
    return m_nextListing++;
}

bool TFolderWatch::Enter(unsigned listing, const QString &folder)
{
    const std::lock_guard guard(m_lock);
    // Added under the lock: a CloseAll meanwhile cannot miss it.
    if (listing < m_firstListing || !m_notifier.IsValid()) return false;
    const int handle = m_notifier.Add(NativeNames::Encode(folder), kFilter);
    if (handle < 0) return false;
    const auto it = m_watched.find(handle);
    if (it == m_watched.end()) {
        m_watched.insert(handle, {folder, listing});
        return true;
    }
    // The same folder again, perhaps under another name now: one count of
    // the watch is held, and it is named as it is read now.
    m_notifier.Close(handle);
    it->Folder = folder;
    it->Listing = std::max(it->Listing, listing);
    return true;
}

void TFolderWatch::Keep(unsigned listing)
{
    const std::lock_guard guard(m_lock);
    if (listing < m_firstListing) return;
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (it->Listing >= listing) {
            ++it;
            continue;
        }
        m_notifier.Close(it.key());
        it = m_watched.erase(it);
    }
}

void TFolderWatch::CloseAll()
{
    {
        const std::lock_guard guard(m_lock);
        m_firstListing = m_nextListing;
        for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it) m_notifier.Close(it.key());
        m_watched.clear();
    }
    // What waits is of the watches closed.
    m_notifier.Read();
}

std::vector<TFolderWatch::TChange> TFolderWatch::Read()
{
    std::vector<TChangeNotifier::TChange> raw = m_notifier.Read();
    std::vector<TChange> changes;
    changes.reserve(raw.size());
    const std::lock_guard guard(m_lock);
    for (TChangeNotifier::TChange &change : raw) {
        TChange c;
        const auto it = m_watched.constFind(change.Handle);
        if (it != m_watched.constEnd()) c.Folder = it->Folder;
        if (change.Mask & IN_IGNORED) {
            // The system ended the watch (and the notifier closed it), or
            // this closed it before.
            c.Closed = it == m_watched.constEnd();
            m_watched.remove(change.Handle);
        }
        c.Raw = std::move(change);
        changes.push_back(std::move(c));
    }
    return changes;
}

int TFolderWatch::Count() const
{
    const std::lock_guard guard(m_lock);
    return int(m_watched.size());
}

bool TFolderWatch::Watches(const QString &folder) const
{
    const QString wanted = Paths::Canonical(folder);
    if (wanted.isEmpty()) return false;
    QStringList folders;
    {
        const std::lock_guard guard(m_lock);
        for (const TWatched &watched : m_watched) folders << watched.Folder;
    }
    for (const QString &watched : folders)
        if (Paths::Canonical(watched) == wanted) return true;
    return false;
}
