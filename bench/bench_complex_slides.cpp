// bench-libs: src_common Qt6::Core Qt6::Gui Qt6::Widgets
// bench-screen: 1920x1080x24
// Complex slides by the thousand, each case at N and 4N in one run for N =
// 2,500 and 10,000 (so at 2,500, 10,000 and 40,000), each program a process
// of its own on a real X screen (run it under xvfb-run), driven through its
// test script, three times, the fastest run counting:
//   editor-transform  the editor opens a show of N image slides, selects all
//                     and transforms them to complex slides: transform_s the
//                     command on the clock, transform_cpu_s the editor's
//                     processor time for it
//   editor-paste      the editor opens a show of N complex slides, selects
//                     all, copies them, and pastes them after the first:
//                     paste_s and paste_cpu_s (copy_s the copy itself)
//   prj-dump          `pvtool prj-dump` of the show of N complex slides:
//                     dump_s, dump_cpu_s, dump_peak_mb
//   start-menu        the replayer on a published show whose menu, its first
//                     slide, has N/2 thumbnails linking to the N/2 complex
//                     slides after it: first_page_s from its start until the
//                     menu has come and the next slide's preparation began
//                     (first_page_cpu_s its processor time until then),
//                     peak_mb its largest resident size then
// The goals are judged on the processor times, which the machine's other
// work leaves as they are (its clock times stretch them on a busy machine).
// Goal of every case: the time (and the replayer's memory) at 4N at most 4.5
// times that at N; and the replayer's memory at 4N at most 1.5 times that at
// N plus 100 MB (a menu keeps what its slide shows, not a picture of every
// thumbnail). A row at 4N reports ratio_to_quarter and within_goal, and
// its label says whether it met the goal; each goal is judged in the run
// (BenchGoals.h): a line of its own, met or MISSED, a figure that could not
// be measured counting as missed, and a run that misses one ends with
// status 1. A single command on N
// slides runs on the window thread as one step by design: the goal of no
// window-thread stall over 50 ms does not apply to these rows.
// PICTAVIO_EDITOR, PICTAVIO_START and PICTAVIO_PVTOOL name the programs when
// they are not beside this program's build.
#include "Src/Common/ComplexSlide_QV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/MenuNodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/BenchShows.h"
#include "bench/ModelBenchMain.h"
#include "bench/ProbeRun.h"
#include "bench/ScriptedRun.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>

namespace {

// N, 4N and 16N: each size but the first is held against the one before.
const int kSizes[] = {PvBench::Size(2500, 40), PvBench::Size(10000, 160), PvBench::Size(40000, 640)};
constexpr double kGoal = 4.5;
// Each case is run this often at each size; the fastest run counts.
const int kRuns = PvBench::Size(3, 1);

QTemporaryDir &Work()
{
    static QTemporaryDir dir;
    return dir;
}

QString Path(const QString &name) { return Work().path() + '/' + name; }

// The show of `slides` complex slides, each a background picture in its
// border, as a published show has them.
QString ComplexShow(int slides)
{
    const QString file = Path(QStringLiteral("complex %1.qvp").arg(slides));
    if (QFileInfo::exists(file)) return file;
    const QString picture = PvBench::BenchPicture(Work().path());
    TPrjDataSaved show;
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(slides));
    for (int i = 0; i < slides; ++i) {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(10, &show.Properties(), &show);
        auto &frame = static_cast<TFrameNodeData &>(*node);
        static_cast<TQVImageObject *>(frame.GetObject(0))->SetNormPictFileName(picture);
        frame.SetSignature(QStringLiteral("Slide %1").arg(i));
        nodes.push_back(std::move(node));
    }
    show.InsertNodes(0, std::move(nodes));
    show.SaveToFile(file);
    return file;
}

// A folder with the show the publishing step makes of a menu followed by
// `items` slides: the menu a complex slide of one thumbnail picture per slide
// (as the publishing step writes them), the slides complex slides.
QString MenuShow(int items)
{
    const QString folder = Path(QStringLiteral("menu %1").arg(items));
    const QString file = folder + QStringLiteral("/AUTOSHOW.QVP");
    if (QFileInfo::exists(file)) return file;
    QDir().mkpath(folder);
    const QString picture = PvBench::BenchPicture(folder);
    const QString thumbnail = folder + QStringLiteral("/thumbnail.jpg");
    QImage(picture).scaled(173, 130).save(thumbnail, "JPEG", 85);
    TPrjDataSaved show;
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.push_back(TQVNodeData::CreateOfKind(4, &show.Properties(), &show));
    for (int i = 0; i < items; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(6, &show.Properties(), &show));
        nodes.back()->SetMediaFilePath(picture);
    }
    show.InsertNodes(0, std::move(nodes));
    for (int i = 0; i < show.GetNodeCount(); ++i) show.ReplaceNode(i, MakeComplexSlide(show, *show.GetNode(i)));
    auto &menu = static_cast<TFrameNodeData &>(*show.GetNode(0));
    for (int j = 2; j < menu.GetObjectCount(); ++j)
        static_cast<TQVImageObject *>(menu.GetObject(j))->SetNormPictFileName(thumbnail);
    show.SaveToFile(file);
    return file;
}

