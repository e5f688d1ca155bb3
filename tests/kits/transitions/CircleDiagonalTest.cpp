// Circle and diagonal: frame counts, the pixels each frame reveals, and the
// copy of each pixel once over a run.
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/tkDiagon.h"
#include "tests/kits/transitions/MaskedTestKit.h"
#include "tools/transitionprobe/FrameDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace MaskedTest;

namespace {

// Counts the pixels each frame's copy takes from the new picture.
class CountingCircle : public TCircleTransition {
public:
    std::vector<int> Copies; // per pixel of the area
    int W = 0;
    bool ChangedOutsideUpdate = false;

protected:
    void CopyMaskedRows(TTETransitionData &data, int top, int bottom) override
    {
        if (Copies.empty()) {
            W = data.Width;
            Copies.assign(static_cast<size_t>(data.Width * data.Height), 0);
        }
        for (int y = 0; y < data.Height; ++y)
            for (int x = 0; x < data.Width; ++x)
                if (Mask()->PixelColor(x, y) == clWhite) {
                    if (y < top || y >= bottom) ChangedOutsideUpdate = true;
                    else ++Copies[static_cast<size_t>(y * data.Width + x)];
                }
        TCircleTransition::CopyMaskedRows(data, top, bottom);
    }
};

}

TEST(Circle, FrameCountsAreTheReachOfThePoint)
{
    struct Case {
        int style, sub, frames;
    };
    for (const Case &c : {Case{1, 1, 400}, Case{1, 2, 400}, Case{2, 1, 800}, Case{2, 8, 800}, Case{3, 1, 684}, Case{3, 3, 577},
                          Case{3, 9, 0}, Case{4, 1, 0}}) {
        Open<TCircleTransition> circle;
        circle.SetStyle(static_cast<uint16_t>(c.style));
        circle.SetSubStyle(static_cast<uint16_t>(c.sub));
        MaskRun run(circle, 640, 480);
        EXPECT_EQ(run.Total, c.frames) << c.style << "/" << c.sub;
    }
}

TEST(Circle, TheFirstFrameIsARadiusOneDiscAtTheCentre)
{
    Open<TCircleTransition> circle;
    MaskRun run(circle, 640, 480);
    EXPECT_EQ(run.Paint(circle, 1, 1), (Pixels{{319, 239}, {320, 239}, {319, 240}, {320, 240}}));
    EXPECT_EQ(circle.UpdateRect(), TRect(319, 239, 321, 241));
}

// Over a run each pixel is copied at most once and only inside the rows of
// its frame's update; growing and shrinking, with and without skipped frames.
TEST(Circle, EachPixelIsCopiedOnce)
{
    struct Case {
        int style, sub, step;
        bool reversed;
    };
    for (const Case &c : {Case{1, 1, 1, false}, Case{1, 2, 1, false}, Case{2, 1, 3, false}, Case{3, 6, 1, false}, Case{3, 2, 4, true}}) {
        TTEFrameDriver driver(40, 30);
        CountingCircle circle;
        circle.SetStyle(static_cast<uint16_t>(c.style));
        circle.SetSubStyle(static_cast<uint16_t>(c.sub));
        circle.SetReversed(c.reversed);
        const TTEFrameDriver::TRun run = driver.ExecuteKeepingAll(circle, c.step);
        const std::string name = std::to_string(c.style) + "/" + std::to_string(c.sub) + " step " + std::to_string(c.step);
        ASSERT_FALSE(circle.Copies.empty()) << name;
        int copied = 0;
        for (int n : circle.Copies) {
            EXPECT_LE(n, 1) << name;
            copied += n;
        }
        EXPECT_GT(copied, 40 * 30 / 2) << name;
        EXPECT_FALSE(circle.ChangedOutsideUpdate) << name;
        // What is shown only grows.
        Pixels before;
        for (const auto &[frame, picture] : run.Shown) {
            const Pixels now = run.NewPixelsAfter(frame);
            for (const auto &p : before) EXPECT_TRUE(now.count(p)) << name << " frame " << frame;
            before = now;
        }
    }
}

