#include "platform/base/FileSystem.h"

#include "platform/base/AtomicFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/base/OwnNames.h"
#include "platform/base/RealPaths.h"
#include "platform/base/WriterTemps.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <vector>
#include <fcntl.h>
#include <ftw.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The framework's number for a failed disk write.
constexpr int kDiskWriteError = 101;

// A name the file system gave, whose bytes are no text, names the same file
// again.
QByteArray Native(const QString &path) { return NativeNames::Encode(path); }

[[noreturn]] void RaiseCopyError(int code)
{
    if (code == ENOSPC || code == EDQUOT)
        throw EInOutError(QStringLiteral("The destination location ran out of free space"), kDiskWriteError);
    RaiseLastOSError(code);
}

[[noreturn]] void RaiseOpenError(const QString &path, const QString &reason)
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Closes now, reporting the error a delayed write may still bring.
    int Close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Opened without waiting (a pipe would wait for its other end), then made
// blocking again for the copy.
int OpenNow(const QByteArray &path, int flags)
{
    const int fd = ::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Copies the rest of one open file into another; 0 or the errno of the
// failure.
int CopyBytes(int in, int out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += w;
        }
    }
    return 0;
}

// Copies the bytes, mode and modification time of an open source into an
// open new file; 0 or the errno of the failure.
int CopyContents(int in, int out, const struct stat &st)
{
    if (const int err = CopyBytes(in, out)) return err;
    if (::fchmod(out, st.st_mode & 07777) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) return errno;
    if (::fdatasync(out) != 0) return errno;
    return 0;
}

}

namespace FileSystem {

int OpenForReading(const QString &path)
{
    const int fd = OpenNow(Native(path), O_RDONLY);
    if (fd < 0) RaiseOpenError(path, SysErrorMessage(errno));
    struct stat st;
    const int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (!err && S_ISREG(st.st_mode)) return fd;
    ::close(fd);
    if (err) RaiseOpenError(path, SysErrorMessage(err));
    RaiseOpenError(path, S_ISDIR(st.st_mode) ? SysErrorMessage(EISDIR) : QStringLiteral("Not a regular file"));
}

void OpenForReading(QFile &file, const QString &path)
{
    const int fd = OpenForReading(path);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        RaiseOpenError(path, file.errorString());
    }
}

bool ReadWhole(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    QFile file;
    try {
        OpenForReading(file, path);
    } catch (const EFOpenError &) {
        return false;
    }
    bytes = file.readAll();
    return true;
}

namespace {
bool OpenToWrite(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode)
{
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0666);
    if (fd < 0) return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}
}

bool OpenForAppending(QFile &file, const QString &path)
{
    return OpenToWrite(file, path, O_APPEND, QIODevice::WriteOnly | QIODevice::Append);
}

bool OpenAnew(QFile &file, const QString &path) { return OpenToWrite(file, path, O_TRUNC, QIODevice::WriteOnly); }

