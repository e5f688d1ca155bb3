/*
 * Raises glibc's mmap and trim thresholds once per process, under a once-flag; other C libraries
 * are left untouched.
 */
#include "platform/base/PictureHeap.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace PictureHeap {

void KeepBitmapBlocks()
{
    static std::once_flag once;
    std::call_once(once, [] {
#if defined(__GLIBC__)
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    });
}

}
