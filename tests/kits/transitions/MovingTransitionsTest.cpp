// Drip, push, slide and wipe: frame counts and what the area shows after the
// first frames, pixel by pixel against the coded old and new pictures.
#include "kits/transitions/tkDrip.h"
#include "kits/transitions/tkPush.h"
#include "kits/transitions/tkSlide.h"
#include "kits/transitions/tkWipe.h"
#include "tools/transitionprobe/FrameDriver.h"

#include "platform/base/Numbers.h"
#include "platform/base/RandomSteps.h"

#include <gtest/gtest.h>

namespace {

// The symbol of every pixel after frame k, as rows.
QStringList RunRows(const TTEFrameDriver::TRun &run, int k) { return run.SymbolsAfter(k).split('\n', Qt::SkipEmptyParts); }

// True when every pixel of r (right and bottom excluded) shows one of the symbols.
bool All(const QStringList &rows, const TRect &r, const QString &symbols)
{
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (!symbols.contains(rows[y][x])) return false;
    return true;
}

template <class T>
TTEFrameDriver::TRun PlayMoving(int w, int h, TTEEffectDirection d, const std::set<int> &keep, int step = 1,
                         const std::function<void(T &)> &setup = {})
{
    TTEFrameDriver driver(w, h);
    T t;
    t.SetDirection(d);
    if (setup) setup(t);
    return driver.Execute(t, keep, step);
}

} // namespace

TEST(Drip, HorizontalDripsStretchTheEdgeColumn)
{
    const TTEFrameDriver::TRun left = PlayMoving<TDripTransition>(800, 600, tedLeft, {1});
    EXPECT_EQ(left.Frames, 800);
    const QImage shown = left.After(1);
    for (int y : {0, 300, 599})
        for (int x : {0, 1, 400, 799}) EXPECT_EQ(shown.pixel(x, y), left.NewPicture.pixel(0, y)) << x << "," << y;
    EXPECT_EQ(left.End, left.NewPicture);

    // A first step of 3 from the right uncovers 77..79 and stretches column 77 over the rest.
    const TTEFrameDriver::TRun right = PlayMoving<TDripTransition>(80, 10, tedRight, {3}, 3);
    const QImage r = right.After(3);
    for (int y = 0; y < 10; ++y) {
        for (int x = 77; x < 80; ++x) EXPECT_EQ(r.pixel(x, y), right.NewPicture.pixel(x, y));
        for (int x = 0; x < 77; ++x) EXPECT_EQ(r.pixel(x, y), right.NewPicture.pixel(77, y));
    }
    const TTEFrameDriver::TRun left3 = PlayMoving<TDripTransition>(80, 10, tedLeft, {3}, 3);
    for (int x = 3; x < 80; ++x) EXPECT_EQ(left3.After(3).pixel(x, 5), left3.NewPicture.pixel(0, 5));
}

TEST(Drip, VerticalDripsCopyTheEdgeRow)
{
    for (TTEEffectDirection d : {tedUp, tedDown}) {
        const TTEFrameDriver::TRun run = PlayMoving<TDripTransition>(40, 30, d, {1});
        EXPECT_EQ(run.Frames, 30);
        const int edge = d == tedUp ? 0 : 29;
        const QImage shown = run.After(1);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; x += 13) EXPECT_EQ(shown.pixel(x, y), run.NewPicture.pixel(x, edge)) << d << " " << y;
        EXPECT_EQ(run.End, run.NewPicture);
    }
    TDripTransition drip;
    drip.SetDirection(tedUp);
    EXPECT_TRUE(drip.NeedsWorkBitmap());
    drip.SetDirection(tedLeft);
    EXPECT_FALSE(drip.NeedsWorkBitmap());
    EXPECT_FALSE(drip.UsesOldImage());
}

