// bench-libs: kits_shell platform_system platform_base Qt6::Widgets
// Filling and refreshing a shell tree node of 2,000 subfolders against a
// plain listing of the same folder with one stat per entry, in the same run;
// and entering a folder beside 100 sibling folders of 1,000 files each (no
// subfolders), as the editor's Files tab does: enter_ms is the tree's own
// part on the user-interface thread (goal 50), arrows_settled_ms until the
// subfolder thread has settled every expand arrow after it, and ui_cpu_ms
// the user-interface thread's processor time from the start until then and
// its events are served (the answers and the view's own deferred work).
#include "bench/BenchShort.h"
#include "bench/CpuTime.h"
#include "kits/shell/USkShellControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

using PvBench::ThreadCpuMs;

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
// base/big/folder000 ... folder099 (1,000 files each) and base/big/photos.
QString BigSiblings()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString big = dir.path() + QStringLiteral("/big");
        QDir().mkpath(big + QStringLiteral("/photos"));
        for (int i = 0; i < 100; ++i) {
            const QString folder = big + QStringLiteral("/folder%1").arg(i, 3, 10, QLatin1Char('0'));
            QDir().mkpath(folder);
            for (int f = 0; f < 1000; ++f) QFile(folder + QStringLiteral("/photo_%1.jpg").arg(f, 4, 10, QLatin1Char('0'))).open(QIODevice::WriteOnly);
        }
        return dir.path();
    }();
    return path;
}

void TreeEnterBesideBigFolders(benchmark::State &state)
{
    TSkShellTree tree;
    tree.resize(300, 600);
    TSkShellLocator base;
    base.SetPath(BigSiblings());
    tree.SetBaseFolder(base);
    const QString target = BigSiblings() + QStringLiteral("/big/photos");
    double enter = 0, settled = 0, answers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tree.FillTree();
        QApplication::processEvents();
        // Entering the folder starts with every folder's children unknown.
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const double cpu = ThreadCpuMs();
        tree.SetSelectedPath(target);
        enter += clock.nsecsElapsed() / 1e6;
        state.PauseTiming();
        // (Waiting for events, not polling: the answers wake the thread.)
        while (tree.SubfolderQuestions() > 0 && clock.elapsed() < 600000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settled += clock.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        answers += ThreadCpuMs() - cpu;
        state.ResumeTiming();
        if (tree.GetSelectedPath() != target) state.SkipWithError("the folder was not selected");
    }
    const double n = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["enter_ms"] = enter / n;
    state.counters["enter_to_goal"] = enter / n / 50.0;
    state.counters["arrows_settled_ms"] = settled / n;
    state.counters["ui_cpu_ms"] = answers / n;
}

void TreeFill(benchmark::State &state) { TreeFillAndRefresh(state, false); }
void TreeRefresh(benchmark::State &state) { TreeFillAndRefresh(state, true); }
BENCHMARK(TreeFill)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeEnterBesideBigFolders)->Unit(benchmark::kMillisecond)->Iterations(PvBench::Iterations(10));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
