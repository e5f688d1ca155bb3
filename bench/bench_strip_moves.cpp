// bench-libs: src_editor_ui_strip
// The project strip at 500, 5,000 and 20,000 slides: filling it with N
// slides in one command (one insert and one layout: "fill"), one slide moved
// from the front to the end ("move_one") and a block of 100 moved there
// ("move_block"), each move followed by its layout and the selection of the
// moved slides, as a drop does. Each is timed against the same work at 500
// slides in the same run ("times_500"): the work grows with the strip, so
// it is about 10 at 5,000 and 40 at 20,000; the goals, judged in the run
// (BenchGoals.h): at most 15 at 5,000 and 60 at 20,000.
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "bench/ModelBenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds of each kind of work at 500 slides, measured first.
std::map<std::string, double> g_at500;

std::vector<std::unique_ptr<TQVNodeData>> Slides(TPrjDataSaved &project, int count)
{
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(4, &project.Properties(), &project));
        nodes.back()->SetSignature(QString::number(i));
    }
    return nodes;
}

void Report(benchmark::State &state, const std::string &what, double ms)
{
    const int count = int(state.range(0));
    state.counters[what + "_ms"] = ms;
    state.counters["us_per_slide"] = ms * 1000.0 / count;
    if (count == 500) g_at500[what] = ms;
    else if (g_at500.count(what) && g_at500[what] > 0) {
        const double times = ms / g_at500[what];
        state.counters["times_500"] = times;
        PvBench::TGoals::Instance().AtMost(what + " at " + std::to_string(count) + " against 500", times,
                                           count <= 5000 ? 15 : 60);
    }
}

void BM_Fill(benchmark::State &state)
{
    const int count = int(state.range(0));
    double total = 0;
    for (auto _ : state) {
        TPrjView view(nullptr);
        std::vector<std::unique_ptr<TQVNodeData>> nodes = Slides(view.Project(), count);
        const auto t0 = Clock::now();
        view.InsertNodes(0, std::move(nodes));
        view.Relayout(0, 100000);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        view.Project().SetModified(false);
    }
    Report(state, "fill", total / double(state.iterations()));
}

// Moves the first `block` slides of a strip of range(0) to its end, again
// and again (each time other slides are first).
void Moves(benchmark::State &state, int block, const std::string &what)
{
    const int count = int(state.range(0));
    TPrjView view(nullptr);
    view.InsertNodes(0, Slides(view.Project(), count));
    view.Relayout(0, 100000);
    QList<int> selected;
    for (int i = 0; i < block; ++i) selected << i;
    double total = 0;
    for (auto _ : state) {
        view.SetSelectedIndexes(selected);
        const auto t0 = Clock::now();
        view.MoveSelectedTo(count);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    if (view.Project().GetNode(count - 1)->GetSignature().isEmpty()) state.SkipWithError("the strip lost its slides");
    view.Project().SetModified(false);
    Report(state, what, total / double(state.iterations()));
}

void BM_MoveOneToTheEnd(benchmark::State &state) { Moves(state, 1, "move_one"); }
void BM_MoveBlockOf100ToTheEnd(benchmark::State &state) { Moves(state, 100, "move_block"); }

}

BENCHMARK(BM_Fill)->Arg(500)->Arg(PvBench::Size(5000, 1000))->Arg(PvBench::Size(20000, 2000))->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(0.5));
BENCHMARK(BM_MoveOneToTheEnd)->Arg(500)->Arg(PvBench::Size(5000, 1000))->Arg(PvBench::Size(20000, 2000))->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(0.5));
BENCHMARK(BM_MoveBlockOf100ToTheEnd)->Arg(500)->Arg(PvBench::Size(5000, 1000))->Arg(PvBench::Size(20000, 2000))->Unit(benchmark::kMillisecond)->MinTime(PvBench::MinTime(0.5));

int main(int argc, char **argv)
{
    // The strip is the editor's: its model runs as the editor's does.
    const RunMode::Scope editor(RunMode::TRunMode::Editor);
    return RunModelBenchmarks(argc, argv);
}
