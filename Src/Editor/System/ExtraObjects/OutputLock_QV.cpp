#include "Src/Editor/System/ExtraObjects/OutputLock_QV.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/base/WriterTemps.h"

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

// Puts an empty file in the place of a link found at the lock's name, which
// is the run's own: the link goes, what it leads to is never touched. 0 or
// the errno of the failure.
int ReplaceLink(const QByteArray &path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) return ELOOP;
    WriterTemps::TNewFile file;
    if (const int error = file.Open(path.toStdString(), 0644)) return error;
    return file.Place(path.toStdString());
}

}

TFolderLock::TFolderLock(const QString &folder) : m_file(folder + u'/' + LockFileName)
{
    const QByteArray path = NativeNames::Encode(m_file);
    for (int replaced = 0;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            int error = errno;
            if (error == ELOOP && replaced++ < 100) {
                error = ReplaceLink(path);
                if (error == 0) continue;
            }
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
