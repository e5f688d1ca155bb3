#include "Src/Editor/UI/FilesScan_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/Components/ThumbnailResults.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/System/ExtraObjects/ExtCollection_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/FilesView_Prj.h"
#include "Src/Editor/UI/MainDM_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/system/ChangeNotifier.h"
#include "platform/ui/Idle.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QListWidget>
#include <QSocketNotifier>

#include <algorithm>
#include <iterator>

namespace {

// Results are applied for about this long per idle call, so that input and
// painting never wait longer.
constexpr qint64 kApplySliceMs = 4;

// Past this many changed files between two comparisons, listing the folder
// again costs no more than looking at each, and the names are not kept.
constexpr qsizetype kMostChangedFiles = 10000;

}

TFilesScan::TFilesScan(TFilesView &view, QListWidget &fileListBox, QObject *owner)
    : QObject(owner), m_view(view), m_fileListBox(fileListBox), m_finder(std::make_unique<TqxFileFinder>()),
      m_handler(new TParallelFilesFinderUpdateHandler(this))
{
    m_finder->Recurse = false;
    m_finder->Mask = TExtCollection::Instance().GetMask();
    m_finder->IsTerminating = [this] { return Terminating && Terminating(); };
    m_finder->OnFileFound = [this](TqxFileFinder &, const QString &path, const TFoundInfo &info) { FileFound(path, info); };
    // Each folder is watched before it is read: what changes while the
    // search reads it is heard, and followed once the scan ends.
    m_finder->OnEnterFolder = [this](const QString &folder) {
        if (m_watch) m_watch->Enter(m_searchListing, folder);
    };
    m_handler->OnStartScan = [this] { Start(); };
    // At most one comparison per settling time, also while another program
    // keeps writing there.
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, [this] { UpdateByDifference(); });
    // The window frees the view and the scan in either order.
    m_view.OnViewMoved = [scan = QPointer<TFilesScan>(this)] {
        if (scan) scan->ViewMoved();
    };
}

TFilesScan::~TFilesScan()
{
    m_finder->Stop();
    CloseWatch();
    m_comparison.Cancel();
    // The notifier goes before the descriptor it listens to.
    delete m_notify;
    m_notify = nullptr;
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
    // The tree reports also a refresh that left it where it was: the view
    // keeps what it shows, and follows its folder's own changes by its watch.
    if (m_scanned && (FolderPath ? FolderPath() : QString()) == m_folder) {
        GetPrjJobLog()->LogAction(QStringLiteral("FolderTreeChange: the folder shown"), 3);
        return;
    }
    Rescan();
}

void TFilesScan::Rescan()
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
    ++m_startedScans;
    CloseWatch();
    m_updates.clear();
    if (m_workers) m_workers->NewBatch();
    SetScanning(true, 0);
    Idle::Wake();
}

void TFilesScan::Stop()
{
    m_finder->Stop();
    ++m_scanNumber;
    m_scanned = false;
    CloseWatch();
    // The tiles stay: those whose thumbnails were asked for get them when
    // they come near again.
    for (const auto &[tag, tile] : m_updates)
        if (tile) m_dropped.insert(tile);
    for (const QPointer<TQVNodeIconView> &tile : m_wanted)
        if (tile) m_dropped.insert(tile);
    m_updates.clear();
    m_wanted.clear();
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
            m_scanned = false;
            SetScanning(false, 1);
            if (m_workers) m_workers->NewBatch();
            EndCursor();
            return false;
        }
        const bool moreResults = ApplyResults();
        HandOutJobs();
        HandOutWanted();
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
    m_inSearch = true;
    try {
        // The folder change's own work came in this same pass of events:
        // they run between it and leaving the folder.
        m_finder->ProcessMessages();
        if (scan == m_scanNumber && Scanning()) {
            if (UpdateUI) UpdateUI();
            SearchFolder(FolderPath ? FolderPath() : QString());
        }
    } catch (...) {
        m_inSearch = false;
        m_scanned = false;
        SetScanning(false, 0);
        EndCursor();
        throw;
    }
    m_inSearch = false;
    // A new scan started while this one searched: it takes over from its
    // first state.
    if (scan != m_scanNumber || !Scanning()) return;
    auto listing = std::make_shared<TFolderListing>();
    listing->reserve(size_t(m_finder->GetFoundCount()));
    m_sharedListed = 0;
    for (int i = 0; i < m_finder->GetFoundCount(); ++i) {
        listing->push_back(m_finder->GetFound(i));
        m_sharedListed += listing->back().Shared;
    }
    m_listing = std::move(listing);
    m_unapplied = false;
    if (UpdateCounts) UpdateCounts();
    if (SetStatus) SetStatus(QStringLiteral("Loading thumbnail images..."));
    m_next = 0;
    SetScanning(true, 1);
}

