// bench-libs: kits_transitions
// Frames per second of an unpaced full-HD probe transition: with the real
// overlay, each frame copied to its front buffer and repainted onto the
// window (Present), and with that presentation left out. Each result also
// reports the cost of one frame against one full-HD canvas copy measured in
// the same run. A paced full-HD run of 600 ms over 64 frames reports the
// frames it showed, its longest gap between two frames and how far its end
// lies from 600 ms (goals: at least 36 frames, the end within 20 ms); the
// same for the fuse's dissolve (style 1) and for the random mosaic with cells
// of 4 and of 1 pixel (its first frame within 100 ms).
// Each transition class runs unpaced over full HD without presentation and
// reports its frames per second.
#include "bench/BenchShort.h"
#include "kits/transitions/TransKit.h"
#include "kits/transitions/tkTimed.h"
#include "kits/transitions/tkBlend.h"
#include "kits/transitions/tkBlock.h"
#include "kits/transitions/qxBlinds.h"
#include "kits/transitions/qxCellOrder.h"
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/tkDrip.h"
#include "kits/transitions/tkPush.h"
#include "kits/transitions/tkSlide.h"
#include "kits/transitions/tkWipe.h"
#include "kits/transitions/tkDiagon.h"
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkRadial.h"

#include <functional>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>
#include <memory>

