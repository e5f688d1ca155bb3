#pragma once
// A volume of its own for one test: a small RAM disk (tmpfs) mounted on a new
// temp folder while the object lives, so that a test meets what only a second
// volume or a full or read-only one gives: a move that cannot be a rename,
// "No space left on device", "Read-only file system", a volume that runs no
// programs. Read-only here is the
// volume's own refusal, which stops root as well (modes do not).
//
// Mounting needs the right to mount (root, as in the test containers); where
// the machine refuses it, Mounted() is false and Reason() says why (empty
// while mounted), and the test hands it to PV_NEED_MACHINE
// (tests/support/RequireTools.h).
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class ScratchVolume {
public:
    explicit ScratchVolume(qint64 bytes) : m_path(TestEnv::MakeTempDir() + QStringLiteral("/volume"))
    {
        if (::mkdir(QFile::encodeName(m_path).constData(), 0755) != 0) {
            m_reason = QStringLiteral("cannot make the mount point: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("pv-scratch", Native().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            m_reason = QStringLiteral("this machine does not let the test mount a tmpfs (") +
                       QString::fromLocal8Bit(std::strerror(errno)) + u')';
            return;
        }
        m_mounted = true;
    }
    ~ScratchVolume()
    {
        // Lazily, so that an entry a failed test left open cannot keep the
        // mount; the temp folder's clean-up then removes the empty mount point.
        if (m_mounted) ::umount2(Native().constData(), MNT_DETACH);
    }
    ScratchVolume(const ScratchVolume &) = delete;
    ScratchVolume &operator=(const ScratchVolume &) = delete;

    bool Mounted() const { return m_mounted; }
    QString Reason() const { return m_reason; }
    // The volume's top folder.
    const QString &Path() const { return m_path; }

    // From now on nothing on the volume can be changed, by anyone.
    bool MakeReadOnly()
    {
        return ::mount(nullptr, Native().constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

    // From now on no program on the volume can be started (as a "noexec"
    // /tmp does).
    bool MakeNoExec()
    {
        return ::mount(nullptr, Native().constData(), nullptr, MS_REMOUNT | MS_NOEXEC | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

    // Takes every free byte with a file of its own ("filler" in the top
    // folder) but the room asked for (whole pages); true when the volume is
    // then full up to that room.
    bool Fill(qint64 room = 0)
    {
        const QByteArray filler = QFile::encodeName(m_path + QStringLiteral("/filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        static const char block[4096] = {};
        // Page by page, then byte by byte, until the volume says it is full.
        for (size_t size : {sizeof block, size_t(1)}) {
            while (::write(fd, block, size) == ssize_t(size)) {
            }
        }
        bool full = errno == ENOSPC;
        struct stat st {};
        if (full && room > 0)
            full = ::fstat(fd, &st) == 0 && st.st_size >= room && ::ftruncate(fd, st.st_size - room) == 0;
        ::close(fd);
        return full;
    }

private:
    QByteArray Native() const { return QFile::encodeName(m_path); }

    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};
