/*
 * Keeps a file's earlier bytes in a fresh, locked folder under KeptCopy::Folder until the caller
 * drops them, and finds the folders that unfinished writes left behind. The constructor writes and
 * syncs the bytes before the path note, so a folder with a note holds complete bytes. LeftOvers
 * skips folders whose lock a running writer still holds and removes incomplete ones.
 */
#include "platform/base/KeptCopy.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The two entry names inside every copy folder.
const QString kBytes = QStringLiteral("bytes");
const QString kPath = QStringLiteral("path");

// A new file holding the bytes, synced; 0 or the errno of the failure.
int WriteSynced(const QString &path, const QByteArray &bytes)
{
    // O_EXCL: the file must be new in its fresh folder; 0600 keeps it private.
    const int fd = ::open(NativeNames::Encode(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = AtomicFile::WriteAt(fd, bytes.constData(), bytes.size(), 0);
    // Synced before close so the next step can rely on the bytes being on disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// Makes created or removed entries of the folder survive a crash; a folder that cannot be opened
// is skipped silently.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(NativeNames::Encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The path note goes first, so that a copy the crash cut short is never
// taken for a complete one.
void RemoveCopyFolder(const QString &folder)
{
    ::unlink(NativeNames::Encode(folder + u'/' + kPath).constData());
    ::unlink(NativeNames::Encode(folder + u'/' + kBytes).constData());
    ::rmdir(NativeNames::Encode(folder).constData());
}
}

TKeptCopy::TKeptCopy(const QString &original, const QByteArray &bytes)
{
    const QString base = KeptCopy::Folder();
    // A throwing constructor runs no destructor, so this removes the partial folder and closes the
    // lock itself before raising; the message names the copy folder once it exists, else the base.
    const auto fail = [&](int error) {
        const QString where = m_folder.isEmpty() ? base : m_folder;
        if (!m_folder.isEmpty()) RemoveCopyFolder(m_folder);
        if (m_lock >= 0) ::close(m_lock);
        throw EWriteError(QStringLiteral("Cannot keep a copy of \"%1\" in \"%2\". %3")
                              .arg(original, where, SysErrorMessage(error)));
    };
    // MakePath gives no errno, so the message reports EACCES.
    if (!FileSystem::MakePath(base)) fail(EACCES);
    QByteArray templ = NativeNames::Encode(base + QStringLiteral("/XXXXXX"));
    if (!::mkdtemp(templ.data())) fail(errno);
    m_folder = NativeNames::Decode(templ);
    // Held until destruction; LeftOvers tries the same lock without waiting to tell a live writer
    // from a dead one.
    m_lock = ::open(templ.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0) fail(errno);
    if (const int error = WriteSynced(m_folder + u'/' + kBytes, bytes)) fail(error);
    // The note comes after the bytes: its presence marks the copy complete.
    if (const int error = WriteSynced(m_folder + u'/' + kPath, NativeNames::Encode(original))) fail(error);
    // Syncs the copy folder's entries, then the base's entry for the folder.
    if (::fsync(m_lock) != 0) fail(errno);
    SyncFolder(base);
}

TKeptCopy::~TKeptCopy()
{
    // Closing the descriptor releases the flock; the folder stays for LeftOvers.
    if (m_lock >= 0) ::close(m_lock);
}

void TKeptCopy::Drop()
{
    // Called while the lock is still held, so no LeftOvers scan can take this folder mid-removal.
    RemoveCopyFolder(m_folder);
    SyncFolder(KeptCopy::Folder());
}

QString TKeptCopy::BytesPath() const { return m_folder + u'/' + kBytes; }

namespace KeptCopy {

QString Folder() { return Folders::StateDir() + QStringLiteral("/interrupted-writes"); }

QList<TLeftOver> LeftOvers()
{
    QList<TLeftOver> found;
    const QString base = Folder();
    std::vector<FileSystem::TFolderEntry> entries;
    FileSystem::FolderEntries(base, entries);
    // Sorted by name, since FolderEntries gives the folder's own order.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.Name < b.Name; });
    for (const FileSystem::TFolderEntry &entry : entries) {
        if (!entry.Folder || entry.Link) continue;
        const QString folder = base + u'/' + entry.Name;
        const int lock = ::open(NativeNames::Encode(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock < 0) continue;
        // A writer that still runs holds its folder locked.
        if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        FileSystem::TEntryStatus bytes;
        QFile note;
        // Complete only when the bytes file can be examined and the note opens as a regular file.
        bool complete = FileSystem::EntryStatus(folder + u'/' + kBytes, bytes) == 0;
        try {
            if (complete) FileSystem::OpenForReading(note, folder + u'/' + kPath);
        } catch (const EFOpenError &) {
            complete = false;
        }
        // Without a note or bytes the folder is incomplete and is removed while still locked.
        if (complete) found.append({NativeNames::Decode(note.readAll()), folder + u'/' + kBytes});
        else RemoveCopyFolder(folder);
        ::close(lock);
    }
    return found;
}

QString LeftOverNotice()
{
    QStringList paragraphs;
    for (const TLeftOver &left : LeftOvers())
        paragraphs << QStringLiteral("A write of \"%1\" was interrupted; the file may be damaged. Its earlier bytes "
                                     "are kept in \"%2\": copy them back if the file is damaged, then remove that "
                                     "folder.")
                          .arg(left.Original, left.Bytes);
    // A blank line separates paragraphs; no left-overs give an empty string.
    return paragraphs.join(QStringLiteral("\n\n"));
}

}