namespace {

// The short mode draws a small screen's few frames.
const int W = PvBench::Size(1920, 320), H = PvBench::Size(1080, 180), Frames = PvBench::Size(64, 8);
using Clock = std::chrono::steady_clock;

// A widget that fills its whole rectangle with one colour picked by m_shade; it is what the
// transitions are prepared on, and a new shade gives each run a different picture.
class Picture : public QWidget {
public:
    // WA_OpaquePaintEvent promises that paintEvent covers every pixel, so Qt skips erasing the
    // background before each paint.
    explicit Picture(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    // update() only schedules a repaint, which happens at the next event processing, not inside
    // this call.
    void SetShade(int s)
    {
        m_shade = s;
        update();
    }

protected:
    // Shade 0 paints (0, 80, 255) and shade 255 paints (255, 80, 0), so the alternating runs
    // switch between two clearly different colours.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(m_shade, 80, 255 - m_shade)); }

private:
    int m_shade = 0;
};

// Frame f: the first f * W / Frames columns of the new picture, the rest of
// the old one, drawn into the work bitmap and flushed whole.
class Probe : public TTimedTransitionEffect {
public:
    // When false, PresentArea does nothing, so frames are drawn into the work bitmap but never
    // flushed to the window; Run switches this per benchmark.
    bool Presenting = true;
    bool NeedsWorkBitmap() const override { return true; }

protected:
    // The frame count is fixed: 64 in the full mode and 8 in the short one.
    void InitializeFrames(TTETransitionData &, int &total) override { total = Frames; }
    void ExecuteFrame(TTETransitionData &data, int f, int step, int total, int previous) override
    {
        TTimedTransitionEffect::ExecuteFrame(data, f, step, total, previous);
        // Multiplying before dividing keeps the split exact for the last frame. For example, f =
        // 16 of 64 at width 1920 gives k = 16 * 1920 / 64 = 480 columns of the new picture.
        const int k = f * data.Width / total;
        TCanvas &c = data.Canvas();
        // The two copies together cover all the columns: [0, k) from the new bitmap, and [k,
        // Width) from the old one at the same x, so no column is left stale.
        c.BitBlt(0, 0, k, data.Height, data.NewBitmap->Surface(), 0, 0, SRCCOPY);
        c.BitBlt(k, 0, data.Width - k, data.Height, data.OldBitmap->Surface(), k, 0, SRCCOPY);
    }
    void PresentArea(const TRect &rect) override
    {
        // The flag only gates the base presentation; the frame has already been drawn either way,
        // so the two runs differ only by the cost of presenting.
        if (Presenting) TTimedTransitionEffect::PresentArea(rect);
    }
};

// One top-level window with a Picture child of the same W x H size. It is shared by every
// benchmark through TheStage.
struct Stage {
    QWidget Window;
    Picture *Shown;
    Stage()
    {
        Window.setGeometry(0, 0, W, H);
        // The Picture has Window as its Qt parent, so Window deletes it; Shown is a non-owning
        // pointer.
        Shown = new Picture(&Window);
        Shown->setGeometry(0, 0, W, H);
        Window.show();
        // Lets the show and the first paint finish before any benchmark starts timing.
        QApplication::processEvents();
    }
};

// Made and freed in main, inside the application's lifetime: widgets must
// not outlive it.
Stage *g_stage = nullptr;

// Dereferences g_stage without a check. It is only valid while main holds the Stage, which covers
// the whole of RunSpecifiedBenchmarks.
Stage &TheStage() { return *g_stage; }

// Seconds of one full-HD 32-bit canvas copy (best of several).
double CopySeconds()
{
    // The static lambda runs on the first call only, and later calls reuse its result. It keeps
    // the fastest of 20 copies to drop noise, starting from 1e9 so the first copy always wins.
    static const double seconds = [] {
        TBitmap a(W, H, pf32bit), b(W, H, pf32bit);
        double best = 1e9;
        for (int i = 0; i < 20; ++i) {
            const auto t0 = Clock::now();
            b.Canvas().BitBlt(0, 0, W, H, a.Canvas(), 0, 0, SRCCOPY);
            // Keeps the copied pixels observable so the copy cannot be optimised away.
            benchmark::DoNotOptimize(b.Bits());
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

// Each iteration builds a fresh Probe and times only Execute; Prepare and the shade change stay
// outside the timed span. fps is Frames divided by the mean seconds per Execute, and frame_to_copy
// is seconds per frame divided by CopySeconds. For example, 0.128 s per run gives 64 / 0.128 = 500
// fps; 2 ms per frame against a 0.5 ms copy gives 4.
void Run(benchmark::State &state, bool presenting)
{
    Stage &stage = TheStage();
    double total = 0;
    int shade = 0;
    for (auto _ : state) {
        Probe probe;
        probe.Presenting = presenting;
        // On failure the benchmark is marked as errored and returns before any counter is set.
        if (!probe.Prepare(stage.Shown, TRect(0, 0, W, H))) {
            state.SkipWithError("the transition could not be prepared");
            return;
        }
        // The shade goes 255, 0, 255, and so on, so consecutive runs never show the same colour.
        shade = 255 - shade;
        stage.Shown->SetShade(shade);
        const auto t0 = Clock::now();
        probe.Execute();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        // Pending repaints, including the one scheduled by SetShade, are handled here, after the
        // measurement, so they are not timed.
        QApplication::processEvents();
    }
    // Cannot divide by zero: a run that skipped has already returned, so at least one iteration
    // has completed here.
    const double perRun = total / static_cast<double>(state.iterations());
    state.counters["fps"] = Frames / perRun;
    state.counters["frame_to_copy"] = (perRun / Frames) / CopySeconds();
}

void ProbeWithPresentation(benchmark::State &state) { Run(state, true); }

// A paced 600 ms full-HD run of a transition, presented: the frames it
// showed, its longest gap between two frames, how far its end lies from
// 600 ms after Execute was called (so a slow set-up counts) and when its
// first frame came.
template <class T>
void PacedRun(benchmark::State &state, const std::function<void(T &)> &setup, double framesGoal, bool firstFrameGoal = false)
{
    Stage &stage = TheStage();
    double frames = 0, longestGap = 0, endError = 0, firstFrame = 0;
    int shade = 0;
    for (auto _ : state) {
        T t;
        if (setup) setup(t);
        t.SetMilliseconds(600);
        std::vector<Clock::time_point> shown;
        // Each shown frame appends a timestamp. The lambda holds shown by reference, and both live
        // only within this iteration, spanning Execute.
        t.OnFrameShown = [&](int, int) { shown.push_back(Clock::now()); };
        if (!t.Prepare(stage.Shown, TRect(0, 0, W, H))) {
            state.SkipWithError("the transition could not be prepared");
            return;
        }
        shade = 255 - shade;
        stage.Shown->SetShade(shade);
        const Clock::time_point start = Clock::now();
        t.Execute();
        // The end is the last shown frame's time measured from just before Execute, in
        // milliseconds; it is also the iteration time, in seconds.
        const double end = std::chrono::duration<double, std::milli>(shown.back() - start).count();
        state.SetIterationTime(end / 1000.0);
        // Counts one fewer than the recorded timestamps: 37 recorded frames add 36, which exactly
        // meets the goal of 36. The sum is averaged over the runs at the end.
        frames += static_cast<double>(shown.size() - 1);
        // Keeps the worst run: an end at 585 ms or at 615 ms both give 15.
        endError = std::max(endError, std::abs(end - 600.0));
        firstFrame = std::max(firstFrame, std::chrono::duration<double, std::milli>(shown.front() - start).count());
        // The first gap is measured from start, so a late first frame also counts toward
        // longest_gap_ms.
        Clock::time_point previous = start;
        for (const Clock::time_point &p : shown) {
            longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(p - previous).count());
            previous = p;
        }
        QApplication::processEvents();
    }
    // frames is a mean over the runs, while the gap, end error and first frame values are maxima
    // over all runs.
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["end_error_ms"] = endError;
    state.counters["first_frame_ms"] = firstFrame;
    // Against the goals: 1 or more and 1 or less meet them.
    if (framesGoal > 0) state.counters["frames_to_goal"] = frames / runs / framesGoal;
    // For example, a worst end error of 12 ms gives 12 / 20 = 0.6, which meets the goal; 30 ms
    // gives 1.5, which misses it.
    state.counters["end_error_to_goal_20ms"] = endError / 20.0;
    if (firstFrameGoal) state.counters["first_frame_to_goal_100ms"] = firstFrame / 100.0;
}

// The empty setup is skipped by the check in PacedRun.
void Paced600Ms(benchmark::State &state) { PacedRun<Probe>(state, {}, 36); }
void PacedFuseStyle1(benchmark::State &state)
{
    PacedRun<TFuseTransition>(state, [](TFuseTransition &t) { t.SetStyle(1); }, 36);
}
void PacedMosaicCell4(benchmark::State &state)
{
    // A framesGoal of 0 leaves out frames_to_goal, so the mosaic runs report no frames goal.
    PacedRun<TRandomMosaicTransition>(state, [](TRandomMosaicTransition &t) { t.SetCellSize(4); }, 0);
}
void PacedMosaicCell1(benchmark::State &state)
{
    // Cell size 0 is passed here; this is the only paced run that reports
    // first_frame_to_goal_100ms.
    PacedRun<TRandomMosaicTransition>(state, [](TRandomMosaicTransition &t) { t.SetCellSize(0); }, 0, true);
}
void ProbeWithoutPresentation(benchmark::State &state) { Run(state, false); }

// A transition class with its frames kept off the screen.
template <class T>
class Quiet : public T {
protected:
    // An empty override, so every frame stays off the screen and only drawing is measured.
    void PresentArea(const TRect &) override {}
};

// fps is the sum of frame counts over the sum of Execute times across all iterations.
template <class T>
void ClassFpsWith(benchmark::State &state, const std::function<void(T &)> &setup)
{
    Stage &stage = TheStage();
    double frames = 0, seconds = 0;
    int shade = 0;
    for (auto _ : state) {
        Quiet<T> t;
        setup(t);
        int total = 0;
        // Each call overwrites total with the count reported by the transition, so the last report
        // stands. If no frame is ever shown, this run adds 0 frames.
        t.OnFrameShown = [&](int, int all) { total = all; };
        if (!t.Prepare(stage.Shown, TRect(0, 0, W, H))) {
            state.SkipWithError("the transition could not be prepared");
            return;
        }
        shade = 255 - shade;
        stage.Shown->SetShade(shade);
        const auto t0 = Clock::now();
        t.Execute();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        frames += total;
        seconds += s;
        QApplication::processEvents();
    }
    // Every benchmark using this runs one iteration, so this equals one run's frames divided by
    // its seconds.
    state.counters["fps"] = frames / seconds;
}

// The setter calls are chosen at compile time. A class with SetSubStyle gets both values, one with
// only SetStyle gets the style, and any other class ignores both values.
template <class T>
void ClassFps(benchmark::State &state, int style, int subStyle)
{
    ClassFpsWith<T>(state, [&](T &t) {
        // These requires-expressions are C++20; a branch whose calls do not compile for T is
        // discarded rather than reported as an error.
        if constexpr (requires { t.SetSubStyle(1); }) {
            t.SetStyle(static_cast<uint16_t>(style));
            t.SetSubStyle(static_cast<uint16_t>(subStyle));
        } else if constexpr (requires { t.SetStyle(1); }) {
            t.SetStyle(static_cast<uint16_t>(style));
        }
    });
}

// The direction is set before the optional extra setup, so the extra setup can change settings
// after it.
template <class T>
void DirectionFps(benchmark::State &state, TTEEffectDirection d, const std::function<void(T &)> &more = {})
{
    ClassFpsWith<T>(state, [&](T &t) {
        t.SetDirection(d);
        if (more) more(t);
    });
}

void Blend(benchmark::State &s) { ClassFps<TBlendTransition>(s, 0, 0); }
void FusePixels(benchmark::State &s) { ClassFps<TFuseTransition>(s, 1, 0); }
void CircleGrowing(benchmark::State &s) { ClassFps<TCircleTransition>(s, 1, 1); }
void CircleShrinking(benchmark::State &s) { ClassFps<TCircleTransition>(s, 1, 2); }
void DiagonalFromACorner(benchmark::State &s) { ClassFps<TDiagonalTransition>(s, 1, 1); }
void DiagonalTwoFronts(benchmark::State &s) { ClassFps<TDiagonalTransition>(s, 2, 1); }
void BlocksRandom(benchmark::State &s) { ClassFps<TBlockTransition>(s, 1, 1); }
void BlocksSpiral(benchmark::State &s) { ClassFps<TBlockTransition>(s, 4, 1); }
void RadialClock(benchmark::State &s) { ClassFps<TRadialTransition>(s, 1, 1); }
void RadialFan(benchmark::State &s) { ClassFps<TRadialTransition>(s, 3, 1); }
void RadialCorners(benchmark::State &s) { ClassFps<TRadialTransition>(s, 7, 1); }
void DripFromLeft(benchmark::State &s) { DirectionFps<TDripTransition>(s, tedLeft); }
void DripFromTop(benchmark::State &s) { DirectionFps<TDripTransition>(s, tedUp); }
void PushDown(benchmark::State &s) { DirectionFps<TPushTransition>(s, tedDown); }
void SlideRight(benchmark::State &s) { DirectionFps<TSlideTransition>(s, tedRight); }
void SlideSqueezeRight(benchmark::State &s)
{
    DirectionFps<TSlideTransition>(s, tedRight, [](TSlideTransition &t) { t.SetElasticSrc(true); });
}
void SlideShrinkToCentre(benchmark::State &s) { DirectionFps<TSlideTransition>(s, tedIn); }
void WipeBand30(benchmark::State &s)
{
    DirectionFps<TWipeTransition>(s, tedRight, [](TWipeTransition &t) { t.SetBandWidth(30); });
}
void WipeFromCorner(benchmark::State &s) { DirectionFps<TWipeTransition>(s, tedDownRight); }
void SideBlinds(benchmark::State &s) { DirectionFps<TSideBlindsWipeTransition>(s, tedRight); }
void CentredBlinds(benchmark::State &s) { DirectionFps<TCenteredBlindsWipeTransition>(s, tedRight); }
void PlaitBlinds(benchmark::State &s) { DirectionFps<TPlaitBlindsWipeTransition>(s, tedRight); }
void RandomMosaic(benchmark::State &s) { DirectionFps<TRandomMosaicTransition>(s, tedRight); }

// The mosaic's cell order for full HD with one-pixel cells: all of it, and
// what its first frame waits for (the first batch of frames filed, the first
// frame's part ordered).
void MosaicOrderOnePixelCells(benchmark::State &state)
{
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Orders every pixel as its own cell: 1920 * 1080 = 2,073,600 cells in the full mode, and
        // 320 * 180 = 57,600 in the short one.
        std::vector<uint32_t> order = CellOrder::RandomInsertOrder(W * H);
        benchmark::DoNotOptimize(order.data());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

void MosaicFirstFrameCellsOnePixelCells(benchmark::State &state)
{
    const uint32_t n = uint32_t(W * H);
    std::vector<uint32_t> starts;
    // Splits the cells into 50 even batches; in full HD the second start is 2,073,600 / 50 =
    // 41,472. The product is computed in 64 bits so n * f cannot wrap.
    for (uint32_t f = 0; f < 50; ++f) starts.push_back(uint32_t(uint64_t(n) * f / 50));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The timed span covers building the order and obtaining the cells from 0 up to starts[1],
        // which is the first batch.
        CellOrder::TRandomInsertOrder order(n, starts);
        benchmark::DoNotOptimize(order.Cells(0, starts[1]));
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

void FullHdCopy(benchmark::State &state)
{
    // The source is never drawn on, because only the time of the copy matters.
    TBitmap a(W, H, pf32bit), b(W, H, pf32bit);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b.Canvas().BitBlt(0, 0, W, H, a.Canvas(), 0, 0, SRCCOPY);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}

}

// Each transition class is timed from a single run.
BENCHMARK(Blend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FusePixels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CircleGrowing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CircleShrinking)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DiagonalFromACorner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DiagonalTwoFronts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BlocksRandom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BlocksSpiral)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RadialClock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RadialFan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RadialCorners)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DripFromLeft)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DripFromTop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PushDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SlideRight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SlideSqueezeRight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SlideShrinkToCentre)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WipeBand30)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WipeFromCorner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SideBlinds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CentredBlinds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(PlaitBlinds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RandomMosaic)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MosaicOrderOnePixelCells)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(5));
BENCHMARK(MosaicFirstFrameCellsOnePixelCells)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(5));
// With no Iterations call, the library chooses how many copies to time.
BENCHMARK(FullHdCopy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProbeWithPresentation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(10));
BENCHMARK(Paced600Ms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(5));
BENCHMARK(PacedFuseStyle1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(5));
BENCHMARK(PacedMosaicCell4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(5));
BENCHMARK(PacedMosaicCell1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(3));
BENCHMARK(ProbeWithoutPresentation)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(10));

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform only when none is set, so the benchmarks also run
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps widget sizes in device pixels, so the W x H geometry is not scaled.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The QApplication must exist before Stage creates any widget.
    QApplication app(argc, argv);
    auto stage = std::make_unique<Stage>();
    g_stage = stage.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // g_stage is cleared and the Stage destroyed while app is still alive, since the widgets must
    // not outlive the application.
    g_stage = nullptr;
    stage.reset();
    return 0;
}
