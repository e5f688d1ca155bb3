#pragma once
// Processor time, which the machine's other work does not stretch the way it
// stretches the clock: a bench judges a goal on it where a busy machine would
// make the clock's figure swing from run to run.
#include <ctime>

namespace PvBench {

// The processor time a clock counts, in milliseconds.
inline double CpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The calling thread's own.
inline double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

// This process's, all its threads together.
inline double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

}
