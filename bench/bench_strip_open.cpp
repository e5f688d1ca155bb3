// bench-libs: src_common Qt6::Core Qt6::Gui Qt6::Widgets
// bench-screen: 1920x1080x24
// The editor (a process of its own on a real X screen: run it under
// xvfb-run) opening projects of 5,000, 20,000 and 100,000 image slides (one
// picture) through its test script, as a user does with the Open command,
// each beside `pvtool prj-dump` of the same file in the same run. Per size:
//   open_s            from the editor's first `state` (started, no project)
//                     until the `state` after `open`: the project read and
//                     its strip shown
//   dump_s            pvtool prj-dump of the same file (reading it and listing
//                     its slides); open_to_dump open_s / dump_s
//   open_within_goal  1 when open_s is at most 3 x dump_s (start-up is apart
//                     already), startup_s being the editor's own start
//   peak_mb           the editor's largest resident size when the open is
//                     done, beside dump_peak_mb (goal at 100,000: at most
//                     2 x dump_peak_mb + 200; peak_within_goal)
//   scroll_s          the strip scrolled from its first row to its last in
//                     200 steps (`set` on its scroll bar), each step all new
//                     tiles; scroll_frame_max_ms the longest time between
//                     two steps, the window thread's frame (goal at 100,000:
//                     50); scroll_frame_max_step which step ended it (1: the
//                     first, after the open's state; the last: the state
//                     after the steps)
//   select_all_s      Select All of every slide (after a click on the first)
//   delete_s          Delete Slide of every slide, once all are selected
//   ratio_to_smaller  open_s against the size before (goals: 20,000 at most
//                     4.5 x 5,000, 100,000 at most 5.5 x 20,000;
//                     ratio_within_goal)
// Each goal is judged in the run (BenchGoals.h).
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
const int kLargest = PvBench::Size(100000, 1600);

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
std::map<int, double> g_open;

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
    QStringList script{"state", "open " + show, "state"};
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
    for (auto _ : state) {
        const PvBench::TScriptedRun run = RunEditor(QStringLiteral("open-%1").arg(slides), script, 2);
        if (!run.Error.isEmpty()) return state.SkipWithError(run.Error.toStdString().c_str());
        const double started = run.At("title=", 1), opened = run.At("title=", 2), scrolled = run.At("title=", 3),
                     selected = run.At("title=", 4), deleted = run.At("title=", 5);
        if (started < 0 || opened < 0 || scrolled < 0 || selected < 0 || deleted < 0)
            return state.SkipWithError("a state is missing");
        const double open = opened - started;
        state.SetIterationTime(open);
        // The frames: from the open's state to the first step, between the
        // steps, from the last step to the state after it.
        double frame = 0, last = opened;
        int step = 0, frameStep = 0;
        for (const auto &[line, at] : run.Lines) {
            if (at <= opened || at > scrolled) continue;
            ++step;
            if (at - last > frame) {
                frame = at - last;
                frameStep = step;
            }
            last = at;
        }
        state.counters["open_s"] = open;
        state.counters["dump_s"] = dump.Seconds;
        state.counters["open_to_dump"] = open / dump.Seconds;
        state.counters["open_within_goal"] = open <= 3 * dump.Seconds ? 1 : 0;
        PvBench::TGoals &goals = PvBench::TGoals::Instance();
        const std::string at = " at " + std::to_string(slides);
        goals.AtMost("open_to_dump" + at, open / dump.Seconds, 3);
        state.counters["startup_s"] = g_startup;
        state.counters["peak_mb"] = run.PeakMbAt;
        state.counters["dump_peak_mb"] = dump.Megabytes;
        state.counters["peak_within_goal"] = run.PeakMbAt <= 2 * dump.Megabytes + 200 ? 1 : 0;
        goals.AtMost("peak_mb" + at + " against 2 x dump_peak_mb + 200", run.PeakMbAt, 2 * dump.Megabytes + 200);
        state.counters["scroll_s"] = scrolled - opened;
        state.counters["scroll_frame_max_ms"] = frame * 1000;
        state.counters["scroll_frame_max_step"] = frameStep;
        if (slides == kLargest) goals.AtMost("scroll_frame_max_ms" + at, frame * 1000, 50);
        state.counters["select_all_s"] = selected - scrolled;
        state.counters["delete_s"] = deleted - selected;
        const auto before = g_open.empty() ? g_open.end() : std::prev(g_open.end());
        if (before != g_open.end() && before->second > 0) {
            const double ratio = open / before->second;
            state.counters["ratio_to_smaller"] = ratio;
            const double goal = double(slides) / before->first >= 5 ? 5.5 : 4.5;
            state.counters["ratio_within_goal"] = ratio <= goal ? 1 : 0;
            goals.AtMost("open_s" + at + " against " + std::to_string(before->first), ratio, goal);
        }
        g_open[slides] = open;
    }
}

}

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("editor-startup", BM_Startup)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The smaller shows first: each ratio is to the one before. The short
    // run's shows too fill more rows than the strip shows, or its scroll bar
    // is hidden and the script's scroll steps fail.
    benchmark::RegisterBenchmark("editor-open", BM_Open)
        ->Arg(PvBench::Size(5000, 400))
        ->Arg(PvBench::Size(20000, 800))
        ->Arg(kLargest)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return RunModelBenchmarks(argc, argv);
}
