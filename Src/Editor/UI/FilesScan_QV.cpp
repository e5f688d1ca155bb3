#include "Src/Editor/UI/FilesScan_QV.h"

#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Idle.h"
#include "platform/ui/MainThread.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Results are applied for about this long per idle call, so that input and
// painting never wait longer.
constexpr qint64 kApplySliceMs = 4;

}

TFilesScan::TFilesScan(TFilesView &view, QListWidget &fileListBox, QObject *owner)
    : QObject(owner), m_view(view), m_fileListBox(fileListBox), m_finder(std::make_unique<TqxFileFinder>()),
      m_handler(new TParallelFilesFinderUpdateHandler(this)), m_wakePending(std::make_shared<std::atomic<bool>>(false))
{
    m_finder->Recurse = false;
    m_finder->Mask = TExtCollection::Instance().GetMask();
    m_finder->IsTerminating = [this] { return Terminating && Terminating(); };
    m_finder->OnFileFound = [this](TqxFileFinder &, const QString &path, const TFoundInfo &info) { FileFound(path, info); };
    m_handler->OnStartScan = [this] { Start(); };
}

TFilesScan::~TFilesScan()
{
    m_finder->Stop();
    m_workers.reset();
}

bool TFilesScan::Scanning() const { return MainDM() && MainDM()->Scanning; }

namespace {
void SetScanning(bool on, int state)
{
    if (TMainDM *dm = MainDM()) {
        dm->Scanning = on;
        dm->ScanState = state;
    }
}
int ScanState() { return MainDM() ? MainDM()->ScanState : 0; }
}

void TFilesScan::FolderTreeChange()
{
    // A scan that has only its finish left finishes first.
    if (Scanning() && ScanState() == 2) StepFinish();
    m_handler->Working = false;
    GetPrjJobLog()->LogAction(QStringLiteral("FolderTreeChange"), 2);
    m_handler->SetLocation(FolderPath ? FolderPath() : QString());
}

void TFilesScan::Start()
{
    m_finder->Stop();
    m_view.ClearFocus();
    ++m_scanNumber;
    if (m_workers) m_workers->NewBatch();
    SetScanning(true, 0);
    Idle::Wake();
}

void TFilesScan::Stop()
{
    m_finder->Stop();
    ++m_scanNumber;
    if (m_workers) m_workers->NewBatch();
    SetScanning(false, 0);
    EndCursor();
}

void TFilesScan::EndCursor()
{
    if (!m_cursor) return;
    m_cursor = false;
    QApplication::restoreOverrideCursor();
}

bool TFilesScan::Step()
{
    // The search lets events run; the idle handler that such an event starts
    // must not start the scan's steps inside it.
    if (!Scanning() || m_inSearch) return false;
    switch (ScanState()) {
    case 0:
        StepSearch();
        return Scanning();
    case 1: {
        if ((Terminating && Terminating()) || m_handler->LocationChanged) {
            SetScanning(false, 1);
            if (m_workers) m_workers->NewBatch();
            EndCursor();
            return false;
        }
        const bool moreResults = ApplyResults();
        HandOutJobs();
        if (m_remaining == 0) {
            SetScanning(true, 2);
            return true;
        }
        return moreResults;
    }
    default: StepFinish(); return false;
    }
}

