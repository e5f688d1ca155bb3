// bench-libs: src_editor_system_output platform_ui
// Publishing a show of N photos (1024 x 768 JPEGs, N = 100 unless
// PICTAVIO_BENCH_PUBLISH_PHOTOS says otherwise) as image slides of an
// 800 x 600 show, against the same work done by a plain loop in the same
// run, and against a plain copy of the published bytes into one file.
// The plain loop is the fastest plain form of the run's work: each photo's
// bytes read into one reused buffer, decoded through libjpeg with the image
// service's settings into one reused bitmap, scaled with its resampling
// into another, encoded with its quality into one reused buffer and written
// as the run writes a picture (the file replaced only when written whole).
// Its pictures must be the run's, byte for byte: the bench fails when they
// are not, since the loop would then do other work than the run.
// Every variant writes into a fresh folder of the temp folder:
//   - the plain loop;
//   - a folder by the run alone (one thread): goal <= 1.3x the plain loop;
//   - a folder with the worker pool (one thread per processor, at most 8):
//     goal >= 4x faster than one thread on 8 cores; beside it the
//     processors the pool had (a busy machine gives it fewer than 8);
//   - a single file with the pool: goal, it adds at most the time of copying
//     the bytes;
//   - web pages with the pool and alone: goal <= 1.5x the folder.
// Each variant runs 5 times, the runs of all variants shuffled among each
// other (--benchmark_enable_random_interleaving=false keeps them in order),
// so that a change of the machine's load falls on all of them alike. The
// summary at the end gives each variant's median and spread, and each goal
// against the medians.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/PrjVisitorOutput_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "Src/Editor/System/OutputHTML_Prj.h"
#include "bench/BenchShort.h"
#include "bench/PhotoPixels.h"
#include "kits/bitmap32/Defs_Prj.h"
#include "kits/bitmap32/Transfers.h"
#include "kits/pictures/JpegGlue.h"
#include "kits/pictures/JpegImage.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/PromptLog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int PhotoW = 1024, PhotoH = 768;
constexpr int FrameW = 800, FrameH = 600;
using Clock = std::chrono::steady_clock;

// The seconds of each run of each variant.
struct Figures {
    std::vector<double> loop, oneThread, pool, singleFile, copy, pages, pagesOneThread;
    // The processors each run of the pool and of one thread had: the
    // process's processor time over the run's time. A busy machine gives
    // the pool fewer than its threads.
    std::vector<double> poolProcessors, oneThreadProcessors;
    int threads = 0;
    // The folders the last plain loop and the last run alone wrote.
    QString loopFolder, oneThreadFolder;
} g;

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The processor time of every thread of the process so far, in seconds.
double ProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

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

// A fresh folder in place of the one the variant's last run wrote: five
// runs of every variant would fill the temp folder.
QString NextFolder(QString &last, const char *name)
{
    static int n = 0;
    if (!last.isEmpty()) QDir(last).removeRecursively();
    last = Work().filePath(QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(++n));
    QDir().mkpath(last);
    return last;
}

// One run as the output dialog starts it, into folder; its seconds, and in
// processors the processors it had.
double Publish(int purpose, int workers, bool singleFile, QString &folder, std::vector<double> *processors = nullptr)
{
    const QString dest = NextFolder(folder, "out");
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
    const double cpu0 = ProcessorSeconds();
    const auto t0 = Clock::now();
    const bool done = visitor->Run(false);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (processors) processors->push_back((ProcessorSeconds() - cpu0) / seconds);
    if (!done) std::fprintf(stderr, "the run failed\n");
    return seconds;
}

int PoolThreads() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

