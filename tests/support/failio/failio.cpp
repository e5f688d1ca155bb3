// Loaded into a program under test (LD_PRELOAD): fsync, fdatasync and close
// fail with EIO, as a disk that cannot take the data does, on the files whose
// path matches PV_FAIL_IO_PATHS (an fnmatch pattern) for the calls named in
// PV_FAIL_IO_CALLS (fsync, fdatasync, close, separated by commas). A close
// that fails has still closed its file, as the system's does. Everything
// else goes to the system.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fnmatch.h>
#include <unistd.h>

namespace {

bool Fails(const char *call, int fd)
{
    const char *calls = std::getenv("PV_FAIL_IO_CALLS");
    const char *pattern = std::getenv("PV_FAIL_IO_PATHS");
    if (!calls || !pattern) return false;
    const size_t length = std::strlen(call);
    bool named = false;
    for (const char *at = calls; *at;) {
        const char *end = std::strchr(at, ',');
        const size_t size = end ? size_t(end - at) : std::strlen(at);
        if (size == length && std::strncmp(at, call, length) == 0) named = true;
        if (!end) break;
        at = end + 1;
    }
    if (!named) return false;
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t size = ::readlink(link, path, sizeof path - 1);
    if (size <= 0) return false;
    path[size] = '\0';
    return ::fnmatch(pattern, path, 0) == 0;
}

template <typename Call> Call Next(const char *name) { return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name)); }

// fsync or fdatasync: the system's own, or EIO.
int Sync(const char *call, int (*next)(int), int fd)
{
    if (Fails(call, fd)) {
        errno = EIO;
        return -1;
    }
    return next(fd);
}

}

extern "C" {

int fsync(int fd)
{
    static const auto next = Next<int (*)(int)>("fsync");
    return Sync("fsync", next, fd);
}

int fdatasync(int fd)
{
    static const auto next = Next<int (*)(int)>("fdatasync");
    return Sync("fdatasync", next, fd);
}

int close(int fd)
{
    const bool fails = Fails("close", fd);
    static const auto next = Next<int (*)(int)>("close");
    const int closed = next(fd);
    if (!fails || closed != 0) return closed;
    errno = EIO;
    return -1;
}

}
