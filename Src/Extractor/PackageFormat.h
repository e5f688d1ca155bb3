#pragma once
// The single-file show: one program file made of the stub program `Extractor`
// followed by the files of a published show and a trailer. Every number is a
// 32-bit signed little-endian integer:
//
//   0 .. S-1        the stub, byte for byte
//   S ..            one entry per file: N, N bytes of name, L, L bytes of data
//   end - 8         the check: the XOR of every N and every L, from 0
//   end - 4         S
//
// The stub reads its own file with these rules, so they are strict: a package
// is taken only when every entry lies inside it, the entries fill the room
// between the stub and the trailer exactly, every name is a plain file name
// (1 to 255 bytes, no "/" and no NUL byte, not "." or ".."), no name occurs
// twice and the check matches. Anything else is refused with its reason.
//
// Plain C++ without Qt: the stub links it alone.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace SingleFilePackage {

// Sizes and numbers are 32-bit signed: neither a file nor the package may
// pass this.
constexpr uint64_t kMaxSize = 0x7FFFFFFF;
constexpr size_t kMaxNameBytes = 255;
constexpr uint64_t kTrailerBytes = 8;
// What an entry takes besides its name and data: N and L.
constexpr uint64_t kEntryHeadBytes = 8;

// The reason a package cannot be read or written.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises PackageError with what failed and the system's reason (errno).
[[noreturn]] void FailWithSystemReason(const std::string &what);

// Bytes read by position: a file or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Exactly count bytes at offset; raises PackageError when they cannot be
    // read (a file that shrank, a read error).
    virtual void ReadAt(uint64_t offset, void *buffer, size_t count) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const void *data, size_t size) : m_data(static_cast<const unsigned char *>(data)), m_size(size) {}
    uint64_t Size() const override { return m_size; }
    void ReadAt(uint64_t offset, void *buffer, size_t count) override;

private:
    const unsigned char *m_data;
    size_t m_size;
};

// A regular file opened for reading (a pipe or a device is refused, so a
// read never waits); the descriptor is closed with the object.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string &path);
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;
    uint64_t Size() const override { return m_size; }
    void ReadAt(uint64_t offset, void *buffer, size_t count) override;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

struct Entry {
    std::string name;    // the bytes of the name as packed
    uint64_t dataOffset; // where its L bytes begin
    uint32_t size;       // L
};

struct Listing {
    uint32_t stubSize = 0; // S
    uint32_t check = 0;
    std::vector<Entry> entries; // in the order packed
};

// The package's entries, every rule above checked; raises PackageError with
// the reason otherwise. Reads only the numbers and names, never the data.
Listing Read(ByteSource &source);

// True for a name a package may hold: it names a file inside the folder it
// is unpacked to and nothing else.
bool IsPlainName(std::string_view name);

// The name for a message: printable ASCII as it is, other bytes as \xNN.
std::string Printable(std::string_view name);

// The XOR of a number into the check, as the 32-bit pattern it is written as.
inline uint32_t Mix(uint32_t check, uint64_t number) { return check ^ static_cast<uint32_t>(number); }

}
