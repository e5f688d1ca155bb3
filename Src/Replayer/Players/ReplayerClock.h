#pragma once
// The replayer's time base: milliseconds on the process clock's monotonic
// counter, held in 64 bits so that a kiosk show looping for months never sees
// its time-outs wrap (a 32-bit tick count wraps after 49.7 days).
#include <cstdint>

namespace ReplayerClock {
int64_t NowMs();
}
