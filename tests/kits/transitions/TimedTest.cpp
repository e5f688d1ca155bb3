// The frame loop of timed transitions: which frames are shown when, in
// virtual time, and how every pass ends.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "kits/transitions/TransKitRegistry.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

using namespace TransitionTest;

namespace {

// The coded widget's (dx, dy) at the overlay's (0, 0) for the area used below.
constexpr int kTimedDx = 10, kTimedDy = 10;
const TRect kTimedArea(10, 10, 110, 60); // 100 x 50 in the coded widget

struct TimedRun : ::testing::Test {
    TFakeClock clock;
    ClockOverride useClock{clock};
    Scene scene;
    ProbeTransition probe;

    TimedRun() { probe.Clock = &clock; }

    void Run()
    {
        ASSERT_TRUE(probe.Prepare(scene.Coded, kTimedArea));
        scene.Coded->SetPhase(kNew);
        probe.Execute();
    }
    // (time, new columns) of every presentation.
    std::vector<std::pair<double, int>> Shown() const
    {
        std::vector<std::pair<double, int>> r;
        for (const auto &s : probe.Presented) r.push_back({s.AtMs, NewColumns(s.Picture, kTimedDx, kTimedDy)});
        return r;
    }
};

struct PacingCase {
    double costMs;
    std::vector<std::pair<double, int>> shown;
};

class Pacing : public TimedRun, public ::testing::WithParamInterface<PacingCase> {};

}

// 100 ms over 10 frames of a 100-pixel area: frame f shows 10 f new columns.
// Quick frames are spaced 10 ms apart by waiting; slow frames make the loop
// skip frames so that it ends on time; a first frame slower than the whole
// run ends it at once. Every run ends on the whole new picture, and never
// before the duration is up.
TEST_P(Pacing, ShowsTheFramesThePacingGives)
{
    clock.SetMicros(0);
    probe.SetMilliseconds(100);
    probe.CostMs = GetParam().costMs;
    Run();
    const auto shown = Shown();
    const auto &expected = GetParam().shown;
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i].first, expected[i].first, 0.01) << "presentation " << i;
        EXPECT_EQ(shown[i].second, expected[i].second) << "presentation " << i;
    }
    EXPECT_FALSE(probe.Aborted());
    EXPECT_EQ(probe.Finalized, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Pacing,
    ::testing::Values(
        PacingCase{0, {{0, 10}, {10, 20}, {20, 30}, {30, 40}, {40, 50}, {50, 60}, {60, 70}, {70, 80}, {80, 90}, {100, 100}}},
        PacingCase{4, {{4, 10}, {14, 20}, {24, 30}, {34, 40}, {44, 50}, {54, 60}, {64, 70}, {74, 80}, {84, 90}, {100, 100}}},
        PacingCase{20, {{20, 10}, {40, 30}, {60, 50}, {80, 80}, {100, 100}}},
        PacingCase{25, {{25, 10}, {50, 40}, {75, 70}, {100, 100}}},
        PacingCase{150, {{150, 10}, {150, 100}}}),
    // Named by the frame cost: the default name prints the case's bytes,
    // pointers included, which differ between the listing and the run.
    [](const ::testing::TestParamInfo<PacingCase> &info) { return "Cost" + std::to_string(int(info.param.costMs)); });