// The run's work on one picture done plainly, with the libraries and
// settings of the image service's JPEG load, resize and save: nothing is
// allocated per picture but libjpeg's own working memory.
class TPlainLoop {
public:
    // False when the photo cannot be read.
    bool Picture(const QString &photo, const QString &slide)
    {
        QFile in(photo);
        if (!in.open(QIODevice::ReadOnly)) return false;
        m_file.SetSize(in.size());
        if (in.read(m_file.Memory(), in.size()) != in.size()) return false;
        m_file.Seek(0, soBeginning);
        Decode();
        // The photos have the frame's shape: the run fits them to its size.
        m_slide.SetSize(FrameW, FrameH);
        StretchTransfer(&m_slide, m_slide.GetBoundsRect(), m_slide.GetBoundsRect(), &m_photo, m_photo.GetBoundsRect(),
                        sfLinear, dmOpaque);
        Encode();
        AtomicFile::Write(slide, m_encoded.Data());
        return true;
    }

private:
    void Decode()
    {
        Jpeg::TDecompressor d;
        jpeg_decompress_struct &info = d.Info();
        d.SetSource(m_file);
        d.ReadHeader();
        // A picture shown smaller than it is is read at the decoder's
        // smallest scale that still covers the slide, as the run reads it.
        d.ScaleToCover(FrameW, FrameH);
        info.out_color_space = JCS_EXT_BGRA;
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
        d.StartDecompress();
        m_photo.SetSize(int(info.output_width), int(info.output_height));
        d.ReadRows(Rows(m_photo));
        d.Finish();
    }
    void Encode()
    {
        m_encoded.Seek(0, soBeginning);
        m_encoded.SetSize(0);
        Jpeg::TCompressor c;
        c.SetDestination(m_encoded);
        Jpeg::TCompressor::Setup setup;
        setup.Width = m_slide.Width();
        setup.Height = m_slide.Height();
        setup.Components = 4;
        setup.InputColorSpace = JCS_EXT_BGRX;
        setup.Quality = 90;
        c.Start(setup);
        c.WriteRows(Rows(m_slide), setup.Height);
        c.Finish();
    }
    uint8_t *const *Rows(TInBitmap &b)
    {
        m_rows.resize(size_t(b.Height()));
        for (int y = 0; y < b.Height(); ++y) m_rows[size_t(y)] = reinterpret_cast<uint8_t *>(b.GetScanLine(y));
        return m_rows.data();
    }

    TMemoryStream m_file, m_encoded;
    TInBitmap m_photo, m_slide;
    std::vector<uint8_t *> m_rows;
};

QString SlideFile(const QString &folder, int i)
{
    return folder + QStringLiteral("/Slide%1.JPG").arg(i + 1, 3, 10, QLatin1Char('0'));
}

void BM_PlainLoop(benchmark::State &state)
{
    static TPlainLoop loop;
    for (auto _ : state) {
        const QString dest = NextFolder(g.loopFolder, "loop");
        const auto t0 = Clock::now();
        for (int i = 0; i < PhotoCount(); ++i)
            if (!loop.Picture(Photo(i), SlideFile(dest, i))) state.SkipWithError("a photo could not be read");
        g.loop.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        state.SetIterationTime(g.loop.back());
    }
    state.counters["ms_per_picture"] = 1000 * g.loop.back() / PhotoCount();
}

void BM_FolderOneThread(benchmark::State &state)
{
    for (auto _ : state) {
        g.oneThread.push_back(Publish(opDisk, 1, false, g.oneThreadFolder, &g.oneThreadProcessors));
        state.SetIterationTime(g.oneThread.back());
    }
    state.counters["ms_per_picture"] = 1000 * g.oneThread.back() / PhotoCount();
}

// The bytes of a published folder read and written into one file.
double CopyBytes(const QString &folder)
{
    static QString copies;
    const auto t0 = Clock::now();
    QFile out(NextFolder(copies, "copy") + QStringLiteral("/all"));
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

void BM_FolderPool(benchmark::State &state)
{
    static QString folder;
    g.threads = PoolThreads();
    for (auto _ : state) {
        g.pool.push_back(Publish(opDisk, g.threads, false, folder, &g.poolProcessors));
        state.SetIterationTime(g.pool.back());
    }
    state.counters["threads"] = g.threads;
    // What a single file adds is held against copying these bytes.
    g.copy.push_back(CopyBytes(folder));
}

void BM_SingleFilePool(benchmark::State &state)
{
    static QString folder;
    for (auto _ : state) {
        g.singleFile.push_back(Publish(opDisk, PoolThreads(), true, folder));
        state.SetIterationTime(g.singleFile.back());
    }
}

void BM_WebPagesPool(benchmark::State &state)
{
    static QString folder;
    for (auto _ : state) {
        g.pages.push_back(Publish(opHTML, PoolThreads(), false, folder));
        state.SetIterationTime(g.pages.back());
    }
}

void BM_WebPagesOneThread(benchmark::State &state)
{
    static QString folder;
    for (auto _ : state) {
        g.pagesOneThread.push_back(Publish(opHTML, 1, false, folder));
        state.SetIterationTime(g.pagesOneThread.back());
    }
}

// The first picture of the plain loop's that is not the run's byte for
// byte; empty when every one is.
QString FirstDifference()
{
    for (int i = 0; i < PhotoCount(); ++i) {
        QFile a(SlideFile(g.loopFolder, i)), b(SlideFile(g.oneThreadFolder, i));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
            return QFileInfo(a).fileName();
    }
    return QString();
}

void Spread(const char *what, const std::vector<double> &v)
{
    if (v.empty()) return;
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    std::fprintf(stderr, "  %-24s median %9.1f ms, from %9.1f to %9.1f ms over %zu runs\n", what, 1000 * Median(v),
                 1000 * *low, 1000 * *high, v.size());
}

const char *Verdict(bool met) { return met ? "met" : "MISSED"; }

}

