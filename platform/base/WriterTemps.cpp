#include "platform/base/WriterTemps.h"

#include "platform/base/AtomicFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace WriterTemps {

namespace {
constexpr qsizetype kRandom = 6;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A process that is gone; one of another user's still runs.
bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Whether this process has not yet swept the folder, which it then counts
// as swept. A folder is listed once per process: listing it before every
// temp file would make a run that writes many files into one folder (a
// publishing run, the thumbnail cache) slow in the square of their number;
// what a writer killed later leaves there goes with the next process's
// first write. A child made by fork is a process of its own.
bool FirstSweepOf(const QByteArray &folder)
{
    static std::mutex mutex;
    static pid_t owner = 0;
    static std::unordered_set<std::string> swept;
    const std::lock_guard<std::mutex> lock(mutex);
    if (owner != ::getpid()) {
        owner = ::getpid();
        swept.clear();
    }
    return swept.insert(folder.toStdString()).second;
}
}

bool IsTempName(QByteArrayView name, pid_t &pid)
{
    // ".~" PID "." and six letters or digits, at the end.
    const qsizetype dot = name.size() - kRandom - 1;
    if (dot < 3 || name[dot] != '.') return false;
    for (qsizetype i = dot + 1; i < name.size(); ++i)
        if (!IsLetterOrDigit(name[i])) return false;
    qsizetype start = dot;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == dot || dot - start > 9 || start < 2 || name[start - 1] != '~' || name[start - 2] != '.')
        return false;
    pid = pid_t(name.sliced(start, dot - start).toLong());
    return pid > 0;
}

void SweepDead(const QByteArray &folder)
{
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        pid_t pid = 0;
        if ((entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) || !IsTempName(entry->d_name, pid) ||
            !Gone(pid))
            continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st {};
        // A writer of another machine, sharing the folder, holds its temp
        // file locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

int Create(const QByteArray &target, mode_t mode, QByteArray &name)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : target.left(slash);
    if (FirstSweepOf(folder)) SweepDead(folder);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray suffix = ".~" + QByteArray::number(qint64(::getpid())) + '.' + QByteArray(kRandom, 'X');
    const QByteArray templ = AtomicFile::TempNameBeside(target, {}, suffix);
    // As many tries as mkstemp makes before it gives up on taken names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = templ;
        for (qsizetype i = name.size() - kRandom; i < name.size(); ++i)
            name[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            // Where the file system has no locks, the process number alone
            // tells.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}