void TFilesScan::StepSearch()
{
    const unsigned scan = m_scanNumber;
    m_handler->LocationChanged = false;
    m_handler->Working = true;
    if (!m_cursor) {
        m_cursor = true;
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    m_handler->Done = false;
    m_clock.start();
    m_jpegDecodes = m_cacheHits = m_cacheWrites = 0;
    m_writeFailureShown = false;
    if (UpdateUI) UpdateUI();
    m_inSearch = true;
    try {
        SearchFolder(FolderPath ? FolderPath() : QString());
    } catch (...) {
        m_inSearch = false;
        SetScanning(false, 0);
        EndCursor();
        throw;
    }
    m_inSearch = false;
    // A new scan started while this one searched: it takes over from its
    // first state.
    if (scan != m_scanNumber || !Scanning()) return;
    if (UpdateCounts) UpdateCounts();
    if (SetStatus) SetStatus(QStringLiteral("Loading thumbnail images..."));
    m_next = 0;
    SetScanning(true, 1);
}

void TFilesScan::SearchFolder(const QString &path)
{
    if (SetStatus) SetStatus(QStringLiteral("Searching for files..."));
    m_finder->Stop();
    m_view.Clear();
    m_fileListBox.clear();
    m_tiles.clear();
    m_remaining = 0;
    if (!m_workers) {
        m_workers = std::make_unique<TThumbnailWorkers>();
        auto wake = m_wakePending;
        m_workers->OnResult = [wake] {
            if (!wake->exchange(true))
                MainThread::Post([wake] {
                    wake->store(false);
                    Idle::Wake();
                });
        };
    }
    m_workers->NewBatch();
    m_folder = path;
    m_finder->Path = path;
    if (!path.isEmpty()) {
        m_finder->search(SortKind ? SortKind() : 0);
    }
    if (SetStatus) SetStatus(QString());
}

void TFilesScan::FileFound(const QString &path, const TFoundInfo &info)
{
    m_fileListBox.addItem(path);
    if (UpdateCounts) UpdateCounts();
    std::unique_ptr<TQVNodeIconView> tile;
    try {
        tile = TFilesView::CreateTileForFile(info);
    } catch (const Exception &e) {
        // A node file that cannot be read shows no tile; the scan goes on.
        GetPrjJobLog()->LogAction(QStringLiteral("No tile for %1: %2").arg(path, e.Message()), 1);
        return;
    }
    if (QDir(m_folder).relativeFilePath(path) != QFileInfo(path).fileName()) tile->SetRecursed(true);
    if (IsUsedFile && IsUsedFile(path)) tile->Used = true;
    TQVNodeIconView *added = m_view.AddTile(std::move(tile));
    m_tiles.push_back(TTileJob{added, false, false});
    ++m_remaining;
}

bool TFilesScan::Submit(int index)
{
    TTileJob &job = m_tiles[size_t(index)];
    job.Submitted = true;
    if (auto *image = qobject_cast<TImageNodeIconView *>(job.Tile.data())) {
        m_workers->Submit(index, image->ThumbnailJob());
        return true;
    }
    // Tiles of other kinds make theirs at once (their kind icon).
    if (job.Tile) job.Tile->LoadThumbnail();
    job.Done = true;
    --m_remaining;
    return false;
}

bool TFilesScan::HandOutJobs()
{
    const int count = int(m_tiles.size());
    int room = 2 * m_workers->Count() - m_workers->Busy();
    // The tiles in view first.
    const int rowHeight = m_view.TileHeight + 10;
    const int top = std::max(0, -m_view.Content()->y());
    const int columns = m_view.Columns();
    const int first = std::min(count, (top / rowHeight) * columns);
    const int last = std::min(count, ((top + m_view.viewport()->height()) / rowHeight + 1) * columns);
    for (int i = first; i < last && room > 0; ++i)
        if (!m_tiles[size_t(i)].Submitted && Submit(i)) --room;
    // Then the rest in order.
    while (room > 0 && m_next < count) {
        if (!m_tiles[size_t(m_next)].Submitted && Submit(m_next)) --room;
        ++m_next;
    }
    while (m_next < count && m_tiles[size_t(m_next)].Submitted) ++m_next;
    return m_next < count;
}

bool TFilesScan::ApplyResults()
{
    QElapsedTimer slice;
    slice.start();
    int tag = -1;
    TThumbnailResult result;
    while (m_workers->TakeResult(tag, result)) {
        if (tag >= 0 && tag < int(m_tiles.size()) && !m_tiles[size_t(tag)].Done) {
            TTileJob &job = m_tiles[size_t(tag)];
            job.Done = true;
            --m_remaining;
            m_jpegDecodes += result.JpegDecoded;
            m_cacheHits += result.FromCache;
            m_cacheWrites += result.Written;
            if (!result.WriteError.isEmpty() && !m_writeFailureShown) {
                // Once per scan, and outside the step (the box runs events).
                m_writeFailureShown = true;
                const QString text = TImageNodeIconView::CacheWriteFailedText(result.WriteError);
                QTimer::singleShot(0, this, [text] { GetPrjMsgViewer().ShowError(text); });
            }
            if (job.Tile) job.Tile->ApplyThumbnail(result);
        }
        if (slice.elapsed() >= kApplySliceMs) return true;
    }
    return false;
}

void TFilesScan::StepFinish()
{
    m_handler->Done = true;
    if (UpdateUI) UpdateUI();
    if (SetStatus) SetStatus(QString());
    m_handler->Working = false;
    EndCursor();
    SetScanning(false, 2);
    m_lastScanMs = m_clock.isValid() ? m_clock.elapsed() : 0;
    ++m_finishedScans;
    if (OnFinished) OnFinished();
}