// The figure of a case at each size, and the check of one size against the
// one before.
std::map<std::string, std::map<int, double>> g_figures;

// The size a size is held against (a quarter of it); 0 for the first.
int SizeBefore(int size)
{
    for (size_t i = 1; i < std::size(kSizes); ++i)
        if (kSizes[i] == size) return kSizes[i - 1];
    return 0;
}

// Keeps the figure of the case at this size (below 0: it could not be
// measured) and judges it against the one at the size before: the counters,
// and the words for the row's label.
std::string Judge(benchmark::State &state, const std::string &name, int size, double figure, const char *what)
{
    std::map<int, double> &figures = g_figures[name + '/' + what];
    if (figure >= 0) figures[size] = figure;
    const int before = SizeBefore(size);
    if (before == 0) return std::string(what) + ": the first size";
    const std::string goal = name + ' ' + what + " at " + std::to_string(size) + " against " + std::to_string(before);
    const auto was = figures.find(before);
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    if (figure < 0 || was == figures.end() || was->second <= 0) {
        goals.Unmeasured(goal);
        return goal + ": not measured";
    }
    const double ratio = figure / was->second;
    state.counters[std::string(what) + "_ratio_to_quarter"] = ratio;
    state.counters[std::string(what) + "_within_goal"] = ratio <= kGoal ? 1 : 0;
    const bool met = goals.AtMost(goal, ratio, kGoal);
    if (PvBench::Short()) return "the short run: its figures mean nothing";
    char text[200];
    std::snprintf(text, sizeof text, "%s at %d: %.2f x that at %d (goal %.1f x): %s", what, size, ratio, before, kGoal,
                  met ? "within the goal" : "MISSED");
    return text;
}

// The replayer's memory at this size against that at the size before: at
// most 1.5 times it plus 100 MB.
std::string JudgeMemory(benchmark::State &state, const std::string &name, int size, double megabytes)
{
    const int before = SizeBefore(size);
    if (before == 0) return {};
    const std::string goal = name + " peak_mb at " + std::to_string(size) + " against 1.5 x that at " +
                             std::to_string(before) + " + 100";
    const std::map<int, double> &figures = g_figures[name + "/peak_mb"];
    const auto was = figures.find(before);
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    if (megabytes < 0 || was == figures.end()) {
        goals.Unmeasured(goal);
        return "; " + goal + ": not measured";
    }
    const double limit = 1.5 * was->second + 100;
    state.counters["peak_mb_within_memory_goal"] = megabytes <= limit ? 1 : 0;
    const bool met = goals.AtMost(goal, megabytes, limit);
    if (PvBench::Short()) return {};
    char text[200];
    std::snprintf(text, sizeof text, "; peak_mb at %d: %.0f, %s %.0f (1.5 x that at %d + 100)", size, megabytes,
                  met ? "within" : "MISSED, over", limit, before);
    return text;
}

PvBench::TScriptedRun RunEditor(const QString &name, const QStringList &script, int peakAt)
{
    return PvBench::RunScripted(PvBench::FindEditor(), {}, Path(name), script, QStringLiteral("title="), peakAt);
}

// The figures of the fastest of kRuns runs of a case: the machine's other
// work only ever slows a run down.
struct TFigures {
    double Seconds = -1;
    std::map<std::string, double> Counters;
};

template <class Run>
bool Fastest(benchmark::State &state, TFigures &best, const Run &run)
{
    for (int i = 0; i < kRuns; ++i) {
        TFigures figures;
        const QString error = run(figures);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return false;
        }
        if (best.Seconds < 0 || figures.Seconds < best.Seconds) best = figures;
    }
    state.SetIterationTime(best.Seconds);
    for (const auto &[name, value] : best.Counters) state.counters[name] = value;
    return true;
}

void BM_Transform(benchmark::State &state)
{
    const int slides = int(state.range(0));
    const QString show = PvBench::ImageSlideShow(Work().path(), slides);
    for (auto _ : state) {
        TFigures best;
        const bool ran = Fastest(state, best, [&](TFigures &f) -> QString {
            // The editor waits before and after the command: its processor
            // time is read there.
            const PvBench::TScriptedRun run = RunEditor(
                QStringLiteral("transform-%1").arg(slides),
                {"state", "open " + show, "state", "select Strip 0", "action SelectAllAction", "state", "wait 1000",
                 "action TransformThumbnailToComplexAction", "state", "wait 1000", "answer No", "quit"},
                4);
            if (!run.Error.isEmpty()) return run.Error;
            const double waited = run.At("wait 1000"), transformed = run.At("title=", 4);
            const double before = run.CpuAt("title=", 3), after = run.CpuAt("title=", 4);
            if (waited < 0 || transformed < 0 || before < 0 || after < 0) return "a state is missing";
            f.Seconds = after - before;
            f.Counters = {{"transform_cpu_s", f.Seconds},
                          {"transform_s", transformed - waited},
                          {"open_s", run.At("title=", 2) - run.At("title=", 1)},
                          {"peak_mb", run.PeakMbAt}};
            return {};
        });
        state.SetLabel(Judge(state, "editor-transform", slides, ran ? best.Seconds : -1, "transform_cpu_s"));
    }
}

