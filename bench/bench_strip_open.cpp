// bench-libs: src_common Qt6::Core Qt6::Gui Qt6::Widgets
// bench-screen: 1920x1080x24
// The editor (a process of its own on a real X screen: run it under
// xvfb-run) opening projects of 5,000, 20,000 and 100,000 image slides (one
// picture) through its test script, as a user does with the Open command,
// each beside `pvtool prj-dump` of the same file in the same run. Per size:
//   open_s            from the end of the editor's rest after its first
//                     `state` (started, no project) until the `state` after
//                     `open`: the project read and its strip shown;
//                     open_cpu_s the editor's processor time (all its
//                     threads) from the one state to the other, read while
//                     it rests after each
//   dump_s            pvtool prj-dump of the same file (reading it and listing
//                     its slides), dump_cpu_s its processor time;
//                     open_to_dump open_s / dump_s, open_cpu_to_dump
//                     open_cpu_s / dump_cpu_s
//   open_within_goal  1 when open_cpu_s is at most 3 x dump_cpu_s (start-up
//                     is apart already), startup_s being the editor's own
//                     start
//   peak_mb           the editor's largest resident size when the open is
//                     done, beside dump_peak_mb (goal: at most
//                     2 x dump_peak_mb + 200; peak_within_goal)
//   scroll_s          the strip scrolled from its first row to its last in
//                     200 steps (`set` on its scroll bar), each step all new
//                     tiles; scroll_frame_own_ms the window thread's longest
//                     frame, its processor time from one step to the next
//                     (goal at 100,000: 50), scroll_frame_max_ms the longest
//                     as the clock saw it; scroll_frame_own_step which step
//                     ended it (1: the first, after the rest; the last: the
//                     state after the steps)
//   select_all_s      Select All of every slide (after a click on the first)
//   delete_s          Delete Slide of every slide, once all are selected
//   cpu_ratio_to_smaller  open_cpu_s against the size before (goals: 20,000
//                     at most 4.5 x 5,000, 100,000 at most 5.5 x 20,000;
//                     ratio_within_goal), ratio_to_smaller the same of
//                     open_s
// Each goal is judged in the run (BenchGoals.h: a line of its own, met or
// MISSED; a run that misses one ends with status 1), on processor times,
// which the machine's other work leaves as they are, where the clock's
// would swing with it; the clock's figures stand beside.
// PICTAVIO_EDITOR names the editor and PICTAVIO_PVTOOL the probe when they
// are not beside this program's build.
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/BenchShows.h"
#include "bench/ModelBenchMain.h"
#include "bench/ProbeRun.h"
#include "bench/ScriptedRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int kSteps = PvBench::Size(200, 5);
// The smaller shows first: each ratio is to the one before. The short run's
// shows too fill more rows than the strip shows, or its scroll bar is hidden
// and the script's scroll steps fail.
const int kOpenSizes[] = {PvBench::Size(5000, 400), PvBench::Size(20000, 800), PvBench::Size(100000, 1600)};
const int kLargest = kOpenSizes[std::size(kOpenSizes) - 1];

// The size a size is held against; 0 for the first.
int Smaller(int size)
{
    for (size_t i = 1; i < std::size(kOpenSizes); ++i)
        if (kOpenSizes[i] == size) return kOpenSizes[i - 1];
    return 0;
}

QTemporaryDir &Work()
{
    static QTemporaryDir dir;
    return dir;
}

QString Path(const QString &name) { return Work().path() + '/' + name; }

// The show of `slides` image slides of one picture, made once.
QString Show(int slides) { return PvBench::ImageSlideShow(Work().path(), slides); }

// The editor run through its script; its largest resident size taken when
// its `peakAt`th `state` came.
PvBench::TScriptedRun RunEditor(const QString &name, const QStringList &script, int peakAt)
{
    return PvBench::RunScripted(PvBench::FindEditor(), {}, Path(name), script, QStringLiteral("title="), peakAt);
}

double g_startup = 0;
// The open of each size: on the clock and the editor's processor time.
struct TOpen {
    double Clock = 0, Cpu = 0;
};
std::map<int, TOpen> g_open;

void BM_Startup(benchmark::State &state)
{
    for (auto _ : state) {
        const PvBench::TScriptedRun run = RunEditor("startup", {"state", "quit"}, 0);
        if (!run.Error.isEmpty()) return state.SkipWithError(run.Error.toStdString().c_str());
        g_startup = run.At("title=");
        state.SetIterationTime(g_startup);
    }
    state.counters["startup_s"] = g_startup;
}

