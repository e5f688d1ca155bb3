#pragma once
// A folder that takes no new files while the object lives, though the files
// in it stay writable: mode 0555 for a normal user; for root, whom modes do
// not stop, the file system's immutable flag on the folder. RefusesNewFiles() tells
// whether the folder really refuses a new file, so a test can assert it set
// up what it means to test.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class ClosedFolder {
public:
    explicit ClosedFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0) {
            ::chmod(m_folder.constData(), 0555);
            return;
        }
        SetImmutable(true);
    }
    ~ClosedFolder()
    {
        if (::geteuid() != 0) ::chmod(m_folder.constData(), 0755);
        else SetImmutable(false);
    }
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;

    // True when a new file cannot be made in the folder.
    bool RefusesNewFiles() const
    {
        const QByteArray probe = m_folder + "/.probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }

private:
    void SetImmutable(bool on)
    {
        const int fd = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }

    QByteArray m_folder;
};