void TFilesScan::SearchFolder(const QString &path)
{
    if (SetStatus) SetStatus(QStringLiteral("Searching for files..."));
    m_finder->Stop();
    const unsigned scan = m_scanNumber;
    m_view.Clear();
    m_fileListBox.clear();
    ReleaseFolderIndex();
    m_remaining = 0;
    // Leaving a folder of tens of thousands of files takes the window thread
    // long enough by itself: events run before the next folder's search,
    // once the view shows nothing of the folder left.
    m_finder->ProcessMessages();
    if (scan != m_scanNumber) return;
    MakeWorkers();
    m_workers->NewBatch();
    m_folder = path;
    // From here on the tree's reports of this folder start no other scan.
    m_scanned = true;
    m_finder->Path = path;
    if (!path.isEmpty()) {
        m_listingSort = SortKind ? SortKind() : 0;
        m_searchListing = OpenWatch() ? m_watch->BeginListing() : 0;
        m_finder->search(m_listingSort);
    }
    if (SetStatus) SetStatus(QString());
}

void TFilesScan::ReleaseFolderIndex()
{
    // What the scan kept per file of the folder left holds no widget (the
    // tiles are the view's, and a QPointer's count is atomic): a worker frees
    // it, as freeing tens of thousands of entries would hold the window.
    auto left = std::make_shared<TFolderIndex>();
    left->Tiles.swap(m_tiles);
    left->Holding.swap(m_holding);
    left->Dropped.swap(m_dropped);
    left->Wanted.swap(m_wanted);
    left->Listing = std::move(m_listing);
    left->Listed.swap(m_listed);
    m_listing.reset();
    m_freeing.start([left = std::move(left)]() mutable { left.reset(); });
}

void TFilesScan::MakeWorkers()
{
    if (m_workers) return;
    m_workers = std::make_unique<TThumbnailWorkers>();
    ThumbnailResults::WakeOnResults(*m_workers, this, [this] {
        if (Scanning()) Idle::Wake();
        else ApplyUpdates();
    });
}

std::unique_ptr<TQVNodeIconView> TFilesScan::MakeTile(const QString &path, const TFoundInfo &info)
{
    std::unique_ptr<TQVNodeIconView> tile;
    try {
        tile = TFilesView::CreateTileForFile(info);
    } catch (const Exception &e) {
        // A node file that cannot be read shows no tile; the scan goes on.
        GetPrjJobLog()->LogAction(QStringLiteral("No tile for %1: %2").arg(path, e.Message()), 1);
        return nullptr;
    }
    if (Paths::AbsoluteFolder(path) != Paths::Absolute(m_folder)) tile->SetRecursed(true);
    if (IsUsedFile && IsUsedFile(path)) tile->Used = true;
    return tile;
}

void TFilesScan::FileFound(const QString &path, const TFoundInfo &info)
{
    m_fileListBox.addItem(path);
    if (UpdateCounts) UpdateCounts();
    std::unique_ptr<TQVNodeIconView> tile = MakeTile(path, info);
    // Listed with a tile or without one (a node file that cannot be read).
    TQVNodeIconView *added = tile ? m_view.AddTile(std::move(tile)) : nullptr;
    m_listed.insert(path, {added, info});
    if (!added) return;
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
    return ThumbnailResults::Take(*m_workers, kApplySliceMs, [this](int tag, TThumbnailResult &result) {
        if (tag < 0) {
            const auto it = m_updates.find(tag);
            if (it == m_updates.end()) return;
            const QPointer<TQVNodeIconView> tile = it->second;
            m_updates.erase(it);
            if (tile) Deliver(*tile, result);
            return;
        }
        if (tag >= int(m_tiles.size()) || m_tiles[size_t(tag)].Done) return;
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
        if (job.Tile) Deliver(*job.Tile, result);
    });
}

