// bench-libs: kits_shell platform_system platform_base Qt6::Widgets
// Listing a folder of 10,000 files as the shell list does (enumerate, then
// sort in the folder's order) against Qt's own sorted listing of the same
// folder, in the same run.
#include "kits/shell/USkShellUtils.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {
QString Folder()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int i = 0; i < 10000; ++i) {
            // 7919 shares no factor with 10000, so i * 7919 % 10000 reaches each number 0 to 9999
            // once, out of order: i = 1 makes Picture 7919.jpg, i = 2 makes Picture 5838.jpg.
            QFile f(dir.path() + QStringLiteral("/Picture %1.jpg").arg((i * 7919) % 10000));
            // Opening for writing creates the file empty; the files hold nothing.
            f.open(QIODevice::WriteOnly);
        }
        return dir.path();
    }();
    return path;
}

QFileInfoList QtSorted()
{
    // Directories first, then names regardless of case, the order the shell's listing is set
    // against.
    return QDir(Folder()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
}

// Reports its ratio to Qt's listing ("x_qt"), timed alongside.
void NamespaceListing(benchmark::State &state)
{
    TItemIdList list;
    PathToIdList(Folder(), list);
    double ours = 0, qt = 0;
    for (auto _ : state) {
        const auto q0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QtSorted().size());
        // Qt's listing and the shell's run back to back in each iteration, so the ratio compares
        // work done under the same conditions.
        const auto t0 = std::chrono::steady_clock::now();
        qt += std::chrono::duration<double>(t0 - q0).count();
        const PShellFolder folder = BindFolder(list);
        std::unique_ptr<IEnumIdList> items;
        folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items);
        std::vector<TItemIdList> sorted;
        sorted.reserve(10000);
        // Takes items until Next returns anything other than S_OK.
        for (TItemIdList item; items->Next(item) == S_OK;) sorted.push_back(item);
        std::sort(sorted.begin(), sorted.end(), [&](const TItemIdList &a, const TItemIdList &b) {
            // Column 0 of CompareIDs; the sort takes a negative ShortResult as a before b.
            return ShortResult(folder->CompareIDs(0, a, b)) < 0;
        });
        benchmark::DoNotOptimize(sorted.size());
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Above 1 means the shell's way is slower; 0 when no Qt time was gathered.
    state.counters["x_qt"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(NamespaceListing)->Unit(benchmark::kMillisecond);

void QtListing(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(QtSorted().size());
    }
}
BENCHMARK(QtListing)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
