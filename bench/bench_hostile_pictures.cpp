// bench-libs: platform_base
// What a picture file that claims far more than it holds costs the probes
// that read it as the programs do: `pvtool pic-info` (the kit's reader) and
// `pvtool thumb` (a Files tile's thumbnail through the image service), each a
// process of its own, on every claims_*.png seed of the PNG fuzz corpus (48
// bytes each, one chunk claiming 1.5 GB; and forty compressed texts of 7 MB).
// Each run reports the process's largest resident size and its time, against
// the goals of 64 MB and 1 s, and as ratios to the same probe on a sound
// picture of one pixel in the same run. PICTAVIO_PVTOOL names the probe when
// it is not beside this program's build (../tools/pvtool/pvtool).
#include "bench/BenchShort.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMegabytes = 64;
constexpr double kGoalSeconds = 1;

QString g_pvtool;
QString g_cache;

QString Corpus() { return QStringLiteral(PV_SOURCE_DIR "/fuzz/png_load/corpus"); }

struct TRun {
    double Megabytes = 0;
    double Seconds = 0;
    int Status = -1;
};

// One probe process, its output thrown away.
TRun Run(const QStringList &args)
{
    std::vector<QByteArray> bytes{g_pvtool.toLocal8Bit()};
    for (const QString &a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TRun run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.Megabytes = double(usage.ru_maxrss) / 1024;
        }
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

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
    g_pvtool = qEnvironmentVariable("PICTAVIO_PVTOOL",
                                    QCoreApplication::applicationDirPath() + "/../tools/pvtool/pvtool");
    if (!QFileInfo(g_pvtool).isExecutable()) {
        std::fprintf(stderr, "no probe at %s: build pvtool or set PICTAVIO_PVTOOL\n", qPrintable(g_pvtool));
        return 1;
    }
    QTemporaryDir cache;
    g_cache = cache.path();
    const QStringList files = QDir(Corpus()).entryList({"claims_*.png"}, QDir::Files);
    for (const char *probe : {"pic-info", "thumb"})
        for (const QString &name : files)
            benchmark::RegisterBenchmark((QString::fromLatin1(probe) + '/' + name).toStdString().c_str(), BM_Probe,
                                         QString::fromLatin1(probe), Corpus() + '/' + name)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(PvBench::Iterations(3))
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
