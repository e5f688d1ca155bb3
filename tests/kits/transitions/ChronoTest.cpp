// The stopwatch, in virtual time.
#include "kits/transitions/tkChrono.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

TEST(Chrono, CountsOnlyWhileRunning)
{
    TFakeClock clock;
    ClockOverride use(clock);
    TTEChrono c;
    EXPECT_TRUE(c.IsReset());
    c.Stop(); // stopping a reset stopwatch changes nothing
    EXPECT_TRUE(c.IsReset());
    clock.AdvanceMs(5);
    EXPECT_EQ(c.Elapsed(), 0.0);

    c.Start();
    clock.AdvanceMs(12.5);
    c.Start(); // starting a running one changes nothing
    EXPECT_DOUBLE_EQ(c.Elapsed(), 12.5);
    EXPECT_EQ(c.StartCount(), 1);

    c.Stop();
    EXPECT_TRUE(c.Paused());
    clock.AdvanceMs(100);
    EXPECT_DOUBLE_EQ(c.Elapsed(), 12.5);

    c.Start();
    clock.AdvanceMs(2.5);
    EXPECT_DOUBLE_EQ(c.Elapsed(), 15.0);
    EXPECT_EQ(c.StartCount(), 2);

    c.Reset();
    EXPECT_EQ(c.Elapsed(), 0.0);
    EXPECT_EQ(c.StartCount(), 0);
    EXPECT_EQ(c.ResetCount(), 1);
    c.Reset(); // a reset stopwatch is not counted again
    EXPECT_EQ(c.ResetCount(), 1);
}

TEST(Chrono, WaitingMovesVirtualTimeToTheEndOfTheWait)
{
    TFakeClock clock;
    ClockOverride use(clock);
    clock.AdvanceMs(40);
    TTEChrono c;
    c.Start();
    clock.AdvanceMs(3);
    c.WaitUntilElapsed(10.25);
    EXPECT_NEAR(c.Elapsed(), 10.25, 0.001);
    EXPECT_EQ(clock.PerformanceCounter(), 50250);
    c.WaitUntilElapsed(4); // already past
    EXPECT_EQ(clock.PerformanceCounter(), 50250);
}

// A clock without a counter gives the stopwatch its millisecond tick.
TEST(Chrono, FallsBackToTheMillisecondTick)
{
    class TickOnly : public TFakeClock {
    public:
        int64_t PerformanceFrequency() override { return 0; }
    } clock;
    ClockOverride use(clock);
    TTEChrono c;
    c.Start();
    clock.AdvanceMs(7.9);
    EXPECT_EQ(c.Elapsed(), 7.0);
}
