// bench-libs: src_common Qt6::Core Qt6::Widgets
// A project of 1,000 nodes loaded and saved, next to QSettings reading the same
// file and writing each of its keys to a new file. The four are measured in
// one loop, in turns (the order swapped every round), so that whatever else
// the machine does weighs on both sides alike; the result reports the best
// run of each (what else runs only ever adds time) and the ratios of load,
// save, and load plus save to QSettings'.
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNodes = 1000;

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString Path(const QString &name) { return Folder().filePath(name); }

// The project file, written once: audio nodes with a few settings of their own.
const QString &ProjectFile()
{
    static const QString file = [] {
        QFile media(Path("theme.mp3"));
        media.open(QIODevice::WriteOnly);
        media.write("sound");
        media.close();
        TPrjDataSaved project;
        project.SetScalePct(75);
        project.SetInstPath("D:\\My Show");
        for (int i = 0; i < kNodes; ++i) {
            project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
            auto *node = static_cast<TAudioNode *>(project.GetNode(i));
            node->SetMediaFilePath(media.fileName());
            node->SetSignature(QStringLiteral("Theme %1").arg(i));
            node->Properties().ValueByName(QStringLiteral("Volume"))->SetInt(i % 100);
        }
        const QString path = Path("show.qvp");
        project.SaveToFile(path);
        return path;
    }();
    return file;
}

void QSettingsRead()
{
    QSettings s(ProjectFile(), QSettings::IniFormat);
    for (const QString &key : s.allKeys()) benchmark::DoNotOptimize(s.value(key));
}

void QSettingsWrite()
{
    static const auto values = [] {
        QSettings s(ProjectFile(), QSettings::IniFormat);
        std::vector<std::pair<QString, QVariant>> all;
        for (const QString &key : s.allKeys()) all.emplace_back(key, s.value(key));
        return all;
    }();
    QFile::remove(Path("qsettings.ini"));
    QSettings out(Path("qsettings.ini"), QSettings::IniFormat);
    for (const auto &[key, value] : values) out.setValue(key, value);
    out.sync();
}

void ProjectLoad()
{
    TPrjDataSaved project;
    project.LoadFromIniFile(ProjectFile(), false);
    benchmark::DoNotOptimize(project.GetNodeCount());
}

void ProjectSave()
{
    static TPrjDataSaved *loaded = [] {
        auto *p = new TPrjDataSaved;
        p->LoadFromIniFile(ProjectFile(), false);
        return p;
    }();
    loaded->SaveToFile(Path("saved.qvp"));
}

template <class F>
double Seconds(F &&work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Best(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

// One round: QSettings and the project read the file, then write theirs,
// each pair in the round's order.
void ProjectAgainstQSettings(benchmark::State &state)
{
    // A first round unmeasured: the file in the cache, the values to write
    // gathered.
    QSettingsRead();
    ProjectLoad();
    QSettingsWrite();
    ProjectSave();
    std::vector<double> read, load, write, save;
    bool projectFirst = false;
    for (auto _ : state) {
        double round = 0;
        auto pair = [&](auto &&ours, std::vector<double> &oursTimes, auto &&theirs, std::vector<double> &theirTimes) {
            if (projectFirst) oursTimes.push_back(Seconds(ours));
            theirTimes.push_back(Seconds(theirs));
            if (!projectFirst) oursTimes.push_back(Seconds(ours));
            round += oursTimes.back() + theirTimes.back();
        };
        pair(ProjectLoad, load, QSettingsRead, read);
        pair(ProjectSave, save, QSettingsWrite, write);
        projectFirst = !projectFirst;
        state.SetIterationTime(round);
    }
    const double r = Best(read), l = Best(load), w = Best(write), v = Best(save);
    state.counters["qsettings_read_ms"] = r * 1e3;
    state.counters["project_load_ms"] = l * 1e3;
    state.counters["qsettings_write_ms"] = w * 1e3;
    state.counters["project_save_ms"] = v * 1e3;
    // Goals: load no slower than QSettings' parse; load and save together no
    // slower than QSettings' read and write.
    state.counters["load_ratio"] = l / r;
    state.counters["save_ratio"] = v / w;
    state.counters["load_save_ratio"] = (l + v) / (r + w);
}

}

BENCHMARK(ProjectAgainstQSettings)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The model's files (the global defaults) go to a folder of the run's own.
    qputenv("PICTAVIO_PROGRAM_DIR", Folder().path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Folder().path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", Folder().path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Let go of the global defaults without writing them.
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    TGlobalPrjProperties::ReleaseInstance();
    return 0;
}
