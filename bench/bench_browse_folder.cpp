// bench-libs: src_editor_ui
// bench-screen: 1024x768x24
// The editor browsing a folder of 24-megapixel photographs (1,000 distinct
// files with their own EXIF data, made in the temp folder by
// bench/make_photo_folder.sh on the first run; PICTAVIO_BENCH_PHOTOS names
// another folder, PICTAVIO_BENCH_COUNT another number) in its real main
// window on an X screen (run it under xvfb-run). Measured in one run:
//   reference_ms         the same thumbnails made one after another on one
//                        thread, no window, no cache
//   first_tiles_ms       from choosing the folder until the first screenful
//                        of tiles is painted (goal 300); enter_folder_ms of
//                        it the folder tree's own part
//   ui_stall_max_ms      the longest wait of an event another thread posts
//                        every 5 ms while the folder fills: the program's own
//                        work and the wait for a processor together
//   own_task_max_ms      the window thread's processor time in such a wait,
//                        its own work without the wait for a processor,
//                        which is the machine's load (goal 50;
//                        WindowStalls.h)
//   scroll_frame_max_ms  the longest time from a request to scroll one row
//                        (every 100 ms while filling) until the view is
//                        painted again; scroll_frame_own_ms the window
//                        thread's processor time in it (goal 50)
//   all_thumbs_ms        until every tile has its thumbnail; beside it
//                        parallel_reference_ms, the same work split over as
//                        many plain threads in the same run, and the ratio
//                        all_thumbs_x_parallel (goal 1.25: on a quiet machine
//                        parallel_reference_ms is reference_ms / workers,
//                        on a busy one what the machine allows, where
//                        reference_ms / workers is out of reach)
//   scans_started        scans the visit started: 1, or more when the scan
//                        restarted and all_thumbs_ms counts the restarts too
//                        (scan_restarted 1)
//   cache_files          thumbnail cache entries written (goal: the photos)
// and, on a second visit: warm_first_thumbs_ms (the first screenful painted
// with thumbnails, goal 300), warm_all_thumbs_ms (goal 2000) and
// warm_jpeg_decodes (goal 0). Then a project of the photos (up to 300) is
// opened: strip_first_tiles_ms (from the open until the first screenful of
// strip tiles is painted, goal 300), strip_ui_stall_max_ms (the longest
// wait of a stamp while the strip's thumbnails fill in, goal 50) and
// strip_all_thumbs_ms; strip_own_max_ms the window thread's processor time
// in that wait (goal 50). Last, Add All puts every tile of the folder into
// the project and Select All selects them in the Files tab: add_all_ms and
// select_all_ms, each until the window takes input again, and
// add_all_own_ms and select_all_own_ms the window thread's processor time
// for it (goal 300). The goals are judged in the run (BenchGoals.h: a run
// that misses one says MISSED and ends with status 1): those of the window
// thread's own work on its processor time, which a busy machine does not
// stretch, those of how long the user waits for the pictures on the clock.
// Each goal also shows as a ratio "..._to_goal" (at most 1 meets it).
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/Registry_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/FilesScan_QV.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "Src/Editor/UI/MainF_QV.h"
#include "Src/Editor/UI/Prefs_Prj.h"
#include "Src/Editor/UI/PrjViewThumbnails_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixFileFinder.h"
#include "bench/BenchGoals.h"
#include "bench/CpuTime.h"
#include "bench/EventWait.h"
#include "bench/WindowStalls.h"
#include "platform/ui/Prompts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

using PvBench::TStall;
using PvBench::TStallWatch;
using PvBench::ThreadCpuMs;

QString g_photos;
int g_count = 1000;

const QEvent::Type ScrollType = QEvent::Type(QEvent::User + 302);

class TScrollEvent : public QEvent {
public:
    explicit TScrollEvent(const PvBench::TPosted &posted) : QEvent(ScrollType), Posted(posted) {}
    PvBench::TPosted Posted;
};

// Watches the Files view: which tiles were painted, with or without their
// thumbnail, and when the first screenful of each was complete; answers the
// scroll requests.
class TWatcher : public QObject {
public:
    explicit TWatcher(TFilesView &view) : m_view(view) {}

