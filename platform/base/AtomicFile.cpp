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

// Why a name of the program's is not written in place.
QString SecondNameReason()
{
    return QStringLiteral("It is also the file of another name (a hard link), which writing it in place would "
                          "change too.");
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
// it as path. programs: the name is the program's (TNameOwner).
void WriteInPlaceAt(const QByteArray &native, const QString &path, const QByteArray &bytes, bool programs)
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
    // The program's name is never written through a second name: the bytes
    // would land in the file that other name shows (a user's notes hard
    // linked there, a kept file), which no new file can take the place of
    // here. Asked of the file held open and locked, so no name given to it
    // before the lock passes unseen.
    if (programs && st.st_nlink > 1) RaiseWriteError(path, SecondNameReason());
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

void WriteInPlace(const QString &path, const QByteArray &bytes, TNameOwner owner)
{
    const QByteArray native = NativeNames::Encode(path);
    WriteInPlaceAt(native, path, bytes, owner == TNameOwner::Program || OwnNames::Holds(native));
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

namespace {
[[noreturn]] void RaiseCreateError(const QString &path, const QString &reason)
{
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// What a write to a path replaces.
struct TTarget {
    // Where the program names the files (OwnNames), the name itself;
    // elsewhere the file its links lead to.
    QByteArray Native;
    bool Own = false;
    bool Exists = false;
    struct stat Status {};
};

// Raises EFCreateError for a target that is no file to replace.
TTarget TargetOf(const QString &path)
{
    TTarget t;
    const QByteArray given = NativeNames::Encode(path);
    // Where the program names the files, the name itself is written: a link
    // found there is replaced, never followed.
    t.Own = OwnNames::Holds(given);
    t.Native = given;
    if (!t.Own && RealPaths::FollowLinks(given, t.Native) != 0) RaiseCreateError(path, SysErrorMessage(ELOOP));
    t.Exists = StatusAt(t.Native, t.Own, t.Status) == 0 && !S_ISLNK(t.Status.st_mode);
    // A pipe or a device is no file to replace: a regular file in its place
    // would take the bytes meant for whatever reads it, and the pipe would
    // be gone.
    if (t.Exists && !S_ISREG(t.Status.st_mode))
        RaiseCreateError(path, S_ISDIR(t.Status.st_mode) ? SysErrorMessage(EISDIR)
                                                         : QStringLiteral("Not a regular file"));
    // A file the user may not change is not replaced behind their back.
    if (t.Exists && ::access(t.Native.constData(), W_OK) != 0) RaiseCreateError(path, SysErrorMessage(errno));
    return t;
}

// Whether the new file takes the mode and extended attributes of what it
// replaces: it does of the file it stands in for, but a name of the
// program's whose file has another name too is the program's name on
// another's file (the user's notes hard linked there), whose mode and tags
// are not the new file's to carry.
bool Inherits(const TTarget &target, bool programs)
{
    return target.Exists && !(programs && target.Status.st_nlink > 1);
}
}

void Write(const QString &path, const QByteArray &bytes, TNameOwner owner)
{
    const TTarget target = TargetOf(path);
    const QByteArray &native = target.Native;
    const struct stat &st = target.Status;
    const bool programs = target.Own || owner == TNameOwner::Program;
    const bool inherits = Inherits(target, programs);
    WriterTemps::TNewFile file;
    if (const int error = file.Open(native.toStdString(), inherits ? (st.st_mode & 0777) : 0666)) {
        // No new file beside the target: a folder that takes no new files
        // may still hold a file the user may change.
        if (CanWriteInPlaceAt(native)) return WriteInPlaceAt(native, NativeNames::Decode(native), bytes, programs);
        RaiseCreateError(path, SysErrorMessage(error));
    }
    // Every step is checked before the file takes the target's place: one
    // the disk could not take in full must never replace the target.
    int error = WriteAt(file.Fd(), bytes.constData(), bytes.size(), 0);
    if (!error && inherits) error = CopyMode(file.Fd(), st.st_mode & 0777);
    if (!error && inherits) error = CopyAttributes(native, file.Fd(), target.Own);
    if (!error && ::fsync(file.Fd()) != 0) error = errno;
    if (!error) error = file.Place(native.toStdString());
    if (error) RaiseWriteError(path, SysErrorMessage(error));
}

int OpenNew(const QString &path)
{
    const TTarget target = TargetOf(path);
    const std::string native = target.Native.toStdString();
    WriterTemps::TNewFile file;
    if (const int error = file.Open(native, Inherits(target, true) ? (target.Status.st_mode & 0777) : 0666)) {
        if (!CanWriteInPlaceAt(target.Native)) RaiseCreateError(path, SysErrorMessage(error));
        // A folder that takes no new file: the file there is emptied, when it
        // is the name's alone.
        const int fd = ::open(target.Native.constData(),
                              O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (target.Own ? O_NOFOLLOW : 0));
        if (fd < 0) RaiseCreateError(path, SysErrorMessage(errno));
        struct stat st {};
        const int failure = ::fstat(fd, &st) != 0 ? errno : 0;
        const QString reason = failure             ? SysErrorMessage(failure)
                               : !S_ISREG(st.st_mode) ? QStringLiteral("Not a regular file")
                               : st.st_nlink > 1      ? SecondNameReason()
                               : ::ftruncate(fd, 0) != 0 ? SysErrorMessage(errno)
                                                         : QString();
        if (reason.isEmpty()) return fd;
        ::close(fd);
        RaiseCreateError(path, reason);
    }
    // Named at once, empty: the descriptor kept writes the file that now
    // has the name.
    const int fd = ::fcntl(file.Fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) RaiseCreateError(path, SysErrorMessage(errno));
    if (const int error = file.Place(native)) {
        ::close(fd);
        RaiseCreateError(path, SysErrorMessage(error));
    }
    return fd;
}

}
