// bench-libs: platform_base
// What a picture file that claims far more than it holds costs the probes
// that read it as the programs do: `pvtool pic-info` (the kit's reader),
// `pvtool gfx-load` (the image service, as a slide shows it) and `pvtool
// thumb` (a Files tile's thumbnail through the image service), each a
// process of its own, on every claims_* seed of the PNG, GIF, icon and JPEG
// fuzz corpora (PNGs of 48 bytes, one chunk claiming 1.5 GB, and forty
// compressed texts of 7 MB; GIFs of 35 bytes claiming a canvas of 65001 x
// 2001 or 11585 x 11585; an icon of 70 bytes holding such a PNG; progressive
// JPEGs of a few hundred bytes claiming 11000 x 11000), and on a sound JPEG
// padded to 190 MB and one behind 61,000 segments of metadata of 64 KB (4
// GB), both sparse files made by the run, which a decoder asking for what it
// needs never reads whole.
// Each run reports the process's largest resident size and its time, against
// the goals of 64 MB and 1 s, and as ratios to the same probe on a sound
// picture of one pixel in the same run. PICTAVIO_PVTOOL names the probe when
// it is not beside this program's build (../tools/pvtool/pvtool).
#include "bench/BenchShort.h"
#include "bench/ProbeRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace {

constexpr double kGoalMegabytes = 64;
constexpr double kGoalSeconds = 1;

QString g_pvtool;
QString g_cache;

QString Corpus(const char *target = "png_load")
{
    return QStringLiteral(PV_SOURCE_DIR "/fuzz/%1/corpus").arg(QLatin1String(target));
}

using TRun = PvBench::TProbeRun;

TRun Run(const QStringList &args) { return PvBench::RunProbe(g_pvtool, args); }

QStringList ProbeArgs(const QString &probe, const QString &file)
{
    if (probe == QLatin1String("thumb")) return {probe, file, "160", "120", "--cache", g_cache};
    return {probe, file};
}

// The probe on a sound picture of one pixel: what the process costs anyway.
TRun Reference(const QString &probe)
{
    static std::map<QString, TRun> runs;
    auto it = runs.find(probe);
    if (it == runs.end()) it = runs.emplace(probe, Run(ProbeArgs(probe, Corpus() + "/grey8_gama.png"))).first;
    return it->second;
}

void BM_Probe(benchmark::State &state, const QString &probe, const QString &file)
{
    const TRun reference = Reference(probe);
    TRun run;
    for (auto _ : state) {
        run = Run(ProbeArgs(probe, file));
        state.SetIterationTime(run.Seconds);
    }
    if (run.Status < 0 || run.Status >= 128) state.SkipWithError("the probe did not end by itself");
    state.counters["max_rss_MB"] = run.Megabytes;
    state.counters["seconds"] = run.Seconds;
    state.counters["rss_vs_sound_file"] = reference.Megabytes > 0 ? run.Megabytes / reference.Megabytes : 0;
    state.counters["time_vs_sound_file"] = reference.Seconds > 0 ? run.Seconds / reference.Seconds : 0;
    state.counters["within_goals"] = run.Megabytes < kGoalMegabytes && run.Seconds < kGoalSeconds ? 1 : 0;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_pvtool = PvBench::FindPvtool();
    if (g_pvtool.isEmpty()) return 1;
    QTemporaryDir cache;
    g_cache = cache.path();
    QStringList files;
    for (const char *target : {"png_load", "gif_load", "ico_read", "jpeg_load"}) {
        const QDir corpus(Corpus(target));
        for (const QString &name : corpus.entryList({"claims_*"}, QDir::Files)) files << corpus.absoluteFilePath(name);
    }
    QFile sound(Corpus("jpeg_load") + "/jpeg_colour_118dpcm.jpg");
    if (!sound.open(QIODevice::ReadOnly)) return 1;
    const QByteArray photo = sound.readAll();
    QFile padded(cache.path() + "/padded.jpg");
    if (!padded.open(QIODevice::WriteOnly) || padded.write(photo) != photo.size() || !padded.resize(qint64(190) << 20)) return 1;
    files << padded.fileName();
    QFile behind(cache.path() + "/behind.jpg");
    constexpr qint64 kSegment = 65535 + 2;
    if (!behind.open(QIODevice::WriteOnly) || behind.write(photo.left(2)) != 2) return 1;
    for (qint64 i = 0; i < 61000; ++i)
        if (!behind.seek(2 + i * kSegment) || behind.write("\xFF\xEF\xFF\xFF", 4) != 4) return 1;
    if (!behind.seek(2 + 61000 * kSegment) || behind.write(photo.mid(2)) != photo.size() - 2) return 1;
    padded.close();
    behind.close();
    files << behind.fileName();
    for (const char *probe : {"pic-info", "gfx-load", "thumb"})
        for (const QString &file : files)
            benchmark::RegisterBenchmark((QString::fromLatin1(probe) + '/' + QFileInfo(file).fileName()).toStdString().c_str(),
                                         BM_Probe, QString::fromLatin1(probe), file)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(PvBench::Iterations(3))
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