    void Reset(Clock::time_point start)
    {
        Start = start;
        m_painted.clear();
        m_thumbPainted.clear();
        FirstTilesMs = FirstThumbsMs = -1;
        ScrollMax = TStall();
        Measuring = true;
        Scrolling = false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && Measuring) {
            if (auto *tile = qobject_cast<TQVNodeIconView *>(watched); tile && tile->List() == &m_view) {
                m_painted.insert(tile);
                if (tile->Thumbnail()) m_thumbPainted.insert(tile);
                Check();
            }
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == ScrollType) {
            if (Measuring && Scrolling) {
                QScrollBar *bar = m_view.verticalScrollBar();
                const int row = m_view.TileHeight + 10;
                bar->setValue(bar->value() + row > bar->maximum() ? 0 : bar->value() + row);
                m_view.viewport()->repaint();
                ScrollMax.Keep(static_cast<TScrollEvent *>(event)->Posted.Until());
            }
            return true;
        }
        return QObject::event(event);
    }

    // Whether every tile in view was painted (with its thumbnail).
    bool ScreenfulPainted(const std::set<TQVNodeIconView *> &painted) const
    {
        const int count = m_view.GetTileCount();
        if (count == 0) return false;
        const int rowHeight = m_view.TileHeight + 10;
        const int top = std::max(0, -m_view.Content()->y());
        const int columns = m_view.Columns();
        const int first = std::min(count, (top / rowHeight) * columns);
        const int last = std::min(count, ((top + m_view.viewport()->height()) / rowHeight + 1) * columns);
        // A screenful: every place of the view, so the search must have
        // reached them.
        if (last - first < std::min(g_count, ((m_view.viewport()->height()) / rowHeight + 1) * columns)) return false;
        for (int i = first; i < last; ++i)
            if (!painted.count(m_view.GetTile(i))) return false;
        return true;
    }

    void Check()
    {
        if (FirstTilesMs < 0 && ScreenfulPainted(m_painted)) FirstTilesMs = Ms(Start, Clock::now());
        if (FirstThumbsMs < 0 && ScreenfulPainted(m_thumbPainted)) FirstThumbsMs = Ms(Start, Clock::now());
    }

    Clock::time_point Start;
    double FirstTilesMs = -1, FirstThumbsMs = -1;
    TStall ScrollMax;
    bool Measuring = false;
    bool Scrolling = false;

private:
    TFilesView &m_view;
    std::set<TQVNodeIconView *> m_painted, m_thumbPainted;
};

// Posts a scroll request every 100 ms. Made on the window thread.
class TScrollRequests {
public:
    explicit TScrollRequests(QObject &target)
        : m_thread([this, &target] {
              while (!m_stop) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  QCoreApplication::postEvent(&target, new TScrollEvent(m_window.Now()));
              }
          })
    {
    }
    ~TScrollRequests()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    const PvBench::TWindowClock m_window;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct TEditor {
    QTemporaryDir program, config;
    std::unique_ptr<TMainDM> dm;
    std::unique_ptr<TMainForm> form;

    TEditor()
    {
        qputenv("PICTAVIO_PROGRAM_DIR", program.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QFile c(program.path() + QStringLiteral("/Config.dat"));
        c.open(QIODevice::WriteOnly);
        c.write("[Div]\r\nShowSplash=0\r\n");
        c.close();
        Prompts::SetApplicationTitle(QStringLiteral("Pictavio"));
        FreePrjConfig();
        dm = std::make_unique<TMainDM>();
        GetOptionsForm();
        form = std::make_unique<TMainForm>();
        new TActionsDM(*form);
        form->show();
        WaitForScan(60000);
    }
    ~TEditor()
    {
        form->close();
        form.reset();
        dm.reset();
        FreeOptionsForm();
        // It writes the layout as it goes: into the settings folder while
        // that is still there, not into one made again after it went.
        FreePrjRegistry();
    }
    bool WaitForScan(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while ((MainDM()->Scanning || clock.elapsed() < 50) && clock.elapsed() < limitMs)
            PvBench::WaitForEvents(20);
        return !MainDM()->Scanning;
    }
    QString CacheFolder() const { return program.path() + QStringLiteral("/Thumbnails"); }
};

// The same thumbnails made one after another (threads 1), or split over
// threads each with its own image service: what the machine can do.
double ReferenceMs(int threads = 1)
{
    TqxFileFinder finder;
    finder.Path = g_photos;
    finder.Mask = QStringLiteral("*.jpg");
    finder.Recurse = false;
    finder.OnProcessMessages = [] {};
    finder.search(0);
    const auto start = Clock::now();
    std::atomic<int> next{0};
    auto work = [&] {
        TGfxMachine gfx;
        for (int i = next++; i < finder.GetFoundCount(); i = next++) {
            TThumbnailJob job;
            job.Path = finder.GetFoundFile(i);
            job.Size = finder.GetFound(i).Size;
            job.Time = finder.GetFound(i).LastWriteTime;
            TThumbnailResult r = MakeTileThumbnail(gfx, job);
            benchmark::DoNotOptimize(r.Bitmap);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread &t : pool) t.join();
    return Ms(start, Clock::now());
}

// Watches the project strip: when its first screenful of tiles was painted.
class TStripWatcher : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        TPrjView *view = MainDM() ? MainDM()->GetPrjView() : nullptr;
        if (event->type() == QEvent::Paint && view && FirstTilesMs < 0)
            if (auto *tile = qobject_cast<TQVNodeIconView *>(watched); tile && tile->IsInStrip()) {
                m_painted.insert(tile);
                const QRect seen(-view->ListView()->Content()->pos(), view->ListView()->viewport()->size());
                bool all = view->TileCount() > 0;
                for (int i = 0; all && i < view->TileCount(); ++i)
                    if (view->GetTileAt(i)->geometry().intersects(seen)) all = m_painted.count(view->GetTileAt(i)) > 0;
                if (all) FirstTilesMs = Ms(Start, Clock::now());
            }
        return false;
    }
    Clock::time_point Start;
    double FirstTilesMs = -1;

private:
    std::set<TQVNodeIconView *> m_painted;
};

