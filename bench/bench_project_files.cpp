// bench-libs: src_common Qt6::Core Qt6::Widgets
// A project of 1,000 nodes loaded and saved, next to QSettings reading the same
// file and writing each of its keys to a new file, measured in the same run;
// each result reports the ratio of its best run to QSettings' best.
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

template <class F>
double BestSeconds(F &&work)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return best;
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

// The ratio compares best runs with best runs: on a busy machine the means
// carry whatever else ran meanwhile.
template <class F>
void Timed(benchmark::State &state, F &&work, double reference)
{
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        work();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        best = std::min(best, s);
    }
    state.counters["ratio_to_qsettings"] = best / reference;
}

double ReadReference()
{
    static const double s = BestSeconds(QSettingsRead);
    return s;
}

double WriteReference()
{
    static const double s = BestSeconds(QSettingsWrite);
    return s;
}

void QSettingsParse(benchmark::State &state) { Timed(state, QSettingsRead, ReadReference()); }
void QSettingsWriteEveryKey(benchmark::State &state) { Timed(state, QSettingsWrite, WriteReference()); }
void ProjectLoad1000Nodes(benchmark::State &state) { Timed(state, ProjectLoad, ReadReference()); }
void ProjectSave1000Nodes(benchmark::State &state) { Timed(state, ProjectSave, WriteReference()); }

}

BENCHMARK(QSettingsParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectLoad1000Nodes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsWriteEveryKey)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ProjectSave1000Nodes)->UseManualTime()->Unit(benchmark::kMillisecond);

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
