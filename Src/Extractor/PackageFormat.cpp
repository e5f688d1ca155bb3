/*
 * Reads and checks a package from any ByteSource. FileSource reads a regular file by position with
 * pread, MemorySource reads a buffer, and Read walks the entries after the stub using only such
 * position reads. Every failure, whether from the file system or from a rule of the format, leaves
 * as a PackageError carrying its reason, so a caller can print it as it is. Read keeps no state
 * between calls, and the offsets in the Listing it returns are positions in that same source.
 */
#include "Src/Extractor/PackageFormat.h"

#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SingleFilePackage {

namespace {

std::string SystemReason(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Little-endian: the bytes 01 02 00 00 give 0x0201, which is 513. The source's ReadAt raises when
// the four bytes are not all there.
uint32_t ReadNumber(ByteSource &source, uint64_t offset)
{
    unsigned char b[4];
    source.ReadAt(offset, b, sizeof b);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

[[noreturn]] void Refuse(const std::string &reason) { throw PackageError(reason); }

// Counts from 1 for the reader, so index 0 is reported as "entry 1".
std::string EntryText(size_t index) { return "entry " + std::to_string(index + 1); }

}

void MemorySource::ReadAt(uint64_t offset, void *buffer, size_t count)
{
    // Offset is tested first, so m_size - offset cannot wrap below zero. With m_size 10, offset 8
    // and count 3, the test is 3 > 2, and the read is refused.
    if (offset > m_size || count > m_size - offset) Refuse("read past the end of the package");
    std::memcpy(buffer, m_data + offset, count);
}

FileSource::FileSource(const std::string &path)
{
    // Without waiting: opening a pipe would wait for a writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // When the constructor throws, the destructor does not run. So each later failure closes the
    // descriptor itself.
    if (m_fd < 0) Refuse(SystemReason("cannot open " + path));
    struct stat st;
    if (::fstat(m_fd, &st) != 0) {
        // The reason is taken before close, which may change errno.
        const std::string reason = SystemReason("cannot read " + path);
        ::close(m_fd);
        Refuse(reason);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(m_fd);
        Refuse(path + " is not a regular file");
    }
    m_size = uint64_t(st.st_size);
}

FileSource::~FileSource()
{
    if (m_fd >= 0) ::close(m_fd);
}

void FileSource::ReadAt(uint64_t offset, void *buffer, size_t count)
{
    auto *out = static_cast<unsigned char *>(buffer);
    while (count > 0) {
        // pread leaves the descriptor's file position alone, so reads at different offsets do not
        // depend on one another. A short read just continues from where it stopped.
        const ssize_t got = ::pread(m_fd, out, count, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Refuse(SystemReason("cannot read the package"));
        // A return of 0 before count bytes arrived means the file is now shorter than the size
        // fstat gave.
        if (got == 0) Refuse("the package ended early (changed while read)");
        out += got;
        offset += uint64_t(got);
        count -= size_t(got);
    }
}

bool IsPlainName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") return false;
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void FailWithSystemReason(const std::string &what)
{
    throw PackageError(what + ": " + std::strerror(errno));
}

std::string Printable(std::string_view name)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // A backslash is escaped as well, so every "\x" in the output stands for one byte. Byte
        // 0x0A gives "\x0a", and a backslash gives "\x5c".
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        }
    }
    return out;
}

Listing Read(ByteSource &source)
{
    const uint64_t size = source.Size();
    // Under 8 bytes, end would wrap below zero.
    if (size < kTrailerBytes) Refuse("the package is too short to hold its trailer");
    if (size > kMaxSize) Refuse("the package is larger than 2147483647 bytes");
    const uint64_t end = size - kTrailerBytes;
    Listing listing;
    listing.check = ReadNumber(source, end);
    listing.stubSize = ReadNumber(source, end + 4);
    // S may equal end. Then the package holds no entries, and the check must be 0.
    if (listing.stubSize > end)
        Refuse("the stub size " + std::to_string(int32_t(listing.stubSize)) + " lies outside the package");

    // Every entry takes at least 9 bytes, so the loop ends.
    std::set<std::string> names;
    uint32_t check = 0;
    uint64_t pos = listing.stubSize;
    while (pos < end) {
        const size_t index = listing.entries.size();
        // Room for N and L is checked before N is read. That keeps the subtraction at 373 from
        // wrapping below zero.
        if (end - pos < kEntryHeadBytes) Refuse(EntryText(index) + " runs past the end of the entries");
        const uint32_t n = ReadNumber(source, pos);
        if (n < 1 || n > kMaxNameBytes)
            Refuse(EntryText(index) + ": a name length of " + std::to_string(int32_t(n)) + " bytes");
        if (end - pos - kEntryHeadBytes < n) Refuse(EntryText(index) + " runs past the end of the entries");
        Entry entry;
        entry.name.resize(n);
        source.ReadAt(pos + 4, entry.name.data(), n);
        if (!IsPlainName(entry.name))
            Refuse(EntryText(index) + ": \"" + Printable(entry.name) + "\" is not a plain file name");
        if (!names.insert(entry.name).second)
            Refuse(EntryText(index) + ": the name \"" + Printable(entry.name) + "\" occurs twice");
        const uint32_t l = ReadNumber(source, pos + 4 + n);
        entry.dataOffset = pos + kEntryHeadBytes + n;
        // By 373, dataOffset is at most end, so end - dataOffset cannot wrap.
        if (l > kMaxSize || l > end - entry.dataOffset)
            Refuse(EntryText(index) + " (\"" + Printable(entry.name) + "\"): its size " + std::to_string(int32_t(l)) +
                   " runs past the end of the entries");
        entry.size = l;
        // For entries (N 5, L 3) and (N 2, L 0), the check is 0^5^3^2^0 = 4.
        check = Mix(Mix(check, n), l);
        // As l fits before end, the loop can only stop with pos exactly at end. So the entries
        // fill the room up to the trailer.
        pos = entry.dataOffset + l;
        listing.entries.push_back(std::move(entry));
    }
    if (check != listing.check)
        Refuse("the check does not match (the trailer says " + std::to_string(listing.check) + ", the entries give " +
               std::to_string(check) + ")");
    return listing;
}

}