TEST(Circle, ShrinkingRevealsOutsideTheDisc)
{
    Open<TCircleTransition> circle;
    circle.SetSubStyle(2);
    MaskRun run(circle, 640, 480);
    // Radius 400 reaches the corners: at most the corner pixels come in.
    const Pixels first = run.Paint(circle, 1, 1);
    for (const auto &[x, y] : first) EXPECT_TRUE((x < 2 || x > 637) && (y < 2 || y > 477)) << x << "," << y;
    // Near the end the disc is small: all but its inside is revealed.
    const Pixels late = run.Paint(circle, 399, 1);
    EXPECT_FALSE(late.count({320, 240}));
    EXPECT_TRUE(late.count({0, 0}));
    EXPECT_TRUE(late.count({323, 240}));
}

TEST(Diagonal, FramesRevealOneDiagonalEach)
{
    TTEFrameDriver driver(4, 3);
    struct Case {
        int style, sub, frame;
        Pixels revealed;
    };
    const Case cases[] = {
        {1, 1, 3, {{0, 2}, {1, 1}, {2, 0}}},
        {1, 3, 1, {{0, 2}}},
        {1, 3, 2, {{0, 1}, {1, 2}}},
        {1, 2, 1, {{3, 2}}},
        {1, 4, 1, {{3, 0}}},
        {2, 1, 1, {{0, 0}}},
        {2, 1, 2, {{3, 2}}},
        {2, 2, 1, {{0, 2}}},
        {2, 2, 2, {{3, 0}}},
    };
    for (const Case &c : cases) {
        TDiagonalTransition diagonal;
        diagonal.SetStyle(static_cast<uint16_t>(c.style));
        diagonal.SetSubStyle(static_cast<uint16_t>(c.sub));
        const TTEFrameDriver::TRun run = driver.ExecuteKeepingAll(diagonal);
        EXPECT_EQ(run.Frames, 6);
        EXPECT_EQ(run.RevealedAt(c.frame), c.revealed) << c.style << "/" << c.sub << " frame " << c.frame;
    }
}

// Skipped frames are filled as one band: at frame 5 with a step of 3 the
// diagonals 3 to 5 and nothing beyond; two fronts share a step.
TEST(Diagonal, SkippedFramesFillABand)
{
    Open<TDiagonalTransition> diagonal;
    MaskRun run(diagonal, 4, 3);
    EXPECT_EQ(run.Paint(diagonal, 5, 3), (Pixels{{2, 0}, {1, 1}, {0, 2}, {3, 0}, {2, 1}, {1, 2}, {3, 1}, {2, 2}}));
    diagonal.SetStyle(2);
    // Frames 1 and 2 at once: the top-left and the bottom-right pixel.
    EXPECT_EQ(run.Paint(diagonal, 2, 2), (Pixels{{0, 0}, {3, 2}}));
}

// A reversed run draws the same diagonals in the opposite order, and every
// run ends with every pixel new.
TEST(Diagonal, ReversedRunsMirrorTheOrder)
{
    TTEFrameDriver driver(5, 4);
    for (int sub = 1; sub <= 4; ++sub)
        for (int style = 1; style <= 2; ++style) {
            TDiagonalTransition forward, backward;
            forward.SetStyle(static_cast<uint16_t>(style));
            forward.SetSubStyle(static_cast<uint16_t>(sub));
            backward.Assign(forward);
            backward.SetReversed(true);
            const TTEFrameDriver::TRun a = driver.ExecuteKeepingAll(forward), b = driver.ExecuteKeepingAll(backward);
            ASSERT_EQ(a.Frames, 8);
            for (int k = 1; k < 8; ++k) {
                // What the reversed run reveals at frame k is what the forward one has not yet revealed at 8 - k.
                Pixels notYet;
                const Pixels shown = a.NewPixelsAfter(8 - k);
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 5; ++x)
                        if (!shown.count({x, y})) notYet.insert({x, y});
                EXPECT_EQ(b.NewPixelsAfter(k), notYet) << style << "/" << sub << " frame " << k;
            }
            EXPECT_EQ(b.NewPixelsAfter(8).size(), 20u);
        }
}
