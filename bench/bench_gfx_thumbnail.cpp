// bench-libs: src_common
// A 24-megapixel JPEG made into a 256-pixel thumbnail by the image service
// (scaled decoding inside libjpeg, then resampling), against a plain
// full-size decode of the same file, in the same run; the thumbnail's result
// reports its ratio to the full decode ("times_faster").
#include "Src/Common/GfxMachine_Prj.h"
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
        // Soft shapes with fine grain, as a photograph has: mostly smooth
        // areas that compress well, and detail everywhere.
        TBitmap b(W, H, pf24bit);
        uint32_t grain = 12345;
        for (int y = 0; y < H; ++y) {
            uint8_t *p = b.ScanLine(y);
            for (int x = 0; x < W; ++x, p += 3) {
                grain = grain * 1664525u + 1013904223u;
                const int noise = int(grain >> 28) - 8;
                const double shape = 60 * std::sin(x / 97.0) * std::cos(y / 61.0);
                p[0] = uint8_t(std::clamp(int(110 + shape + noise), 0, 255));
                p[1] = uint8_t(std::clamp(int(90 + 80.0 * y / H + shape / 2 + noise), 0, 255));
                p[2] = uint8_t(std::clamp(int(140 + 60.0 * x / W - shape / 3 + noise), 0, 255));
            }
        }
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

BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Thumbnail256)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
