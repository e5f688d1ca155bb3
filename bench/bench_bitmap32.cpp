// bench-libs: kits_bitmap32
// The 32-bit kit against plain references measured in the same run:
//  - a full-HD blend frame (every pixel half transparent, so no shortcut
//    applies) against memcpy of the same bytes, for every routine set;
//  - a 24-megapixel picture resampled to 1920 x 1280 with the linear filter
//    against QImage::scaled(SmoothTransformation), both on one processor,
//    given Qt's unpremultiplied and its premultiplied format (Qt converts
//    the first before scaling, which flatters the kit).
// Aims: the blend within 2x of the copy, the resample no slower than Qt's.
#include "kits/bitmap32/RoutineSet.h"
#include "kits/bitmap32/Transfers.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstring>
#include <map>
#include <random>
#include <sched.h>

namespace {

void FillRandom(TBitmap32 &b, int w, int h, uint32_t alphaMask, uint32_t alphaOr)
{
    std::mt19937 rng(42);
    b.SetSize(w, h);
    const size_t n = size_t(w) * size_t(h);
    for (size_t i = 0; i < n; ++i) b.Bits()[i] = TColor32((rng() & alphaMask) | alphaOr);
}

void BM_Memcpy_FullHD(benchmark::State &state)
{
    const size_t bytes = size_t(1920) * 1080 * 4;
    std::vector<char> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BlendFrame(benchmark::State &state, TRoutineSet set, int masterAlpha)
{
    if (!RoutineSetSupported(set)) {
        state.SkipWithError("routine set not supported");
        return;
    }
    const TRoutineSet saved = ActiveRoutineSet();
    UseRoutineSet(set);
    TBitmap32 src, dst;
    FillRandom(src, 1920, 1080, 0x7FFFFFFFu, 0x20000000u); // alpha 0x20..0x7F
    FillRandom(dst, 1920, 1080, 0xFFFFFFFFu, 0xFF000000u);
    src.SetMasterAlpha(masterAlpha);
    for (auto _ : state) {
        BlockTransfer(&dst, 0, 0, dst.GetBoundsRect(), &src, src.GetBoundsRect(), dmBlend);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1920 * 1080 * 4);
    UseRoutineSet(saved);
}

void BM_Blend_FullHD_Plain(benchmark::State &s) { BlendFrame(s, TRoutineSet::Plain, 255); }
void BM_Blend_FullHD_SSE2(benchmark::State &s) { BlendFrame(s, TRoutineSet::Sse2, 255); }
void BM_Blend_FullHD_AVX2(benchmark::State &s) { BlendFrame(s, TRoutineSet::Avx2, 255); }
void BM_BlendMaster_FullHD_Best(benchmark::State &s) { BlendFrame(s, BestRoutineSet(), 128); }
void BM_Blend_FullHD_Best(benchmark::State &s) { BlendFrame(s, BestRoutineSet(), 255); }

TBitmap32 &Picture24MP()
{
    static TBitmap32 picture;
    if (picture.Empty()) FillRandom(picture, 6000, 4000, 0xFFFFFFFFu, 0xFF000000u);
    return picture;
}

void Resample(benchmark::State &state, TRoutineSet set)
{
    if (!RoutineSetSupported(set)) {
        state.SkipWithError("routine set not supported");
        return;
    }
    const TRoutineSet saved = ActiveRoutineSet();
    UseRoutineSet(set);
    const TBitmap32 &src = Picture24MP();
    TBitmap32 dst;
    dst.SetSize(1920, 1280);
    for (auto _ : state) {
        StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), sfLinear, dmOpaque);
        benchmark::ClobberMemory();
    }
    UseRoutineSet(saved);
}

void BM_Resample24MP_Linear_Best(benchmark::State &s) { Resample(s, BestRoutineSet()); }
void BM_Resample24MP_Linear_SSE2(benchmark::State &s) { Resample(s, TRoutineSet::Sse2); }
void BM_Resample24MP_Linear_Plain(benchmark::State &s) { Resample(s, TRoutineSet::Plain); }

void QtSmoothScale(benchmark::State &state, const QImage &image)
{
    for (auto _ : state) {
        QImage scaled = image.scaled(1920, 1280, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

// Qt converts unpremultiplied input to premultiplied before it scales, which
// the first reference pays for; the second gets premultiplied input and
// measures the scaling alone.
void BM_QtSmoothScale24MP(benchmark::State &state) { QtSmoothScale(state, Picture24MP().ImageView().copy()); }
void BM_QtSmoothScale24MP_Premultiplied(benchmark::State &state)
{
    QtSmoothScale(state, Picture24MP().ImageView().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

BENCHMARK(BM_Memcpy_FullHD);
BENCHMARK(BM_Blend_FullHD_Best);
BENCHMARK(BM_Blend_FullHD_AVX2);
BENCHMARK(BM_Blend_FullHD_SSE2);
BENCHMARK(BM_Blend_FullHD_Plain);
BENCHMARK(BM_BlendMaster_FullHD_Best);
BENCHMARK(BM_QtSmoothScale24MP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtSmoothScale24MP_Premultiplied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample24MP_Linear_Best)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample24MP_Linear_SSE2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample24MP_Linear_Plain)->Unit(benchmark::kMillisecond);

// Console output plus the real time per iteration of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0) times[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

void PrintRatio(const RatioReporter &rep, const char *what, const char *name, const char *reference, const char *aim)
{
    const auto a = rep.times.find(name), b = rep.times.find(reference);
    if (a == rep.times.end() || b == rep.times.end() || b->second <= 0) return;
    std::printf("%-52s %6.2fx %s  (aim: %s)\n", what, a->second / b->second, reference, aim);
}

}

int main(int argc, char **argv)
{
    // One processor for the whole run: Qt's smooth scaling would otherwise
    // spread over every core the machine has.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRoutine set chosen at start-up: %s\n", RoutineSetName(BestRoutineSet()));
    PrintRatio(reporter, "full-HD blend frame (best set) vs", "BM_Blend_FullHD_Best", "BM_Memcpy_FullHD", "<= 2x");
    PrintRatio(reporter, "full-HD blend frame, master alpha 128 (best) vs", "BM_BlendMaster_FullHD_Best", "BM_Memcpy_FullHD", "<= 2x");
    PrintRatio(reporter, "full-HD blend frame (plain) vs", "BM_Blend_FullHD_Plain", "BM_Memcpy_FullHD", "-");
    PrintRatio(reporter, "24 MP -> 1920x1280 linear (best set) vs", "BM_Resample24MP_Linear_Best", "BM_QtSmoothScale24MP", "<= 1x");
    PrintRatio(reporter, "24 MP -> 1920x1280 linear (plain) vs", "BM_Resample24MP_Linear_Plain", "BM_QtSmoothScale24MP", "-");
    PrintRatio(reporter, "24 MP -> 1920x1280 linear (best set) vs", "BM_Resample24MP_Linear_Best",
               "BM_QtSmoothScale24MP_Premultiplied", "<= 1x");
    PrintRatio(reporter, "24 MP -> 1920x1280 linear (plain) vs", "BM_Resample24MP_Linear_Plain",
               "BM_QtSmoothScale24MP_Premultiplied", "-");
    benchmark::Shutdown();
    return 0;
}
