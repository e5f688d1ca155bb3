// bench-libs: kits_shell platform_system platform_base Qt6::Widgets
// Filling and refreshing a shell tree node of 2,000 subfolders against a
// plain listing of the same folder with one stat per entry, in the same run.
#include "kits/shell/USkShellControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>

namespace {
QString Folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int i = 0; i < 2000; ++i) QDir(dir.path()).mkdir(QStringLiteral("Folder %1").arg((i * 7919) % 2000));
        return dir.path();
    }();
    return path;
}

// readdir and one stat per entry: the least a tree of folders must do.
size_t PlainListing()
{
    const QByteArray folder = QFile::encodeName(Folder());
    DIR *d = ::opendir(folder.constData());
    size_t folders = 0;
    while (const dirent *e = ::readdir(d)) {
        struct stat st {};
        if (e->d_name[0] != '.' && ::stat((folder + '/' + e->d_name).constData(), &st) == 0 && S_ISDIR(st.st_mode)) ++folders;
    }
    ::closedir(d);
    return folders;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reports the ratio to the plain listing ("x_plain"), timed alongside.
void TreeFillAndRefresh(benchmark::State &state, bool refresh)
{
    TSkShellTree tree;
    tree.SetOptions(tree.Options() & ~Opt(ptstoDynamicRefresh));
    TSkShellLocator base;
    base.SetPath(Folder());
    tree.SetBaseFolder(base);
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainListing());
        plain += Seconds(t);
        t = std::chrono::steady_clock::now();
        if (refresh) tree.Refresh();
        else tree.FillTree();
        ours += Seconds(t);
        benchmark::DoNotOptimize(tree.RootNode()->childCount());
    }
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
}
void TreeFill(benchmark::State &state) { TreeFillAndRefresh(state, false); }
void TreeRefresh(benchmark::State &state) { TreeFillAndRefresh(state, true); }
BENCHMARK(TreeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeRefresh)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
