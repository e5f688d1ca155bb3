#include "Src/Editor/System/ExtraObjects/OutputLock_QV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputLock {

namespace {

bool SameFile(int fd, const QByteArray &path)
{
    struct stat held, named;
    return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}

TFolderLock::TFolderLock(const QString &folder) : m_file(folder + u'/' + LockFileName)
{
    const QByteArray path = NativeNames::Encode(m_file);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int error = errno;
            // Only files already there can be written: nothing to lock with.
            if (error == EACCES || error == EPERM || error == EROFS) return;
            throw EFCreateError(QStringLiteral("Cannot lock the destination folder \"%1\" for publishing. %2")
                                    .arg(QDir::toNativeSeparators(folder), SysErrorMessage(error)));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                throw Exception(QStringLiteral("Another slide show is being published into the destination folder "
                                               "\"%1\" right now: both shows would be mixed there.\r\nWait until "
                                               "that run has ended, or choose another destination folder.")
                                    .arg(QDir::toNativeSeparators(folder)));
            // A file system without locks: written unlocked, as before.
            return;
        }
        // The run that held it may have removed the file meanwhile: the lock
        // counts only on the file that is there.
        if (SameFile(fd, path)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

TFolderLock::~TFolderLock()
{
    if (m_fd < 0) return;
    // Removed while still held: a run waiting for it finds it gone and
    // makes its own.
    const QByteArray path = NativeNames::Encode(m_file);
    if (SameFile(m_fd, path)) ::unlink(path.constData());
    ::close(m_fd);
}

}
