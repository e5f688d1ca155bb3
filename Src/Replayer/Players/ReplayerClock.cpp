#include "Src/Replayer/Players/ReplayerClock.h"

#include "platform/base/Clock.h"

namespace ReplayerClock {

int64_t NowMs()
{
    IClock &clock = Clock::Instance();
    const int64_t counter = clock.PerformanceCounter();
    const int64_t frequency = clock.PerformanceFrequency();
    if (frequency <= 0) return 0;
    // Split so that a nanosecond counter never overflows when scaled.
    return (counter / frequency) * 1000 + (counter % frequency) * 1000 / frequency;
}

}
