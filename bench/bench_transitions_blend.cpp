// bench-libs: kits_transitions
// One full-HD 32-bit alpha-blend frame against a memcpy of the same bytes,
// timed side by side in the same run (goal: at most 2x memcpy), and one fuse
// frame (the pattern-mix raster operation of style 1) with its frame rate
// (goal: at least 60 a second).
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
double BestSeconds(F f)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
}

void BlendFrameAgainstMemcpy(benchmark::State &state)
{
    Pictures p;
    const size_t count = p.Old.size();
    int level = 1;
    double blendTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        const double blend = BestSeconds([&] {
            BlendWorkers::BlendLevel(p.New.data(), p.Old.data(), p.Dest.data(), pf32bit, level, count);
            benchmark::DoNotOptimize(p.Dest.data());
        });
        const double copy = BestSeconds([&] {
            std::memcpy(p.Dest.data(), p.Old.data(), count * 4);
            benchmark::DoNotOptimize(p.Dest.data());
        });
        level = level % 63 + 1;
        blendTotal += blend;
        copyTotal += copy;
        state.SetIterationTime(blend);
    }
    state.counters["blend_to_memcpy"] = blendTotal / copyTotal;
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

BENCHMARK(BlendFrameAgainstMemcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(FuseFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
