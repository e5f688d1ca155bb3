#pragma once
// How a folder the Files view shows changed since it was listed, as the Files
// scan's finder lists it (its masks, its subfolders or not, its order), found
// on a thread of its own. Where the files that changed are known, only they
// are looked at and put in their places in the listing before; else the
// folder is listed again and compared with it. The window thread gets only
// what changed, so a change of a few files in a folder of tens of thousands
// costs it a few look-ups, not a walk over every file.
#include "Src/Pool/quorixFileFinder.h"
#include "platform/base/ProgramEnd.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using TFolderListing = std::vector<TFoundInfo>;

struct TFolderDifference {
    // The listing compared with, and the folder now in the finder's order.
    std::shared_ptr<const TFolderListing> Before, Listing;
    // Places in the listing before of the files that went (ascending).
    std::vector<int> Went;
    // Places in Listing of the files that came and of those written anew
    // (each ascending).
    std::vector<int> Came, Rewritten;
    // The path list made like Listing: its rows of the listing before that
    // go, and the places in Listing that come (each ascending). A file
    // written anew can move in an order by size or time: it goes and comes.
    std::vector<int> RowsOut, RowsIn;
    // The folder was listed again (else only the changed files were looked at).
    bool ListedWhole = false;
    // Files of Listing whose contents can change under another name.
    int SharedFiles = 0;
};

// A file a change was reported for.
struct TChangedFile {
    QString Path; // as the finder spells it
    // What the listing before says of it; none where it is not listed.
    std::optional<TFoundInfo> Was;
};

class TFolderComparison {
public:
    struct TQuery {
        QString Folder, Mask;
        bool Recurse = false;
        int SortKind = 0;
        // The listing the view follows.
        std::shared_ptr<const TFolderListing> Before;
        // The files that changed, where every change is known (no other
        // file of the folder changed); none: the folder is listed again.
        std::optional<std::vector<TChangedFile>> Changed;
        // Called with each folder a listing enters, before it is read (on
        // the comparison's thread).
        std::function<void(const QString &folder)> Entering;
    };

    TFolderComparison() = default;
    // Stops a comparison on its way and waits for its thread.
    ~TFolderComparison();
    TFolderComparison(const TFolderComparison &) = delete;
    TFolderComparison &operator=(const TFolderComparison &) = delete;

    // Compares on a thread of its own; done gets the difference on the
    // window thread, unless Cancel or the destructor came first. One at a
    // time: a comparison on its way is cancelled.
    void Start(TQuery query, std::function<void(TFolderDifference &)> done);
    // The comparison on its way (if any) delivers nothing.
    void Cancel();
    bool Running() const { return m_state && !m_state->Delivered; }

    // The comparison itself (the thread's work), for a caller that waits.
    static TFolderDifference Compare(const TQuery &query, const std::function<bool()> &cancelled = {});

private:
    // The difference from the changed files alone; none where they do not
    // fit the listing before (it is listed again then).
    static std::optional<TFolderDifference> CompareChanged(const TQuery &query);
    struct TState {
        std::atomic<bool> Cancelled{false};
        bool Delivered = false; // on the window thread
    };
    void Join();

    std::shared_ptr<TState> m_state;
    std::thread m_thread;
    // The thread ends before anything program-wide goes, as every worker's
    // does: known to the program's end while it may run.
    std::unique_ptr<ProgramEnd::TWorkerStop> m_end;
};
