#include "platform/base/AtomicFile.h"

#include "platform/base/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

QString ResolveLinks(const QString &path)
{
    // The system's own limit on links followed in one name.
    constexpr int maxLinks = 40;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < maxLinks; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink()) return current;
        const QString target = QFile::symLinkTarget(current);
        if (target.isEmpty()) return current;
        current = QDir::cleanPath(QDir(info.absolutePath()).absoluteFilePath(target));
    }
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". Too many levels of symbolic links").arg(path));
}

bool CanWriteInPlace(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

namespace {
[[noreturn]] void RaiseWriteError(const QString &path, const QString &reason)
{
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, reason));
}

// Writes all bytes at the offset; 0 or the errno of the failure.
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

void WriteInPlace(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // Read and write, so that the old bytes can be put back; a file the
    // user may write but not read is written without that net.
    bool readable = true;
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno == EACCES) {
        readable = false;
        fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0) RaiseWriteError(path, SysErrorMessage(errno));
    const auto guard = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0) RaiseWriteError(path, SysErrorMessage(errno));
    if (!S_ISREG(st.st_mode)) RaiseWriteError(path, QStringLiteral("Not a regular file"));
    const qint64 oldSize = st.st_size;
    QByteArray old;
    if (readable && !ReadAll(fd, oldSize, old)) readable = false;

    // The space the new bytes need beyond the old ones is taken before
    // anything changes: on a full disk the file stays as it was.
    if (bytes.size() > oldSize && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        RaiseWriteError(path, SysErrorMessage(errno));

    // Any later failure puts the old bytes back, so the file is never left
    // shorter or mixed.
    const auto restore = [&](int error) {
        if (readable && WriteAt(fd, old.constData(), oldSize, 0) == 0) {
            if (::ftruncate(fd, off_t(oldSize)) == 0) ::fsync(fd);
        }
        RaiseWriteError(path, SysErrorMessage(error));
    };
    if (const int error = WriteAt(fd, bytes.constData(), bytes.size(), 0)) restore(error);
    if (bytes.size() < oldSize && ::ftruncate(fd, off_t(bytes.size())) != 0) restore(errno);
    // Written in place there is no old copy to fall back on: make sure the
    // bytes reached the disk before reporting success.
    if (::fsync(fd) != 0) restore(errno);
}

void Write(const QString &path, const QByteArray &bytes)
{
    const QString target = ResolveLinks(path);
    QSaveFile f(target);
    if (!f.open(QIODevice::WriteOnly)) {
        // No temp file beside the target: a folder that takes no new files
        // may still hold a file the user may change.
        if (CanWriteInPlace(target)) return WriteInPlace(target, bytes);
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    }
    // The reason is read before the temp file is dropped: cancelling puts
    // its own text in its place.
    if (f.write(bytes) != bytes.size()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        RaiseWriteError(path, reason);
    }
    if (!f.commit()) RaiseWriteError(path, f.errorString());
}

}
