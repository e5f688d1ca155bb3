#pragma once
// The Files scan: the main window fills its Files view from the folder tree's
// folder in three states run by the idle handler: 0 search the folder (a
// tile per file found, the window live while it searches), 1 make the
// thumbnails, 2 finish. The thumbnails are made by a small pool of worker
// threads (ThumbnailWorkers.h): the idle step hands out jobs, the tiles in
// view first, and applies the results in slices of a few milliseconds, so
// the window stays live; a new folder cancels the jobs and drops late
// results; state 1 ends when every tile has its result.
//
// A scanned folder is watched, each folder the search enters before it is
// read (FolderWatch.h): files that come, go or are written there, also while
// the folder is read, change the view by difference once things settle (tiles
// come and go, a file written anew gets its thumbnail again and its place in
// the order), without a scan, so selection, scroll position and the
// thumbnails made stay. Only a change known to be of single files is followed
// by looking at those files; any other lists the folder whole. A folder tree
// report that leaves the tree on the folder shown starts no scan either;
// Rescan (the Refresh command) always does.
//
// A picture tile keeps its thumbnail only while it is near the view: one far
// from it gives it back, and is given it again when it comes near (the
// thumbnail cache holds those that were slow to make), so a folder of tens of
// thousands of pictures holds the thumbnails of a few screens.
#include "Src/Editor/Components/ThumbnailWorkers.h"
#include "Src/Editor/UI/FolderDifference.h"
#include "Src/Editor/UI/FolderWatch.h"
#include "Src/Editor/UI/ParallelFilesFinderUpdateHandler_Prj.h"
#include "Src/Pool/quorixFileFinder.h"
#include "platform/base/ProgramEnd.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QListWidget;
class QSocketNotifier;
class TFilesView;
class TQVNodeIconView;

class TFilesScan : public QObject {
    Q_OBJECT
public:
    TFilesScan(TFilesView &view, QListWidget &fileListBox, QObject *owner = nullptr);
    ~TFilesScan() override;

    TqxFileFinder &Finder() { return *m_finder; }
    TParallelFilesFinderUpdateHandler &Handler() { return *m_handler; }

    // What the scan needs of the window.
    std::function<QString()> FolderPath;      // the folder tree's folder
    std::function<int()> SortKind;            // the checked ordering
    std::function<void()> UpdateUI, UpdateCounts;
    std::function<void(const QString &)> SetStatus;
    std::function<bool(const QString &)> IsUsedFile; // a media file of the open project
    std::function<bool()> Terminating;

    // The folder tree reports its folder: a folder other than the one shown
    // (or one whose scan was stopped) ends a running search and starts a new
    // scan; the folder shown stays as it is.
    void FolderTreeChange();
    // The folder shown is scanned again from the start.
    void Rescan();
    // Starts a scan of the tree's folder from state 0.
    void Start();
    // Stops the finder and the thumbnails; the scan ends without finishing.
    void Stop();
    bool Scanning() const;
    // One step of the state machine; true to be called again at once.
    bool Step();

    // --- the last scan, for the script and the bench ---
    int TileCount() const { return int(m_tiles.size()); }
    qint64 LastScanMs() const { return m_lastScanMs; }
    int JpegDecodes() const { return m_jpegDecodes; }
    int CacheHits() const { return m_cacheHits; }
    int CacheWrites() const { return m_cacheWrites; }
    int Workers() const { return m_workers ? m_workers->Count() : 0; }
    // Scans that reached their finish since the program started.
    int FinishedScans() const { return m_finishedScans; }
    // Scans started since the program started (a scan that starts while
    // another runs restarts it).
    int StartedScans() const { return m_startedScans; }
    // Called once a scan has finished (state 2).
    std::function<void()> OnFinished;
    // The folders watched for changes of the folder shown.
    int WatchedFolders() const { return m_watch ? m_watch->Count() : 0; }
    // True when the view follows the changes of folder by itself: it is the
    // folder shown (or one of its subfolders shown with it) and is watched.
    bool Follows(const QString &folder) const;
    // Changes of the folder shown applied to the view since the program
    // started (each a comparison of the view with the folder).
    int FolderUpdates() const { return m_folderUpdates; }
    // Changes followed by listing the folder whole again: the notifier lost
    // count of them, or one was not of a single file.
    int WholeListings() const { return m_wholeListings; }
    // How long a change settles before the view follows it.
    static constexpr int kSettleMs = 300;
    // A change of the folder shown is on its way into the view: heard and
    // not yet read, settling, compared, or the thumbnails it asked for not
    // yet made.
    bool Following() const;
    // The view moved: thumbnails far from it go, tiles that come near get
    // theirs again.
    void ViewMoved();
    // Picture tiles that hold a thumbnail the scan gave them.
    int HeldThumbnails() const { return int(m_holding.size()); }

private:
    struct TTileJob {
        QPointer<TQVNodeIconView> Tile;
        bool Submitted = false;
        bool Done = false;
    };
    void StepSearch();
    // Hands what the scan kept per file of the folder left to a worker to free.
    void ReleaseFolderIndex();
    void StepThumbnails();
    void StepFinish();
    void SearchFolder(const QString &path);
    void FileFound(const QString &path, const TFoundInfo &info);
    // The tile of a found file, marked as the view shows it; none for a node
    // file that cannot be read.
    std::unique_ptr<TQVNodeIconView> MakeTile(const QString &path, const TFoundInfo &info);
    void MakeWorkers();
    // Applies waiting results for a few milliseconds; true when some remain.
    bool ApplyResults();
    // Results for the tiles a folder change touched (no scan running).
    void ApplyUpdates();
    // The watch, made when first needed; false where the system has none.
    bool OpenWatch();
    void CloseWatch();
    void FolderChanged();
    // Compares the folder with the listing the view follows (off the window
    // thread); the difference is applied when it comes.
    void UpdateByDifference();
    // The view made like the folder: tiles of files gone go, new files get
    // tiles in their places, pictures written anew their thumbnail again and
    // their place in the order, other files written anew a new tile; the
    // path list follows.
    void ApplyDifference(const TFolderDifference &difference);
    // The tile shown for a file, if any.
    TQVNodeIconView *TileOf(const QString &path) const;
    // What the listing the view follows says of each file, and its tile.
    struct TListed {
        QPointer<TQVNodeIconView> Tile;
        TFoundInfo Info;
    };
    void RequestThumbnail(TQVNodeIconView &tile);
    // A thumbnail made for the tile: kept near the view, else given back
    // until the tile comes near.
    void Deliver(TQVNodeIconView &tile, TThumbnailResult &result);
    void DropThumbnail(TQVNodeIconView &tile);
    // The tile's file changed or came: its thumbnail is made now when the
    // tile is near the view, else when it comes near.
    void ThumbnailDue(TQVNodeIconView &tile);
    // Hands out jobs while workers are free; true when jobs remain to hand out.
    bool HandOutJobs();
    // Hands out the thumbnails asked for while workers are free; a tile that
    // went far from the view meanwhile waits until it comes near again.
    void HandOutWanted();
    bool Submit(int index);
    void EndCursor();

