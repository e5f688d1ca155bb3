#pragma once
// The most the heap held while a piece of work ran, beyond what it held
// before: every block the work took and freed again counted at its largest,
// whatever the C library or the system keeps back. Counted through
// AddressSanitizer's allocation hooks; without the sanitizer nothing is
// counted (Counted() is false and Growth runs the work and says 0).
// Allocated counts every byte the work took, freed again or not: what it
// asked of the allocator along the way.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace HeapPeak {

#ifdef __SANITIZE_ADDRESS__
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void *);

inline std::atomic<int64_t> g_held{0};
inline std::atomic<int64_t> g_peak{0};
inline std::atomic<int64_t> g_taken{0};

inline void Taken(const volatile void *, size_t size)
{
    g_taken.fetch_add(int64_t(size));
    const int64_t held = g_held.fetch_add(int64_t(size)) + int64_t(size);
    int64_t peak = g_peak.load();
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
}

inline void Given(const volatile void *block)
{
    if (block) g_held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)));
}

inline bool Counted()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&Taken, &Given) != 0;
    return installed;
}

template <class F>
int64_t Growth(F &&run)
{
    if (!Counted()) {
        run();
        return 0;
    }
    const int64_t before = g_held.load();
    g_peak.store(before);
    run();
    return g_peak.load() - before;
}
#else
inline bool Counted() { return false; }

template <class F>
int64_t Growth(F &&run)
{
    run();
    return 0;
}

// Nothing is taken where nothing is counted.
inline std::atomic<int64_t> g_taken{0};
#endif

template <class F>
int64_t Allocated(F &&run)
{
    Counted();
    const int64_t before = g_taken.load();
    run();
    return g_taken.load() - before;
}

}
