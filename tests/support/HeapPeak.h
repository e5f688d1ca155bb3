#pragma once
// The most the heap held while a piece of work ran, beyond what it held
// before: every block the work took and freed again counted at its largest,
// whatever the C library or the system keeps back, on every thread. Under
// AddressSanitizer it is counted through the sanitizer's allocation hooks;
// in a build without it, through the test main's own allocator
// (HeapCount.cpp), which every test binary links. A program without either
// (a bench, a fuzz target's replay in a plain build) counts nothing:
// Counted() is false and Growth runs the work and says 0.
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

inline void OnTaken(const volatile void *, size_t size)
{
    g_taken.fetch_add(int64_t(size));
    const int64_t held = g_held.fetch_add(int64_t(size)) + int64_t(size);
    int64_t peak = g_peak.load();
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
}

inline void OnGiven(const volatile void *block)
{
    if (block) g_held.fetch_sub(int64_t(__sanitizer_get_allocated_size(block)));
}

inline bool Counted()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnTaken, &OnGiven) != 0;
    return installed;
}

inline int64_t Held() { return g_held.load(); }
inline int64_t Taken() { return g_taken.load(); }
// The peak from now on starts at what is held now.
inline void ResetPeak() { g_peak.store(g_held.load()); }
inline int64_t Peak() { return g_peak.load(); }
#else
// The test main's allocator (HeapCount.cpp): absent from a program that does
// not link it, where these are null.
__attribute__((weak)) int64_t CountedHeld();
__attribute__((weak)) int64_t CountedTaken();
__attribute__((weak)) int64_t CountedPeak();
__attribute__((weak)) void ResetCountedPeak();

inline bool Counted() { return &CountedHeld != nullptr; }
inline int64_t Held() { return Counted() ? CountedHeld() : 0; }
inline int64_t Taken() { return Counted() ? CountedTaken() : 0; }
inline void ResetPeak()
{
    if (Counted()) ResetCountedPeak();
}
inline int64_t Peak() { return Counted() ? CountedPeak() : 0; }
#endif

template <class F>
int64_t Growth(F &&run)
{
    if (!Counted()) {
        run();
        return 0;
    }
    const int64_t before = Held();
    ResetPeak();
    run();
    return Peak() - before;
}

template <class F>
int64_t Allocated(F &&run)
{
    Counted();
    const int64_t before = Taken();
    run();
    return Taken() - before;
}

}
