#include "platform/base/AtomicFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileLock.h"
#include "platform/base/KeptCopy.h"
#include "platform/base/NativeNames.h"
#include "platform/base/OwnNames.h"
#include "platform/base/RealPaths.h"
#include "platform/base/WriterTemps.h"

#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace AtomicFile {

QString ResolveLinks(const QString &path)
{
    QByteArray file;
    if (RealPaths::FollowLinks(NativeNames::Encode(path), file) != 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SysErrorMessage(ELOOP)));
    return NativeNames::Decode(file);
}

namespace {
// What has the name: through links, but in a folder of the program's own
// names (OwnNames) the entry itself.
int StatusAt(const QByteArray &native, bool own, struct stat &st)
{
    return own ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st);
}

bool CanWriteInPlaceAt(const QByteArray &native)
{
    struct stat st {};
    return StatusAt(native, OwnNames::Holds(native), st) == 0 && S_ISREG(st.st_mode) &&
           ::access(native.constData(), W_OK) == 0;
}
}

bool CanWriteInPlace(const QString &path) { return CanWriteInPlaceAt(NativeNames::Encode(path)); }

int WriteAt(int fd, const char *data, qint64 size, qint64 offset)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

namespace {
[[noreturn]] void RaiseWriteError(const QString &path, const QString &reason)
{
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
}

// The whole file's bytes, or false when they cannot be read.
bool ReadAll(int fd, qint64 size, QByteArray &bytes)
{
    bytes.resize(size);
    for (qint64 done = 0; done < size;) {
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}
}

namespace {
// The write in place of the file whose native name is given; errors name
// it as path.
void WriteInPlaceAt(const QByteArray &native, const QString &path, const QByteArray &bytes)
{
    // Read and write, so that the old bytes can be put back; a file the
    // user may write but not read is written without that net.
    bool readable = true;
    // A link where the program names the files is never written through.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (OwnNames::Holds(native) ? O_NOFOLLOW : 0);
    int fd = ::open(native.constData(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(native.constData(), O_WRONLY | flags);
    }
    if (fd < 0) RaiseWriteError(path, SysErrorMessage(errno));
    const auto guard = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0) RaiseWriteError(path, SysErrorMessage(errno));
    if (!S_ISREG(st.st_mode)) RaiseWriteError(path, QStringLiteral("Not a regular file"));
    // Two writers in place at once would mix their bytes, or one would cut
    // the other's short: the second waits for the first to end, from the
    // old bytes it reads to the new ones on disk.
    if (const int error = FileLock::Take(fd))
        RaiseWriteError(path, error == EWOULDBLOCK ? QStringLiteral("Another write of it did not end") :
                                                     SysErrorMessage(error));
    if (::fstat(fd, &st) != 0) RaiseWriteError(path, SysErrorMessage(errno));
    const qint64 oldSize = st.st_size;
    QByteArray old;
    if (readable && !ReadAll(fd, oldSize, old)) readable = false;

    // The space the new bytes need beyond the old ones is taken before
    // anything changes: on a full disk the file stays as it was.
    if (bytes.size() > oldSize && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        RaiseWriteError(path, SysErrorMessage(errno));

    // Written in place, the old bytes would live only in memory: a crash or
    // a kill in the middle would leave the file mixed. A copy on disk
    // outlives both until the new bytes have reached the disk.
    std::optional<TKeptCopy> kept;
    if (readable) kept.emplace(NativeNames::Decode(RealPaths::Absolute(native)), old);

    // Any later failure puts the old bytes back, so the file is never left
    // shorter or mixed.
    const auto restore = [&](int error) {
        const bool restored = readable && WriteAt(fd, old.constData(), oldSize, 0) == 0 &&
                              ::ftruncate(fd, off_t(oldSize)) == 0 && ::fsync(fd) == 0;
        if (!kept) RaiseWriteError(path, SysErrorMessage(error));
        if (restored) {
            kept->Drop();
            RaiseWriteError(path, SysErrorMessage(error));
        }
        RaiseWriteError(path, QStringLiteral("%1. Its earlier bytes are kept in \"%2\".")
                                  .arg(SysErrorMessage(error), kept->BytesPath()));
    };
    if (const int error = WriteAt(fd, bytes.constData(), bytes.size(), 0)) restore(error);
    if (bytes.size() < oldSize && ::ftruncate(fd, off_t(bytes.size())) != 0) restore(errno);
    if (::fsync(fd) != 0) restore(errno);
    if (kept) kept->Drop();
}
}

void WriteInPlace(const QString &path, const QByteArray &bytes)
{
    WriteInPlaceAt(NativeNames::Encode(path), path, bytes);
}

namespace {
// Gives the new file the old one's mode, which the user's umask may have
// narrowed; 0 or the errno of the failure. A file system without modes of its
// own (one mounted with a fixed mask) gives every file the same mode and may
// refuse to change it: that is no failure.
int CopyMode(int fd, mode_t mode)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return errno;
    if ((now.st_mode & 0777) == mode || ::fchmod(fd, mode) == 0 || errno == EPERM) return 0;
    return errno;
}

// Gives the new file the extended attributes of the old one (the entry
// itself when own); 0 or the errno of the failure. An attribute this user may
// not set (another namespace's) stays behind, as it would with any program
// the user runs.
int CopyAttributes(const QByteArray &from, int to, bool own)
{
    const auto list = own ? ::llistxattr : ::listxattr;
    const auto get = own ? ::lgetxattr : ::getxattr;
    QByteArray names;
    for (;;) {
        const ssize_t size = list(from.constData(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP || errno == EACCES ? 0 : errno;
        names.resize(size);
        const ssize_t got = list(from.constData(), names.data(), size_t(size));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE) return errno;
    }
    QByteArray value;
    for (qsizetype at = 0; at < names.size();) {
        const char *name = names.constData() + at;
        at += qsizetype(std::strlen(name)) + 1;
        ssize_t size = get(from.constData(), name, nullptr, 0);
        if (size >= 0) {
            value.resize(size);
            size = get(from.constData(), name, value.data(), size_t(size));
        }
        if (size < 0) {
            if (errno == ENODATA || errno == EACCES || errno == EPERM) continue;
            return errno;
        }
        if (::fsetxattr(to, name, value.constData(), size_t(size), 0) != 0 && errno != EPERM && errno != ENOTSUP &&
            errno != EACCES)
            return errno;
    }
    return 0;
}
}

void Write(const QString &path, const QByteArray &bytes)
{
    const QByteArray given = NativeNames::Encode(path);
    // Where the program names the files, the name itself is written: a link
    // found there is replaced, never followed.
    const bool own = OwnNames::Holds(given);
    QByteArray native = given;
    if (!own && RealPaths::FollowLinks(given, native) != 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SysErrorMessage(ELOOP)));
    struct stat st {};
    const bool exists = StatusAt(native, own, st) == 0 && !S_ISLNK(st.st_mode);
    // A pipe or a device is no file to replace: a regular file in its place
    // would take the bytes meant for whatever reads it, and the pipe would
    // be gone.
    if (exists && !S_ISREG(st.st_mode))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                                .arg(path, S_ISDIR(st.st_mode) ? SysErrorMessage(EISDIR) :
                                                                 QStringLiteral("Not a regular file")));
    // A file the user may not change is not replaced behind their back.
    if (exists && ::access(native.constData(), W_OK) != 0)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SysErrorMessage(errno)));
    WriterTemps::TNewFile file;
    if (const int error = file.Open(native.toStdString(), exists ? (st.st_mode & 0777) : 0666)) {
        // No new file beside the target: a folder that takes no new files
        // may still hold a file the user may change.
        if (CanWriteInPlaceAt(native)) return WriteInPlaceAt(native, NativeNames::Decode(native), bytes);
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, SysErrorMessage(error)));
    }
    // Every step is checked before the file takes the target's place: one
    // the disk could not take in full must never replace the target.
    int error = WriteAt(file.Fd(), bytes.constData(), bytes.size(), 0);
    if (!error && exists) error = CopyMode(file.Fd(), st.st_mode & 0777);
    if (!error && exists) error = CopyAttributes(native, file.Fd(), own);
    if (!error && ::fsync(file.Fd()) != 0) error = errno;
    if (!error) error = file.Place(native.toStdString());
    if (error) RaiseWriteError(path, SysErrorMessage(error));
}

}