void TFilesScan::Deliver(TQVNodeIconView &tile, TThumbnailResult &result)
{
    // Kept a view's height further than tiles show: a tile scrolled a little
    // away and back keeps it.
    if (!qobject_cast<TImageNodeIconView *>(&tile) || m_view.NearView(tile, 2)) {
        tile.ApplyThumbnail(result);
        m_dropped.remove(&tile);
        if (tile.Thumbnail()) m_holding.insert(&tile, &tile);
        return;
    }
    result.Bitmap.reset();
    tile.ApplyThumbnail(result);
    DropThumbnail(tile);
}

void TFilesScan::DropThumbnail(TQVNodeIconView &tile)
{
    tile.SetThumbnail(nullptr);
    tile.HasThumbnail = false;
    m_holding.remove(&tile);
    m_dropped.insert(&tile);
}

void TFilesScan::ViewMoved()
{
    std::vector<TQVNodeIconView *> far;
    for (auto it = m_holding.begin(); it != m_holding.end();) {
        TQVNodeIconView *tile = it.value();
        if (tile && tile->Thumbnail() && m_view.NearView(*tile, 2)) {
            ++it;
            continue;
        }
        if (tile && tile->Thumbnail()) far.push_back(tile);
        it = m_holding.erase(it);
    }
    for (TQVNodeIconView *tile : far) DropThumbnail(*tile);
    if (m_dropped.isEmpty()) return;
    const auto [first, last] = m_view.PlacesNearView();
    for (int i = first; i < last; ++i)
        if (TQVNodeIconView *tile = m_view.GetTile(i); m_dropped.remove(tile)) RequestThumbnail(*tile);
}

void TFilesScan::ThumbnailDue(TQVNodeIconView &tile)
{
    if (!qobject_cast<TImageNodeIconView *>(&tile) || m_view.NearView(tile)) {
        RequestThumbnail(tile);
        return;
    }
    // What it showed is of the file before.
    DropThumbnail(tile);
}

void TFilesScan::ApplyUpdates()
{
    if (!m_workers || Scanning()) return;
    const bool more = ApplyResults();
    HandOutWanted();
    if (more) QTimer::singleShot(0, this, [this] { ApplyUpdates(); });
}

void TFilesScan::RequestThumbnail(TQVNodeIconView &tile)
{
    auto *image = qobject_cast<TImageNodeIconView *>(&tile);
    if (!image) {
        tile.LoadThumbnail();
        return;
    }
    m_wanted.emplace_back(&tile);
    HandOutWanted();
}

void TFilesScan::HandOutWanted()
{
    if (m_wanted.empty()) return;
    MakeWorkers();
    // Handed out while workers are free, as the scan does: a view scrolled
    // through thousands of tiles asked for each on its way, and the tiles it
    // stopped at waited behind them all.
    int room = 2 * m_workers->Count() - m_workers->Busy();
    while (room > 0 && !m_wanted.empty()) {
        const QPointer<TQVNodeIconView> tile = m_wanted.front();
        m_wanted.pop_front();
        auto *image = qobject_cast<TImageNodeIconView *>(tile.data());
        if (!image) continue;
        if (!m_view.NearView(*image, 2)) {
            m_dropped.insert(image);
            continue;
        }
        const int tag = --m_lastUpdateTag;
        m_updates[tag] = image;
        m_workers->Submit(tag, image->ThumbnailJob());
        --room;
    }
}

bool TFilesScan::OpenWatch()
{
    if (!m_watch) {
        m_watch = std::make_shared<TFolderWatch>();
        if (!m_watch->IsValid()) return false;
        m_notify = new QSocketNotifier(m_watch->Fd(), QSocketNotifier::Read, this);
        connect(m_notify, &QSocketNotifier::activated, this, [this] { FolderChanged(); });
    }
    return m_watch->IsValid();
}

bool TFilesScan::Follows(const QString &folder) const { return m_watch && m_watch->Watches(folder); }

bool TFilesScan::Following() const
{
    return m_settle.isActive() || m_comparison.Running() || (m_watch && m_watch->Pending()) || !m_updates.empty() ||
           !m_wanted.empty();
}

void TFilesScan::CloseWatch()
{
    m_settle.stop();
    // A comparison on its way is of the folder the watch was on.
    m_comparison.Cancel();
    m_changed.clear();
    m_changedUnknown = false;
    // What was heard before the watches closed is of the old folder.
    if (m_watch) m_watch->CloseAll();
}

