#include "kits/pictures/LibraryEnvironment.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <cstdlib>

namespace {

[[noreturn]] void NoMemory() { throw EOutOfMemory(QStringLiteral("Out of memory")); }

// No machine meets a request of a terabyte or more: such a size is a
// library's arithmetic on a broken file, refused before the heap sees it.
constexpr size_t kLargestRequest = size_t(1) << 40;

}

namespace KitLibraries {

void *Allocate(size_t size)
{
    if (size >= kLargestRequest) NoMemory();
    void *p = std::malloc(size ? size : 1);
    if (!p) NoMemory();
    return p;
}

void *Reallocate(void *block, size_t size)
{
    if (size >= kLargestRequest) NoMemory();
    void *p = std::realloc(block, size ? size : 1);
    if (!p) NoMemory();
    return p;
}

void Release(void *block) { std::free(block); }

// The libraries see a failing stream as a short transfer, the way a file
// that cannot be read or written behaves.
int64_t Read(TStream *stream, void *buffer, int64_t count)
{
    try {
        return stream->Read(buffer, count);
    } catch (const Exception &) {
        return -1;
    }
}

int64_t Write(TStream *stream, const void *buffer, int64_t count)
{
    try {
        return stream->Write(buffer, count);
    } catch (const Exception &) {
        return -1;
    }
}

int64_t Seek(TStream *stream, int64_t offset, int origin)
{
    if (origin < soBeginning || origin > soEnd) return -1;
    try {
        return stream->Seek(offset, static_cast<TSeekOrigin>(origin));
    } catch (const Exception &) {
        return -1;
    }
}

int64_t Size(TStream *stream)
{
    try {
        return stream->Size();
    } catch (const Exception &) {
        return -1;
    }
}

size_t FileRead(void *buffer, size_t itemSize, size_t count, TStream *stream)
{
    if (itemSize == 0 || count == 0) return 0;
    const int64_t got = stream->Read(buffer, static_cast<int64_t>(itemSize * count));
    return got <= 0 ? 0 : static_cast<size_t>(got) / itemSize;
}

size_t FileWrite(const void *buffer, size_t itemSize, size_t count, TStream *stream)
{
    if (itemSize == 0 || count == 0) return 0;
    stream->WriteBuffer(buffer, static_cast<int64_t>(itemSize * count));
    return count;
}

void ExitCalled(int) { throw Exception(QStringLiteral("C RTL exit called")); }

void LongJumpCalled() { throw Exception(QStringLiteral("Error: C RTL longjmp called")); }

void AssertFailed(const char *detail)
{
    throw Exception(QStringLiteral("C RTL assert failed: ") + QString::fromLocal8Bit(detail ? detail : ""));
}

}
