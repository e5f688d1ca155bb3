#pragma once
// Writing a single-file show (the layout is in PackageFormat.h): the stub,
// then one entry per file, then the trailer. The package is written as a
// writer's new file beside its target (WriterTemps), which has no name until
// it is complete and then takes the target's place (a link there is replaced,
// never followed), so a failed build leaves the previous package as it was
// and no partial file behind, also when the run is killed.
#include "Src/Extractor/PackageFormat.h"
#include "platform/base/WriterTemps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SingleFilePackage {

// A file of the folder to pack, as listed.
struct SourceFile {
    std::string name; // the bytes the file system holds
    std::string path;
    uint64_t size = 0;
};

// The regular files of a folder's top level (no sub-folders, links, pipes
// or devices), in byte order of their names. Raises PackageError when the
// folder cannot be read.
std::vector<SourceFile> ListFolder(const std::string &folder);

// The size of the package these files make behind a stub of stubSize bytes.
// Raises PackageError naming the first file that cannot be packed: a name
// that is not a plain name of at most 255 bytes, a file or a package past
// 2147483647 bytes.
uint64_t CheckLimits(uint64_t stubSize, const std::vector<SourceFile> &files);

class PackageWriter {
public:
    // Starts the package that is to become target; raises PackageError when
    // no file can be made in its folder.
    explicit PackageWriter(const std::string &target);
    // A package not finished is removed; the target stays as it was.
    ~PackageWriter();
    PackageWriter(const PackageWriter &) = delete;
    PackageWriter &operator=(const PackageWriter &) = delete;

    // The stub file, whole; first of all.
    void CopyStub(const std::string &stubPath);
    // One entry: name, then the bytes of the file at path.
    void Append(const std::string &name, const std::string &path);
    // The trailer; the package gets mode 0755 and replaces the target.
    void Finish();

    uint32_t StubSize() const { return m_stubSize; }
    uint32_t Check() const { return m_check; }

private:
    void Write(const void *data, size_t count);
    void WriteNumber(uint32_t number);
    // Copies exactly count bytes of the open file fd; raises when it holds
    // fewer.
    void CopyFrom(int fd, uint64_t count, const std::string &path);

    std::string m_target;
    WriterTemps::TNewFile m_file;
    // The new file's descriptor while it may be written.
    int m_fd = -1;
    uint64_t m_written = 0;
    uint32_t m_stubSize = 0;
    uint32_t m_check = 0;
    bool m_stubDone = false;
};

}
