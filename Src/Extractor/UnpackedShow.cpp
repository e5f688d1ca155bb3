/*
 * Unpacks a package's listed entries into a newly made folder and deletes them again. The
 * constructor opens a descriptor on the folder and writes each entry through WriteEntry.
 * WriteEntry creates each file relative to that descriptor and records its name in m_written.
 * Remove unlinks exactly those names and then the folder, and both the destructor and a failing
 * constructor call it.
 */
#include "Src/Extractor/UnpackedShow.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleFilePackage {

UnpackedShow::UnpackedShow(ByteSource &package, const Listing &listing, const std::string &parent,
                           const std::string &executable, const std::function<void()> &checkpoint)
{
    std::string pattern = parent + "/pictavio-show-XXXXXX";
    // mkdtemp replaces the six X characters in place and creates the folder with mode 0700.
    if (!::mkdtemp(pattern.data())) FailWithSystemReason("cannot make a folder in \"" + parent + "\"");
    m_folder = pattern;
    m_dirFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_dirFd < 0) {
        // errno is saved across rmdir so the reason reported is that of the failed open, not of
        // the cleanup.
        const int error = errno;
        ::rmdir(m_folder.c_str());
        errno = error;
        FailWithSystemReason("cannot open \"" + m_folder + "\"");
    }
    // A constructor that throws never runs the destructor, so what was written is removed here
    // before rethrowing.
    try {
        for (const Entry &entry : listing.entries)
            WriteEntry(package, entry, entry.name == executable ? 0700 : 0600, checkpoint);
    } catch (...) {
        Remove();
        throw;
    }
}

UnpackedShow::~UnpackedShow() { Remove(); }

void UnpackedShow::WriteEntry(ByteSource &package, const Entry &entry, int mode,
                              const std::function<void()> &checkpoint)
{
    if (!IsPlainName(entry.name)) throw PackageError("\"" + Printable(entry.name) + "\" is not a plain file name");
    // Relative to the folder's descriptor, O_EXCL refuses a name that already exists and
    // O_NOFOLLOW refuses a link, so no existing file is written over.
    const int fd = ::openat(m_dirFd, entry.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) FailWithSystemReason("cannot write \"" + Printable(entry.name) + "\" in \"" + m_folder + "\"");
    // Recorded before any data is copied, so a failure mid-copy still lets Remove delete the
    // partial file.
    m_written.push_back(entry.name);
    try {
        static constexpr size_t kBuffer = 64 * 1024;
        std::vector<unsigned char> buffer(kBuffer);
        uint64_t done = 0;
        // Copies in 64 KiB pieces, calling checkpoint before each: 150000 bytes go as 65536, 65536
        // and 18928. A zero-size entry skips the loop and leaves an empty file without calling
        // checkpoint.
        while (done < entry.size) {
            if (checkpoint) checkpoint();
            const size_t count = size_t(std::min<uint64_t>(kBuffer, entry.size - done));
            package.ReadAt(entry.dataOffset + done, buffer.data(), count);
            const unsigned char *p = buffer.data();
            size_t left = count;
            while (left > 0) {
                const ssize_t put = ::write(fd, p, left);
                if (put < 0 && errno == EINTR) continue;
                if (put < 0) FailWithSystemReason("cannot write \"" + Printable(entry.name) + "\" in \"" + m_folder + "\"");
                p += put;
                left -= size_t(put);
            }
            done += count;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) FailWithSystemReason("cannot write \"" + Printable(entry.name) + "\" in \"" + m_folder + "\"");
}

std::string UnpackedShow::Remove()
{
    // After a first Remove, a second call (the destructor's) does nothing and reports no problem.
    if (m_dirFd < 0) return {};
    std::string problem;
    // A name already gone (ENOENT) is no problem; every name is tried, but only the first failure
    // is kept.
    for (const std::string &name : m_written)
        if (::unlinkat(m_dirFd, name.c_str(), 0) != 0 && errno != ENOENT && problem.empty())
            problem = "cannot remove \"" + Printable(name) + "\": " + std::strerror(errno);
    m_written.clear();
    ::close(m_dirFd);
    m_dirFd = -1;
    // rmdir fails while files not written here remain, so the folder stays and that is reported.
    if (::rmdir(m_folder.c_str()) != 0 && problem.empty())
        problem = "cannot remove \"" + m_folder + "\": " + std::strerror(errno);
    return problem;
}

}
