#include "platform/base/RunFolder.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder opened (never through a link) and locked without waiting; -1
// when it is not there or another run holds it.
int LockFolder(const QString &path)
{
    const int fd = ::open(NativeNames::Encode(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Removes the folders prefix* in parent that no run holds any more.
void RemoveLeftOvers(const QString &parent, const QString &prefix)
{
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(parent, entries);
    for (const FileSystem::TFolderEntry &entry : entries) {
        if (!entry.Folder || entry.Link || !entry.Name.startsWith(prefix)) continue;
        const QString path = parent + u'/' + entry.Name;
        const int lock = LockFolder(path);
        if (lock < 0) continue;
        // Links inside are removed as links: what they point at stays.
        FileSystem::RemoveTree(path);
        ::close(lock);
    }
}

}

TRunFolder::TRunFolder(const QString &name)
{
    const QString prefix = name + u'-';
    const QString parent = Folders::TempDir();
    RemoveLeftOvers(parent, prefix);
    // Another run clearing left-overs may take a new folder for one in the
    // moment before its lock: such a folder is gone or held, and a fresh one
    // is made.
    for (int attempt = 0;; ++attempt) {
        m_path = Folders::MakeUniqueFolder(parent + u'/' + prefix);
        m_lock = LockFolder(m_path);
        struct stat st;
        if (m_lock >= 0 && ::fstat(m_lock, &st) == 0 && st.st_nlink > 0) {
            m_abrupt.emplace(m_path);
            return;
        }
        const int error = m_lock >= 0 || errno == ENOENT || errno == EWOULDBLOCK ? 0 : errno;
        if (m_lock >= 0) ::close(m_lock);
        m_lock = -1;
        if (error != 0 || attempt == 100) {
            ::rmdir(NativeNames::Encode(m_path).constData());
            RaiseLastOSError(error != 0 ? error : EAGAIN);
        }
    }
}

TRunFolder::~TRunFolder()
{
    m_abrupt.reset();
    // Links inside are removed as links: what they point at stays.
    FileSystem::RemoveTree(m_path);
    if (m_lock >= 0) ::close(m_lock);
}
