#include "kits/pictures/LibraryEnvironment.h"

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace {

[[noreturn]] void NoMemory() { throw EOutOfMemory(QStringLiteral("Out of memory")); }

// No machine meets a request of a terabyte or more: such a size is a
// library's arithmetic on a broken file, refused before the heap sees it.
constexpr size_t kLargestRequest = size_t(1) << 40;

thread_local KitLibraries::TAllocationCount *t_count = nullptr;
thread_local bool t_unseen = false;

}

namespace KitLibraries {

struct TAllocationCount::TBlocks {
    std::unordered_map<const void *, size_t> Sizes;
};

// Every count of the thread sees every block; a block given back that one
// count did not see taken is not its business.
struct TCounting {
    // The block by its address only (never read): a pointer to const would
    // tell the compiler the fresh block's bytes are read.
    static void Taken(void *block, size_t size)
    {
        for (TAllocationCount *c = t_count; c; c = c->m_outer) {
            c->m_blocks->Sizes[block] = size;
            c->m_held += size;
            c->m_peak = std::max(c->m_peak, c->m_held);
            c->m_largest = std::max(c->m_largest, size);
        }
    }
    static void Given(const void *block)
    {
        for (TAllocationCount *c = t_count; c; c = c->m_outer) {
            const auto it = c->m_blocks->Sizes.find(block);
            if (it == c->m_blocks->Sizes.end()) continue;
            c->m_held -= it->second;
            c->m_blocks->Sizes.erase(it);
        }
    }
};

TAllocationCount::TAllocationCount() : m_outer(t_count), m_blocks(new TBlocks) { t_count = this; }

TAllocationCount::~TAllocationCount()
{
    t_count = m_outer;
    delete m_blocks;
}

void *Allocate(size_t size)
{
    if (size >= kLargestRequest) NoMemory();
    void *p = std::malloc(size ? size : 1);
    if (!p) NoMemory();
    if (t_count) TCounting::Taken(p, size);
    return p;
}

void *AllocateZeroed(size_t size)
{
    if (size >= kLargestRequest) NoMemory();
    void *p = std::calloc(size ? size : 1, 1);
    if (!p) NoMemory();
    if (t_count) TCounting::Taken(p, size);
    return p;
}

void *Reallocate(void *block, size_t size)
{
    if (size >= kLargestRequest) NoMemory();
    // Counted as given back before realloc may free it: the old address is
    // no value to look up once it has.
    if (t_count && block) TCounting::Given(block);
    void *p = std::realloc(block, size ? size : 1);
    if (!p) NoMemory();
    if (t_count) TCounting::Taken(p, size);
    return p;
}

void Release(void *block)
{
    if (t_count && block) TCounting::Given(block);
    std::free(block);
}

TUnseenWarnings::TUnseenWarnings() : m_outer(t_unseen) { t_unseen = true; }

TUnseenWarnings::~TUnseenWarnings() { t_unseen = m_outer; }

bool WarningsShown() { return !t_unseen; }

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
