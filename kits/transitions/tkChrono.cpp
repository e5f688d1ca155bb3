#include "kits/transitions/tkChrono.h"

#include "platform/base/Clock.h"

#include <cmath>

void TTEChrono::Start()
{
    if (!m_reset && !m_paused) return;
    IClock &clock = Clock::Instance();
    // The frequency is read with the counter, so a clock replaced between two
    // runs (tests switch to a virtual one) never mixes two time bases.
    m_frequency = clock.PerformanceFrequency();
    m_startValue = m_frequency > 0 ? clock.PerformanceCounter() : static_cast<int64_t>(clock.TickCount());
    ++m_startCount;
    m_reset = false;
    m_paused = false;
}

double TTEChrono::Elapsed() const
{
    if (m_reset || m_paused) return m_accumulated;
    IClock &clock = Clock::Instance();
    if (m_frequency > 0)
        return static_cast<double>(clock.PerformanceCounter() - m_startValue) * 1000.0 / static_cast<double>(m_frequency) +
               m_accumulated;
    // The tick wraps at 2^32 ms; unsigned subtraction spans one wrap.
    const uint32_t now = clock.TickCount();
    return static_cast<double>(static_cast<uint32_t>(now - static_cast<uint32_t>(m_startValue))) + m_accumulated;
}

void TTEChrono::Stop()
{
    if (m_reset || m_paused) return;
    m_accumulated = Elapsed();
    m_paused = true;
    m_startValue = 0;
}

void TTEChrono::Reset()
{
    Stop();
    if (!m_reset) ++m_resetCount;
    m_accumulated = 0.0;
    m_startCount = 0;
    m_reset = true;
    m_paused = false;
}

void TTEChrono::WaitUntilElapsed(double ms)
{
    Start();
    IClock &clock = Clock::Instance();
    if (m_frequency > 0) {
        const double ticks = (ms - m_accumulated) * static_cast<double>(m_frequency) / 1000.0;
        if (ticks > 0) clock.SpinUntil(m_startValue + static_cast<int64_t>(std::ceil(ticks)));
        return;
    }
    while (Elapsed() < ms) {
    }
}