void TFilesScan::FolderChanged()
{
    if (!m_watch) return;
    bool relevant = false;
    const QString base = TFinderRules::PathIn(QDir::cleanPath(m_folder), QString());
    for (const TFolderWatch::TChange &heard : m_watch->Read()) {
        const TChangeNotifier::TChange &change = heard.Raw;
        if (heard.Closed) continue;
        // A subfolder made, deleted, renamed or given another mode changes
        // what the search enters.
        const bool subfolder = change.Folder && !change.Name.isEmpty();
        if (!change.Ends && !subfolder && !TChangeNotifier::Matches(change, TFolderWatch::kFilter)) continue;
        relevant = true;
        if (m_changedUnknown) continue;
        // Only a change known to be of one file of a watched folder is
        // followed by that file alone; any other lists the folder whole.
        if (change.Ends || change.Overflow || change.Folder || change.Name.isEmpty() || heard.Folder.isEmpty()) {
            m_changedUnknown = true;
            continue;
        }
        const QString path = TFinderRules::PathIn(QDir::cleanPath(heard.Folder), NativeNames::Decode(change.Name));
        if (!path.startsWith(base) || m_changed.size() >= kMostChangedFiles) {
            m_changedUnknown = true;
            continue;
        }
        m_changed.insert(path);
    }
    if (m_changedUnknown) m_changed.clear();
    if (relevant && !m_settle.isActive()) m_settle.start(kSettleMs);
}

void TFilesScan::UpdateByDifference()
{
    if (!m_scanned || m_folder.isEmpty()) return;
    // A scan on its way shows what it finds, and a comparison on its way
    // what it found: the changes wait for their end.
    if (Scanning() || m_inSearch || m_comparison.Running()) {
        m_settle.start(kSettleMs);
        return;
    }
    TFolderComparison::TQuery query;
    query.Folder = m_folder;
    query.Mask = m_finder->Mask;
    query.Recurse = m_finder->Recurse;
    query.SortKind = SortKind ? SortKind() : 0;
    query.Before = m_listing;
    // A listing of the folder watches each folder it enters before reading
    // it, as the search does.
    if (m_watch) {
        m_comparingListing = m_watch->BeginListing();
        query.Entering = [watch = m_watch, listing = m_comparingListing](const QString &folder) {
            watch->Enter(listing, folder);
        };
    }
    // The changed files alone where the listing before is the one they
    // changed (its order too), and no file of it can change unheard, under
    // another name.
    if (!m_changedUnknown && !m_unapplied && m_listing && query.SortKind == m_listingSort && m_sharedListed == 0) {
        std::vector<TChangedFile> changed;
        changed.reserve(size_t(m_changed.size()));
        for (const QString &path : std::as_const(m_changed)) {
            TChangedFile file{path, std::nullopt};
            if (const auto it = m_listed.constFind(path); it != m_listed.constEnd()) file.Was = it->Info;
            changed.push_back(std::move(file));
        }
        query.Changed = std::move(changed);
    }
    m_changed.clear();
    m_changedUnknown = false;
    m_unapplied = true;
    m_comparingSort = query.SortKind;
    m_comparison.Start(std::move(query), [this](TFolderDifference &difference) { ApplyDifference(difference); });
}

TQVNodeIconView *TFilesScan::TileOf(const QString &path) const
{
    const auto it = m_listed.constFind(path);
    if (it == m_listed.constEnd()) return nullptr;
    TQVNodeIconView *tile = it->Tile.data();
    return tile && tile->Node() && tile->Node()->FileName() == path ? tile : nullptr;
}