void BM_Paste(benchmark::State &state)
{
    const int slides = int(state.range(0));
    const QString show = ComplexShow(slides);
    for (auto _ : state) {
        TFigures best;
        const bool ran = Fastest(state, best, [&](TFigures &f) -> QString {
            const PvBench::TScriptedRun run = RunEditor(
                QStringLiteral("paste-%1").arg(slides),
                {"state", "open " + show, "state", "select Strip 0", "action SelectAllAction", "state", "wait 1000",
                 "action CopyAction", "state", "select Strip 0", "state", "wait 1000", "action PasteAction", "state",
                 "wait 1000", "answer No", "quit"},
                6);
            if (!run.Error.isEmpty()) return run.Error;
            const double copyFrom = run.At("wait 1000", 1), copied = run.At("title=", 4);
            const double pasteFrom = run.At("wait 1000", 2), pasted = run.At("title=", 6);
            const double before = run.CpuAt("title=", 5), after = run.CpuAt("title=", 6);
            if (copyFrom < 0 || copied < 0 || pasteFrom < 0 || pasted < 0 || before < 0 || after < 0)
                return "a line is missing";
            f.Seconds = after - before;
            f.Counters = {{"paste_cpu_s", f.Seconds},
                          {"paste_s", pasted - pasteFrom},
                          {"copy_s", copied - copyFrom},
                          {"peak_mb", run.PeakMbAt}};
            return {};
        });
        state.SetLabel(Judge(state, "editor-paste", slides, ran ? best.Seconds : -1, "paste_cpu_s"));
    }
}

void BM_Dump(benchmark::State &state)
{
    const int slides = int(state.range(0));
    const QString show = ComplexShow(slides);
    const QString pvtool = PvBench::FindPvtool();
    if (pvtool.isEmpty()) return state.SkipWithError("no pvtool");
    for (auto _ : state) {
        TFigures best;
        const bool ran = Fastest(state, best, [&](TFigures &f) -> QString {
            const PvBench::TProbeRun dump = PvBench::RunProbe(pvtool, {"prj-dump", show});
            if (dump.Status != 0) return "prj-dump failed";
            f.Seconds = dump.CpuSeconds;
            f.Counters = {{"dump_cpu_s", dump.CpuSeconds}, {"dump_s", dump.Seconds}, {"dump_peak_mb", dump.Megabytes}};
            return {};
        });
        state.SetLabel(Judge(state, "prj-dump", slides, ran ? best.Seconds : -1, "dump_cpu_s"));
    }
}

void BM_StartMenu(benchmark::State &state)
{
    const int size = int(state.range(0)), items = size / 2;
    const QString show = MenuShow(items);
    const QString dir = Path(QStringLiteral("start-%1").arg(items));
    for (auto _ : state) {
        TFigures best;
        const bool ran = Fastest(state, best, [&](TFigures &f) -> QString {
            const PvBench::TScriptedRun run =
                PvBench::RunScripted(PvBench::FindReplayer(), {show, "55061ScKyibgi"}, dir, {"traced StartPreload #1", "quit"},
                                     QStringLiteral("traced"), 1,
                                     {"PICTAVIO_TRACE_FILE=" + dir + "/trace.log", "PICTAVIO_AUDIO_SINK=fakesink sync=true"});
            if (!run.Error.isEmpty()) return run.Error;
            const double firstPage = run.At("traced");
            if (firstPage < 0) return "the menu never came";
            f.Seconds = run.CpuAt("traced");
            f.Counters = {{"items", items}, {"first_page_cpu_s", f.Seconds}, {"first_page_s", firstPage}, {"peak_mb", run.PeakMbAt}};
            return {};
        });
        const double megabytes = ran ? best.Counters["peak_mb"] : -1;
        const std::string memory = JudgeMemory(state, "start-menu", size, megabytes);
        state.SetLabel(Judge(state, "start-menu", size, ran ? best.Seconds : -1, "first_page_cpu_s") + "; " +
                       Judge(state, "start-menu", size, megabytes, "peak_mb") + memory);
    }
}

void Sizes(benchmark::internal::Benchmark *b)
{
    for (int size : kSizes) b->Arg(size);
    b->ArgName("N")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

}

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("editor-transform", BM_Transform)->Apply(Sizes);
    benchmark::RegisterBenchmark("editor-paste", BM_Paste)->Apply(Sizes);
    benchmark::RegisterBenchmark("prj-dump", BM_Dump)->Apply(Sizes);
    benchmark::RegisterBenchmark("start-menu", BM_StartMenu)->Apply(Sizes);
    return RunModelBenchmarks(argc, argv);
}
