#pragma once
// A folder that takes no new files while the object lives, though the files
// in it stay writable: mode 0555 for a normal user; for root, whom modes do
// not stop, the file system's immutable flag on the folder. RefusesNewFiles() tells
// whether the folder really refuses a new file, so a test can assert it set
// up what it means to test.
//
// LockedFile: a file that cannot be written or replaced while the object
// lives, in the same two ways (mode 0444, or the immutable flag for root).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImmutableFlag {
inline void Set(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}
}

class ClosedFolder {
public:
    explicit ClosedFolder(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (::geteuid() != 0) {
            ::chmod(m_folder.constData(), 0555);
            return;
        }
        ImmutableFlag::Set(m_folder, true);
    }
    ~ClosedFolder()
    {
        if (::geteuid() != 0) ::chmod(m_folder.constData(), 0755);
        else ImmutableFlag::Set(m_folder, false);
    }
    ClosedFolder(const ClosedFolder &) = delete;
    ClosedFolder &operator=(const ClosedFolder &) = delete;

    // True when a new file cannot be made in the folder.
    bool RefusesNewFiles() const { return RefusalCode() != 0; }
    // What the system says when the folder refuses a change ("Permission
    // denied" to a normal user, "Operation not permitted" to root).
    QString Refusal() const { return QString::fromLocal8Bit(std::strerror(RefusalCode())); }

private:
    // The error of making a new file in the folder; 0 when it could be made.
    int RefusalCode() const
    {
        const QByteArray probe = m_folder + "/.probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return errno;
        ::close(fd);
        ::unlink(probe.constData());
        return 0;
    }

    QByteArray m_folder;
};

class LockedFile {
public:
    explicit LockedFile(const QString &file) : m_file(QFile::encodeName(file))
    {
        if (::geteuid() != 0) ::chmod(m_file.constData(), 0444);
        else ImmutableFlag::Set(m_file, true);
    }
    ~LockedFile() { Unlock(); }
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    // The file is writable again (also before the object goes).
    void Unlock()
    {
        if (::geteuid() != 0) ::chmod(m_file.constData(), 0644);
        else ImmutableFlag::Set(m_file, false);
    }
    // True when the file cannot be opened for writing.
    bool RefusesWrites() const { return ::access(m_file.constData(), W_OK) != 0; }

private:
    QByteArray m_file;
};
