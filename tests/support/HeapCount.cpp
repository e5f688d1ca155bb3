// The heap counted in a test binary built without AddressSanitizer: the C
// library's allocation functions are taken over here, each passing the call
// on to the library's own and counting the block it gives or takes back at
// its usable size. So the tests' memory checks (HeapPeak.h) count what the
// code holds in every build, and count it while the work runs: a check of
// the resident size would see pages the C library keeps and miss a block
// freed before the work returned. Under the sanitizer its own hooks count,
// and nothing is taken over.
#include "tests/support/HeapCount.h"

#ifndef __SANITIZE_ADDRESS__

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <malloc.h>

extern "C" {
void *__libc_malloc(size_t);
void __libc_free(void *);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void *__libc_valloc(size_t);
void *__libc_pvalloc(size_t);
}

namespace {

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};
std::atomic<int64_t> g_taken{0};

void *Took(void *block)
{
    if (!block) return block;
    const auto size = int64_t(malloc_usable_size(block));
    g_taken.fetch_add(size, std::memory_order_relaxed);
    const int64_t held = g_held.fetch_add(size, std::memory_order_relaxed) + size;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return block;
}

void Gives(void *block)
{
    if (block) g_held.fetch_sub(int64_t(malloc_usable_size(block)), std::memory_order_relaxed);
}

bool PowerOfTwo(size_t n) { return n != 0 && (n & (n - 1)) == 0; }

}

extern "C" {

void *malloc(size_t size) noexcept { return Took(__libc_malloc(size)); }

void free(void *block) noexcept
{
    Gives(block);
    __libc_free(block);
}

void *calloc(size_t count, size_t size) noexcept { return Took(__libc_calloc(count, size)); }

void *realloc(void *block, size_t size) noexcept
{
    const int64_t before = block ? int64_t(malloc_usable_size(block)) : 0;
    void *moved = __libc_realloc(block, size);
    // A failed realloc leaves the block as it was; a size of 0 frees it.
    if (!moved && size != 0) return moved;
    g_held.fetch_sub(before, std::memory_order_relaxed);
    return Took(moved);
}

void *memalign(size_t alignment, size_t size) noexcept { return Took(__libc_memalign(alignment, size)); }

void *aligned_alloc(size_t alignment, size_t size) noexcept { return Took(__libc_memalign(alignment, size)); }

int posix_memalign(void **out, size_t alignment, size_t size) noexcept
{
    if (!PowerOfTwo(alignment) || alignment % sizeof(void *) != 0) return EINVAL;
    void *block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *out = Took(block);
    return 0;
}

void *valloc(size_t size) noexcept { return Took(__libc_valloc(size)); }

void *pvalloc(size_t size) noexcept { return Took(__libc_pvalloc(size)); }
}

namespace HeapPeak {

int64_t CountedHeld() { return g_held.load(); }
int64_t CountedTaken() { return g_taken.load(); }
int64_t CountedPeak() { return g_peak.load(); }
void ResetCountedPeak() { g_peak.store(g_held.load()); }

}

#endif

namespace HeapCount {

bool Linked() { return true; }

}
