#pragma once
// The short mode the test build runs each bench in (PICTAVIO_BENCH_SHORT set,
// bench/run_short.sh): a check that the bench builds and runs to its end, its
// figures meaningless. Read when the benches register, before main.
#include <cstdlib>

namespace PvBench {

inline bool Short()
{
    const char *value = std::getenv("PICTAVIO_BENCH_SHORT");
    return value && *value && *value != '0';
}

// The iterations a case asks for, one in the short mode.
inline int Iterations(int n) { return Short() ? 1 : n; }

// A size of a case's data, `little` in the short mode.
inline int Size(int full, int little) { return Short() ? little : full; }

// The least time a case runs, in the short mode one iteration's.
inline double MinTime(double seconds) { return Short() ? 1e-9 : seconds; }

}
