// bench-libs: src_common Qt6::Core Qt6::Widgets
// A project of 1,000 nodes loaded and saved, next to QSettings reading the same
// file and writing each of its keys to a new file. The four are measured in
// one loop, in turns (the order swapped every round), so that whatever else
// the machine does weighs on both sides alike. Each round gives the ratios of
// load, save, and load plus save to QSettings' in that round; the result
// reports the median of each ratio and the median time of each side.
//
// Then shows of 1,000, 10,000 and 100,000 complex slides, each a picture
// with its border as a published show has them, loaded (and freed) and
// saved: the time per 1,000 slides, its ratio to the same time of the
// 1,000-slide show measured in the same rounds (1 when the cost follows the
// number of slides), and the memory a loaded show holds against its file's
// size.
//
// All files lie in a folder in memory when there is one (PV_BENCH_DIR names
// another): on a disk the writes, which both sides end with a sync, would
// measure the disk and whatever else writes to it.
#include "bench/BenchShort.h"
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "bench/ModelBenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNodes = 1000;

bool InMemory(const QString &dir)
{
    const QByteArray type = QStorageInfo(dir).fileSystemType();
    return type == "tmpfs" || type == "ramfs";
}

// The folder the run's folder is made in.
QString Base()
{
    if (!qEnvironmentVariableIsEmpty("PV_BENCH_DIR")) return qEnvironmentVariable("PV_BENCH_DIR");
    for (const QString &dir : {QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")})
        if (!dir.isEmpty() && QFileInfo(dir).isWritable() && InMemory(dir)) return dir;
    return QDir::tempPath();
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir(Base() + QStringLiteral("/pv-bench-XXXXXX"));
    return dir;
}

QString Path(const QString &name) { return Folder().filePath(name); }

// The project file, written once per count of media files: audio nodes with a
// few settings of their own, their media files shared in turns (one file for
// all, or one file each as in most shows).
QString ProjectFile(int mediaFiles)
{
    static std::map<int, QString> files;
    QString &file = files[mediaFiles];
    if (!file.isEmpty()) return file;
    QStringList media;
    for (int i = 0; i < mediaFiles; ++i) {
        QFile f(Path(QStringLiteral("theme %1.mp3").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write("sound");
        media << f.fileName();
    }
    TPrjDataSaved project;
    project.SetScalePct(75);
    project.SetInstPath("D:\\My Show");
    for (int i = 0; i < kNodes; ++i) {
        project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
        auto *node = static_cast<TAudioNode *>(project.GetNode(i));
        node->SetMediaFilePath(media[i % mediaFiles]);
        node->SetSignature(QStringLiteral("Theme %1").arg(i));
        node->Properties().ValueByName(QStringLiteral("Volume"))->SetInt(i % 100);
    }
    file = Path(QStringLiteral("show %1.qvp").arg(mediaFiles));
    project.SaveToFile(file);
    return file;
}

void QSettingsRead(const QString &file)
{
    QSettings s(file, QSettings::IniFormat);
    for (const QString &key : s.allKeys()) benchmark::DoNotOptimize(s.value(key));
}

void QSettingsWrite(const std::vector<std::pair<QString, QVariant>> &values)
{
    QFile::remove(Path("qsettings.ini"));
    QSettings out(Path("qsettings.ini"), QSettings::IniFormat);
    for (const auto &[key, value] : values) out.setValue(key, value);
    out.sync();
}

void ProjectLoad(const QString &file)
{
    TPrjDataSaved project;
    project.LoadFromIniFile(file, false);
    benchmark::DoNotOptimize(project.GetNodeCount());
}

template <class F>
double Seconds(F &&work)
{
    const auto t0 = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    const auto middle = v.begin() + v.size() / 2;
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

// One round: QSettings and the project read the file, then write theirs,
// each pair in the round's order.
void ProjectAgainstQSettings(benchmark::State &state)
{
    const QString file = ProjectFile(static_cast<int>(state.range(0)));
    TPrjDataSaved loaded;
    loaded.LoadFromIniFile(file, false);
    std::vector<std::pair<QString, QVariant>> values;
    {
        QSettings s(file, QSettings::IniFormat);
        for (const QString &key : s.allKeys()) values.emplace_back(key, s.value(key));
    }
    const auto read = [&] { QSettingsRead(file); };
    const auto load = [&] { ProjectLoad(file); };
    const auto write = [&] { QSettingsWrite(values); };
    const auto save = [&] { loaded.SaveToFile(Path("saved.qvp")); };
    // A first round unmeasured: the files made, the code and data in the caches.
    read();
    load();
    write();
    save();
    std::vector<double> readTimes, loadTimes, writeTimes, saveTimes, loadRatio, saveRatio, bothRatio;
    bool projectFirst = false;
    for (auto _ : state) {
        auto pair = [&](auto &ours, std::vector<double> &oursTimes, auto &theirs, std::vector<double> &theirTimes) {
            if (projectFirst) oursTimes.push_back(Seconds(ours));
            theirTimes.push_back(Seconds(theirs));
            if (!projectFirst) oursTimes.push_back(Seconds(ours));
        };
        pair(load, loadTimes, read, readTimes);
        pair(save, saveTimes, write, writeTimes);
        projectFirst = !projectFirst;
        const double r = readTimes.back(), l = loadTimes.back(), w = writeTimes.back(), v = saveTimes.back();
        loadRatio.push_back(l / r);
        saveRatio.push_back(v / w);
        bothRatio.push_back((l + v) / (r + w));
        state.SetIterationTime(r + l + w + v);
    }
    state.counters["qsettings_read_ms"] = Median(readTimes) * 1e3;
    state.counters["project_load_ms"] = Median(loadTimes) * 1e3;
    state.counters["qsettings_write_ms"] = Median(writeTimes) * 1e3;
    state.counters["project_save_ms"] = Median(saveTimes) * 1e3;
    // Goals: load no slower than QSettings' parse; load and save together no
    // slower than QSettings' read and write.
    state.counters["load_ratio"] = Median(loadRatio);
    state.counters["save_ratio"] = Median(saveRatio);
    state.counters["load_save_ratio"] = Median(bothRatio);
    state.SetLabel((InMemory(Folder().path()) ? "files in memory: " : "files on disk: ") + Folder().path().toStdString());
}

// The show of that many complex slides, written once: each slide's
// background shows one of ten pictures, its border fills it.
QString SlideShowFile(int slides)
{
    static std::map<int, QString> files;
    QString &file = files[slides];
    if (!file.isEmpty()) return file;
    QStringList pictures;
    for (int i = 0; i < 10; ++i) {
        QFile f(Path(QStringLiteral("picture %1.jpg").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write("picture");
        pictures << f.fileName();
    }
    TPrjDataSaved project;
    // Put in at once: each node added on its own renumbers the links of all
    // before it.
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(slides));
    for (int i = 0; i < slides; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(10, &project.Properties(), &project));
        auto *frame = static_cast<TFrameNodeData *>(nodes.back().get());
        static_cast<TQVImageObject *>(frame->GetObject(0))->SetNormPictFileName(pictures[i % 10]);
        frame->SetSignature(QStringLiteral("Slide %1").arg(i));
    }
    project.InsertNodes(0, std::move(nodes));
    file = Path(QStringLiteral("slides %1.qvp").arg(slides));
    project.SaveToFile(file);
    return file;
}

// The bytes the allocator hands out at the moment.
double HeapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

struct SlideShowTimes {
    double load = 0, save = 0, held = 0;
};

// A load of the show, what it holds, a save of it and its freeing (counted
// with the load: a show read is a show freed one day).
SlideShowTimes LoadAndSave(const QString &file)
{
    SlideShowTimes t;
    const double before = HeapBytes();
    auto start = Clock::now();
    auto project = std::make_unique<TPrjDataSaved>();
    project->LoadFromIniFile(file, false);
    t.load = std::chrono::duration<double>(Clock::now() - start).count();
    t.held = HeapBytes() - before;
    t.save = Seconds([&] { project->SaveToFile(Path("saved slides.qvp")); });
    t.load += Seconds([&] { project.reset(); });
    return t;
}

// Each round the show of state.range(0) slides and the 1,000-slide one, in
// turns.
void SlidesPerThousand(benchmark::State &state)
{
    const int slides = static_cast<int>(state.range(0));
    const QString file = SlideShowFile(slides);
    const QString reference = SlideShowFile(PvBench::Size(1000, 100));
    LoadAndSave(reference);
    std::vector<double> load, save, loadRatio, saveRatio, held;
    bool referenceFirst = false;
    for (auto _ : state) {
        SlideShowTimes ref, ours;
        if (referenceFirst) ref = LoadAndSave(reference);
        ours = LoadAndSave(file);
        if (!referenceFirst) ref = LoadAndSave(reference);
        referenceFirst = !referenceFirst;
        const double per = 1000.0 / slides;
        load.push_back(ours.load * per);
        save.push_back(ours.save * per);
        loadRatio.push_back(ours.load * per / ref.load);
        saveRatio.push_back(ours.save * per / ref.save);
        held.push_back(ours.held);
        state.SetIterationTime(ours.load + ours.save);
    }
    state.counters["load_ms_per_1000"] = Median(load) * 1e3;
    state.counters["save_ms_per_1000"] = Median(save) * 1e3;
    // Goals: near 1 (the cost of a slide does not grow with the show).
    state.counters["load_vs_1000"] = Median(loadRatio);
    state.counters["save_vs_1000"] = Median(saveRatio);
    // Goal: a small multiple of the file.
    state.counters["held_per_file_byte"] = Median(held) / double(QFileInfo(file).size());
    state.counters["file_mb"] = double(QFileInfo(file).size()) / 1e6;
}

}

// One media file for all nodes, and one for each.
BENCHMARK(ProjectAgainstQSettings)
    ->ArgName("media_files")
    ->Arg(1)
    ->Arg(kNodes)
    ->UseManualTime()
    ->Iterations(PvBench::Iterations(101))
    ->Unit(benchmark::kMillisecond);

BENCHMARK(SlidesPerThousand)
    ->ArgName("slides")
    ->Arg(PvBench::Size(1000, 100))
    ->Arg(PvBench::Size(10000, 200))
    ->Arg(PvBench::Size(100000, 400))
    ->UseManualTime()
    ->Iterations(PvBench::Iterations(3))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The model's files (the global defaults) go to a folder of the run's own.
    qputenv("PICTAVIO_PROGRAM_DIR", Folder().path().toLocal8Bit());
    return RunModelBenchmarks(argc, argv);
}