void TFilesScan::ApplyDifference(const TFolderDifference &difference)
{
    // A scan came between: it listed the folder itself.
    if (difference.Before != m_listing || !m_scanned || Scanning()) return;
    m_unapplied = false;
    m_listingSort = m_comparingSort;
    m_sharedListed = difference.SharedFiles;
    ++m_folderUpdates;
    if (difference.ListedWhole) {
        ++m_wholeListings;
        // The folders it did not enter (deleted, moved out) are no part of
        // the folder shown.
        if (m_watch) m_watch->Keep(m_comparingListing);
    }
    const TFolderListing none;
    const TFolderListing &before = m_listing ? *m_listing : none;
    const TFolderListing &now = *difference.Listing;
    // What the listing says of a file that stays follows it (a file written
    // anew, or moved in the order).
    for (const std::vector<int> *changed : {&difference.Rewritten, &difference.RowsIn})
        for (const int i : *changed)
            if (const auto it = m_listed.find(now[size_t(i)].Path); it != m_listed.end()) it->Info = now[size_t(i)];
    // Each a look-up: a change of a few files in a folder of thousands costs
    // what changed.
    std::vector<int> gone;
    const auto drop = [&](const QString &path) {
        TQVNodeIconView *tile = TileOf(path);
        m_listed.remove(path);
        const int index = m_view.IndexOfTile(tile);
        if (index < 0) return;
        gone.push_back(index);
        m_dropped.remove(tile);
        m_holding.remove(tile);
    };
    for (const int i : difference.Went) drop(before[size_t(i)].Path);
    // The tile of a picture or a sound written anew stays, and gets its
    // thumbnail again; a node file's tile shows the slide the file held when
    // it was made (or there is none, where it could not be read): it is made
    // anew.
    std::vector<QPointer<TQVNodeIconView>> due;
    std::vector<int> made = difference.Came;
    for (const int i : difference.Rewritten) {
        const TFoundInfo &info = now[size_t(i)];
        TQVNodeIconView *tile = TileOf(info.Path);
        if (tile && tile->Node()->GetMediaFilePath() == info.Path) {
            tile->SetFileInfo(info.LastWriteTime, info.Size);
            due.emplace_back(tile);
            continue;
        }
        drop(info.Path);
        made.push_back(i);
    }
    std::sort(made.begin(), made.end());
    std::sort(gone.begin(), gone.end());
    m_view.RemoveTiles(gone);
    bool placesChanged = !gone.empty();
    // Each new tile goes after the tile of the file listed before it; files
    // between two new ones have no tile, or are new too, or moved (they are
    // put in their places below), so the look back ends at the new one
    // before.
    std::vector<std::pair<int, std::unique_ptr<TQVNodeIconView>>> coming;
    int place = 0, lookedBackTo = 0;
    for (const int i : made) {
        for (int p = i - 1; p >= lookedBackTo; --p)
            if (TQVNodeIconView *previous = TileOf(now[size_t(p)].Path)) {
                place = m_view.IndexOfTile(previous) + 1;
                break;
            }
        lookedBackTo = i + 1;
        const TFoundInfo &info = now[size_t(i)];
        std::unique_ptr<TQVNodeIconView> tile = MakeTile(info.Path, info);
        m_listed.insert(info.Path, {tile.get(), info});
        if (!tile) continue;
        due.emplace_back(tile.get());
        coming.emplace_back(place, std::move(tile));
    }
    if (!coming.empty()) {
        std::stable_sort(coming.begin(), coming.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        m_view.InsertTiles(std::move(coming));
        placesChanged = true;
    }
    // A file that stayed and moved in the folder's order (written anew, or
    // its time set, in an order by size or time) takes its tile along: the
    // tiles are in the listing's order, as a scan puts them.
    std::vector<int> moved;
    std::set_difference(difference.RowsIn.begin(), difference.RowsIn.end(), made.begin(), made.end(),
                        std::back_inserter(moved));
    if (!moved.empty()) {
        std::vector<TQVNodeIconView *> order;
        order.reserve(size_t(m_view.GetTileCount()));
        for (const TFoundInfo &info : now)
            if (TQVNodeIconView *tile = TileOf(info.Path)) order.push_back(tile);
        if (int(order.size()) == m_view.GetTileCount()) {
            m_view.ArrangeTiles(std::move(order));
            placesChanged = true;
        } else {
            // The view's account of its tiles does not hold: it shows the
            // folder as a scan finds it.
            QTimer::singleShot(0, this, [this] { Rescan(); });
        }
    }
    if (placesChanged) m_view.Relayout();
    // Placed, each is near the view or not.
    for (const QPointer<TQVNodeIconView> &tile : due)
        if (tile) ThumbnailDue(*tile);
    // The path list follows row by row while it holds the listing before.
    if (m_fileListBox.count() == int(before.size())) {
        for (auto it = difference.RowsOut.rbegin(); it != difference.RowsOut.rend(); ++it)
            delete m_fileListBox.takeItem(*it);
        for (const int i : difference.RowsIn) m_fileListBox.insertItem(i, now[size_t(i)].Path);
    } else {
        m_fileListBox.clear();
        QStringList files;
        files.reserve(qsizetype(now.size()));
        for (const TFoundInfo &info : now) files << info.Path;
        m_fileListBox.addItems(files);
    }
    m_listing = difference.Listing;
    if (UpdateCounts) UpdateCounts();
    if (placesChanged && UpdateUI) UpdateUI();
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
