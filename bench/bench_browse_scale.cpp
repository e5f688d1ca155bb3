// bench-libs: src_editor_ui
// bench-screen: 1920x1080x24
// The Files view at scale, in the real main window on an X screen (run it
// under xvfb-run -a -s '-screen 0 1920x1080x24'): folders of N pictures
// (links to a few small photos, so the disk holds little) for N = 2,500,
// 10,000 and 40,000, each browsed by a process of its own (this program run
// again), so that each size's resident memory is its own. Per size:
//   files_s             choosing the folder until the last tile has its
//                       thumbnail (no project open); files_search_s of it
//                       until the last tile is placed
//   files_own_ms        the window thread's longest stall meanwhile: its
//                       processor time in the longest wait of an event
//                       another thread posts every 5 ms (files_stall_ms that
//                       wait, which a busy machine stretches)
//   files_prj_leave_own_ms  the window thread's longest stall while it
//                       leaves the folder for an empty one (the tiles of
//                       the N files freed; files_prj_leave_stall_ms that
//                       wait)
//   files_rss_mb        the program's resident memory once the folder shows
//   scroll_s            the Files view scrolled from its first row to its
//                       last in 200 steps; scroll_step_own_ms the longest
//                       step until painted (the window thread's processor
//                       time; scroll_step_max_ms as the clock saw it),
//                       scroll_own_ms and scroll_stall_ms the longest stall
//                       meanwhile; scroll_rss_mb memory after it;
//                       back_thumbs_missing the tiles in view without their
//                       thumbnail once the view is back at the top
//   watch_ms            the folder's watch update after 50 files went and
//                       50 came (the window thread's longest stall while the
//                       view follows; watch_stall_ms as the clock saw it),
//                       watch_s until it has followed
//   open_s              a project of N image slides opened (half of them of
//                       the folder's files); files_prj_s, files_prj_own_ms
//                       the folder browsed again with it open;
//                       watch_prj_ms, watch_prj_s the watch update then
//   add_all_s           Add All Thumbnails of the N tiles into that project
// and the Files view's resident memory alone at 5,000 and 20,000 files.
// Goals, judged in the run (BenchGoals.h): each time row at 4N at most 4.5 x
// its time at N (N = 2,500 and 10,000); at 10,000 no stall of the window
// thread's own over 50 ms while browsing, leaving, scrolling or following the folder
// (the *_own_ms and watch figures; the waits beside them also count the
// machine's other work); the Files
// view's memory at 20,000 files at most 1.5 x that at 5,000 plus 100 MB;
// every tile in view has its thumbnail again after scrolling back.
// PICTAVIO_BENCH_BROWSE_SIZES and PICTAVIO_BENCH_BROWSE_MEMORY (numbers
// separated by commas) choose other sizes.
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "platform/ui/Prompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr int kScrollSteps = 200;
constexpr int kChanged = 100;
constexpr qint64 kBoundMs = 600000;

using PvBench::Short;

std::vector<int> Sizes(const char *variable, std::vector<int> full, std::vector<int> little)
{
    const QString text = qEnvironmentVariable(variable);
    if (text.isEmpty()) return Short() ? little : full;
    std::vector<int> sizes;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) sizes.push_back(part.trimmed().toInt());
    return sizes;
}

double ResidentMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// ---- the data: folders of links to a few photos, and a project -------------

QString PhotoName(int i) { return QStringLiteral("photo %1.jpg").arg(i, 6, 10, QLatin1Char('0')); }

void MakeLinks(const QString &folder, const QStringList &photos, int count, int from = 0)
{
    QDir().mkpath(folder);
    for (int i = from; i < from + count; ++i) {
        const QByteArray target = QFile::encodeName(photos[i % photos.size()]);
        const QByteArray link = QFile::encodeName(folder + u'/' + PhotoName(i));
        if (::link(target.constData(), link.constData()) != 0) qFatal("cannot link %s", link.constData());
    }
}

