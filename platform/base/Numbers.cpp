#include "platform/base/Numbers.h"

#include "platform/base/Clock.h"
#include "platform/base/RandomSteps.h"

#include <cmath>

namespace Numbers {
int64_t Round(double v) { return static_cast<int64_t>(std::nearbyint(v)); }
int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(v)); }
int64_t Floor(double v) { return static_cast<int64_t>(std::floor(v)); }
int64_t Ceil(double v) { return static_cast<int64_t>(std::ceil(v)); }
}

namespace Rng {

// The program draws on the user-interface thread only; the replayer's
// preparation threads do their drawing through it.
static uint32_t g_seed = 0;

uint32_t Seed() { return g_seed; }
void SetSeed(uint32_t seed) { g_seed = seed; }

static uint32_t Advance()
{
    g_seed = RandomSteps::Next(g_seed);
    return g_seed;
}

int32_t Random(int32_t n)
{
    const uint32_t s = Advance();
    return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint64_t>(static_cast<uint32_t>(n))) >> 32);
}

double RandomFloat() { return static_cast<double>(Advance()) / 4294967296.0; }

// The process-wide clock's millisecond tick, so that code run in virtual
// time seeds from virtual time.
void Randomize() { g_seed = Clock::Instance().TickCount(); }

}
