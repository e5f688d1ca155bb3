// bench-libs: src_editor_system_output platform_ui
// Publishing a show of N photos (1024 x 768 JPEGs, N = 100 unless
// PICTAVIO_BENCH_PUBLISH_PHOTOS says otherwise) as image slides of an
// 800 x 600 show, against the same work done by a plain loop over the image
// service in the same run (decode, scale to the frame, JPEG encode and
// write), and against a plain copy of the published bytes into one file.
// Every variant writes into a fresh folder of the temp folder:
//   - the plain loop;
//   - a folder by the run alone (one thread): goal <= 1.3x the plain loop;
//   - a folder with the worker pool (one thread per processor, at most 8):
//     goal >= 4x faster than one thread on 8 cores;
//   - a single file with the pool: goal, it adds at most the time of copying
//     the bytes (its "extra_over_copy" <= 1);
//   - web pages with the pool and alone: goal <= 1.5x the folder.
// The summary at the end gives each figure beside its goal.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "bench/PhotoPixels.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/PromptLog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr int PhotoW = 1024, PhotoH = 768;
constexpr int FrameW = 800, FrameH = 600;
using Clock = std::chrono::steady_clock;

struct Figures {
    double loop = 0, oneThread = 0, pool = 0, singleFile = 0, copy = 0, pages = 0, pagesOneThread = 0;
    int threads = 0;
} g;

QTemporaryDir &Work()
{
    static QTemporaryDir dir;
    return dir;
}

int PhotoCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PICTAVIO_BENCH_PUBLISH_PHOTOS", &ok);
    return ok && n > 0 ? n : 100;
}

QString Photo(int i) { return Work().filePath(QStringLiteral("photos/IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'))); }

void MakePhotos()
{
    QDir().mkpath(Work().filePath(QStringLiteral("photos")));
    for (int i = 0; i < PhotoCount(); ++i) {
        TBitmap b(PhotoW, PhotoH, pf24bit);
        PaintPhoto(b, uint32_t(i));
        TJpegImage jpeg;
        jpeg.Assign(b);
        TMemoryStream s;
        jpeg.SaveToStream(s);
        QFile f(Photo(i));
        f.open(QIODevice::WriteOnly);
        f.write(s.Data());
    }
}

// The program folder's Elements: a replayer and a stub to copy, and the
// navigator pictures of web pages.
void MakeProgramFolder()
{
    const QString elements = Work().filePath(QStringLiteral("program/Elements"));
    QDir().mkpath(elements);
    for (const QString &name : {QStringLiteral("Start"), QStringLiteral("Extractor")}) {
        QFile f(elements + u'/' + name);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(200 * 1024, 'x'));
    }
    for (const QString &gif : TPrjVisitorOutput::NavigatorPictures())
        QFile::copy(QStringLiteral(PV_SOURCE_DIR "/shipped/Elements/") + gif, elements + u'/' + gif);
    qputenv("PICTAVIO_PROGRAM_DIR", Work().filePath(QStringLiteral("program")).toLocal8Bit());
}

TPrjDataSaved &Project()
{
    static TPrjDataSaved *project = [] {
        auto *p = new TPrjDataSaved;
        p->SetShowTextInImageSlides(false);
        p->SetFrameWidth(FrameW);
        p->SetFrameHeight(FrameH);
        for (int i = 0; i < PhotoCount(); ++i) {
            p->AddNode(TQVNodeData::CreateOfKind(6, &p->Properties(), p));
            p->GetNode(i)->SetMediaFilePath(Photo(i));
        }
        p->SaveToFile(Work().filePath(QStringLiteral("Holiday.QVP")));
        return p;
    }();
    return *project;
}

QString FreshFolder(const char *name)
{
    static int n = 0;
    const QString dir = Work().filePath(QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(++n));
    QDir().mkpath(dir);
    return dir;
}

// One run as the output dialog starts it; its seconds.
double Publish(int purpose, int workers, bool singleFile, QString *folder = nullptr)
{
    const QString dest = FreshFolder("out");
    std::unique_ptr<TPrjVisitorOutput> visitor = ProduceVisitor(purpose);
    if (auto *html = dynamic_cast<TPrjVisitorOutputHTML *>(visitor.get()))
        html->SetHTMLOptions(true, 4, false, 1, QString(), true);
    TOutputSetup setup;
    setup.SourceProject = &Project();
    setup.Purpose = TOutputPurpose(purpose);
    setup.Destination = dest;
    setup.IncludeReplayer = purpose != opHTML;
    setup.FileFormat = gfJpeg;
    setup.ColorDepth = 2;
    setup.JpegQuality = 90;
    setup.SingleFile = singleFile;
    setup.Scaling.UseMaxSize = true;
    setup.Scaling.MaxWidth = FrameW;
    setup.Scaling.MaxHeight = FrameH;
    setup.Workers = workers;
    visitor->Setup(setup);
    const auto t0 = Clock::now();
    const bool done = visitor->Run(false);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!done) std::fprintf(stderr, "the run failed\n");
    if (folder) *folder = dest;
    return seconds;
}

int PoolThreads() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

void BM_PlainLoop(benchmark::State &state)
{
    for (auto _ : state) {
        const QString dest = FreshFolder("loop");
        const auto t0 = Clock::now();
        TGfxMachine &gfx = GetGfxMachine();
        for (int i = 0; i < PhotoCount(); ++i) {
            gfx.LoadImage(Photo(i));
            gfx.ResizeWorkBitmap(FrameW, FrameH, true);
            gfx.SaveWorkBitmap(gfJpeg, 2, dest + QStringLiteral("/Slide%1").arg(i + 1, 3, 10, QLatin1Char('0')), true, 90);
        }
        g.loop = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(g.loop);
    }
}

void BM_FolderOneThread(benchmark::State &state)
{
    for (auto _ : state) {
        g.oneThread = Publish(opDisk, 1, false);
        state.SetIterationTime(g.oneThread);
    }
    state.counters["x_plain_loop"] = g.oneThread / g.loop;
}

void BM_FolderPool(benchmark::State &state)
{
    g.threads = PoolThreads();
    for (auto _ : state) {
        g.pool = Publish(opDisk, g.threads, false);
        state.SetIterationTime(g.pool);
    }
    state.counters["threads"] = g.threads;
    state.counters["speedup"] = g.oneThread / g.pool;
}

// The bytes of a published folder read and written into one file.
double CopyBytes(const QString &folder)
{
    const auto t0 = Clock::now();
    QFile out(FreshFolder("copy") + QStringLiteral("/all"));
    out.open(QIODevice::WriteOnly);
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        QFile in(it.next());
        in.open(QIODevice::ReadOnly);
        out.write(in.readAll());
    }
    out.flush();
    out.close();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_SingleFilePool(benchmark::State &state)
{
    for (auto _ : state) {
        g.singleFile = Publish(opDisk, PoolThreads(), true);
        state.SetIterationTime(g.singleFile);
    }
    QString folder;
    Publish(opDisk, PoolThreads(), false, &folder);
    g.copy = CopyBytes(folder);
    state.counters["copy_s"] = g.copy;
    state.counters["extra_over_copy"] = (g.singleFile - g.pool) / g.copy;
}

void BM_WebPagesPool(benchmark::State &state)
{
    for (auto _ : state) {
        g.pages = Publish(opHTML, PoolThreads(), false);
        state.SetIterationTime(g.pages);
    }
    state.counters["x_folder"] = g.pages / g.pool;
}

void BM_WebPagesOneThread(benchmark::State &state)
{
    for (auto _ : state) {
        g.pagesOneThread = Publish(opHTML, 1, false);
        state.SetIterationTime(g.pagesOneThread);
    }
    state.counters["x_folder"] = g.pagesOneThread / g.oneThread;
}

}