TEST(Push, BothPicturesMove)
{
    const TTEFrameDriver::TRun down = PlayMoving<TPushTransition>(800, 600, tedDown, {1});
    EXPECT_EQ(down.Frames, 600);
    const QImage shown = down.After(1);
    for (int x : {0, 255, 799}) {
        EXPECT_EQ(shown.pixel(x, 0), down.NewPicture.pixel(x, 599));
        for (int y : {1, 300, 599}) EXPECT_EQ(shown.pixel(x, y), down.OldPicture.pixel(x, y - 1));
    }
    const TTEFrameDriver::TRun up = PlayMoving<TPushTransition>(40, 30, tedUp, {1, 10});
    EXPECT_EQ(up.After(1).pixel(5, 29), up.NewPicture.pixel(5, 0));
    EXPECT_EQ(up.After(10).pixel(5, 20), up.NewPicture.pixel(5, 0));
    EXPECT_EQ(up.After(10).pixel(5, 0), up.OldPicture.pixel(5, 10));
    // After steps adding up to P a push to the right shows new columns W - P .. W - 1 first.
    const TTEFrameDriver::TRun right = PlayMoving<TPushTransition>(40, 30, tedRight, {12}, 4);
    for (int x = 0; x < 12; ++x) EXPECT_EQ(right.After(12).pixel(x, 7), right.NewPicture.pixel(28 + x, 7));
    for (int x = 12; x < 40; ++x) EXPECT_EQ(right.After(12).pixel(x, 7), right.OldPicture.pixel(x - 12, 7));
    for (const auto &run : {down, up, right}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Slide, PlainSlidesMoveOnlyTheNewPicture)
{
    const TTEFrameDriver::TRun right = PlayMoving<TSlideTransition>(800, 20, tedRight, {1, 100});
    EXPECT_EQ(right.Frames, 800);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(right.After(1).pixel(0, y), right.NewPicture.pixel(799, y));
        EXPECT_EQ(right.After(100).pixel(99, y), right.NewPicture.pixel(799, y));
        EXPECT_EQ(right.After(100).pixel(0, y), right.NewPicture.pixel(700, y));
    }
    EXPECT_TRUE(All(RunRows(right, 1), TRect(1, 0, 800, 20), "."));
    EXPECT_TRUE(All(RunRows(right, 100), TRect(100, 0, 800, 20), "."));
    const TTEFrameDriver::TRun left = PlayMoving<TSlideTransition>(80, 20, tedLeft, {1});
    EXPECT_EQ(left.After(1).pixel(79, 3), left.NewPicture.pixel(0, 3));
    EXPECT_TRUE(All(RunRows(left, 1), TRect(0, 0, 79, 20), "."));
    // Corners: the new picture enters from the top-left, its bottom-right corner first.
    const TTEFrameDriver::TRun corner = PlayMoving<TSlideTransition>(60, 40, tedDownRight, {30});
    EXPECT_EQ(corner.Frames, 60);
    EXPECT_EQ(corner.After(30).pixel(0, 0), corner.NewPicture.pixel(30, 20));
    EXPECT_EQ(corner.After(30).pixel(29, 19), corner.NewPicture.pixel(59, 39));
    EXPECT_TRUE(All(RunRows(corner, 30), TRect(30, 0, 60, 40), "."));
    for (const auto &run : {right, left, corner}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Slide, StretchingAndCentreDirections)
{
    // tedIn: the old picture shrinks to the centre over the new one.
    const TTEFrameDriver::TRun in = PlayMoving<TSlideTransition>(800, 600, tedIn, {200});
    EXPECT_EQ(in.Frames, 400);
    const QStringList inRows = RunRows(in, 200);
    EXPECT_TRUE(All(inRows, TRect(200, 150, 600, 450), ".o"));
    EXPECT_TRUE(All(inRows, TRect(0, 0, 800, 150), "#"));
    EXPECT_TRUE(All(inRows, TRect(0, 450, 800, 600), "#"));
    EXPECT_TRUE(All(inRows, TRect(0, 150, 200, 450), "#"));
    EXPECT_EQ(in.After(200).pixel(200, 150), in.OldPicture.pixel(0, 0));
    // tedOut: the new picture grows from the centre inside the untouched old one.
    const TTEFrameDriver::TRun out = PlayMoving<TSlideTransition>(80, 60, tedOut, {20});
    const QStringList outRows = RunRows(out, 20);
    EXPECT_TRUE(All(outRows, TRect(20, 15, 60, 45), "#+"));
    EXPECT_TRUE(All(outRows, TRect(0, 0, 80, 15), "."));
    // "Widen from left, squeeze original": new into (0, 0, P, H), old into (P, 0, W, H).
    const TTEFrameDriver::TRun widen = PlayMoving<TSlideTransition>(80, 20, tedRight, {20}, 1, [](TSlideTransition &t) {
        t.SetElasticSrc(true);
        t.SetElasticDst(true);
    });
    EXPECT_EQ(widen.After(20).pixel(0, 0), widen.NewPicture.pixel(0, 0));
    EXPECT_EQ(widen.After(20).pixel(19, 19), widen.NewPicture.pixel(76, 19));
    EXPECT_EQ(widen.After(20).pixel(20, 0), widen.OldPicture.pixel(0, 0));
    EXPECT_TRUE(All(RunRows(widen, 20), TRect(20, 0, 80, 20), ".o"));
    // Shrink into a corner: after half the run the old picture fills the bottom-right quarter.
    const TTEFrameDriver::TRun corner = PlayMoving<TSlideTransition>(80, 60, tedDownRight, {40}, 1,
                                                             [](TSlideTransition &t) { t.SetElasticSrc(true); });
    EXPECT_EQ(corner.Frames, 80);
    EXPECT_TRUE(All(RunRows(corner, 40), TRect(40, 30, 80, 60), ".o"));
    EXPECT_TRUE(All(RunRows(corner, 40), TRect(0, 0, 80, 30), "#"));
    EXPECT_EQ(corner.After(40).pixel(40, 30), corner.OldPicture.pixel(0, 0));
    for (const auto &run : {in, out, widen, corner}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Slide, SwitchRules)
{
    TSlideTransition t;
    t.SetDirection(tedDownRight);
    t.SetElasticDst(true);
    t.SetElasticSrc(true);
    EXPECT_TRUE(t.ElasticSrc());
    EXPECT_FALSE(t.ElasticDst());
    t.SetDirection(tedRight);
    t.SetElasticDst(true);
    EXPECT_TRUE(t.ElasticSrc() && t.ElasticDst());
    t.SetElasticDst(false);
    EXPECT_TRUE(t.OldStretched());
    EXPECT_FALSE(t.NewStretched());
    t.SetReversed(true);  // runs as tedLeft and the switches change pictures
    EXPECT_EQ(t.EffectiveDirection(), tedLeft);
    EXPECT_FALSE(t.OldStretched());
    EXPECT_TRUE(t.NewStretched());
    t.SetReversed(false);
    t.SetDirection(tedIn);
    EXPECT_TRUE(t.OldStretched());
    EXPECT_FALSE(t.NewStretched());
    TSlideTransition copy;
    copy.Assign(t);
    EXPECT_TRUE(copy.ElasticSrc());
    EXPECT_EQ(copy.Direction(), tedIn);
}

TEST(Wipe, StraightEdgesWithAndWithoutBand)
{
    const TTEFrameDriver::TRun hard = PlayMoving<TWipeTransition>(80, 10, tedRight, {7}, 1, [](TWipeTransition &t) { t.SetBandWidth(0); });
    EXPECT_EQ(hard.Frames, 80);
    EXPECT_TRUE(All(RunRows(hard, 7), TRect(0, 0, 7, 10), "#"));
    EXPECT_TRUE(All(RunRows(hard, 7), TRect(7, 0, 80, 10), "."));

    TWipeTransition banded;
    banded.SetBandWidth(30);
    TTEFrameDriver driver(800, 10);
    const TTEFrameDriver::TRun run = driver.Execute(banded, {1, 100});
    EXPECT_EQ(run.Frames, 830);
    // After one frame only the band's last two columns (28, 29) lie in the area.
    const QStringList first = RunRows(run, 1);
    EXPECT_TRUE(All(first, TRect(0, 0, 2, 10), ".#"));
    EXPECT_TRUE(All(first, TRect(2, 0, 800, 10), "."));
    // After 100 frames: solid new up to column 100 - 30, the band after it, old beyond.
    const QStringList later = RunRows(run, 100);
    EXPECT_TRUE(All(later, TRect(0, 0, 71, 10), "#"));
    EXPECT_TRUE(All(later, TRect(71, 0, 101, 10), ".#"));
    EXPECT_TRUE(All(later, TRect(101, 0, 800, 10), "."));
    EXPECT_EQ(run.End, run.NewPicture);
    // The band's first column lets every pixel through; density falls towards the edge.
    ASSERT_EQ(banded.MaskWidth(), 30);
    ASSERT_EQ(banded.MaskHeight(), 85);
    int firstColumn = 0, lastColumn = 0;
    for (int y = 0; y < 85; ++y) {
        firstColumn += banded.BandMask()[size_t(y) * 30];
        lastColumn += banded.BandMask()[size_t(y) * 30 + 29];
    }
    EXPECT_EQ(firstColumn, 85);
    EXPECT_LT(lastColumn, 20);
}

// The mask is built from seed 1642000 (the generator goes on from there:
// the band's jitter draws follow), kept for a second run of the same size
// and direction, and built again, from the same seed, for another size.
TEST(Wipe, TheBandMaskComesFromItsSeedAndIsKeptForTheSameArea)
{
    auto expectedMask = [](int w, int h, int band) {
        Rng::SetSeed(1642000);
        std::vector<uint8_t> mask(size_t(w) * size_t(h));
        for (int c = 0; c < band; ++c) {
            const int t = std::max(1, 100 - c * 100 / band);
            for (int y = 0; y < h; ++y) mask[size_t(y) * size_t(w) + size_t(c)] = Rng::Random(100) <= t;
        }
        return mask;
    };
    TWipeTransition wipe;
    wipe.SetBandWidth(10);
    TTEFrameDriver driver(60, 8);
    Rng::SetSeed(5);
    const TTEFrameDriver::TRun first = driver.Execute(wipe);
    ASSERT_EQ(first.Frames, 70);
    // The mask's draws, then one jitter draw for each of the frames 1 to 69.
    EXPECT_EQ(Rng::Seed(), RandomSteps::Skip(1642000, 10 * 83 + 69));
    EXPECT_EQ(wipe.BandMask(), expectedMask(10, 8 + 75, 10));

    // Again over the same area: the mask stays and the seed is not reset.
    Rng::SetSeed(77);
    driver.Execute(wipe);
    EXPECT_EQ(Rng::Seed(), RandomSteps::Skip(77, 69));
    EXPECT_EQ(wipe.BandMask(), expectedMask(10, 83, 10));

    // Another size: rebuilt from the seed.
    TTEFrameDriver taller(60, 12);
    Rng::SetSeed(77);
    taller.Execute(wipe);
    EXPECT_EQ(Rng::Seed(), RandomSteps::Skip(1642000, 10 * 87 + 69));
    EXPECT_EQ(wipe.MaskHeight(), 12 + 75);
    EXPECT_EQ(wipe.BandMask(), expectedMask(10, 87, 10));
}

// A band wider than the area is clamped to it: no mask of the stored width,
// no overflowing frame count.
TEST(Wipe, ABandWiderThanTheAreaIsClampedToIt)
{
    for (TTEEffectDirection d : {tedRight, tedUp}) {
        const TTEFrameDriver::TRun run =
            PlayMoving<TWipeTransition>(41, 27, d, {3}, 1, [](TWipeTransition &t) { t.SetBandWidth(2147483647); });
        const int extent = d == tedRight ? 41 : 27;
        EXPECT_EQ(run.Frames, 2 * extent);
        EXPECT_EQ(run.End, run.NewPicture);
    }
}

TEST(Wipe, CornersAndCentre)
{
    const TTEFrameDriver::TRun dr = PlayMoving<TWipeTransition>(800, 600, tedDownRight, {700});
    EXPECT_EQ(dr.Frames, 1400);
    EXPECT_TRUE(All(RunRows(dr, 700), TRect(0, 0, 400, 300), "#"));
    EXPECT_TRUE(All(RunRows(dr, 700), TRect(400, 0, 800, 600), "."));
    EXPECT_TRUE(All(RunRows(dr, 700), TRect(0, 300, 400, 600), "."));
    const TTEFrameDriver::TRun dl = PlayMoving<TWipeTransition>(800, 600, tedDownLeft, {400});
    EXPECT_EQ(dl.Frames, 800);
    EXPECT_TRUE(All(RunRows(dl, 400), TRect(400, 0, 800, 300), "#"));
    EXPECT_TRUE(All(RunRows(dl, 400), TRect(0, 0, 400, 600), "."));
    const TTEFrameDriver::TRun in = PlayMoving<TWipeTransition>(800, 600, tedIn, {200});
    EXPECT_EQ(in.Frames, 400);
    EXPECT_TRUE(All(RunRows(in, 200), TRect(200, 150, 600, 450), "."));
    EXPECT_TRUE(All(RunRows(in, 200), TRect(0, 0, 800, 150), "#"));
    for (const auto &run : {dr, dl, in}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Wipe, BandWidthReadsZeroWhereNoBandIsDrawn)
{
    TWipeTransition t;
    t.SetBandWidth(70);
    EXPECT_EQ(t.BandWidth(), 70);
    t.SetDirection(tedUpLeft);
    EXPECT_EQ(t.BandWidth(), 0);
    EXPECT_FALSE(t.UsesOldImage());
    EXPECT_FALSE(t.NeedsWorkBitmap());
    TWipeTransition copy;
    copy.Assign(t);
    copy.SetDirection(tedRight);
    EXPECT_EQ(copy.BandWidth(), 0);
    // A negative width along a straight edge is a hard edge, not a band of negative size.
    t.SetDirection(tedDown);
    t.SetBandWidth(-1);
    EXPECT_EQ(t.BandWidth(), 0);
    const TTEFrameDriver::TRun run = PlayMoving<TWipeTransition>(30, 20, tedDown, {5}, 1, [](TWipeTransition &w) { w.SetBandWidth(-5); });
    EXPECT_EQ(run.Frames, 20);
    EXPECT_TRUE(All(RunRows(run, 5), TRect(0, 0, 30, 5), "#"));
    EXPECT_EQ(run.End, run.NewPicture);
}
