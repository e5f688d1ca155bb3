#include "platform/base/WriterTemps.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <unordered_set>

namespace WriterTemps {

namespace {
constexpr size_t kRandom = 6;

bool IsLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A process that is gone; one of another user's still runs.
bool Gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

std::string FolderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether this process has not yet swept the folder, which it then counts
// as swept. A folder is listed once per process: listing it before every
// temp file would make a run that writes many files into one folder (a
// publishing run, the thumbnail cache) slow in the square of their number;
// what a writer killed later leaves there goes with the next process's
// first write. A child made by fork is a process of its own. The state is
// never destroyed: a thread still writing while the program ends finds it.
bool FirstSweepOf(const std::string &folder)
{
    struct TSwept {
        std::mutex Mutex;
        pid_t Owner = 0;
        std::unordered_set<std::string> Folders;
    };
    static TSwept &swept = *new TSwept;
    const std::lock_guard<std::mutex> lock(swept.Mutex);
    if (swept.Owner != ::getpid()) {
        swept.Owner = ::getpid();
        swept.Folders.clear();
    }
    return swept.Folders.insert(folder).second;
}

char RandomLetter()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    return letters[std::uniform_int_distribution<size_t>(0, sizeof letters - 2)(generator)];
}

// A free-to-try temp name beside the target: its pattern with new letters.
std::string TempName(const std::string &target)
{
    std::string name = NameBeside(target, {}, ".~" + std::to_string(::getpid()) + '.' + std::string(kRandom, 'X'));
    for (size_t i = name.size() - kRandom; i < name.size(); ++i) name[i] = RandomLetter();
    return name;
}

// What the mark of the temp file of that name (without folder) and inode
// holds.
std::string MarkOf(const std::string &name, ino_t inode)
{
    return name + '\n' + std::to_string(static_cast<unsigned long long>(inode));
}

// Marks the open file as the temp file of that name; a file system without
// such attributes takes no mark, and the file is then never swept.
void SetMark(int fd, const std::string &name, ino_t inode)
{
    const std::string mark = MarkOf(name, inode);
    ::fsetxattr(fd, kMark, mark.data(), mark.size(), 0);
}

// Whether the open file carries the mark of the name and its own inode.
bool CarriesMark(int fd, const std::string &name, ino_t inode)
{
    const std::string expected = MarkOf(name, inode);
    std::string mark(expected.size() + 1, '\0');
    const ssize_t size = ::fgetxattr(fd, kMark, mark.data(), mark.size());
    return size == ssize_t(expected.size()) && mark.compare(0, expected.size(), expected) == 0;
}

// Whether an unnamed file can be given a name by this process: through
// /proc (a process without the right to link a descriptor itself).
bool CanNameUnnamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}
}

std::string NameBeside(const std::string &target, std::string_view prefix, std::string_view suffix)
{
    const size_t slash = target.rfind('/');
    const std::string folder = FolderOf(target);
    std::string name = NameOf(target);
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const size_t longest = limit > 0 ? size_t(limit) : size_t(NAME_MAX);
    const size_t room = longest > prefix.size() + suffix.size() ? longest - prefix.size() - suffix.size() : 0;
    if (name.size() > room) {
        // Cut between characters, never inside one's bytes.
        size_t keep = room;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
        name.resize(keep);
    }
    std::string beside = slash == std::string::npos ? std::string() : folder == "/" ? folder : folder + '/';
    return beside.append(prefix).append(name).append(suffix);
}

bool IsTempName(std::string_view name, pid_t &pid)
{
    // ".~" PID "." and six letters or digits, at the end.
    if (name.size() < kRandom + 4) return false;
    const size_t dot = name.size() - kRandom - 1;
    if (dot < 3 || name[dot] != '.') return false;
    for (size_t i = dot + 1; i < name.size(); ++i)
        if (!IsLetterOrDigit(name[i])) return false;
    size_t start = dot;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == dot || dot - start > 9 || start < 2 || name[start - 1] != '~' || name[start - 2] != '.')
        return false;
    pid = pid_t(std::strtol(std::string(name.substr(start, dot - start)).c_str(), nullptr, 10));
    return pid > 0;
}

void SweepDead(const std::string &folder)
{
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
        // Only a writer's own file, by its mark: a user's file of such a
        // name has none, nor has a copy of a temp file or one renamed there.
        // A writer of another machine, sharing the folder, holds its temp
        // file locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            CarriesMark(fd, entry->d_name, st.st_ino) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Still the file that was looked at.
            struct stat now {};
            if (::fstatat(dirFd, entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
                now.st_ino == st.st_ino)
                ::unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

TNewFile::~TNewFile() { Drop(); }

void TNewFile::Drop()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (m_name.empty()) return;
    // Only while the name still holds this file.
    struct stat st {};
    if (::lstat(m_name.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode) ::unlink(m_name.c_str());
    m_name.clear();
}

int TNewFile::Open(const std::string &target, mode_t mode)
{
    Drop();
    const std::string folder = FolderOf(target);
    if (!CanNameUnnamed()) return OpenNamed(target, mode);
    if (FirstSweepOf(folder)) SweepDead(folder);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        // A file system without unnamed files (or a system before them).
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return OpenNamed(target, mode);
        return errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Where the file system has no locks, the process number alone tells.
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return 0;
}

int TNewFile::OpenNamed(const std::string &target, mode_t mode)
{
    Drop();
    const std::string folder = FolderOf(target);
    if (FirstSweepOf(folder)) SweepDead(folder);
    // As many tries as mkstemp makes before it gives up on taken names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(target);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            return error;
        }
        ::flock(fd, LOCK_EX | LOCK_NB);
        SetMark(fd, NameOf(name), st.st_ino);
        m_fd = fd;
        m_name = name;
        m_device = st.st_dev;
        m_inode = st.st_ino;
        return 0;
    }
    return EEXIST;
}

int TNewFile::LinkIn(const std::string &target)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TempName(target);
        // Marked before it has the name: a kill in the moment until it has
        // the target's name leaves a file the next writer may remove.
        SetMark(m_fd, NameOf(name), m_inode);
        if (::linkat(AT_FDCWD, self, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_name = name;
            return 0;
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TNewFile::Place(const std::string &target)
{
    if (m_fd < 0) return EBADF;
    int error = m_name.empty() ? LinkIn(target) : 0;
    if (!error) {
        // The file under the target's name is no temp file.
        ::fremovexattr(m_fd, kMark);
        const int fd = m_fd;
        m_fd = -1;
        // The system may report a delayed write's failure only here.
        if (::close(fd) != 0) error = errno;
    }
    if (!error && ::rename(m_name.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        Drop();
        return error;
    }
    m_name.clear();
    return 0;
}

}
