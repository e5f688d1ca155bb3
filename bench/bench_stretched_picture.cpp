// bench-libs: src_common
// A 24-megapixel picture made 1920 x 1280, read a row at a time against the
// same stretch of a 32-bit bitmap held whole, in the same run:
//  - the kit's nearest and linear stretches of a bitmap, and the same two
//    fed by a row reader (a copy of each row the stretch asks for);
//  - a slide's picture stretched from its own rows (StretchedPicture) at 32,
//    24 and 8 bits a pixel: the rows of the two last converted as they are
//    read.
// The ratios compare each row-reading case with the bitmap form of its
// filter ("times_the_bitmap"); one processor for the whole run.
#include "bench/BenchShort.h"
#include "Src/Common/StretchedPicture.h"
#include "kits/bitmap32/Resampler.h"
#include "kits/bitmap32/Transfers.h"
#include "platform/graphics/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstring>
#include <map>
#include <random>
#include <sched.h>

namespace {

int Width() { return PvBench::Size(6000, 600); }
int Height() { return PvBench::Size(4000, 400); }
constexpr int kToWidth = 1920, kToHeight = 1280;

const TBitmap32 &Picture32()
{
    static TBitmap32 picture;
    if (picture.Empty()) {
        std::mt19937 rng(42);
        picture.SetSize(Width(), Height());
        const size_t n = size_t(Width()) * size_t(Height());
        for (size_t i = 0; i < n; ++i) picture.Bits()[i] = TColor32(rng() | 0xFF000000u);
    }
    return picture;
}

const TBitmap &Picture(TPixelFormat format)
{
    static std::map<TPixelFormat, TBitmap> pictures;
    TBitmap &picture = pictures[format];
    if (picture.Empty()) {
        std::mt19937 rng(7);
        picture.SetPixelFormat(format);
        picture.SetSize(Width(), Height());
        for (int y = 0; y < Height(); ++y) {
            uint8_t *row = picture.ScanLine(y);
            for (int x = 0; x < picture.RowBytes(); ++x) row[x] = uint8_t(rng());
        }
    }
    return picture;
}

TStretchFilter FilterOf(benchmark::State &state) { return state.range(0) ? sfLinear : sfNearest; }

void BM_BitmapForm(benchmark::State &state)
{
    const TBitmap32 &src = Picture32();
    TBitmap32 dst;
    dst.SetSize(kToWidth, kToHeight);
    for (auto _ : state) {
        StretchTransfer(&dst, dst.GetBoundsRect(), dst.GetBoundsRect(), &src, src.GetBoundsRect(), FilterOf(state), dmOpaque);
        benchmark::ClobberMemory();
    }
}

void BM_RowReaderForm(benchmark::State &state)
{
    const TBitmap32 &src = Picture32();
    const TRowReader read = [&src](int y, TColor32 *out) { std::memcpy(out, src.GetScanLine(y), size_t(src.Width()) * 4); };
    const QSize size(src.Width(), src.Height());
    TBitmap32 dst;
    dst.SetSize(kToWidth, kToHeight);
    for (auto _ : state) {
        if (FilterOf(state) == sfNearest)
            StretchNearest(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), size, read, src.GetBoundsRect());
        else
            ResampleFiltered(dst, dst.GetBoundsRect(), dst.GetBoundsRect(), size, read, src.GetBoundsRect(), sfLinear, dmOpaque, {});
        benchmark::ClobberMemory();
    }
}

void StretchedFrom(benchmark::State &state, TPixelFormat format)
{
    const TBitmap &src = Picture(format);
    for (auto _ : state) {
        std::unique_ptr<TBitmap> made = StretchedPicture::Whole(src, QSize(kToWidth, kToHeight), FilterOf(state));
        benchmark::DoNotOptimize(made->Bits());
    }
}

void BM_StretchedPicture32(benchmark::State &s) { StretchedFrom(s, pf32bit); }
void BM_StretchedPicture24(benchmark::State &s) { StretchedFrom(s, pf24bit); }
void BM_StretchedPicture8(benchmark::State &s) { StretchedFrom(s, pf8bit); }

// Argument 0: nearest, 1: linear.
BENCHMARK(BM_BitmapForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_RowReaderForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_StretchedPicture32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_StretchedPicture24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_StretchedPicture8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));

// Console output plus the processor time per iteration of every run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0) {
                const std::string name = r.benchmark_name();
                times[name.substr(0, name.find("/min_time"))] = r.cpu_accumulated_time / double(r.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

}

int main(int argc, char **argv)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (const char *filter : {"0", "1"}) {
        const auto bitmap = reporter.times.find(std::string("BM_BitmapForm/") + filter);
        if (bitmap == reporter.times.end() || bitmap->second <= 0) continue;
        for (const char *form : {"BM_RowReaderForm/", "BM_StretchedPicture32/", "BM_StretchedPicture24/", "BM_StretchedPicture8/"}) {
            const auto it = reporter.times.find(std::string(form) + filter);
            if (it != reporter.times.end())
                std::printf("%-28s %s %6.2f times_the_bitmap\n", (std::string(form) + filter).c_str(),
                            *filter == '0' ? "nearest" : "linear ", it->second / bitmap->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
