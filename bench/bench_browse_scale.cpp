// bench-libs: src_editor_ui
// bench-screen: 1920x1080x24
// The Files view at scale, in the real main window on an X screen (run it
// under xvfb-run -a -s '-screen 0 1920x1080x24'): folders of N pictures
// (copies of a few small photos) for N = 2,500,
// 10,000 and 40,000, each browsed by a process of its own (this program run
// again), so that each size's resident memory is its own. Per size:
//   files_s             choosing the folder until the last tile has its
//                       thumbnail (no project open); files_search_s of it
//                       until the last tile is placed; files_cpu_s the
//                       program's processor time meanwhile, all its threads
//                       (the window's, the Files view's, its workers'), and
//                       files_cpu_x_ref that over files_ref_cpu_s, the
//                       processor time of 200 thumbnails made on as many
//                       threads before and after it
//   files_own_ms        the window thread's longest stall meanwhile: its
//                       processor time in the longest wait of an event
//                       another thread posts every 5 ms (files_stall_ms that
//                       wait, which a busy machine stretches; WindowStalls.h)
//   files_prj_leave_own_ms  the window thread's longest stall while it
//                       leaves the folder for an empty one (the tiles of
//                       the N files freed; files_prj_leave_stall_ms that
//                       wait)
//   files_rss_mb        the program's resident memory once the folder shows
//   scroll_s            the Files view scrolled from its first row to its
//                       last in 200 steps (scroll_own_s the window thread's
//                       processor time for them); scroll_step_own_ms the
//                       longest step until painted (the window thread's
//                       processor time; scroll_step_max_ms as the clock saw
//                       it), scroll_own_ms and scroll_stall_ms the longest
//                       stall meanwhile; scroll_rss_mb memory after it;
//                       back_thumbs_missing the tiles in view without their
//                       thumbnail once the view is back at the top
//   watch_s             the folder's watch update after 50 files went and
//                       50 came, until the view has followed (watch_cpu_s
//                       the program's processor time from the last change
//                       until it rests, the thumbnails of the tiles that
//                       came made), the middle of five such updates;
//                       watch_ms the window thread's longest stall in them
//                       (watch_stall_ms as the clock saw it)
//   open_s              a project of N image slides opened (half of them of
//                       the folder's files); files_prj_s,
//                       files_prj_cpu_x_ref, files_prj_own_ms the folder
//                       browsed again with it open; watch_prj_s,
//                       watch_prj_cpu_s, watch_prj_ms the watch update then
//   add_all_s           Add All Thumbnails of the N tiles into that project
//                       (add_all_own_s the window thread's processor time),
//                       the middle of five, each undone before the next
//   watch_read_s        50 files went and 50 came while the search read the
//                       folder (browsed anew): from the scan's end until the
//                       view has followed them (watch_read_cpu_s,
//                       watch_read_ms as for watch_s; one round, a browse
//                       each: only its stall is judged)
//   watch_sub_s         with Include Sub Folders (the folder holds ten
//                       subfolders of five pictures): 25 pictures moved from
//                       the folder into a subfolder and 25 from one
//                       subfolder into another, as watch_s
//   watch_newsub_s      25 pictures moved into a subfolder made for them,
//                       which lists the folder whole (watch_newsub_cpu_s,
//                       watch_newsub_ms; only its stall is judged)
// and the Files view's resident memory alone at 5,000 and 20,000 files.
// Goals, judged in the run (BenchGoals.h: a run that misses one says MISSED
// and ends with status 1): each time row at 4N at most 4.5 x its time at N
// (N = 2,500 and 10,000), judged on processor time, the ratios of the clock
// times printed beside: the machine's other work stretched the same browse
// from 2 to 11 s on the clock, a swing far beyond the goal's margin, while
// the processor time a row costs stays far closer to its own. Where the work
// ends with the row (a folder shown, a watch update followed) that is the
// whole program's; where the row is the window thread's (scrolling, Add
// All) while the workers go on with the thumbnails in view beside it, the
// window thread's, as the workers' share would follow the clock. A busy
// machine still slows each processor down (the same browse took from 27 to
// 34 s of processor time): a browse is judged on its processor time over
// that of a fixed share of its kind of work in the same process, the short
// rows on the middle of five rounds. At 10,000
// no stall of the window thread's own over 50 ms while browsing, leaving,
// scrolling or following the folder (the *_own_ms and watch figures; the
// waits beside them also count the machine's other work); the Files view's
// memory at 20,000 files at most 1.5 x that at 5,000 plus 100 MB; every
// tile in view has its thumbnail again after scrolling back.
// PICTAVIO_BENCH_BROWSE_SIZES and PICTAVIO_BENCH_BROWSE_MEMORY (numbers
// separated by commas) choose other sizes.
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Registry_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "bench/BenchGoals.h"
#include "bench/BenchShort.h"
#include "bench/CpuTime.h"
#include "bench/EventWait.h"
#include "bench/WindowStalls.h"
#include "platform/ui/Prompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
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
// Subfolders of the folder, each of this many pictures, for the rows with
// Include Sub Folders.
constexpr int kSubfolders = 10, kInSubfolder = 5;
constexpr qint64 kBoundMs = 600000;
// The short rows are run this often, the middle figure counting: their
// processor time, a tenth of a second at the smallest size, still swings by
// a third from one round to the next, up as well as down, where the goal
// leaves an eighth.
constexpr int kRounds = 5;