#define PV_VARIANT(f)                                                                                                  \
    BENCHMARK(f)->UseManualTime()->Iterations(1)->Repetitions(PvBench::Iterations(5))->Unit(benchmark::kMillisecond)
PV_VARIANT(BM_PlainLoop);
PV_VARIANT(BM_FolderOneThread);
PV_VARIANT(BM_FolderPool);
PV_VARIANT(BM_SingleFilePool);
PV_VARIANT(BM_WebPagesPool);
PV_VARIANT(BM_WebPagesOneThread);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Work().isValid()) return 1;
    MakeProgramFolder();
    // The runs' notices (web pages have no transitions) are answered at once.
    TLoggingPromptService prompts(Work().filePath(QStringLiteral("boxes.log")));
    Prompts::SetInstance(&prompts);
    // The variants' runs shuffled among each other unless asked otherwise.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin(), args.end(),
                     [](const char *a) { return std::strncmp(a, "--benchmark_enable_random_interleaving", 38) == 0; }))
        args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MakePhotos(); // made before anything is timed
    Project();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary goes beside the benchmark's own output, which may be JSON
    // for a program to read.
    const double loop = Median(g.loop), one = Median(g.oneThread), pool = Median(g.pool);
    const int n = PhotoCount();
    std::fprintf(stderr, "%d photos of %dx%d into a %dx%d show, %d threads in the pool\n", n, PhotoW, PhotoH, FrameW,
                 FrameH, g.threads);
    Spread("plain loop", g.loop);
    Spread("one thread", g.oneThread);
    Spread("pool", g.pool);
    Spread("single file, pool", g.singleFile);
    Spread("copy of the bytes", g.copy);
    Spread("web pages, pool", g.pages);
    Spread("web pages, one thread", g.pagesOneThread);
    if (!g.loop.empty() && !g.oneThread.empty())
        std::fprintf(stderr, "one thread:  %.1f ms a picture against the plain loop's %.1f ms: %.2fx (goal <= 1.3, %s)\n",
                     1000 * one / n, 1000 * loop / n, one / loop, Verdict(one <= 1.3 * loop));
    if (!g.oneThread.empty() && !g.pool.empty()) {
        std::fprintf(stderr, "pool:        %.2fx faster than one thread with %d threads (goal >= 4 with 8 cores, %s)\n",
                     one / pool, g.threads, g.threads < 8 ? "not judged" : Verdict(one >= 4 * pool));
        std::fprintf(stderr, "             the pool had %.1f processors (median), one thread %.2f\n",
                     Median(g.poolProcessors), Median(g.oneThreadProcessors));
    }
    if (!g.pool.empty() && !g.singleFile.empty())
        std::fprintf(stderr, "single file: adds %.2f s, copying the bytes takes %.2f s (goal: at most the copy, %s)\n",
                     Median(g.singleFile) - pool, Median(g.copy),
                     Verdict(Median(g.singleFile) - pool <= Median(g.copy)));
    if (!g.pool.empty() && !g.pages.empty() && !g.oneThread.empty() && !g.pagesOneThread.empty()) {
        const double withPool = Median(g.pages) / pool, alone = Median(g.pagesOneThread) / one;
        std::fprintf(stderr, "web pages:   %.2fx the folder with the pool, %.2fx alone (goal <= 1.5, %s)\n", withPool, alone,
                     Verdict(withPool <= 1.5 && alone <= 1.5));
    }
    int status = 0;
    if (!g.loop.empty() && !g.oneThread.empty())
        if (const QString differs = FirstDifference(); !differs.isEmpty()) {
            std::fprintf(stderr, "FAILED: the plain loop's %s is not the run's: it does other work\n", qPrintable(differs));
            status = 1;
        }
    Prompts::SetInstance(nullptr);
    // The projects read the user's defaults; a benchmark leaves them as
    // they are.
    {
        RunMode::Scope readOnly(RunMode::TRunMode::Replayer);
        TGlobalPrjProperties::ReleaseInstance();
    }
    return status;
}