QStringList Photos(const QString &work)
{
    QStringList photos;
    const QColor colours[] = {Qt::darkCyan, Qt::darkRed, Qt::darkGreen, Qt::darkBlue};
    for (int i = 0; i < 4; ++i) {
        const QString file = work + QStringLiteral("/source %1.jpg").arg(i);
        if (!QFile::exists(file)) {
            QImage image(320, 240, QImage::Format_RGB32);
            image.fill(colours[i]);
            QPainter(&image).fillRect(40 + 20 * i, 30, 200, 150, Qt::yellow);
            if (!image.save(file, "JPEG", 85)) qFatal("cannot write %s", qPrintable(file));
        }
        photos << file;
    }
    return photos;
}

// N image slides: the even ones of the folder's pictures, the others of
// pictures elsewhere.
void MakeProject(const QString &file, const QString &folder, const QString &other, int slides)
{
    QFile prj(file);
    if (!prj.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(file));
    prj.write(QStringLiteral("[Nodes]\r\nCount=%1\r\n\r\n").arg(slides).toUtf8());
    for (int i = 0; i < slides; ++i)
        prj.write(QStringLiteral("[Nodes%1]\r\nKind=6\r\nFilePath=\"%2\"\r\nShortCut=1\r\n\r\n")
                      .arg(i)
                      .arg((i % 2 == 0 ? folder : other) + u'/' + PhotoName(i))
                      .toUtf8());
}

// ---- the child: one size in the real main window ---------------------------

const QEvent::Type StampType = QEvent::Type(QEvent::User + 311);

// A stamp notes when it was posted and how much processor time the window
// thread had used by then.
class TStampEvent : public QEvent {
public:
    TStampEvent(Clock::time_point at, double windowCpuMs) : QEvent(StampType), At(at), WindowCpuMs(windowCpuMs) {}
    Clock::time_point At;
    double WindowCpuMs;
};

// The processor time a thread's clock counts, in milliseconds.
double CpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The processor time the calling thread has used, in milliseconds.
double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }

// The longest stalls of the window thread since the last look: Wall, the
// wait of a stamp another thread posts every 5 ms (the program's own work
// and the wait for a processor on a busy machine together); Own, the
// window thread's processor time in such a wait (its own work alone). Own
// is counted from the stamp's posting: counted from the stamp before, a
// poster that a busy machine kept from running for a while made the window
// thread's idle event loop of that while look like a stall.
struct TStall {
    double Wall = 0, Own = 0;
};