    TFilesView &m_view;
    QListWidget &m_fileListBox;
    std::unique_ptr<TqxFileFinder> m_finder;
    TParallelFilesFinderUpdateHandler *m_handler;
    std::unique_ptr<TThumbnailWorkers> m_workers;
    std::vector<TTileJob> m_tiles;
    // Thumbnails asked for after a folder change, by their (negative) tags.
    std::map<int, QPointer<TQVNodeIconView>> m_updates;
    // Picture tiles holding a thumbnail, and those whose thumbnail was given
    // back (or never kept) and is made again when they come near.
    QHash<const TQVNodeIconView *, QPointer<TQVNodeIconView>> m_holding;
    QSet<const TQVNodeIconView *> m_dropped;
    // Tiles whose thumbnail was asked for, not yet handed out.
    std::deque<QPointer<TQVNodeIconView>> m_wanted;
    int m_lastUpdateTag = 0;
    QString m_folder;
    // m_folder was searched by a scan that was not stopped.
    bool m_scanned = false;
    // The folder as the view follows it (the search's listing, then each
    // difference's), the order it is in, and each of its files.
    std::shared_ptr<const TFolderListing> m_listing;
    int m_listingSort = 0;
    int m_sharedListed = 0; // its files whose contents can change under another name
    QHash<QString, TListed> m_listed;
    struct TFolderIndex {
        std::vector<TTileJob> Tiles;
        QHash<const TQVNodeIconView *, QPointer<TQVNodeIconView>> Holding;
        QSet<const TQVNodeIconView *> Dropped;
        std::deque<QPointer<TQVNodeIconView>> Wanted;
        std::shared_ptr<const TFolderListing> Listing;
        QHash<QString, TListed> Listed;
    };
    // Shared with the comparison's thread, which watches the folders its
    // listing enters; made before the comparison, it goes after it.
    std::shared_ptr<TFolderWatch> m_watch;
    TFolderComparison m_comparison;
    QSocketNotifier *m_notify = nullptr;
    // The listings of the search and of the comparison on their way.
    unsigned m_searchListing = 0, m_comparingListing = 0;
    // The files changes were reported for since the last comparison, or
    // that changes not of a single file came (the folder is listed whole).
    QSet<QString> m_changed;
    bool m_changedUnknown = false;
    // A comparison was started and its difference not applied: what it was
    // to follow is known no more.
    bool m_unapplied = false;
    int m_comparingSort = 0;
    int m_wholeListings = 0;
    QTimer m_settle;
    int m_folderUpdates = 0;
    int m_next = 0;      // first tile not yet handed out in list order
    int m_remaining = 0; // tiles without their result
    unsigned m_scanNumber = 0;
    bool m_inSearch = false;
    bool m_cursor = false;
    bool m_writeFailureShown = false;
    QElapsedTimer m_clock;
    qint64 m_lastScanMs = 0;
    int m_jpegDecodes = 0, m_cacheHits = 0, m_cacheWrites = 0;
    int m_finishedScans = 0;
    int m_startedScans = 0;
    // Frees what a folder left held; its thread ends before anything
    // program-wide goes, as every worker's does.
    QThreadPool m_freeing;
    ProgramEnd::TWorkerStop m_freeingStop{[this] { m_freeing.waitForDone(); }};
};
