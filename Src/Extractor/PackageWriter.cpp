/*
 * Builds a package in the layout Read accepts. ListFolder and CheckLimits pick and vet the files
 * before any writing. PackageWriter then writes into a WriterTemps new file, in order: the stub
 * (CopyStub), each entry (Append) and the trailer (Finish); m_stubDone holds that order for the
 * stub. m_written counts the bytes written so far, and m_check folds in each entry's name length
 * and size the same way Read recomputes them. Only Finish calls Place, which gives the file the
 * target's name.
 */
#include "Src/Extractor/PackageWriter.h"

#include "platform/base/WriterTemps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <climits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleFilePackage {

namespace {

std::string Quoted(const std::string &name) { return "\"" + Printable(name) + "\""; }

// A file to read: regular only, opened without waiting; a link is followed
// only when asked.
int OpenRegular(const std::string &path, bool followLink, uint64_t &size)
{
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer. Without followLink,
    // O_NOFOLLOW makes the open fail when the last part of path is a link.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) FailWithSystemReason("cannot open " + Quoted(path));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so the fstat error is kept and put back.
        const int error = errno;
        ::close(fd);
        errno = error;
        FailWithSystemReason("cannot read " + Quoted(path));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw PackageError("cannot pack " + Quoted(path) + ": not a regular file");
    }
    size = uint64_t(st.st_size);
    return fd;
}

}

std::vector<SourceFile> ListFolder(const std::string &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir) FailWithSystemReason("cannot list " + Quoted(folder));
    std::vector<SourceFile> files;
    const int dirFd = ::dirfd(dir);
    // readdir returns null both at the end and on error. Resetting errno before each call tells
    // the two apart.
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        struct stat st;
        // The entry itself: a link is not followed.
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            files.push_back({e->d_name, folder + "/" + e->d_name, uint64_t(st.st_size)});
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        FailWithSystemReason("cannot list " + Quoted(folder));
    }
    // std::string compares as unsigned bytes.
    std::sort(files.begin(), files.end(), [](const SourceFile &a, const SourceFile &b) { return a.name < b.name; });
    return files;
}

uint64_t CheckLimits(uint64_t stubSize, const std::vector<SourceFile> &files)
{
    if (stubSize > kMaxSize) throw PackageError("the stub is larger than 2147483647 bytes");
    // Example: a 1000-byte stub and one file "a" of 10 bytes give 1000 + 8 + 8 + 1 + 10 = 1027.
    uint64_t total = stubSize + kTrailerBytes;
    for (const SourceFile &f : files) {
        // The length is tested before IsPlainName so that an over-long name gets this more exact
        // reason.
        if (f.name.size() > kMaxNameBytes)
            throw PackageError("the file name " + Quoted(f.name) + " is longer than 255 bytes");
        if (!IsPlainName(f.name)) throw PackageError(Quoted(f.name) + " is not a plain file name");
        if (f.size > kMaxSize) throw PackageError("the file " + Quoted(f.name) + " is larger than 2147483647 bytes");
        total += kEntryHeadBytes + f.name.size() + f.size;
        // Each term is at most kMaxSize, and total is tested after each one, so the uint64_t sum
        // cannot overflow.
        if (total > kMaxSize)
            throw PackageError("the package would be larger than 2147483647 bytes (at the file " + Quoted(f.name) +
                               ")");
    }
    return total;
}

PackageWriter::PackageWriter(const std::string &target) : m_target(target)
{
    // The package is built as a writer's new file beside it, which has no
    // name until it is complete: a run killed half-way leaves nothing.
    if (const int error = m_file.Open(target, 0600)) {
        // Open returns an errno value. It is put back into errno for FailWithSystemReason.
        errno = error;
        FailWithSystemReason("cannot write in the folder of " + Quoted(target));
    }
    m_fd = m_file.Fd();
}

PackageWriter::~PackageWriter() = default;

void PackageWriter::Write(const void *data, size_t count)
{
    // After Finish, m_fd is -1, so any further write is refused.
    if (m_fd < 0) throw PackageError("the package is closed");
    const auto *p = static_cast<const unsigned char *>(data);
    while (count > 0) {
        // write may take fewer bytes than asked; the loop writes the rest.
        const ssize_t put = ::write(m_fd, p, count);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) FailWithSystemReason("cannot write " + Quoted(m_target));
        p += put;
        count -= size_t(put);
        m_written += uint64_t(put);
    }
}

void PackageWriter::WriteNumber(uint32_t number)
{
    // Least significant byte first, the order ReadNumber takes apart.
    const unsigned char b[4] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                                static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
    Write(b, sizeof b);
}

void PackageWriter::CopyFrom(int fd, uint64_t count, const std::string &path)
{
    static constexpr size_t kBuffer = 64 * 1024;
    std::vector<unsigned char> buffer(kBuffer);
    uint64_t offset = 0;
    while (offset < count) {
        // At most one buffer per read, and only count bytes in all. Bytes a file gained after its
        // size was taken are not copied.
        const size_t want = size_t(std::min<uint64_t>(kBuffer, count - offset));
        const ssize_t got = ::pread(fd, buffer.data(), want, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailWithSystemReason("cannot read " + Quoted(path));
        if (got == 0) throw PackageError(Quoted(path) + " became shorter while it was packed");
        Write(buffer.data(), size_t(got));
        offset += uint64_t(got);
    }
}

void PackageWriter::CopyStub(const std::string &stubPath)
{
    if (m_stubDone) throw PackageError("the stub is written once, first");
    uint64_t size = 0;
    // The stub path may be a link, unlike the files of an entry.
    const int fd = OpenRegular(stubPath, true, size);
    try {
        // With no files, CheckLimits tests only that the stub fits in kMaxSize. That in turn makes
        // the uint32_t at 657 exact.
        CheckLimits(size, {});
        CopyFrom(fd, size, stubPath);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    m_stubSize = uint32_t(size);
    m_stubDone = true;
}

void PackageWriter::Append(const std::string &name, const std::string &path)
{
    if (!m_stubDone) throw PackageError("the stub comes first");
    uint64_t size = 0;
    const int fd = OpenRegular(path, false, size);
    try {
        // What was checked when the folder was listed holds still.
        const uint64_t total = m_written + CheckLimits(0, {{name, path, size}});
        if (total > kMaxSize)
            throw PackageError("the package would be larger than 2147483647 bytes (at the file " + Quoted(name) +
                               ")");
        WriteNumber(uint32_t(name.size()));
        Write(name.data(), name.size());
        WriteNumber(uint32_t(size));
        CopyFrom(fd, size, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    // Folded in only after the entry's bytes are all written, in the same order as Read: N, then
    // L.
    m_check = Mix(Mix(m_check, name.size()), size);
}

void PackageWriter::Finish()
{
    if (!m_stubDone) throw PackageError("the stub comes first");
    WriteNumber(m_check);
    WriteNumber(m_stubSize);
    // The mode is set on the descriptor before the file has the target's name.
    if (::fchmod(m_fd, 0755) != 0) FailWithSystemReason("cannot make " + Quoted(m_target) + " a program");
    // On disk before it replaces the package there: a power cut must not
    // leave an empty one in its place.
    if (::fsync(m_fd) != 0) FailWithSystemReason("cannot write " + Quoted(m_target));
    // From here on, Write refuses.
    m_fd = -1;
    // Place returns an errno value; 0 means the package now stands at the target.
    if (const int error = m_file.Place(m_target)) {
        errno = error;
        FailWithSystemReason("cannot write " + Quoted(m_target));
    }
}

}
