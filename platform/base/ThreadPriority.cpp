#include "platform/base/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ThreadPriority {

void LowerCurrent(int steps)
{
    // On Linux a thread has a niceness of its own, addressed by its thread id.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, thread);
    if (niceness == -1 && errno != 0) return;
    ::setpriority(PRIO_PROCESS, thread, niceness + steps);
}

}