// A goal judged in the run; a figure below 0 was never measured.
void Goal(const std::string &what, double value, double limit)
{
    PvBench::TGoals &goals = PvBench::TGoals::Instance();
    if (value < 0) goals.Unmeasured(what);
    else goals.AtMost(what, value, limit);
}

// A project of up to 300 of the photos, opened in the editor: the first
// screenful of strip tiles, the stall while their thumbnails fill in, and
// until all have come.
void OpenProjectOfPhotos(TEditor &editor, benchmark::State &state)
{
    QStringList photos = QDir(g_photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    photos = photos.mid(0, 300);
    const QString file = editor.program.path() + QStringLiteral("/photos.qvp");
    QFile prj(file);
    prj.open(QIODevice::WriteOnly);
    prj.write(QStringLiteral("[Nodes]\r\nCount=%1\r\n\r\n").arg(photos.size()).toUtf8());
    for (int i = 0; i < photos.size(); ++i)
        prj.write(QStringLiteral("[Nodes%1]\r\nKind=6\r\nFilePath=\"%2\"\r\nShortCut=1\r\n\r\n")
                      .arg(i)
                      .arg(QDir(g_photos).filePath(photos[i]))
                      .toUtf8());
    prj.close();
    TStripWatcher watcher;
    qApp->installEventFilter(&watcher);
    double all = 0;
    TStall stall;
    {
        TStallWatch stalls;
        watcher.Start = Clock::now();
        MainDM()->DocHandler().OpenFile(file);
        // The open itself runs on the user-interface thread; the stall
        // counts while the thumbnails fill in.
        stalls.Take();
        TPrjView *view = MainDM()->GetPrjView();
        QElapsedTimer clock;
        clock.start();
        while (view && (view->Thumbnails().Pending() > 0 || watcher.FirstTilesMs < 0) && clock.elapsed() < 600000)
            PvBench::WaitForEvents(20);
        all = Ms(watcher.Start, Clock::now());
        stall = stalls.Take();
    }
    qApp->removeEventFilter(&watcher);
    state.counters["strip_slides"] = photos.size();
    state.counters["strip_first_tiles_ms"] = watcher.FirstTilesMs;
    state.counters["strip_first_tiles_to_goal"] = watcher.FirstTilesMs / 300.0;
    state.counters["strip_ui_stall_max_ms"] = stall.Wall;
    state.counters["strip_own_max_ms"] = stall.Own;
    state.counters["strip_own_to_goal"] = stall.Own / 50.0;
    state.counters["strip_all_thumbs_ms"] = all;
    Goal("strip_first_tiles_ms", watcher.FirstTilesMs, 300);
    Goal("strip_own_max_ms", stall.Own, 50);
    if (TPrjView *view = MainDM()->GetPrjView()) view->Project().SetModified(false);
}

// Lets the window run until it has nothing pending: the time a command
// keeps the user waiting ends there.
void RunPending()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Add All of the Files tab's tiles into the open project, then Select All
// of them, each until the window takes input again.
void AddAllAndSelectAll(TEditor &editor, benchmark::State &state)
{
    TMainForm &form = *editor.form;
    TActionsDM &actions = *ActionsDM();
    TFilesView &view = *form.FilesView();
    // The commands act on the control with the keyboard, which only a
    // window that is active has; on a screen without a window manager
    // nothing activates it.
    QApplication::setActiveWindow(&form);
    view.setFocus(Qt::OtherFocusReason);
    RunPending();
    actions.UpdateActions();
    QAction *addAll = actions.Action(QStringLiteral("AddAllThumbsAction"));
    QAction *selectAll = actions.Action(QStringLiteral("SelectAllAction"));
    // What was not measured counts as missed.
    const auto fail = [&state](const char *error) {
        state.SkipWithError(error);
        Goal("add_all_own_ms", -1, 300);
        Goal("select_all_own_ms", -1, 300);
    };
    if (!addAll->isEnabled() || !selectAll->isEnabled()) return fail("Add All or Select All is disabled");
    const int before = MainDM()->GetPrjView()->TileCount();
    auto start = Clock::now();
    double cpu = ThreadCpuMs();
    addAll->trigger();
    RunPending();
    const double add = Ms(start, Clock::now()), addOwn = ThreadCpuMs() - cpu;
    const int added = MainDM()->GetPrjView()->TileCount() - before;
    view.setFocus(Qt::OtherFocusReason);
    RunPending();
    start = Clock::now();
    cpu = ThreadCpuMs();
    selectAll->trigger();
    RunPending();
    const double select = Ms(start, Clock::now()), selectOwn = ThreadCpuMs() - cpu;
    int selected = 0;
    for (int i = 0; i < view.GetTileCount(); ++i) selected += view.GetTile(i)->Selected() ? 1 : 0;
    if (selected != view.GetTileCount()) return fail("Select All did not select the Files tab's tiles");
    state.counters["add_all_tiles"] = added;
    state.counters["add_all_ms"] = add;
    state.counters["add_all_own_ms"] = addOwn;
    state.counters["add_all_to_goal"] = addOwn / 300.0;
    state.counters["select_all_tiles"] = selected;
    state.counters["select_all_ms"] = select;
    state.counters["select_all_own_ms"] = selectOwn;
    state.counters["select_all_to_goal"] = selectOwn / 300.0;
    Goal("add_all_own_ms", addOwn, 300);
    Goal("select_all_own_ms", selectOwn, 300);
    MainDM()->GetPrjView()->Project().SetModified(false);
}

int CacheFiles(const QString &folder)
{
    int n = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.QVT")}, QDir::Files); it.hasNext(); it.next()) ++n;
    return n;
}

void BrowseAFolderOfPhotos(benchmark::State &state)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X screen: run it under xvfb-run");
        return;
    }
    const int photos = int(QDir(g_photos).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
    if (photos == 0) {
        state.SkipWithError("no photos: run bench/make_photo_folder.sh DIR N and set PICTAVIO_BENCH_PHOTOS");
        return;
    }
    g_count = photos;
    for (auto _ : state) {
        const double reference = ReferenceMs();
        TEditor editor;
        TMainForm &form = *editor.form;
        TFilesView &view = *form.FilesView();
        TWatcher watcher(view);
        qApp->installEventFilter(&watcher);
        QTemporaryDir empty;

        // Cold: nothing cached.
        double all = 0, enterMs = 0;
        TStall stall;
        const int startedBefore = form.Scan().StartedScans();
        {
            TStallWatch stalls;
            TScrollRequests scrolls(watcher);
            const auto start = Clock::now();
            watcher.Reset(start);
            stalls.Take();
            form.SetFolder(g_photos);
            // The folder tree's own part: choosing the folder, before the scan.
            enterMs = Ms(start, Clock::now());
            QElapsedTimer clock;
            clock.start();
            while ((MainDM()->Scanning || clock.elapsed() < 50) && clock.elapsed() < 600000) {
                PvBench::WaitForEvents(20);
                // Scrolling starts once the first screenful stands.
                if (watcher.FirstTilesMs >= 0) watcher.Scrolling = true;
            }
            all = Ms(start, Clock::now());
            stall = stalls.Take();
            watcher.Measuring = false;
        }
        const double firstTiles = watcher.FirstTilesMs;
        const TStall scroll = watcher.ScrollMax;
        const int started = form.Scan().StartedScans() - startedBefore;
        const int workers = std::min(4, form.Scan().Workers());
        // The machine's own parallel speed with as many threads, for comparison.
        const double parallel = ReferenceMs(form.Scan().Workers());
        const int cached = CacheFiles(editor.CacheFolder());

        // Warm: away and back.
        form.SetFolder(empty.path());
        editor.WaitForScan(60000);
        view.verticalScrollBar()->setValue(0);
        const auto warmStart = Clock::now();
        watcher.Reset(warmStart);
        form.SetFolder(g_photos);
        editor.WaitForScan(600000);
        const double warmAll = Ms(warmStart, Clock::now());
        QApplication::processEvents();
        watcher.Measuring = false;
        qApp->removeEventFilter(&watcher);

        state.SetIterationTime(all / 1000.0);
        const double allGoal = 1.25 * parallel;
        state.counters["photos"] = photos;
        state.counters["workers"] = workers;
        state.counters["reference_ms"] = reference;
        state.counters["enter_folder_ms"] = enterMs;
        state.counters["first_tiles_ms"] = firstTiles;
        state.counters["first_tiles_to_goal"] = firstTiles / 300.0;
        state.counters["ui_stall_max_ms"] = stall.Wall;
        state.counters["own_task_max_ms"] = stall.Own;
        state.counters["own_task_to_goal"] = stall.Own / 50.0;
        state.counters["scans_started"] = started;
        state.counters["scan_restarted"] = started > 1 ? 1 : 0;
        state.counters["scroll_frame_max_ms"] = scroll.Wall;
        state.counters["scroll_frame_own_ms"] = scroll.Own;
        state.counters["scroll_frame_to_goal"] = scroll.Own / 50.0;
        state.counters["all_thumbs_ms"] = all;
        state.counters["all_thumbs_to_goal"] = all / allGoal;
        state.counters["parallel_reference_ms"] = parallel;
        state.counters["all_thumbs_x_parallel"] = all / parallel;
        state.counters["cache_files"] = cached;
        state.counters["cache_files_missing"] = photos - cached;
        state.counters["warm_first_thumbs_ms"] = watcher.FirstThumbsMs;
        state.counters["warm_first_thumbs_to_goal"] = watcher.FirstThumbsMs / 300.0;
        state.counters["warm_all_thumbs_ms"] = warmAll;
        state.counters["warm_all_thumbs_to_goal"] = warmAll / 2000.0;
        state.counters["warm_jpeg_decodes"] = form.Scan().JpegDecodes();
        Goal("first_tiles_ms", firstTiles, 300);
        Goal("own_task_max_ms", stall.Own, 50);
        Goal("scroll_frame_own_ms", scroll.Own, 50);
        Goal("all_thumbs_ms against 1.25 x parallel_reference_ms", all, allGoal);
        Goal("cache_files_missing", photos - cached, 0);
        Goal("warm_first_thumbs_ms", watcher.FirstThumbsMs, 300);
        Goal("warm_all_thumbs_ms", warmAll, 2000);
        Goal("warm_jpeg_decodes", form.Scan().JpegDecodes(), 0);
        OpenProjectOfPhotos(editor, state);
        AddAllAndSelectAll(editor, state);
    }
}

}

BENCHMARK(BrowseAFolderOfPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_photos = qEnvironmentVariable("PICTAVIO_BENCH_PHOTOS");
    if (g_photos.isEmpty()) {
        // The default folder, made once.
        bool ok = false;
        const int count = qEnvironmentVariableIntValue("PICTAVIO_BENCH_COUNT", &ok);
        g_photos = QDir::temp().filePath(QStringLiteral("pictavio-bench-photos"));
        const QString script = QStringLiteral(PV_SOURCE_DIR "/bench/make_photo_folder.sh");
        QProcess::execute(QStringLiteral("sh"), {script, g_photos, QString::number(ok && count > 0 ? count : 1000)});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return PvBench::TGoals::Instance().Verdict();
}