void CopyFile(const QString &source, const QString &destination, TNameOwner owner)
{
    Fd in(OpenNow(Native(source), O_RDONLY));
    if (in.get() < 0) RaiseCopyError(errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0) RaiseCopyError(errno);
    if (S_ISDIR(st.st_mode)) RaiseCopyError(EISDIR);
    // A pipe or a device has no end to copy up to.
    if (!S_ISREG(st.st_mode))
        throw EOSError(QStringLiteral("Cannot copy \"%1\": it is not a regular file").arg(source), EINVAL);
    // A link stays a link: the file it names takes the copy; but where the
    // program names the files, the link itself is replaced.
    const QByteArray given = Native(destination);
    const bool own = OwnNames::Holds(given);
    QByteArray dest = given;
    if (!own && RealPaths::FollowLinks(given, dest) != 0) RaiseCopyError(ELOOP);
    struct stat destSt;
    if ((own ? ::lstat(dest.constData(), &destSt) : ::stat(dest.constData(), &destSt)) == 0 &&
        !S_ISLNK(destSt.st_mode)) {
        if (S_ISDIR(destSt.st_mode)) RaiseCopyError(EISDIR);
        // A read-only destination stays as it is, also for a user whom the
        // system would let write anyway.
        if (::access(dest.constData(), W_OK) != 0 || (destSt.st_mode & 0222) == 0) RaiseCopyError(EACCES);
        if (!S_ISREG(destSt.st_mode)) {
            // A device or a pipe found where the program names the files is
            // none of its files: its bytes would go where it leads.
            if (own)
                throw EOSError(QStringLiteral("Cannot copy to \"%1\": it is not a regular file").arg(destination),
                               EINVAL);
            // A device takes the bytes itself; renaming over it would replace
            // the device node.
            Fd dev(OpenNow(dest, O_WRONLY | O_NOCTTY));
            if (dev.get() < 0) RaiseCopyError(errno);
            int err = CopyBytes(in.get(), dev.get());
            if (!err) err = dev.Close();
            if (err) RaiseCopyError(err);
            return;
        }
    }
    WriterTemps::TNewFile out;
    if (const int err = out.Open(dest.toStdString(), 0600)) {
        const QString target = NativeNames::Decode(dest);
        // A folder that takes no new file may hold a file the user may
        // change: read the whole source first, then write it over the file.
        if (!AtomicFile::CanWriteInPlace(target)) RaiseCopyError(err);
        QFile whole;
        if (!whole.open(in.get(), QIODevice::ReadOnly)) RaiseCopyError(EIO);
        const QByteArray bytes = whole.readAll();
        if (whole.error() != QFileDevice::NoError) RaiseCopyError(EIO);
        AtomicFile::WriteInPlace(target, bytes, own ? TNameOwner::Program : owner);
        return;
    }
    int err = CopyContents(in.get(), out.Fd(), st);
    if (!err) err = out.Place(dest.toStdString());
    if (err) RaiseCopyError(err);
}

bool CreateExclusive(const QString &path)
{
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) return false;
    RaiseLastOSError(errno);
}

void RaiseNameTaken() { RaiseLastOSError(EEXIST); }

void RenameOver(const QString &from, const QString &to)
{
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
        throw EWriteError(QStringLiteral("Cannot create file \"%1\". %2").arg(to, SysErrorMessage(errno)));
}

bool IsMountPoint(const QString &folder)
{
    struct stat here, parent;
    if (::stat(Native(folder).constData(), &here) != 0) return false;
    if (::stat(Native(folder + QStringLiteral("/..")).constData(), &parent) != 0) return false;
    // A mount point sits on another device than its parent folder; the root
    // is its own parent.
    return here.st_dev != parent.st_dev || here.st_ino == parent.st_ino;
}

QString FileSystemType(const QString &path)
{
    struct statfs fs {};
    if (path.isEmpty() || ::statfs(Native(path).constData(), &fs) != 0) return QString();
    if (fs.f_type == ISOFS_SUPER_MAGIC) return QStringLiteral("iso9660");
    if (fs.f_type == UDF_SUPER_MAGIC) return QStringLiteral("udf");
    return QString();
}

bool IdentityOf(const QString &path, FileIdentity &identity)
{
    struct stat st;
    if (path.isEmpty() || ::stat(Native(path).constData(), &st) != 0) return false;
    identity.Device = quint64(st.st_dev);
    identity.Inode = quint64(st.st_ino);
    return true;
}

