/*
 * Keeps a process-wide list of folders, each known by device and inode, for as long as a TOwnNames
 * for it lives, and answers whether an entry's folder is on it. The constructor stats the folder
 * and adds one pair, and the destructor removes one matching pair. Holds stats the entry's folder
 * and looks its pair up under the same mutex.
 */
#include "platform/base/OwnNames.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {
struct THeldFolders {
    std::mutex Mutex;
    // A folder may be held twice (a run inside another's folder): once
    // per holder.
    std::vector<std::pair<quint64, quint64>> Held;
    // Lets Holds answer false without a stat call or the lock while no folder is held.
    std::atomic<int> Count{0};
};

// Never destroyed: a writer thread still running while the program ends
// finds it.
THeldFolders &HeldFolders()
{
    static THeldFolders &folders = *new THeldFolders;
    return folders;
}
}

TOwnNames::TOwnNames(const QString &folder)
{
    struct stat st {};
    if (::stat(NativeNames::Encode(folder).constData(), &st) != 0) RaiseLastOSError(errno);
    if (!S_ISDIR(st.st_mode)) RaiseLastOSError(ENOTDIR);
    m_device = quint64(st.st_dev);
    m_inode = quint64(st.st_ino);
    THeldFolders &folders = HeldFolders();
    const std::lock_guard<std::mutex> lock(folders.Mutex);
    folders.Held.emplace_back(m_device, m_inode);
    ++folders.Count;
}

TOwnNames::~TOwnNames()
{
    THeldFolders &folders = HeldFolders();
    const std::lock_guard<std::mutex> lock(folders.Mutex);
    // Only the first equal pair is erased, so a folder held twice stays held until both holders
    // go.
    const auto at = std::find(folders.Held.begin(), folders.Held.end(), std::pair{m_device, m_inode});
    if (at != folders.Held.end()) {
        folders.Held.erase(at);
        --folders.Count;
    }
}

namespace OwnNames {

bool Holds(const QByteArray &entry)
{
    THeldFolders &folders = HeldFolders();
    if (folders.Count.load() == 0) return false;
    const qsizetype slash = entry.lastIndexOf('/');
    // "pics/a.jpg" gives "pics", "/a.jpg" gives "/", and "a.jpg" gives ".".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : entry.left(slash);
    struct stat st {};
    // stat follows links, so a folder reached through a link or ".." matches by its real pair; a
    // folder that cannot be reached counts as not held.
    if (::stat(folder.constData(), &st) != 0) return false;
    const std::lock_guard<std::mutex> lock(folders.Mutex);
    return std::find(folders.Held.begin(), folders.Held.end(),
                     std::pair{quint64(st.st_dev), quint64(st.st_ino)}) != folders.Held.end();
}

}
