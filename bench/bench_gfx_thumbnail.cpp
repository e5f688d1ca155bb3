// bench-libs: src_common
// A 24-megapixel JPEG made into a 256-pixel thumbnail by the image service
// (scaled decoding inside libjpeg, then resampling), against a plain
// full-size decode of the same file, in the same run; the thumbnail's result
// reports its ratio to the full decode ("times_faster").
#include "bench/BenchShort.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "bench/PhotoPixels.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>

namespace {

constexpr int W = 6000, H = 4000;
using Clock = std::chrono::steady_clock;

const QString &PhotoFile()
{
    static const QString file = [] {
        TBitmap b(W, H, pf24bit);
        PaintPhoto(b);
        TJpegImage jpeg;
        jpeg.Assign(b);
        TMemoryStream s;
        jpeg.SaveToStream(s);
        const QString name = QDir::temp().filePath(QStringLiteral("pictavio-bench-%1.jpg").arg(getpid()));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(s.Data());
        return name;
    }();
    return file;
}

double g_fullSeconds = 0;

void BM_FullSizeDecode(benchmark::State &state)
{
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TJpegImage jpeg;
        TFileStream s(PhotoFile(), fmOpenRead);
        jpeg.LoadFromStream(s);
        benchmark::DoNotOptimize(jpeg.Bitmap().Width());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_fullSeconds = total / double(state.iterations());
}

void BM_Thumbnail256(benchmark::State &state)
{
    TGfxMachine &gfx = GetGfxMachine();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        gfx.ThumbnailMode = true;
        gfx.LoadImage(PhotoFile());
        gfx.ThumbnailMode = false;
        gfx.ResizeWorkBitmap(256, 256, true);
        benchmark::DoNotOptimize(gfx.WorkBitmap()->Width());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (gfx.WorkBitmap()->Width() != 256) state.SkipWithError("the thumbnail is not 256 pixels wide");
    if (g_fullSeconds > 0) state.counters["times_faster"] = g_fullSeconds / (total / double(state.iterations()));
}

}

BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_Thumbnail256)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PhotoFile(); // made before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("photo: %lld bytes\n", static_cast<long long>(QFileInfo(PhotoFile()).size()));
    QFile::remove(PhotoFile());
    return 0;
}