BENCHMARK(BM_PlainLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderOneThread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderPool)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleFilePool)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPagesPool)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPagesOneThread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Work().isValid()) return 1;
    MakeProgramFolder();
    // The runs' notices (web pages have no transitions) are answered at once.
    TLoggingPromptService prompts(Work().filePath(QStringLiteral("boxes.log")));
    Prompts::SetInstance(&prompts);
    benchmark::Initialize(&argc, argv);
    MakePhotos(); // made before anything is timed
    Project();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary goes beside the benchmark's own output, which may be JSON
    // for a program to read.
    std::fprintf(stderr, "%d photos of %dx%d into a %dx%d show, %d threads in the pool\n", PhotoCount(), PhotoW, PhotoH, FrameW,
                FrameH, g.threads);
    std::fprintf(stderr, "one thread:  %.2fx the plain loop (goal <= 1.3)\n", g.oneThread / g.loop);
    std::fprintf(stderr, "pool:        %.2fx faster than one thread (goal >= 4 with 8 cores)\n", g.oneThread / g.pool);
    std::fprintf(stderr, "single file: adds %.2f s, copying the bytes takes %.2f s (goal: at most the copy)\n",
                g.singleFile - g.pool, g.copy);
    std::fprintf(stderr, "web pages:   %.2fx the folder with the pool, %.2fx alone (goal <= 1.5)\n", g.pages / g.pool,
                g.pagesOneThread / g.oneThread);
    Prompts::SetInstance(nullptr);
    // The projects read the user's defaults; a benchmark leaves them as
    // they are.
    {
        RunMode::Scope readOnly(RunMode::TRunMode::Replayer);
        TGlobalPrjProperties::ReleaseInstance();
    }
    return 0;
}
