/*
 * Runs the pvtool wipe commands end to end and checks their printed output. wipe-list covers the
 * groups and the entries of one group, wipe-select the wipes drawn from a group for a given
 * --state and the state that follows, and wipe-make the description of a transition built for an
 * area and a screen.
 */
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(PvToolWipe, ListsSelectsAndMakes)
{
    const QString groups = TestEnv::RunTool("pvtool", {"wipe-list"});
    EXPECT_TRUE(groups.startsWith("0 All Transitions (214 entries)\n"));
    EXPECT_TRUE(groups.endsWith("44 2.32 Fade-over/Blend (6 entries)\n"));
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"wipe-list", "22"}),
              QString("0 random\n1 next\n2 450 Wipe towards center\n3 451 Wipe from center\n"));

    EXPECT_EQ(TestEnv::RunTool("pvtool", {"wipe-select", "17", "0", "--state", "12345", "--as", "background", "--count", "5"}),
              QString("wipes 200 201 201 200 200\nstate 1889648464\n"));
    // As an object, the same group gives wipes 0 and the state comes back unchanged, where the
    // background run printed a new state.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"wipe-select", "17", "0", "--state", "5", "--as", "object", "--count", "2"}),
              QString("wipes 0 0\nstate 5\n"));

    const QString cut = TestEnv::RunTool("pvtool", {"wipe-make", "0", "--area", "400x300", "--screen", "800x600"});
    EXPECT_TRUE(cut.startsWith("class TFlickerFreeTransition\n"));
    EXPECT_TRUE(cut.endsWith("milliseconds 0\n"));
    int code = 0;
    TestEnv::RunTool("pvtool", {"wipe-make", "1", "--area", "1x1", "--screen", "800x600"}, &code);
    EXPECT_EQ(code, 1);  // no wipe 1
}
