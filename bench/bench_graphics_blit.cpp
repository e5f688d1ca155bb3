// bench-libs: platform_graphics
// Full-HD copies through the canvas against a plain memcpy of the same bytes,
// measured in the same run; each result reports its ratio to the memcpy.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Full HD at 4 bytes per pixel means each copy moves 1920 x 1080 x 4 = 8,294,400 bytes, the same
// count that Memcpy and MemcpySeconds move.
constexpr int W = 1920, H = 1080;
using Clock = std::chrono::steady_clock;

// Built once, on the first call. It is a 32-bit picture whose pixel (x, y) holds x*7 + y*13, so
// rows differ, and every canvas copy reads from it.
TBitmap &Source()
{
    static TBitmap b = [] {
        TBitmap s(W, H, pf32bit);
        for (int y = 0; y < H; ++y) {
            uint32_t *row = reinterpret_cast<uint32_t *>(s.ScanLine(y));
            for (int x = 0; x < W; ++x) row[x] = static_cast<uint32_t>(x * 7 + y * 13);
        }
        return s;
    }();
    return b;
}

// Seconds one memcpy of a full-HD 32-bit picture takes (best of several).
double MemcpySeconds()
{
    // A function-local static, so it is measured once, at the end of the first Timed run, and
    // shared by every ratio. It takes the best of 30 copies rather than their mean.
    static const double seconds = [] {
        const size_t bytes = static_cast<size_t>(W) * H * 4;
        std::vector<uint8_t> a(bytes, 1), b(bytes);
        double best = 1e9;
        for (int i = 0; i < 30; ++i) {
            const auto t0 = Clock::now();
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::DoNotOptimize(b.data());
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        return best;
    }();
    return seconds;
}

// Each call of copy is timed with steady_clock and passed to SetIterationTime, which the
// UseManualTime registrations rely on. The ratio is the mean per iteration over MemcpySeconds: a 4
// ms mean against a 2 ms memcpy gives 2.
template <class F>
void Timed(benchmark::State &state, F &&copy)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        copy();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    state.counters["ratio_to_memcpy"] = (total / static_cast<double>(state.iterations())) / MemcpySeconds();
}

// Goes through Timed like the others, so its ratio compares the timed mean with the best-of-30
// baseline.
void Memcpy(benchmark::State &state)
{
    const size_t bytes = static_cast<size_t>(W) * H * 4;
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    Timed(state, [&] {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
    });
}

void BitBltSrcCopy(benchmark::State &state)
{
    TBitmap dst(W, H, pf32bit);
    Timed(state, [&] { dst.Canvas().BitBlt(0, 0, W, H, Source().Canvas(), 0, 0, SRCCOPY); });
}

void StretchBltNearest(benchmark::State &state)
{
    TBitmap dst(W, H, pf32bit);
    // A slight enlargement: every destination pixel is looked up.
    Timed(state, [&] { dst.Canvas().StretchBlt(0, 0, W, H, Source().Canvas(), 0, 0, W - 64, H - 36, SRCCOPY); });
}

void StretchBltHalftone(benchmark::State &state)
{
    TBitmap dst(W, H, pf32bit);
    // The halftone mode is set before timing, so only the stretch from (W-64) x (H-36) to W x H is
    // measured.
    dst.Canvas().SetStretchBltMode(HALFTONE);
    Timed(state, [&] { dst.Canvas().StretchBlt(0, 0, W, H, Source().Canvas(), 0, 0, W - 64, H - 36, SRCCOPY); });
}

void BitBlt24To32(benchmark::State &state)
{
    // The conversion to 24-bit happens before timing; the timed copy widens 3-byte source pixels
    // into the 32-bit destination.
    TBitmap src24(Source());
    src24.SetPixelFormat(pf24bit);
    TBitmap dst(W, H, pf32bit);
    Timed(state, [&] { dst.Canvas().BitBlt(0, 0, W, H, src24.Canvas(), 0, 0, SRCCOPY); });
}

}

// UseManualTime makes the reported time the one Timed measures, which leaves out the setup in each
// function.
BENCHMARK(Memcpy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BitBltSrcCopy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StretchBltNearest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StretchBltHalftone)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BitBlt24To32)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
