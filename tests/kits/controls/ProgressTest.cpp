// The progress model's counters: steps, sub jobs counting as one unit,
// rescaling of a position when the length changes, and cancelling.
#include "kits/controls/quorixProgress.h"

#include <gtest/gtest.h>

TEST(Progress, ASubJobCountsAsOneMainUnitWhenSoAsked)
{
    for (bool separate : {true, false}) {
        TqxBasicProgress p;
        p.SeperateSubJobUnits = separate;
        p.BeginMainJob("Main", 4);
        p.BeginSubJob("Sub", 3);
        const int mainAfter[] = {separate ? 0 : 1, separate ? 0 : 2, separate ? 1 : 3};
        const int subAfter[] = {1, 2, 0};
        for (int i = 0; i < 3; ++i) {
            p.Step();
            EXPECT_EQ(p.MainPosition, mainAfter[i]) << separate << " step " << i;
            EXPECT_EQ(p.SubPosition, subAfter[i]) << separate << " step " << i;
        }
        EXPECT_EQ(p.StepCount, 3);
    }
}

TEST(Progress, ANewLengthRescalesThePositionReached)
{
    TqxBasicProgress p;
    p.BeginMainJob("Main", 10);
    for (int i = 0; i < 5; ++i) p.Step();
    p.SetMainJobLength(20);
    EXPECT_EQ(p.MainPosition, 10);
    // Nothing to rescale from a length of 0: the position stays.
    TqxBasicProgress zero;
    zero.Start();
    zero.Step();
    zero.Step();
    zero.SetMainJobLength(7);
    EXPECT_EQ(zero.MainPosition, 2);
    EXPECT_EQ(zero.MainJobLength, 7);
}

TEST(Progress, BeginStartsOnceAndFinishClearsTheJobs)
{
    TqxBasicProgress p;
    p.BeginSubJob("Sub", 2);
    EXPECT_TRUE(p.Running);
    EXPECT_TRUE(p.SubJobSet);
    EXPECT_FALSE(p.MainJobSet);
    p.Step();
    p.Cancel();
    // A second job while running keeps the positions.
    p.BeginMainJob("Main", 3);
    EXPECT_EQ(p.StepCount, 1);
    EXPECT_TRUE(p.Cancelled());
    p.Finish();
    EXPECT_FALSE(p.Running);
    EXPECT_FALSE(p.MainJobSet);
    EXPECT_FALSE(p.SubJobSet);
    // A new start is not cancelled.
    p.Start();
    EXPECT_FALSE(p.Cancelled());
    EXPECT_EQ(p.StepCount, 0);
}
