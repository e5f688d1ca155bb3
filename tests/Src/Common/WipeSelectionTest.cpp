#include "Src/Common/PrjData_QV.h"
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/Wipes_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/Entities/WipeRandomState.h"
#include "kits/transitions/TransKitEffect.h"
#include "platform/ui/Screen.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

QList<int> Draw(int group, int entry, bool background, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << TWipeUtils::SelectWipe(group, entry, background);
    return ids;
}

int DurationOf(int id, int w, int h) { return TWipeUtils::DurationFor(TWipeDefs::IndexOfId(id), w, h, 800, 600); }

} // namespace

TEST(WipeSelection, FixedSubGroupAndDamagedEntries)
{
    EXPECT_EQ(TWipeUtils::SelectWipe(0, 2, true), 0);
    EXPECT_EQ(TWipeUtils::SelectWipe(0, 211, false), 1600);
    EXPECT_EQ(TWipeUtils::LastWipeId, 1600);
    WipeRandomState::Set(7);
    const int mosaic = TWipeUtils::SelectWipe(3, 2, false);  // "random in 13": a mosaic
    EXPECT_GE(mosaic, 44);
    EXPECT_LE(mosaic, 47);
    // A group stored as a byte and an entry past the group's end: the plain cut.
    for (auto [group, entry] : {std::pair{45, 0}, {-1, 0}, {1, 10}, {44, -1}, {300, 2}})
        EXPECT_EQ(TWipeUtils::SelectWipe(group, entry, true), 0) << group << " " << entry;
}

TEST(WipeSelection, RandomChoicesRepeatFromTheProjectsSeed)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/show.qvp",
                                            TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/audio_show.qvp"));
    QList<int> runs[2];
    for (QList<int> &run : runs) {
        TPrjData project;
        project.LoadFromIniFile(file, true);  // RandSeed=12345
        run = Draw(17, 0, true, 5);
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Worked out from the generator: 12345 advances to draws 1, 0, 2, 3, 3, 2, 2
    // of the six entries; entries 0 and 1 (random, next) are drawn past.
    EXPECT_EQ(runs[0], (QList<int>{200, 201, 201, 200, 200}));
    EXPECT_EQ(WipeRandomState::Get(), 1889648464u);
}

TEST(WipeSelection, AGroupWithoutUsableWipesGivesTheCutWithoutDrawing)
{
    WipeRandomState::Set(99);
    EXPECT_EQ(TWipeUtils::SelectWipe(17, 0, false), 0);  // push: backgrounds only
    EXPECT_EQ(TWipeUtils::SelectWipe(17, 1, false), 0);
    EXPECT_EQ(WipeRandomState::Get(), 99u);
}

TEST(WipeSelection, NextTakesTheGroupsEntriesInTurn)
{
    TWipeGroups::SetNextCursor(15, 0);
    EXPECT_EQ(Draw(15, 1, true, 6), (QList<int>{100, 101, 102, 103, 100, 101}));
    EXPECT_EQ(TWipeGroups::GetNextCursor(15), 3);
    // Wipes for objects only are passed over for a background.
    TWipeGroups::SetNextCursor(12, 0);
    EXPECT_EQ(Draw(12, 1, true, 3), (QList<int>{9, 10, 11}));
}

TEST(WipeSelection, DurationsFollowTheElementsSize)
{
    // "Flickering edge from right to left": 100 units, 33 % reduction.
    EXPECT_EQ(DurationOf(56, 400, 300), 501);
    EXPECT_EQ(DurationOf(56, 0, 0), 402);
    EXPECT_EQ(DurationOf(56, 800, 600), 600);
    EXPECT_EQ(DurationOf(56, 1600, 1200), 798);
    EXPECT_EQ(DurationOf(1600, 10, 10), 600);  // no reduction
    TWipeUtils::SlowMotion = true;
    EXPECT_EQ(DurationOf(1605, 800, 600), 540);
    TWipeUtils::SlowMotion = false;
    EXPECT_EQ(DurationOf(1605, 800, 600), 180);
}

TEST(WipeSelection, TheCutIsBuiltForAnElementThatMustAppearAtOnce)
{
    Screen::SetOverride({800, 600, 0});
    const std::unique_ptr<TTransitionEffect> t = TWipeUtils::CreateEntryTransition(0, 2, 400, 300, true);
    Screen::SetOverride({});
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->metaObject()->className(), "TFlickerFreeTransition");
    EXPECT_EQ(t->PassSetting(), teOnePass);
    EXPECT_FALSE(t->AbortOnClick());
}