TEST_F(TimedRun, UnpacedRunDrawsEveryFrameThenTheNewPicture)
{
    probe.SetMilliseconds(0);
    probe.CostMs = 7;
    Run();
    EXPECT_EQ(probe.Drawn, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<int> columns;
    for (const auto &s : Shown()) columns.push_back(s.second);
    EXPECT_EQ(columns, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

// Frames drawn straight onto the overlay reach the screen as well.
TEST_F(TimedRun, FramesDrawnOnTheOverlayAreShown)
{
    probe.UseWorkBitmap = false;
    probe.Frames = 4;
    Run();
    std::vector<int> columns;
    for (const auto &s : Shown()) columns.push_back(s.second);
    EXPECT_EQ(columns, (std::vector<int>{25, 50, 75, 100}));
}

TEST_F(TimedRun, OneFrameShowsTheNewPictureAtOnce)
{
    probe.Frames = 1;
    probe.SetMilliseconds(100);
    Run();
    EXPECT_TRUE(probe.Drawn.empty());
    ASSERT_EQ(probe.Presented.size(), 1u);
    EXPECT_EQ(Shown().back().second, 100);
}

// A zero-size object has no frames: its run is a completed cut, not an
// abort that would stop the rest of its slide from appearing.
TEST_F(TimedRun, NoFramesEndAsACompletedCut)
{
    probe.Frames = 0;
    probe.SetMilliseconds(100);
    int ended = 0;
    probe.OnEndTransition = [&](TTransitionEffect *) { ++ended; };
    EXPECT_NO_THROW(Run());
    EXPECT_FALSE(probe.Aborted());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(probe.Finalized, 1);
    ASSERT_FALSE(probe.Presented.empty());
    EXPECT_EQ(Shown().back().second, 100);
    EXPECT_FALSE(TransitionPrepared());
}

TEST_F(TimedRun, AZeroSizeAreaRunsThroughWithoutAnError)
{
    ProbeTransition empty;
    empty.Frames = 0;
    ASSERT_TRUE(empty.Prepare(scene.Coded, TRect(10, 10, 10, 10)));
    EXPECT_NO_THROW(empty.Execute());
    EXPECT_FALSE(empty.Aborted());
    EXPECT_FALSE(empty.Prepared());
}

// Every frame-by-frame class, listed or built by name: an area of no width or
// no height ends at once, in no time, without a frame and without an abort.
TEST_F(TimedRun, EveryTimedClassEndsAZeroSizeAreaAtOnce)
{
    std::vector<const TTransitionClass *> classes;
    for (const TTransitionClass &c : RegisteredTransitions()) classes.push_back(&c);
    for (const char *name : {"TSideBlindsWipeTransition", "TCenteredBlindsWipeTransition", "TPlaitBlindsWipeTransition",
                             "TRandomMosaicTransition"})
        classes.push_back(FindTransitionClass(QString::fromLatin1(name)));
    int timedClasses = 0;
    for (const TTransitionClass *c : classes) {
        ASSERT_NE(c, nullptr);
        for (const TRect &area : {TRect(10, 10, 10, 60), TRect(10, 10, 110, 10)}) {
            std::unique_ptr<TTransitionEffect> t = c->Create();
            auto *timed = qobject_cast<TTimedTransitionEffect *>(t.get());
            if (!timed) break;
            timed->SetMilliseconds(600);
            int frames = 0;
            timed->OnFrameShown = [&](int f, int total) { frames += f < total; };
            clock.SetMicros(0);
            ASSERT_TRUE(t->Prepare(scene.Coded, area)) << c->Name().toStdString();
            EXPECT_NO_THROW(t->Execute()) << c->Name().toStdString();
            EXPECT_EQ(clock.PerformanceCounter(), 0) << c->Name().toStdString() << " waited";
            EXPECT_EQ(frames, 0) << c->Name().toStdString();
            EXPECT_FALSE(t->Aborted()) << c->Name().toStdString();
            EXPECT_FALSE(t->Prepared()) << c->Name().toStdString();
            if (area.Left == 10 && area.Right == 10) ++timedClasses;
        }
    }
    // The kit's ten frame-by-frame classes and the product's four.
    EXPECT_EQ(timedClasses, 14);
}

TEST_F(TimedRun, AnErrorInAFrameReleasesEverythingAndPassesOn)
{
    probe.DuringFrame = [](int f) {
        if (f == 3) throw EProgError(QStringLiteral("frame failed"));
    };
    int after = 0;
    probe.OnAfterTransition = [&](TTransitionEffect *) { ++after; };
    EXPECT_THROW(Run(), EProgError);
    EXPECT_EQ(probe.Finalized, 1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(probe.Prepared());
    EXPECT_EQ(probe.RenderWindow(), nullptr);
    EXPECT_EQ(scene.Window->findChild<TTERenderWindow *>(), nullptr);
    EXPECT_FALSE(TransitionPrepared());
    EXPECT_FALSE(Transition::Running());
}

TEST(TimedTransition, RunsWithTheProcessFlagSet)
{
    Scene scene;
    ProbeTransition probe;
    probe.Frames = 3;
    std::vector<bool> running;
    probe.DuringFrame = [&](int) { running.push_back(Transition::Running()); };
    ASSERT_TRUE(probe.Prepare(scene.Coded, kTimedArea));
    EXPECT_FALSE(Transition::Running());
    probe.Execute();
    EXPECT_EQ(running, (std::vector<bool>{true, true}));
    EXPECT_FALSE(Transition::Running());
}

// A frame-by-frame run can advance several frames at a time, as a slow
// machine would; every frame that reaches the screen is reported.
TEST_F(TimedRun, AnUnpacedStepDrawsEveryNthFrameAndReportsWhatIsShown)
{
    probe.SetUnpacedStep(3);
    std::vector<std::pair<int, int>> reported;
    probe.OnFrameShown = [&](int frame, int total) { reported.push_back({frame, total}); };
    Run();
    EXPECT_EQ(probe.Drawn, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{3, 10}, {6, 10}, {9, 10}, {10, 10}}));
    EXPECT_EQ(Shown().back().second, 100);
}

// An abort does not wait for the duration: the new picture comes at once.
TEST_F(TimedRun, AnAbortedPacedRunEndsAtOnce)
{
    clock.SetMicros(0);
    probe.SetMilliseconds(1000);
    probe.CostMs = 100;
    probe.OnAbortQuery = [](TTransitionEffect *, TTransitionEffect *, bool &abort) { abort = true; };
    Run();
    EXPECT_TRUE(probe.Aborted());
    ASSERT_FALSE(probe.Presented.empty());
    EXPECT_LT(probe.Presented.back().AtMs, 1000);
    EXPECT_EQ(Shown().back().second, 100);
}
