// bench-libs: kits_shell platform_system platform_base Qt6::Widgets
// Filling a shell file list with a folder of 10,000 files and drawing its
// first screen (the only rows whose size, type and date texts are made),
// against a sorted listing of the same folder with one stat per file, in the
// same run.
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
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
