#pragma once
// The transition engine's stopwatch: millisecond readings as floating point,
// from the process clock's high-resolution counter (or its millisecond tick
// when the clock has no counter). Timed transitions pace their frames by it
// and the abort test spaces its looks at the input by it; under a virtual
// clock both run in virtual time.
#include <cstdint>

class TTEChrono {
public:
    TTEChrono() = default;
    TTEChrono(const TTEChrono &) = delete;
    TTEChrono &operator=(const TTEChrono &) = delete;

    // From the reset or paused state: starts counting. Otherwise nothing.
    void Start();
    // While running: keeps the time gathered so far and pauses. Otherwise nothing.
    void Stop();
    // Stops and goes back to zero.
    void Reset();
    // Milliseconds gathered: constant while reset or paused.
    double Elapsed() const;
    // Busy-waits (the processor is not given up) until Elapsed reaches ms;
    // starts the stopwatch first when it is not running.
    void WaitUntilElapsed(double ms);

    bool Running() const { return !m_reset && !m_paused; }
    bool IsReset() const { return m_reset; }
    bool Paused() const { return m_paused; }
    int StartCount() const { return m_startCount; }
    int ResetCount() const { return m_resetCount; }

private:
    double m_accumulated = 0.0;
    int m_startCount = 0;
    bool m_paused = false;
    int m_resetCount = 0;
    bool m_reset = true;
    // The counter and its ticks per second as read at the last start; a
    // frequency of 0 means the reading is the millisecond tick.
    int64_t m_frequency = 0;
    int64_t m_startValue = 0;
};
