// Radial: the outer rectangle, frame counts, the first rays, and wedges that
// grow the revealed set exactly as single rays would.
#include "kits/transitions/tkRadial.h"
#include "tests/kits/transitions/MaskedTestKit.h"

#include <gtest/gtest.h>

using namespace MaskedTest;

TEST(Radial, TheOuterRectangleAndTheFrameCounts)
{
    struct Case {
        int style, sub, frames;
    };
    for (const Case &c : {Case{1, 1, 2248}, Case{2, 4, 2248}, Case{3, 1, 562}, Case{4, 1, 1767}, Case{4, 6, 1607}, Case{5, 8, 1767},
                          Case{5, 9, 1607}, Case{6, 1, 1125}, Case{7, 16, 1125}, Case{4, 9, 0}, Case{8, 1, 0}}) {
        Open<TRadialTransition> radial;
        radial.SetStyle(static_cast<uint16_t>(c.style));
        radial.SetSubStyle(static_cast<uint16_t>(c.sub));
        MaskRun run(radial, 640, 480);
        EXPECT_EQ(run.Total, c.frames) << c.style << "/" << c.sub;
        EXPECT_EQ(radial.OuterWidth(), 641);
        EXPECT_EQ(radial.OuterHeight(), 481);
        EXPECT_EQ(radial.Perimeter(), 2248);
        EXPECT_EQ(radial.Centre(), TPoint(320, 240));
    }
    Open<TRadialTransition> radial;
    MaskRun run(radial, 640, 480);
    // The four outer corners and the walk between them.
    EXPECT_EQ(radial.PointAt(1), TPoint(-1, -1));
    EXPECT_EQ(radial.PointAt(643), TPoint(641, -1));
    EXPECT_EQ(radial.PointAt(1125), TPoint(641, 481));
    EXPECT_EQ(radial.PointAt(1767), TPoint(-1, 481));
    EXPECT_EQ(radial.PointAt(2248), TPoint(-1, 0));
}

// 1/1 starts with the ray straight up from the centre; 1/2 starts with the
// same ray and turns the other way.
TEST(Radial, ClockHandsStartTogetherAndTurnApart)
{
    Open<TRadialTransition> clockwise, anticlockwise;
    anticlockwise.SetSubStyle(2);
    MaskRun a(clockwise, 640, 480), b(anticlockwise, 640, 480);
    Pixels up;
    for (int y = 0; y <= 240; ++y) up.insert({320, y});
    EXPECT_EQ(a.Paint(clockwise, 1, 1), up);
    EXPECT_EQ(b.Paint(anticlockwise, 1, 1), up);
    const Pixels right = a.Paint(clockwise, 2, 1), left = b.Paint(anticlockwise, 2, 1);
    EXPECT_TRUE(right.count({321, 0}));
    EXPECT_FALSE(right.count({319, 0}));
    EXPECT_TRUE(left.count({319, 0}));
    EXPECT_FALSE(left.count({321, 0}));
}

// Over whole runs of every style (a few sub-styles each, both directions):
// the revealed set only grows, covers the whole area but the last wedge by
// the last frame drawn, and with a step of 3 the set after frame F is the
// set a step of 1 gives after F.
TEST(Radial, WedgesGrowTheSetAsSingleRaysDo)
{
    struct Case {
        int style, sub;
    };
    for (const auto &[w, h] : {std::pair{15, 11}, std::pair{12, 8}}) {
        TTEFrameDriver driver(w, h);
        for (const Case &c : {Case{1, 1}, Case{1, 4}, Case{2, 1}, Case{2, 6}, Case{3, 1}, Case{3, 8}, Case{4, 1}, Case{4, 5}, Case{5, 1},
                              Case{5, 12}, Case{6, 1}, Case{6, 4}, Case{7, 1}, Case{7, 11}}) {
            const std::string name = std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(c.style) + "/" + std::to_string(c.sub);
            TRadialTransition one, three;
            for (TRadialTransition *t : {&one, &three}) {
                t->SetStyle(static_cast<uint16_t>(c.style));
                t->SetSubStyle(static_cast<uint16_t>(c.sub));
            }
            const TTEFrameDriver::TRun a = driver.ExecuteKeepingAll(one), b = driver.ExecuteKeepingAll(three, 3);
            ASSERT_GT(a.Frames, 3) << name;
            Pixels before;
            for (int f = 1; f < a.Frames; ++f) {
                const Pixels now = a.NewPixelsAfter(f);
                for (const auto &p : before) ASSERT_TRUE(now.count(p)) << name << " frame " << f;
                before = now;
                if (f % 3 == 0) {
                    EXPECT_EQ(b.NewPixelsAfter(f), now) << name << " frame " << f;
                }
            }
            // The last frame drawn leaves at most the wedges of the frames
            // from Frames on (backward mills and fans number their frames up
            // to two beyond the count), which only the final copy fills.
            Open<TRadialTransition> open;
            open.SetStyle(static_cast<uint16_t>(c.style));
            open.SetSubStyle(static_cast<uint16_t>(c.sub));
            MaskRun mask(open, w, h);
            ASSERT_EQ(mask.Total, a.Frames) << name;
            Pixels left;
            for (int f = a.Frames; f <= a.Frames + 2; ++f) left.merge(mask.Paint(open, f, 1));
            const Pixels shown = a.NewPixelsAfter(a.Frames - 1);
            ASSERT_LT(left.size(), static_cast<size_t>(w * h / 2)) << name;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!shown.count({x, y})) {
                        EXPECT_TRUE(left.count({x, y})) << name << " pixel " << x << "," << y;
                    }
        }
    }
}