class TStallWatch : public QObject {
public:
    TStallWatch()
        : m_windowClock(WindowClock()), m_thread([this] {
              while (!m_stop) {
                  QCoreApplication::postEvent(this, new TStampEvent(Clock::now(), CpuMs(m_windowClock)));
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~TStallWatch() override
    {
        m_stop = true;
        m_thread.join();
        QCoreApplication::removePostedEvents(this);
    }
    // The longest stall since the last call.
    TStall Take()
    {
        QCoreApplication::sendPostedEvents(this, StampType);
        return std::exchange(m_max, TStall());
    }
    bool event(QEvent *event) override
    {
        if (event->type() != StampType) return QObject::event(event);
        const auto &stamp = *static_cast<TStampEvent *>(event);
        m_max.Wall = std::max(m_max.Wall, Ms(stamp.At, Clock::now()));
        m_max.Own = std::max(m_max.Own, ThreadCpuMs() - stamp.WindowCpuMs);
        return true;
    }

private:
    // The clock of the thread that makes the watch (the window thread).
    static clockid_t WindowClock()
    {
        clockid_t clock{};
        if (pthread_getcpuclockid(pthread_self(), &clock) != 0) qFatal("no processor clock of the window thread");
        return clock;
    }

    TStall m_max;
    const clockid_t m_windowClock;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Report(const char *key, double value)
{
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

template <typename Done> bool RunUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kBoundMs) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

struct TChild {
    QString Folder, Other, Project, Empty;
    int Slides = 0; // the folder's pictures at the start, the project's slides
    int Count = 0;  // the tiles the view shows
    TMainForm *Form = nullptr;
    TStallWatch Stalls;

    TFilesView &View() const { return *Form->FilesView(); }

    bool Scanned() const { return !MainDM()->Scanning; }

    // The folder chosen and shown: (search, all) seconds.
    std::pair<double, double> Browse(const QString &folder)
    {
        const auto start = Clock::now();
        double search = -1;
        Form->SetFolder(folder);
        const bool done = RunUntil([&] {
            if (search < 0 && (!MainDM()->Scanning || MainDM()->ScanState > 0))
                search = Ms(start, Clock::now()) / 1000;
            return Scanned() && search >= 0;
        });
        if (!done) qFatal("the folder was not shown within the bound");
        return {search, Ms(start, Clock::now()) / 1000};
    }

    // The rows of tiles in view: first and last index.
    std::pair<int, int> InView() const
    {
        const int count = View().GetTileCount();
        const int rowHeight = View().TileHeight + 10;
        const int top = std::max(0, -View().Content()->y());
        const int columns = View().Columns();
        return {std::min(count, (top / rowHeight) * columns),
                std::min(count, ((top + View().viewport()->height()) / rowHeight + 1) * columns)};
    }
    int MissingInView() const
    {
        const auto [first, last] = InView();
        int missing = 0;
        for (int i = first; i < last; ++i) missing += View().GetTile(i)->Thumbnail() ? 0 : 1;
        return missing;
    }

    void Scroll()
    {
        QScrollBar &bar = *View().verticalScrollBar();
        bar.setValue(0);
        QApplication::processEvents();
        Stalls.Take();
        double stepMax = 0, stepOwn = 0;
        const auto start = Clock::now();
        for (int step = 1; step <= kScrollSteps; ++step) {
            const auto at = Clock::now();
            const double cpu = ThreadCpuMs();
            bar.setValue(int(qint64(bar.maximum()) * step / kScrollSteps));
            View().viewport()->repaint();
            stepMax = std::max(stepMax, Ms(at, Clock::now()));
            stepOwn = std::max(stepOwn, ThreadCpuMs() - cpu);
            QApplication::processEvents();
        }
        const double scroll = Ms(start, Clock::now()) / 1000;
        const TStall stall = Stalls.Take();
        RunUntil([&] { return MissingInView() == 0; });
        Report("scroll_s", scroll);
        Report("scroll_step_max_ms", stepMax);
        Report("scroll_step_own_ms", stepOwn);
        Report("scroll_stall_ms", stall.Wall);
        Report("scroll_own_ms", stall.Own);
        Report("scroll_thumbs_s", Ms(start, Clock::now()) / 1000);
        Report("scroll_rss_mb", ResidentMb("VmRSS:"));
        // Back at the top, the thumbnails come again.
        bar.setValue(0);
        QElapsedTimer clock;
        clock.start();
        while (MissingInView() > 0 && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Report("back_thumbs_missing", MissingInView());
    }

    // 50 files go, 50 come; the view follows: its stall, and seconds until
    // it has followed.
    std::pair<TStall, double> Change(int round)
    {
        const int updates = Form->Scan().FolderUpdates();
        const auto start = Clock::now();
        // Odd pictures only, spread over the folder: the project names even ones.
        const int step = 2 * std::max(1, Slides / kChanged);
        int gone = 0;
        for (int i = 1 + 2 * round; i < Slides && gone < kChanged / 2; i += step) {
            if (QFile::remove(Folder + u'/' + PhotoName(i))) ++gone;
        }
        // As many come (in a small folder whose odd pictures went before, some).
        const int coming = std::max(gone, 1);
        for (int i = 0; i < coming; ++i) {
            const QString name = Folder + QStringLiteral("/photo %1 r%2.jpg").arg(i * step, 6, 10, QLatin1Char('0')).arg(round);
            if (!QFile::copy(Folder + u'/' + PhotoName(0), name)) qFatal("cannot write %s", qPrintable(name));
        }
        Count += coming - gone;
        // The stamps that waited for the files' changes here are not the
        // view's.
        Stalls.Take();
        const bool done = RunUntil([&] {
            return Form->Scan().FolderUpdates() > updates && View().GetTileCount() == Count && !MainDM()->Scanning;
        });
        if (!done) qFatal("the view did not follow the folder");
        return {Stalls.Take(), Ms(start, Clock::now()) / 1000};
    }

    double AddAll()
    {
        QApplication::setActiveWindow(Form);
        View().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        TActionsDM &actions = *ActionsDM();
        actions.UpdateActions();
        QAction *addAll = actions.Action(QStringLiteral("AddAllThumbsAction"));
        if (!addAll->isEnabled()) qFatal("Add All is disabled");
        const int before = MainDM()->GetPrjView()->TileCount();
        const auto start = Clock::now();
        addAll->trigger();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const double seconds = Ms(start, Clock::now()) / 1000;
        if (MainDM()->GetPrjView()->TileCount() - before != View().GetTileCount()) qFatal("Add All added other tiles");
        MainDM()->GetPrjView()->Project().SetModified(false);
        return seconds;
    }

    // The folder shown anew, as row: the stall of leaving the folder shown
    // before (its tiles freed), the time, the search and the stall.
    void BrowseRow(const std::string &row)
    {
        Stalls.Take();
        Browse(Empty);
        if (!RunUntil([&] { return View().TilesToFree() == 0; })) qFatal("the tiles left were not freed");
        const TStall leave = Stalls.Take();
        Report((row + "_leave_stall_ms").c_str(), leave.Wall);
        Report((row + "_leave_own_ms").c_str(), leave.Own);
        const auto [search, all] = Browse(Folder);
        Report((row + "_search_s").c_str(), search);
        Report((row + "_s").c_str(), all);
        const TStall stall = Stalls.Take();
        Report((row + "_stall_ms").c_str(), stall.Wall);
        Report((row + "_own_ms").c_str(), stall.Own);
    }

    void Run(bool memoryOnly)
    {
        BrowseRow("files");
        QApplication::processEvents();
        Report("files_rss_mb", ResidentMb("VmRSS:"));
        if (View().GetTileCount() != Count) qFatal("the view shows %d tiles of %d", View().GetTileCount(), Count);
        if (memoryOnly) return;
        Scroll();
        const auto [watchStall, watch] = Change(0);
        Report("watch_ms", watchStall.Own);
        Report("watch_stall_ms", watchStall.Wall);
        Report("watch_s", watch);

        auto start = Clock::now();
        MainDM()->DocHandler().OpenFile(Project);
        QApplication::processEvents();
        Report("open_s", Ms(start, Clock::now()) / 1000);
        if (!MainDM()->GetPrjView() || MainDM()->GetPrjView()->Project().GetNodeCount() != Slides)
            qFatal("the project did not open");
        BrowseRow("files_prj");
        const auto [watchPrjStall, watchPrj] = Change(1);
        Report("watch_prj_ms", watchPrjStall.Own);
        Report("watch_prj_stall_ms", watchPrjStall.Wall);
        Report("watch_prj_s", watchPrj);
        Report("add_all_s", AddAll());
    }
};

int ChildMain(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "needs an X screen: run it under xvfb-run\n");
        return 77;
    }
    QTemporaryDir program, config;
    qputenv("PICTAVIO_PROGRAM_DIR", program.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    {
        QFile c(program.path() + QStringLiteral("/Config.dat"));
        if (!c.open(QIODevice::WriteOnly) || c.write("[Div]\r\nShowSplash=0\r\n") < 0) qFatal("no configuration");
    }
    Prompts::SetApplicationTitle(QStringLiteral("Pictavio"));
    FreePrjConfig();
    int status = 0;
    {
        auto dm = std::make_unique<TMainDM>();
        GetOptionsForm();
        auto form = std::make_unique<TMainForm>();
        new TActionsDM(*form);
        form->resize(1900, 1000);
        form->show();
        TChild child;
        child.Form = form.get();
        child.Folder = qEnvironmentVariable("PICTAVIO_BENCH_BROWSE_FOLDER");
        child.Other = qEnvironmentVariable("PICTAVIO_BENCH_BROWSE_OTHER");
        child.Project = qEnvironmentVariable("PICTAVIO_BENCH_BROWSE_PROJECT");
        child.Empty = qEnvironmentVariable("PICTAVIO_BENCH_BROWSE_EMPTY");
        child.Slides = child.Count = qEnvironmentVariableIntValue("PICTAVIO_BENCH_BROWSE_COUNT");
        RunUntil([] { return !MainDM()->Scanning; });
        child.Run(qEnvironmentVariable("PICTAVIO_BENCH_BROWSE_CHILD") == QLatin1String("memory"));
        if (MainDM()->GetPrjView()) MainDM()->GetPrjView()->Project().SetModified(false);
        form->close();
        form.reset();
        dm.reset();
        FreeOptionsForm();
    }
    return status;
}

// ---- the parent: one benchmark case per size -------------------------------

std::map<int, std::map<std::string, double>> g_figures;

QTemporaryDir &Work()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs this program again for one size; its figures, or an error.
QString RunChild(int count, bool memoryOnly, std::map<std::string, double> &figures)
{
    const QString work = Work().path();
    const QStringList photos = Photos(work);
    const QString base = work + QStringLiteral("/size %1").arg(count);
    QDir(base).removeRecursively();
    const QString folder = base + QStringLiteral("/pictures"), other = base + QStringLiteral("/elsewhere"),
                  empty = base + QStringLiteral("/empty"), project = base + QStringLiteral("/show.qvp");
    MakeLinks(folder, photos, count);
    QDir().mkpath(empty);
    if (!memoryOnly) {
        QDir().mkpath(other);
        for (int i = 1; i < count; i += 2) {
            const QByteArray target = QFile::encodeName(photos[i % photos.size()]);
            const QByteArray link = QFile::encodeName(other + u'/' + PhotoName(i));
            if (::link(target.constData(), link.constData()) != 0) qFatal("cannot link %s", link.constData());
        }
        MakeProject(project, folder, other, count);
    }
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("PICTAVIO_BENCH_BROWSE_")) env.emplace_back(*e);
    env.push_back("PICTAVIO_BENCH_BROWSE_CHILD=" + QByteArray(memoryOnly ? "memory" : "full"));
    env.push_back("PICTAVIO_BENCH_BROWSE_FOLDER=" + folder.toLocal8Bit());
    env.push_back("PICTAVIO_BENCH_BROWSE_OTHER=" + other.toLocal8Bit());
    env.push_back("PICTAVIO_BENCH_BROWSE_EMPTY=" + empty.toLocal8Bit());
    env.push_back("PICTAVIO_BENCH_BROWSE_PROJECT=" + project.toLocal8Bit());
    env.push_back("PICTAVIO_BENCH_BROWSE_COUNT=" + QByteArray::number(count));
    env.push_back("PICTAVIO_MSGBOX_LOG=" + (base + QStringLiteral("/boxes.log")).toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    char *argv[] = {self.data(), nullptr};
    const QByteArray out = QFile::encodeName(base + QStringLiteral("/figures.txt"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return QStringLiteral("the child did not start");
    int status = 0;
    waitpid(pid, &status, 0);
    QFile figuresFile(QString::fromLocal8Bit(out));
    if (figuresFile.open(QIODevice::ReadOnly))
        for (const QByteArray &line : figuresFile.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2) figures[parts[0].toStdString()] = parts[1].toDouble();
        }
    QFile boxes(base + QStringLiteral("/boxes.log"));
    const bool boxed = boxes.exists() && boxes.size() > 0;
    if (boxed && boxes.open(QIODevice::ReadOnly))
        std::fprintf(stderr, "size %d: the editor showed boxes:\n%s\n", count, boxes.readAll().left(2000).constData());
    QDir(base).removeRecursively();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return QStringLiteral("needs an X screen: run it under xvfb-run");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child for %1 files failed (status %2)").arg(count).arg(status);
    if (boxed) return QStringLiteral("the editor showed a box for %1 files").arg(count);
    return QString();
}

void BM_Browse(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool memoryOnly = state.range(1) != 0;
    for (auto _ : state) {
        std::map<std::string, double> figures;
        const QString error = RunChild(count, memoryOnly, figures);
        if (!error.isEmpty()) return state.SkipWithError(error.toStdString().c_str());
        state.SetIterationTime(std::max(1e-9, figures["files_s"]));
        for (const auto &[key, value] : figures) state.counters[key] = value;
        auto &kept = g_figures[count];
        for (const auto &[key, value] : figures) kept[key] = value;
    }
}

void Judge(const std::vector<int> &sizes, const std::vector<int> &memory)
{
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    const auto figure = [](int size, const std::string &key, double &value) {
        const auto at = g_figures.find(size);
        if (at == g_figures.end()) return false;
        const auto it = at->second.find(key);
        if (it == at->second.end()) return false;
        value = it->second;
        return true;
    };
    const std::vector<std::string> rows{"files_s",  "files_prj_s",  "scroll_s",  "watch_ms",
                                        "watch_prj_ms", "add_all_s"};
    for (const int n : sizes) {
        if (std::find(sizes.begin(), sizes.end(), 4 * n) == sizes.end()) continue;
        for (const std::string &row : rows) {
            double small = 0, large = 0;
            const std::string what = row + " at " + std::to_string(4 * n) + " against " + std::to_string(n);
            if (!figure(n, row, small) || !figure(4 * n, row, large)) goals.Unmeasured(what);
            else goals.AtMost(what, large / std::max(small, 1e-9), 4.5);
        }
    }
    // The window thread's own stalls while browsing at 10,000 (the largest
    // size up to it): its processor time, which the machine's load does not
    // stretch; the waits as a busy machine stretches them are reported beside.
    int stallSize = 0;
    for (const int n : sizes)
        if (n <= 10000) stallSize = std::max(stallSize, n);
    if (stallSize > 0)
        for (const char *row : {"files_own_ms", "files_prj_leave_own_ms", "files_prj_own_ms", "scroll_step_own_ms",
                                "scroll_own_ms", "watch_ms", "watch_prj_ms"}) {
            double value = 0;
            const std::string what = std::string(row) + " at " + std::to_string(stallSize);
            if (!figure(stallSize, row, value)) goals.Unmeasured(what);
            else goals.AtMost(what, value, 50);
        }
    for (const int n : sizes) {
        double missing = 0;
        if (figure(n, "back_thumbs_missing", missing))
            goals.AtMost("back_thumbs_missing at " + std::to_string(n), missing, 0);
    }
    if (memory.size() >= 2) {
        const int small = memory.front(), large = memory.back();
        double a = 0, b = 0;
        const std::string what = "files_rss_mb at " + std::to_string(large) + " against 1.5 x " + std::to_string(small) + " + 100";
        if (!figure(small, "files_rss_mb", a) || !figure(large, "files_rss_mb", b)) goals.Unmeasured(what);
        else goals.AtMost(what, b, 1.5 * a + 100);
    }
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("PICTAVIO_BENCH_BROWSE_CHILD")) return ChildMain(argc, argv);
    const std::vector<int> sizes = Sizes("PICTAVIO_BENCH_BROWSE_SIZES", {2500, 10000, 40000}, {20, 80});
    const std::vector<int> memory = Sizes("PICTAVIO_BENCH_BROWSE_MEMORY", {5000, 20000}, {20, 80});
    for (const int n : sizes)
        benchmark::RegisterBenchmark("browse", BM_Browse)->Args({n, 0})->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
    for (const int n : memory)
        if (std::find(sizes.begin(), sizes.end(), n) == sizes.end())
            benchmark::RegisterBenchmark("browse-memory", BM_Browse)
                ->Args({n, 1})
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Judge(sizes, memory);
    return PvBench::TGoals::Instance().Verdict();
}
