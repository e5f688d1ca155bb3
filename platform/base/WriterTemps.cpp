#include "platform/base/WriterTemps.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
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

// Whether this process has not yet swept the folder, which it then counts
// as swept. A folder is listed once per process: listing it before every
// temp file would make a run that writes many files into one folder (a
// publishing run, the thumbnail cache) slow in the square of their number;
// what a writer killed later leaves there goes with the next process's
// first write. A child made by fork is a process of its own.
bool FirstSweepOf(const std::string &folder)
{
    static std::mutex mutex;
    static pid_t owner = 0;
    static std::unordered_set<std::string> swept;
    const std::lock_guard<std::mutex> lock(mutex);
    if (owner != ::getpid()) {
        owner = ::getpid();
        swept.clear();
    }
    return swept.insert(folder).second;
}

char RandomLetter()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    return letters[std::uniform_int_distribution<size_t>(0, sizeof letters - 2)(generator)];
}
}

std::string NameBeside(const std::string &target, std::string_view prefix, std::string_view suffix)
{
    const size_t slash = target.rfind('/');
    const std::string folder = FolderOf(target);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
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
        // A writer of another machine, sharing the folder, holds its temp
        // file locked.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

int Create(const std::string &target, mode_t mode, std::string &name)
{
    const std::string folder = FolderOf(target);
    if (FirstSweepOf(folder)) SweepDead(folder);
    const std::string suffix = ".~" + std::to_string(::getpid()) + '.' + std::string(kRandom, 'X');
    const std::string pattern = NameBeside(target, {}, suffix);
    // As many tries as mkstemp makes before it gives up on taken names.
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = pattern;
        for (size_t i = name.size() - kRandom; i < name.size(); ++i) name[i] = RandomLetter();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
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
