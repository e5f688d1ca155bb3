#include "platform/base/FileLock.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct THeld {
    int Fd = -1;
    int Count = 0;
};

QMutex g_mutex;
// The files this program holds the lock of, by device and inode.
QHash<QPair<quint64, quint64>, THeld> g_held;

QPair<quint64, quint64> KeyOf(const struct stat &st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

bool HeldHere(const struct stat &st)
{
    const QMutexLocker lock(&g_mutex);
    return g_held.contains(KeyOf(st));
}

[[noreturn]] void Raise(const QString &path, int error)
{
    throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2")
                          .arg(path, error == EWOULDBLOCK ? QStringLiteral("Another write of it did not end") : SysErrorMessage(error)));
}

} // namespace

namespace FileLock {

int Take(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && HeldHere(st)) return 0;
    for (int waited = 0, step = 1;; waited += step, step = std::min(step * 2, 5)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        // A file system without locks has only writers that do not take
        // them either.
        if (errno == ENOLCK || errno == EOPNOTSUPP) return 0;
        if (errno != EWOULDBLOCK || waited >= kWaitMs) return errno;
        ::usleep(useconds_t(step) * 1000);
    }
}

} // namespace FileLock

TFileLock::TFileLock(const QString &path)
{
    const QByteArray native = NativeNames::Encode(path);
    // Each round waits for the holder of the file the name stood for; one
    // that replaced the file by a new one leaves the name to another file.
    for (int round = 0; round < 100; ++round) {
        int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 && errno == EACCES) fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;  // nothing there yet, or nothing this user may open: no lock to take
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return;
        }
        {
            const QMutexLocker lock(&g_mutex);
            const auto it = g_held.find(KeyOf(st));
            if (it != g_held.end()) {
                ++it->Count;
                ::close(fd);
                m_device = st.st_dev;
                m_inode = st.st_ino;
                m_fd = it->Fd;
                return;
            }
        }
        if (const int error = FileLock::Take(fd)) {
            ::close(fd);
            Raise(path, error);
        }
        struct stat now {};
        if (::stat(native.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
            const QMutexLocker lock(&g_mutex);
            g_held.insert(KeyOf(st), {fd, 1});
            m_fd = fd;
            m_device = st.st_dev;
            m_inode = st.st_ino;
            return;
        }
        ::close(fd);
    }
    Raise(path, EWOULDBLOCK);
}

TFileLock::~TFileLock()
{
    if (m_fd < 0) return;
    struct stat st {};
    st.st_dev = m_device;
    st.st_ino = m_inode;
    const QMutexLocker lock(&g_mutex);
    const auto it = g_held.find(KeyOf(st));
    if (it == g_held.end() || --it->Count > 0) return;
    ::close(it->Fd);
    g_held.erase(it);
}
