/*
 * Supplies the real steady-clock time source and the process-wide pointer that Clock::Instance
 * returns; SetInstance swaps it, and nullptr restores the real one.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <thread>

namespace {
class RealClock : public IClock {
public:
    int64_t PerformanceCounter() override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    int64_t PerformanceFrequency() override { return 1000000000; }
    uint32_t TickCount() override
    {
        // Cut to 32 bits, the millisecond count wraps after about 49.7 days.
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
};

RealClock g_real;
IClock *g_current = &g_real;
}

void IClock::SpinUntil(int64_t counter)
{
    while (PerformanceCounter() < counter) {
#if defined(__x86_64__) || defined(__i386__)
        // The pause hint eases the busy loop on x86; elsewhere it simply polls.
        __builtin_ia32_pause();
#endif
    }
}

namespace Clock {
IClock &Instance() { return *g_current; }
void SetInstance(IClock *clock) { g_current = clock ? clock : &g_real; }
IClock &Real() { return g_real; }
}
