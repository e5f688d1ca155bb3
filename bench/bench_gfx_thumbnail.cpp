// bench-libs: src_common
// A 24-megapixel JPEG made into a 256-pixel thumbnail by the image service
// (scaled decoding inside libjpeg, then resampling), against a plain
// full-size decode of the same file, in the same run; the thumbnail's result
// reports its ratio to the full decode ("times_faster"). The same photo
// behind a million empty segments, its header read as the Files view reads
// it and its thumbnail made, reports its time against the photo's own
// thumbnail ("times_the_photo"): the header walks stop at their bound.
#include "bench/BenchShort.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "bench/PhotoPixels.h"
#include "kits/pictures/JpegFileInfo.h"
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

// The photo with empty segments before its frame, made from its bytes.
const QString &SegmentsFile()
{
    static const QString file = [] {
        QFile photo(PhotoFile());
        photo.open(QIODevice::ReadOnly);
        const QByteArray bytes = photo.readAll();
        const QString name = QDir::temp().filePath(QStringLiteral("pictavio-bench-segments-%1.jpg").arg(getpid()));
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes.left(2) + QByteArray("\xFF\xFE\0\x02", 4).repeated(PvBench::Size(1'000'000, 10'000)) + bytes.mid(2));
        return name;
    }();
    return file;
}

double g_fullSeconds = 0, g_thumbnailSeconds = 0;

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

// The seconds a 256-pixel thumbnail of the file takes on the average, with
// the Files view's header read first when asked for.
double ThumbnailSeconds(benchmark::State &state, const QString &file, bool headerRead)
{
    TGfxMachine &gfx = GetGfxMachine();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (headerRead) {
            TFileStream s(file, fmOpenRead);
            benchmark::DoNotOptimize(ReadJpegFileInfo(s).Width);
        }
        gfx.ThumbnailMode = true;
        gfx.LoadImage(file);
        gfx.ThumbnailMode = false;
        gfx.ResizeWorkBitmap(256, 256, true);
        benchmark::DoNotOptimize(gfx.WorkBitmap()->Width());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (gfx.WorkBitmap()->Width() != 256) state.SkipWithError("the thumbnail is not 256 pixels wide");
    return total / double(state.iterations());
}

void BM_Thumbnail256(benchmark::State &state)
{
    g_thumbnailSeconds = ThumbnailSeconds(state, PhotoFile(), false);
    if (g_fullSeconds > 0) state.counters["times_faster"] = g_fullSeconds / g_thumbnailSeconds;
}

void BM_ThumbnailBehindEmptySegments(benchmark::State &state)
{
    const double seconds = ThumbnailSeconds(state, SegmentsFile(), true);
    if (g_thumbnailSeconds > 0) state.counters["times_the_photo"] = seconds / g_thumbnailSeconds;
}

}

BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_Thumbnail256)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));
BENCHMARK(BM_ThumbnailBehindEmptySegments)->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(1.0));

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SegmentsFile(); // made before anything is timed, with the photo
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("photo: %lld bytes\n", static_cast<long long>(QFileInfo(PhotoFile()).size()));
    QFile::remove(PhotoFile());
    QFile::remove(SegmentsFile());
    return 0;
}
