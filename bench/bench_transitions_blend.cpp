// bench-libs: kits_transitions
// One full-HD 32-bit alpha-blend frame against a memcpy of the same bytes on
// the same thread, timed side by side in the same run (goal: at most 2x
// memcpy, the median of 201 rounds), and one fuse
// frame (the pattern-mix raster operation of style 1) with its frame rate
// (goal: at least 60 a second).
#include "bench/BenchShort.h"
#include "kits/transitions/tkBlndWk.h"

#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr int W = 1920, H = 1080;
using Clock = std::chrono::steady_clock;

struct Pictures {
    std::vector<uint32_t> Old, New, Dest;
    Pictures() : Old(size_t(W) * H), New(size_t(W) * H), Dest(size_t(W) * H)
    {
        uint32_t s = 1;
        for (size_t i = 0; i < Old.size(); ++i) {
            s = s * 134775813u + 1u;
            Old[i] = s & 0x00FFFFFFu;
            New[i] = (s >> 7) & 0x00FFFFFFu;
        }
        Dest = Old;
    }
};

template <class F>
double Seconds(F f)
{
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    const auto middle = v.begin() + v.size() / 2;
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// Like with like: the blend runs on the calling thread, and so does the copy
// it is held against, over the same buffers and the same number of words
// written. Each blend is timed right beside a copy, their order swapped every
// round, so that whatever else the machine does weighs on both alike; the
// result is the median of the rounds' ratios.
void BlendFrameAgainstMemcpy(benchmark::State &state)
{
    Pictures p;
    const size_t count = p.Old.size();
    int level = 1;
    const auto blend = [&] {
        BlendWorkers::BlendLevel(p.New.data(), p.Old.data(), p.Dest.data(), pf32bit, level, count);
        benchmark::DoNotOptimize(p.Dest.data());
    };
    const auto copy = [&] {
        std::memcpy(p.Dest.data(), p.Old.data(), count * 4);
        benchmark::DoNotOptimize(p.Dest.data());
    };
    // A first round unmeasured: the pages touched, the caches warm.
    blend();
    copy();
    std::vector<double> blends, copies, ratios;
    bool blendFirst = true;
    for (auto _ : state) {
        double b = 0, c = 0;
        if (blendFirst) b = Seconds(blend);
        c = Seconds(copy);
        if (!blendFirst) b = Seconds(blend);
        blendFirst = !blendFirst;
        level = level % 63 + 1;
        blends.push_back(b);
        copies.push_back(c);
        ratios.push_back(b / c);
        state.SetIterationTime(b);
    }
    state.counters["blend_ms"] = Median(blends) * 1e3;
    state.counters["memcpy_ms"] = Median(copies) * 1e3;
    // Goal: at most 2.
    state.counters["blend_to_memcpy"] = Median(ratios);
}

void FuseFrame(benchmark::State &state)
{
    TBitmap oldB(W, H, pf32bit), newB(W, H, pf32bit);
    auto brush = BlendWorkers::CreateDitherBrush();
    for (int i = 1; i <= 32; ++i) BlendWorkers::SetDitherPixel(*brush, i);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BlendWorkers::PatternMix(oldB.Canvas(), 0, 0, W, H, newB.Surface(), *brush);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    // Goal: at least 60 frames a second.
    state.counters["fps"] = static_cast<double>(state.iterations()) / total;
}

}

BENCHMARK(BlendFrameAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(201));
BENCHMARK(FuseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(20));

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
