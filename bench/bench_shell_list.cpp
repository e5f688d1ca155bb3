// bench-libs: kits_shell platform_system platform_base Qt6::Widgets
// Filling a shell file list with a folder of 10,000 files and drawing its
// first screen (the only rows whose size, type and date texts are made),
// against a sorted listing of the same folder with one stat per file, in the
// same run (goal: at most 3x); and the refresh after another program deleted
// 10,000 of a folder's 20,000 files (goal: under 1 s).
#include "bench/BenchShort.h"
#include "kits/shell/USkShellList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
QString Folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int i = 0; i < 10000; ++i) {
            QFile f(dir.path() + QStringLiteral("/Picture %1.jpg").arg((i * 7919) % 10000));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        return dir.path();
    }();
    return path;
}

// readdir, one stat per file and a sort by name: the least a file list must do.
size_t SortedListing()
{
    const QByteArray folder = QFile::encodeName(Folder());
    DIR *d = ::opendir(folder.constData());
    std::vector<std::pair<std::string, off_t>> files;
    while (const dirent *e = ::readdir(d)) {
        struct stat st {};
        if (e->d_name[0] != '.' && ::stat((folder + '/' + e->d_name).constData(), &st) == 0) files.emplace_back(e->d_name, st.st_size);
    }
    ::closedir(d);
    std::sort(files.begin(), files.end());
    return files.size();
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reports the ratio to the sorted listing ("x_plain"), timed alongside.
void ListFillFirstScreen(benchmark::State &state)
{
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.SetViewStyle(TSkCustomListView::vsReport);
    list.resize(600, 400);
    list.Folder().SetPath(Folder());
    list.show();
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SortedListing());
        plain += Seconds(t);
        t = std::chrono::steady_clock::now();
        list.Fill();
        benchmark::DoNotOptimize(list.grab());
        ours += Seconds(t);
        if (list.RowCount() != 10000) state.SkipWithError("the list lost rows");
    }
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(ListFillFirstScreen)->Unit(benchmark::kMillisecond);

// The refresh of a list of 20,000 files after every other one was deleted
// by another program; "refresh_s" is its time in seconds.
void ListRefreshAfterRemovals(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto name = [&](int i) { return QFile::encodeName(dir.path() + QStringLiteral("/Picture %1.jpg").arg(i, 5, 10, QLatin1Char('0'))); };
    TSkShellList list;
    list.SetOptions(list.Options() & ~(Opt(ptsloAutoFill) | Opt(ptsloDynamicRefresh)));
    list.SetViewStyle(TSkCustomListView::vsReport);
    list.resize(600, 400);
    list.Folder().SetPath(dir.path());
    list.show();
    double refresh = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20000; ++i) {
            QFile f(QFile::decodeName(name(i)));
            if (!f.exists() && f.open(QIODevice::WriteOnly)) f.write("x");
        }
        list.Fill();
        list.grab();
        if (list.RowCount() != 20000) state.SkipWithError("the list lost rows");
        for (int i = 1; i < 20000; i += 2) ::unlink(name(i).constData());
        const auto t = std::chrono::steady_clock::now();
        list.Refresh();
        benchmark::DoNotOptimize(list.grab());
        const double seconds = Seconds(t);
        state.SetIterationTime(seconds);
        refresh += seconds;
        if (list.RowCount() != 10000) state.SkipWithError("the refresh kept the wrong rows");
    }
    state.counters["refresh_s"] = state.iterations() ? refresh / double(state.iterations()) : 0;
}
BENCHMARK(ListRefreshAfterRemovals)->UseManualTime()->Iterations(PvBench::Iterations(3))->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
