/*
 * Checks TTipOfTheDay. LoadTips reads one tip per line, turns each "|" into CR LF and keeps an
 * empty line as an empty tip. TipAt wraps any index round the list and reports the next index. Its
 * defaults are checked too, and a missing file throws EFOpenError.
 */
#include "kits/controls/uTipOfTheDay.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(TipOfTheDay, TipsLoadOnePerLineWithBarsAsLineBreaks)
{
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/Tips.txt",
                                            "First tip|second line\r\n\r\nThird \xe9t\xe9\nLast||\n");
    TTipOfTheDay tips;
    EXPECT_EQ(tips.Caption, "Tip of the Day");
    EXPECT_TRUE(tips.ShowTipsAtStartup);
    EXPECT_EQ(tips.TipColor, clInfoBk);
    tips.LoadTips(file);
    EXPECT_EQ(tips.Tips, QStringList({"First tip\r\nsecond line", "", QString::fromUtf8("Third \xc3\xa9t\xc3\xa9"),
                                      "Last\r\n\r\n"}));

    // Counted round the list, whatever index was stored.
    int next = -1;
    EXPECT_EQ(tips.TipAt(3, &next), "Last\r\n\r\n");
    EXPECT_EQ(next, 0);
    // With four tips, index 5 wraps to 1 and gives the empty tip with next 2, while index -1 wraps
    // to 3.
    EXPECT_EQ(tips.TipAt(5, &next), "");
    EXPECT_EQ(next, 2);
    EXPECT_EQ(tips.TipAt(-1, &next), "Last\r\n\r\n");
    EXPECT_EQ(next, 0);

    EXPECT_THROW(tips.LoadTips(TestEnv::MakeTempDir() + "/missing.txt"), EFOpenError);
    tips.Tips.clear();
    // An empty list gives an empty tip and a next index of 0.
    EXPECT_EQ(tips.TipAt(4, &next), "");
    EXPECT_EQ(next, 0);
}
