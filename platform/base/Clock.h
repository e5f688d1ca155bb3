#pragma once
// Time sources behind one replaceable interface, so that tests can run timed
// code in virtual time.
#include <QDateTime>
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // A monotonic high-resolution counter and its ticks per second.
    virtual int64_t PerformanceCounter() = 0;
    virtual int64_t PerformanceFrequency() = 0;
    // Milliseconds since an arbitrary start, wrapping at 2^32.
    virtual uint32_t TickCount() = 0;
    // Lets time pass (a real sleep, or a jump in virtual time).
    virtual void SleepMs(int ms) = 0;
    // The local date and time of day.
    virtual QDateTime Now() = 0;
    // Waits without giving up the processor until PerformanceCounter reaches
    // the value, for waits that must end on time to well below a millisecond
    // (a virtual clock jumps there).
    virtual void SpinUntil(int64_t counter);
};

namespace Clock {
IClock &Instance();
// Replaces the process-wide clock (nullptr restores the real one). The caller
// keeps ownership.
void SetInstance(IClock *clock);
IClock &Real();
}

// A virtual clock for tests: time moves only when told (or when slept).
class TFakeClock : public IClock {
public:
    int64_t PerformanceCounter() override { return m_micros; }
    int64_t PerformanceFrequency() override { return 1000000; }
    uint32_t TickCount() override { return static_cast<uint32_t>(m_micros / 1000); }
    void SleepMs(int ms) override { m_micros += int64_t(ms) * 1000; }
    void SpinUntil(int64_t counter) override
    {
        if (counter > m_micros) m_micros = counter;
    }
    void AdvanceMs(double ms) { m_micros += static_cast<int64_t>(ms * 1000.0); }
    void SetMicros(int64_t us) { m_micros = us; }
    // The wall time is a settable start plus the virtual time that passed.
    QDateTime Now() override { return m_start.addMSecs(m_micros / 1000); }
    void SetNow(const QDateTime &now)
    {
        m_start = now;
        m_micros = 0;
    }

private:
    int64_t m_micros = 0;
    QDateTime m_start{QDate(2000, 1, 1), QTime(0, 0)};
};

// Installs a clock for the lifetime of the guard.
class ClockOverride {
public:
    explicit ClockOverride(IClock &c) { Clock::SetInstance(&c); }
    ~ClockOverride() { Clock::SetInstance(nullptr); }
    ClockOverride(const ClockOverride &) = delete;
    ClockOverride &operator=(const ClockOverride &) = delete;
};