void BM_Open(benchmark::State &state)
{
    const int slides = int(state.range(0));
    const QString show = Show(slides);
    const QString pvtool = PvBench::FindPvtool();
    if (pvtool.isEmpty()) return state.SkipWithError("no pvtool");
    const PvBench::TProbeRun dump = PvBench::RunProbe(pvtool, {"prj-dump", show});
    if (dump.Status != 0) return state.SkipWithError("prj-dump failed");

    // The strip's rows at the standard tile size (160 x 120, 150 a row):
    // the scroll bar's end lies within them, a larger value goes to it.
    const int rows = (slides + 149) / 150;
    const int height = rows * (120 + 14);
    // The editor waits after the states before and after the open: its
    // processor time is read there, while it rests.
    QStringList script{"state", "wait 1000", "open " + show, "state", "wait 1000"};
    for (int i = 1; i <= kSteps; ++i)
        script << QStringLiteral("set StripVScrollBar %1").arg(i == kSteps ? 1 << 30 : qint64(height) * i / kSteps);
    script << "state"
           << "select Strip 0"
           << "action SelectAllAction"
           << "state"
           << "action DelSlideAction"
           << "state"
           << "answer No"
           << "quit";
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    const std::string at = " at " + std::to_string(slides);
    const int smaller = Smaller(slides);
    const std::string against = at + " against " + std::to_string(smaller);
    // A size that could not be measured misses its goals.
    const auto fail = [&](const QString &error) {
        goals.Unmeasured("open_cpu_to_dump" + at);
        goals.Unmeasured("peak_mb" + at);
        if (slides == kLargest) goals.Unmeasured("scroll_frame_own_ms" + at);
        if (smaller > 0) goals.Unmeasured("open_cpu_s" + against);
        state.SkipWithError(error.toStdString().c_str());
    };
    for (auto _ : state) {
        const PvBench::TScriptedRun run = RunEditor(QStringLiteral("open-%1").arg(slides), script, 2);
        if (!run.Error.isEmpty()) return fail(run.Error);
        const double started = run.At("wait 1000", 1), opened = run.At("title=", 2), rested = run.At("wait 1000", 2),
                     scrolled = run.At("title=", 3), selected = run.At("title=", 4), deleted = run.At("title=", 5);
        const double openCpu = run.CpuAt("title=", 2) - run.CpuAt("title=", 1);
        if (started < 0 || opened < 0 || rested < 0 || scrolled < 0 || selected < 0 || deleted < 0)
            return fail("a state is missing");
        const double open = opened - started;
        state.SetIterationTime(open);
        // The frames: from the rest after the open to the first step,
        // between the steps, from the last step to the state after it; the
        // window thread's processor time in each (own), and as the clock saw
        // it. A line is stamped when this bench sees it: a late look adds to
        // a frame what the next step did meanwhile, on the window thread's
        // processor no more than the clock's wait.
        double frame = 0, frameOwn = 0;
        int frameStep = 0;
        {
            size_t i = 0;
            int seen = 0;
            while (i < run.Lines.size() && !(run.Lines[i].first.startsWith("wait 1000") && ++seen == 2)) ++i;
            for (int step = 1; i + 1 < run.Lines.size(); ++i, ++step) {
                const double clock = run.Lines[i + 1].second - run.Lines[i].second;
                const double own = run.WindowCpuSeconds[i + 1] - run.WindowCpuSeconds[i];
                frame = std::max(frame, clock);
                if (own > frameOwn) {
                    frameOwn = own;
                    frameStep = step;
                }
                if (run.Lines[i + 1].first.startsWith("title=")) break;
            }
        }
        state.counters["open_s"] = open;
        state.counters["open_cpu_s"] = openCpu;
        state.counters["dump_s"] = dump.Seconds;
        state.counters["dump_cpu_s"] = dump.CpuSeconds;
        state.counters["open_to_dump"] = open / dump.Seconds;
        state.counters["open_cpu_to_dump"] = openCpu / dump.CpuSeconds;
        state.counters["open_within_goal"] = openCpu <= 3 * dump.CpuSeconds ? 1 : 0;
        goals.AtMost("open_cpu_to_dump" + at, openCpu / std::max(dump.CpuSeconds, 1e-9), 3);
        state.counters["startup_s"] = g_startup;
        state.counters["peak_mb"] = run.PeakMbAt;
        state.counters["dump_peak_mb"] = dump.Megabytes;
        state.counters["peak_within_goal"] = run.PeakMbAt <= 2 * dump.Megabytes + 200 ? 1 : 0;
        goals.AtMost("peak_mb" + at + " against 2 x dump_peak_mb + 200", run.PeakMbAt, 2 * dump.Megabytes + 200);
        state.counters["scroll_s"] = scrolled - rested;
        state.counters["scroll_frame_max_ms"] = frame * 1000;
        state.counters["scroll_frame_own_ms"] = frameOwn * 1000;
        state.counters["scroll_frame_own_step"] = frameStep;
        if (slides == kLargest) goals.AtMost("scroll_frame_own_ms" + at, frameOwn * 1000, 50);
        state.counters["select_all_s"] = selected - scrolled;
        state.counters["delete_s"] = deleted - selected;
        const auto before = g_open.find(smaller);
        if (smaller > 0 && (before == g_open.end() || before->second.Cpu <= 0)) {
            goals.Unmeasured("open_cpu_s" + against);
        } else if (smaller > 0) {
            const TOpen &was = before->second;
            const double ratio = openCpu / was.Cpu;
            state.counters["ratio_to_smaller"] = open / was.Clock;
            state.counters["cpu_ratio_to_smaller"] = ratio;
            const double goal = double(slides) / smaller >= 5 ? 5.5 : 4.5;
            state.counters["ratio_within_goal"] = ratio <= goal ? 1 : 0;
            goals.AtMost("open_cpu_s" + against, ratio, goal);
        }
        g_open[slides] = {open, openCpu};
    }
}

}

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("editor-startup", BM_Startup)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    auto *open = benchmark::RegisterBenchmark("editor-open", BM_Open);
    for (const int size : kOpenSizes) open->Arg(size);
    open->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return RunModelBenchmarks(argc, argv);
}
