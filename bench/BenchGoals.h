#pragma once
// The goals of a scale bench, judged in its run: each figure that has a goal
// is checked once it is measured and printed on a line of its own, met or
// MISSED, and the program's exit status tells whether the run met them all
// (1 when one was missed). The short run of the test build (BenchShort.h)
// measures nothing worth judging: there every goal is printed as not judged
// and the status stays 0, so that the short run stays a check that the bench
// runs to its end.
#include "bench/BenchShort.h"

#include <cstdio>
#include <string>

namespace PvBench {

class TGoals {
public:
    static TGoals &Instance()
    {
        static TGoals goals;
        return goals;
    }

    // value must be at most limit; what says what the figure is.
    bool AtMost(const std::string &what, double value, double limit)
    {
        ++m_stated;
        if (Short()) {
            std::printf("goal %s: %.3f, at most %.3f (not judged in the short run)\n", what.c_str(), value, limit);
            std::fflush(stdout);
            return true;
        }
        const bool met = value <= limit;
        ++m_judged;
        if (!met) ++m_missed;
        std::printf("goal %s: %.3f, at most %.3f: %s\n", what.c_str(), value, limit, met ? "met" : "MISSED");
        std::fflush(stdout);
        return met;
    }

    // A goal that could not be judged because its figure is missing counts
    // as missed.
    void Unmeasured(const std::string &what)
    {
        ++m_stated;
        if (!Short()) {
            ++m_judged;
            ++m_missed;
        }
        std::printf("goal %s: not measured%s\n", what.c_str(), Short() ? "" : ": MISSED");
        std::fflush(stdout);
    }

    // The last line of the run (none when no goal was stated) and its exit
    // status.
    int Verdict() const
    {
        if (m_stated == 0) return 0;
        if (Short()) {
            std::printf("goals: not judged in the short run\n");
            return 0;
        }
        if (m_missed > 0) std::printf("goals: %d of %d MISSED\n", m_missed, m_judged);
        else std::printf("goals: all %d met\n", m_judged);
        std::fflush(stdout);
        return m_missed > 0 ? 1 : 0;
    }

private:
    int m_stated = 0;
    int m_judged = 0;
    int m_missed = 0;
};

}
