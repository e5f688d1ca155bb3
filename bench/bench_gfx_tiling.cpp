// bench-libs: src_common
// Tiling a 4000 x 4000 picture with the image service (a 1 x 1 tile, the
// worst case, and a 37 x 23 tile at an offset), against a plain fill of the
// same area in the same run; each tiling reports its ratio to the fill
// ("times_fill"). The goal is a few times the fill, not millions of draws.
#include "bench/BenchShort.h"
#include "Src/Common/GfxMachine_Prj.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>

namespace {

constexpr int Side = 4000;
using Clock = std::chrono::steady_clock;
double g_fillSeconds = 0;

void MakeTile(TInBitmap &tile, int w, int h)
{
    tile.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tile.SetPixel(x, y, TColor32(0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 11)));
}

void BM_PlainFill(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TInBitmap b;
        b.SetSize(Side, Side);
        GetGfxMachine().FillInBitmap(b, TColor(0x336699));
        benchmark::DoNotOptimize(b.GetPixel(Side - 1, Side - 1));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_fillSeconds = total / double(state.iterations());
}

void Report(benchmark::State &state, double total)
{
    if (g_fillSeconds > 0) state.counters["times_fill"] = (total / double(state.iterations())) / g_fillSeconds;
}

void BM_TileOnePixelToSize(benchmark::State &state)
{
    TInBitmap tile;
    MakeTile(tile, 1, 1);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto b = GetGfxMachine().TileInBitmapToSize(Side, Side, false, tile);
        benchmark::DoNotOptimize(b->GetPixel(Side - 1, Side - 1));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, total);
}

void BM_TileWithOffset(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        auto b = std::make_unique<TInBitmap>();
        MakeTile(*b, 37, 23);
        const auto t0 = Clock::now();
        GetGfxMachine().TileInBitmap(b, -11, 5, 37, 23, Side, Side);
        benchmark::DoNotOptimize(b->GetPixel(Side - 1, Side - 1));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    Report(state, total);
}

}

BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_TileOnePixelToSize)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_TileWithOffset)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