qint64 SearchableFolderSize(const QString &folder)
{
    struct stat st;
    // "." is looked up inside the folder: only a folder that may be searched
    // gives it.
    if (::stat(Native(folder + QStringLiteral("/.")).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
    return st.st_size;
}

bool RegularFileNames(const QString &folder, QSet<QString> &names)
{
    DIR *dir = ::opendir(Native(folder).constData());
    if (!dir) return false;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) break;
        if (entry->d_type == DT_REG) names.insert(NativeNames::Decode(entry->d_name));
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    return complete;
}

bool FolderEntries(const QString &folder, std::vector<TFolderEntry> &entries)
{
    const QByteArray native = Native(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir) return false;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) break;
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..") continue;
        TFolderEntry e;
        e.Name = NativeNames::Decode(raw);
        // Most folders tell the kind themselves; links and folders that do
        // not are asked.
        if (entry->d_type == DT_REG || entry->d_type == DT_DIR) {
            e.Regular = entry->d_type == DT_REG;
            e.Folder = entry->d_type == DT_DIR;
        } else {
            const QByteArray path = native + '/' + raw;
            struct stat st {};
            if (entry->d_type == DT_LNK) e.Link = true;
            else if (entry->d_type == DT_UNKNOWN && ::lstat(path.constData(), &st) == 0) e.Link = S_ISLNK(st.st_mode);
            if ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && ::stat(path.constData(), &st) == 0) {
                e.Regular = S_ISREG(st.st_mode);
                e.Folder = S_ISDIR(st.st_mode);
            }
        }
        entries.push_back(std::move(e));
    }
    const bool complete = errno == 0;
    ::closedir(dir);
    return complete;
}

int EntryStatus(const QString &path, TEntryStatus &status)
{
    status = TEntryStatus();
    struct statx st {};
    if (::statx(AT_FDCWD, Native(path).constData(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return errno;
    status.Folder = S_ISDIR(st.stx_mode);
    status.Regular = S_ISREG(st.stx_mode);
    status.Size = qint64(st.stx_size);
    status.Modified = qint64(st.stx_mtime.tv_sec);
    status.ModifiedNanoseconds = qint64(st.stx_mtime.tv_nsec);
    status.StatusChanged = qint64(st.stx_ctime.tv_sec);
    status.StatusChangedNanoseconds = qint64(st.stx_ctime.tv_nsec);
    if (st.stx_mask & STATX_BTIME) status.Born = qint64(st.stx_btime.tv_sec);
    status.Names = qint64(st.stx_nlink);
    status.Identity.Device = quint64(::makedev(st.stx_dev_major, st.stx_dev_minor));
    status.Identity.Inode = quint64(st.stx_ino);
    return 0;
}

int ReadLink(const QString &link, QString &target)
{
    QByteArray bytes;
    const int error = RealPaths::ReadLink(Native(link), bytes);
    target = NativeNames::Decode(bytes);
    return error;
}

int MakeFolder(const QString &path) { return ::mkdir(Native(path).constData(), 0777) == 0 ? 0 : errno; }

bool MakePath(const QString &folder)
{
    if (IsFolder(folder)) return true;
    const QByteArray native = Native(folder);
    for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
        ::mkdir(native.left(slash).constData(), 0777);
    ::mkdir(native.constData(), 0777);
    return IsFolder(folder);
}

bool IsFile(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(Native(path).constData(), &st) == 0;
}

bool IsLink(const QString &path)
{
    struct stat st;
    return !path.isEmpty() && ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsExecutable(const QString &path)
{
    return IsFile(path) && ::access(Native(path).constData(), X_OK) == 0;
}

QDateTime LastModified(const QString &path)
{
    TEntryStatus status;
    if (path.isEmpty() || EntryStatus(path, status) != 0) return QDateTime();
    return ModifiedTime(status);
}

QDateTime ModifiedTime(const TEntryStatus &status)
{
    return QDateTime::fromMSecsSinceEpoch(status.Modified * 1000 + status.ModifiedNanoseconds / 1000000);
}

int Remove(const QString &path) { return ::unlink(Native(path).constData()) == 0 ? 0 : errno; }

namespace {
int RemoveTreeEntry(const char *path, const struct stat *, int kind, struct FTW *)
{
    // What cannot go stays, and so does the folder holding it.
    if (kind == FTW_DP || kind == FTW_DNR) ::rmdir(path);
    else ::unlink(path);
    return 0;
}
}

bool RemoveTree(const QString &folder)
{
    if (folder.isEmpty()) return false;
    const QByteArray native = Native(folder);
    ::nftw(native.constData(), RemoveTreeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    struct stat st {};
    return ::lstat(native.constData(), &st) != 0 && errno == ENOENT;
}

int SetMode(const QString &path, unsigned mode)
{
    // A link's mode means nothing; what it leads to is another file.
    return ::fchmodat(AT_FDCWD, Native(path).constData(), mode_t(mode), AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}