double Median(std::vector<double> figures)
{
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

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

// ---- the data: folders of copies of a few photos, and a project -----------

QString PhotoName(int i) { return QStringLiteral("photo %1.jpg").arg(i, 6, 10, QLatin1Char('0')); }
QString SubfolderName(int k) { return QStringLiteral("sub %1").arg(k, 2, 10, QLatin1Char('0')); }

// Copies, as a user's photos are: the view follows a folder of files with
// other names (links) by listing it whole at each change, as a file can
// change under its other name unheard.
void MakeCopies(const QString &folder, const QStringList &photos, int count)
{
    QDir().mkpath(folder);
    std::vector<QByteArray> bytes;
    for (const QString &photo : photos) {
        QFile in(photo);
        if (!in.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(photo));
        bytes.push_back(in.readAll());
    }
    for (int i = 0; i < count; ++i) {
        QFile out(folder + u'/' + PhotoName(i));
        const QByteArray &photo = bytes[size_t(i) % bytes.size()];
        if (!out.open(QIODevice::WriteOnly) || out.write(photo) != photo.size())
            qFatal("cannot write %s", qPrintable(out.fileName()));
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

using PvBench::ProcessCpuMs;
using PvBench::TStall;
using PvBench::TStallWatch;
using PvBench::ThreadCpuMs;

// A stretch of the run: its time on the clock, the program's processor
// time over it (all its threads: the window's, the Files view's, its
// workers') and the window thread's alone. Made on the window thread.
struct TSpan {
    Clock::time_point At = Clock::now();
    double CpuAt = ProcessCpuMs(), WindowCpuAt = ThreadCpuMs();
    double Seconds() const { return Ms(At, Clock::now()) / 1000; }
    double CpuSeconds() const { return (ProcessCpuMs() - CpuAt) / 1000; }
    double WindowCpuSeconds() const { return (ThreadCpuMs() - WindowCpuAt) / 1000; }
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
        PvBench::WaitForEvents(5);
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

    // Waits until the program is quiet: work left of the step before (the
    // thumbnails of tiles a scroll passed, the strip's) would otherwise count
    // in the processor time of the next. Quiet is a tenth of a second in
    // which all its threads took less than a hundredth of a second, which
    // holds on a busy machine too.
    void Settle()
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const TSpan span;
            RunUntil([&] { return span.Seconds() >= 0.1; });
            if (span.CpuSeconds() < 0.01) return;
            if (clock.elapsed() > kBoundMs) qFatal("the program did not come to rest");
        }
    }

    struct TBrowsed {
        double Search = -1, Seconds = 0, CpuSeconds = 0;
    };

    // The folder chosen and shown.
    TBrowsed Browse(const QString &folder)
    {
        const TSpan span;
        TBrowsed browsed;
        Form->SetFolder(folder);
        const bool done = RunUntil([&] {
            if (browsed.Search < 0 && (!MainDM()->Scanning || MainDM()->ScanState > 0)) browsed.Search = span.Seconds();
            return Scanned() && browsed.Search >= 0;
        });
        if (!done) qFatal("the folder was not shown within the bound");
        browsed.Seconds = span.Seconds();
        browsed.CpuSeconds = span.CpuSeconds();
        return browsed;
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
        Settle();
        Stalls.Take();
        double stepMax = 0, stepOwn = 0;
        const TSpan span;
        for (int step = 1; step <= kScrollSteps; ++step) {
            const auto at = Clock::now();
            const double cpu = ThreadCpuMs();
            bar.setValue(int(qint64(bar.maximum()) * step / kScrollSteps));
            View().viewport()->repaint();
            stepMax = std::max(stepMax, Ms(at, Clock::now()));
            stepOwn = std::max(stepOwn, ThreadCpuMs() - cpu);
            QApplication::processEvents();
        }
        const double scroll = span.Seconds(), scrollOwn = span.WindowCpuSeconds();
        const TStall stall = Stalls.Take();
        RunUntil([&] { return MissingInView() == 0; });
        Report("scroll_s", scroll);
        Report("scroll_own_s", scrollOwn);
        Report("scroll_step_max_ms", stepMax);
        Report("scroll_step_own_ms", stepOwn);
        Report("scroll_stall_ms", stall.Wall);
        Report("scroll_own_ms", stall.Own);
        Report("scroll_thumbs_s", span.Seconds());
        Report("scroll_rss_mb", ResidentMb("VmRSS:"));
        // Back at the top, the thumbnails come again.
        bar.setValue(0);
        QElapsedTimer clock;
        clock.start();
        while (MissingInView() > 0 && clock.elapsed() < 60000)
            PvBench::WaitForEvents(5);
        Report("back_thumbs_missing", MissingInView());
    }

    struct TChanged {
        TStall Stall;
        double Seconds = 0, CpuSeconds = 0;
    };

    // 50 files go, 50 come; the view follows: its stall, the time from the
    // first change until it has followed, and the program's processor time
    // from the last change (the changes are this bench's own work) until it
    // has followed and rests.
    // Odd pictures only, spread over the folder, go (the project names even
    // ones), and as many come (in a small folder whose odd pictures went
    // before, some); the tiles the view shows then.
    void ChangeFiles(int round)
    {
        const int step = 2 * std::max(1, Slides / kChanged);
        int gone = 0;
        for (int i = 1 + 2 * round; i < Slides && gone < kChanged / 2; i += step) {
            if (QFile::remove(Folder + u'/' + PhotoName(i))) ++gone;
        }
        const int coming = std::max(gone, 1);
        for (int i = 0; i < coming; ++i) {
            const QString name = Folder + QStringLiteral("/photo %1 r%2.jpg").arg(i * step, 6, 10, QLatin1Char('0')).arg(round);
            if (!QFile::copy(Folder + u'/' + PhotoName(0), name)) qFatal("cannot write %s", qPrintable(name));
        }
        Count += coming - gone;
    }

    bool Followed(int updates) const
    {
        return Form->Scan().FolderUpdates() > updates && View().GetTileCount() == Count && !MainDM()->Scanning &&
               !Form->Scan().Following();
    }

    // The changes made (this bench's own work), the view follows: its stall,
    // the time from the first change until it has followed, and the
    // program's processor time from the last change until it has followed
    // and rests.
    template <typename Changes> TChanged Follow(Changes changes)
    {
        Settle();
        const int updates = Form->Scan().FolderUpdates();
        const auto start = Clock::now();
        changes();
        // The stamps that waited for the files' changes here are not the
        // view's.
        Stalls.Take();
        const TSpan span;
        if (!RunUntil([&] { return Followed(updates); })) qFatal("the view did not follow the folder");
        TChanged changed;
        changed.Seconds = Ms(start, Clock::now()) / 1000;
        // The thumbnails of the tiles that came near the view are made on
        // after the tiles are placed: the processor time counts until the
        // program rests.
        Settle();
        changed.CpuSeconds = span.CpuSeconds();
        changed.Stall = Stalls.Take();
        return changed;
    }

    TChanged Change(int round)
    {
        return Follow([&] { ChangeFiles(round); });
    }

    // The folder browsed anew while its files change as the search reads
    // its names; the view follows them once the scan ends.
    TChanged ChangeWhileRead(int round)
    {
        Browse(Empty);
        if (!RunUntil([&] { return View().TilesToFree() == 0; })) qFatal("the tiles left were not freed");
        Settle();
        TqxFileFinder &finder = Form->Scan().Finder();
        const auto reading = finder.OnFolderRead;
        bool landed = false;
        finder.OnFolderRead = [&](const QString &at) {
            if (reading) reading(at);
            if (landed || QDir::cleanPath(at) != QDir::cleanPath(Folder)) return;
            landed = true;
            ChangeFiles(round);
        };
        const int updates = Form->Scan().FolderUpdates();
        Browse(Folder);
        finder.OnFolderRead = reading;
        if (!landed) qFatal("the search read no folder");
        Stalls.Take();
        const TSpan span;
        if (!RunUntil([&] { return Followed(updates); })) qFatal("the view did not follow the changes made while it read");
        TChanged changed;
        changed.Seconds = span.Seconds();
        Settle();
        changed.CpuSeconds = span.CpuSeconds();
        changed.Stall = Stalls.Take();
        return changed;
    }

    // Pictures moved from the folder into subfolders and between them.
    std::vector<QString> InSubfolders;
    int MovedFromTop = 0;
    TChanged MoveIntoSubfolders(int round)
    {
        return Follow([&] {
            const QString into = Folder + u'/' + SubfolderName(round % kSubfolders);
            // From the folder: odd pictures, not those the rounds before took.
            int moved = 0;
            for (int i = 1 + 2 * MovedFromTop; i < Slides && moved < kChanged / 4; i += 2, ++MovedFromTop) {
                const QString name = PhotoName(i);
                if (!QFile::rename(Folder + u'/' + name, into + u'/' + name)) continue;
                InSubfolders.push_back(into + u'/' + name);
                ++moved;
            }
            // Between subfolders: those longest in one go on to the next.
            const QString next = Folder + u'/' + SubfolderName((round + 1) % kSubfolders);
            for (int j = 0; j < kChanged / 4 && j < int(InSubfolders.size()); ++j) {
                QString &path = InSubfolders[size_t(j)];
                const QString to = next + u'/' + QFileInfo(path).fileName();
                if (path != to && QFile::rename(path, to)) path = to;
            }
            std::rotate(InSubfolders.begin(), InSubfolders.begin() + std::min<size_t>(kChanged / 4, InSubfolders.size()),
                        InSubfolders.end());
        });
    }
    TChanged MoveIntoNewSubfolder(int round)
    {
        return Follow([&] {
            const QString made = Folder + QStringLiteral("/new %1").arg(round);
            if (!QDir().mkdir(made)) qFatal("cannot make %s", qPrintable(made));
            int moved = 0;
            for (int i = 1 + 2 * MovedFromTop; i < Slides && moved < kChanged / 4; i += 2, ++MovedFromTop)
                if (QFile::rename(Folder + u'/' + PhotoName(i), made + u'/' + PhotoName(i))) ++moved;
        });
    }

    // The rows with Include Sub Folders: the folder scanned with its
    // subfolders, then the changes in them.
    void SubfolderRows()
    {
        Settle();
        const int scans = Form->Scan().FinishedScans();
        FolderCommands::IncludeSubFolders(*Form, true);
        Count += kSubfolders * kInSubfolder;
        for (int k = 0; k < kSubfolders; ++k)
            for (int i = 0; i < kInSubfolder; ++i)
                InSubfolders.push_back(Folder + u'/' + SubfolderName(k) +
                                       QStringLiteral("/in %1 %2.jpg").arg(k).arg(i));
        if (!RunUntil([&] { return Form->Scan().FinishedScans() > scans && Scanned() && View().GetTileCount() == Count; }))
            qFatal("the folder was not shown with its subfolders");
        ReportChange("watch_sub", Rounds(0, [this](int round) { return MoveIntoSubfolders(round); }));
        ReportChange("watch_newsub", Rounds(0, [this](int round) { return MoveIntoNewSubfolder(round); }));
    }

    void AddAll()
    {
        QApplication::setActiveWindow(Form);
        View().setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        TActionsDM &actions = *ActionsDM();
        actions.UpdateActions();
        QAction *addAll = actions.Action(QStringLiteral("AddAllThumbsAction"));
        if (!addAll->isEnabled()) qFatal("Add All is disabled");
        const int before = MainDM()->GetPrjView()->TileCount();
        std::vector<double> seconds, own;
        for (int round = 0; round < kRounds; ++round) {
            if (round > 0) {
                actions.UpdateActions();
                actions.Action(QStringLiteral("UndoAction"))->trigger();
                QApplication::processEvents();
                if (MainDM()->GetPrjView()->TileCount() != before) qFatal("Undo left other tiles");
                View().setFocus(Qt::OtherFocusReason);
                actions.UpdateActions();
            }
            Settle();
            const TSpan span;
            addAll->trigger();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            seconds.push_back(span.Seconds());
            own.push_back(span.WindowCpuSeconds());
            if (MainDM()->GetPrjView()->TileCount() - before != View().GetTileCount()) qFatal("Add All added other tiles");
        }
        Report("add_all_s", Median(seconds));
        Report("add_all_own_s", Median(own));
        MainDM()->GetPrjView()->Project().SetModified(false);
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
        Settle();
        const double before = ReferenceCpuSeconds();
        // The window thread waited for the reference.
        Stalls.Take();
        const TBrowsed browsed = Browse(Folder);
        const TStall stall = Stalls.Take();
        const double reference = (before + ReferenceCpuSeconds()) / 2;
        Report((row + "_search_s").c_str(), browsed.Search);
        Report((row + "_s").c_str(), browsed.Seconds);
        Report((row + "_cpu_s").c_str(), browsed.CpuSeconds);
        Report((row + "_ref_cpu_s").c_str(), reference);
        Report((row + "_cpu_x_ref").c_str(), browsed.CpuSeconds / reference);
        Report((row + "_stall_ms").c_str(), stall.Wall);
        Report((row + "_own_ms").c_str(), stall.Own);
    }

    // The processor time of a fixed share of a browse's own kind of work:
    // thumbnails of the folder's pictures made on as many threads as the
    // view has workers, no cache. A busy machine makes each processor slower
    // (cores and caches shared with other work): the same browse took from
    // 27 to 34 s of processor time from one run to the next, while its
    // processor time over this reference, taken before and after it, stays.
    double ReferenceCpuSeconds() const
    {
        constexpr int kThumbnails = 200;
        // Even pictures: the watch updates take odd ones away.
        const QString pictures[] = {Folder + u'/' + PhotoName(0), Folder + u'/' + PhotoName(2)};
        std::atomic<int> next{0};
        const auto work = [&] {
            TGfxMachine gfx;
            for (int i = next++; i < kThumbnails; i = next++) {
                TThumbnailJob job;
                job.Path = pictures[i % 2];
                const TThumbnailResult result = MakeTileThumbnail(gfx, job);
                if (!result.Bitmap) qFatal("no thumbnail of %s", qPrintable(job.Path));
            }
        };
        const TSpan span;
        std::vector<std::thread> threads;
        for (int t = 0; t < std::max(1, Form->Scan().Workers()); ++t) threads.emplace_back(work);
        for (std::thread &t : threads) t.join();
        return span.CpuSeconds();
    }

    // kRounds changes from the round first on: the middle figures of them,
    // and the longest stall of all.
    TChanged Changes(int first)
    {
        return Rounds(first, [this](int round) { return Change(round); });
    }
    template <typename Row> static TChanged Rounds(int first, Row row)
    {
        TChanged all;
        std::vector<double> seconds, cpu;
        for (int round = first; round < first + kRounds; ++round) {
            const TChanged changed = row(round);
            all.Stall.Keep(changed.Stall);
            seconds.push_back(changed.Seconds);
            cpu.push_back(changed.CpuSeconds);
        }
        all.Seconds = Median(seconds);
        all.CpuSeconds = Median(cpu);
        return all;
    }

    static void ReportChange(const std::string &row, const TChanged &changed)
    {
        Report((row + "_ms").c_str(), changed.Stall.Own);
        Report((row + "_stall_ms").c_str(), changed.Stall.Wall);
        Report((row + "_s").c_str(), changed.Seconds);
        Report((row + "_cpu_s").c_str(), changed.CpuSeconds);
    }

    void Run(bool memoryOnly)
    {
        BrowseRow("files");
        QApplication::processEvents();
        Report("files_rss_mb", ResidentMb("VmRSS:"));
        if (View().GetTileCount() != Count) qFatal("the view shows %d tiles of %d", View().GetTileCount(), Count);
        if (memoryOnly) return;
        Scroll();
        ReportChange("watch", Changes(0));

        auto start = Clock::now();
        MainDM()->DocHandler().OpenFile(Project);
        QApplication::processEvents();
        Report("open_s", Ms(start, Clock::now()) / 1000);
        if (!MainDM()->GetPrjView() || MainDM()->GetPrjView()->Project().GetNodeCount() != Slides)
            qFatal("the project did not open");
        BrowseRow("files_prj");
        ReportChange("watch_prj", Changes(kRounds));
        AddAll();
        ReportChange("watch_read", ChangeWhileRead(2 * kRounds));
        SubfolderRows();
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
        // It writes the layout as it goes: into the settings folder while
        // that is still there, not into one made again after it went.
        FreePrjRegistry();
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
    MakeCopies(folder, photos, count);
    QDir().mkpath(empty);
    if (!memoryOnly) {
        for (int k = 0; k < kSubfolders; ++k) {
            const QString sub = folder + u'/' + SubfolderName(k);
            QDir().mkpath(sub);
            for (int i = 0; i < kInSubfolder; ++i)
                if (!QFile::copy(photos[i % photos.size()], sub + QStringLiteral("/in %1 %2.jpg").arg(k).arg(i)))
                    qFatal("cannot write into %s", qPrintable(sub));
        }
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
    // Each time row's ratio is judged on processor time (the head comment
    // says why); the ratio of its clock times is printed beside.
    const std::vector<std::pair<std::string, std::string>> rows{
        {"files_s", "files_cpu_x_ref"},     {"files_prj_s", "files_prj_cpu_x_ref"}, {"scroll_s", "scroll_own_s"},
        {"watch_s", "watch_cpu_s"}, {"watch_prj_s", "watch_prj_cpu_s"}, {"add_all_s", "add_all_own_s"},
        {"watch_sub_s", "watch_sub_cpu_s"}};
    for (const int n : sizes) {
        if (std::find(sizes.begin(), sizes.end(), 4 * n) == sizes.end()) continue;
        const std::string against = " at " + std::to_string(4 * n) + " against " + std::to_string(n);
        for (const auto &[clock, judged] : rows) {
            double small = 0, large = 0;
            if (figure(n, clock, small) && figure(4 * n, clock, large))
                std::printf("clock %s%s: %.3f, not judged\n", clock.c_str(), against.c_str(), large / std::max(small, 1e-9));
            const std::string what = judged + against;
            if (!figure(n, judged, small) || !figure(4 * n, judged, large)) goals.Unmeasured(what);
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
                                "scroll_own_ms", "watch_ms", "watch_prj_ms", "watch_read_ms", "watch_sub_ms",
                                "watch_newsub_ms"}) {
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
