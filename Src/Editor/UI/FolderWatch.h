#pragma once
// The watch of the folder the Files view shows: one system watch on each
// folder a listing of it enters, set before that folder is read, so that a
// change made while it is read is heard too; and each watch known by the
// folder it watches now. The system gives a folder watched again its watch's
// number, whatever its name is now (a subfolder renamed away and back), so a
// watch is named by the last listing that entered it, and a folder a listing
// applied did not enter (deleted, moved out) is watched no more.
//
// Listings run on the window thread (the scan) and on the comparison's
// thread; every call may come from either.
#include "platform/system/ChangeNotifier.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <mutex>
#include <vector>

class TFolderWatch {
public:
    // What each watch reports: files and folders made, deleted or renamed,
    // files written and times set.
    static constexpr uint32_t kFilter =
        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

    TFolderWatch();
    ~TFolderWatch();
    TFolderWatch(const TFolderWatch &) = delete;
    TFolderWatch &operator=(const TFolderWatch &) = delete;

    bool IsValid() const { return m_notifier.IsValid(); }
    // Readable when changes wait.
    int Fd() const { return m_notifier.Fd(); }
    bool Pending() const { return m_notifier.Pending(); }

    // A listing of the folder begins: its number for the calls below.
    unsigned BeginListing();
    // The listing enters folder and reads it next. False when it is not
    // watched: the system refused, or the listing began before CloseAll.
    bool Enter(unsigned listing, const QString &folder);
    // The listing is what the view shows now: the folders it did not enter
    // are no part of the folder any more.
    void Keep(unsigned listing);
    // No folder is watched; listings begun before watch nothing more.
    void CloseAll();

    struct TChange {
        TChangeNotifier::TChange Raw;
        // The folder the change's watch watches (empty for none known: the
        // notifier's lost count, a watch closed meanwhile).
        QString Folder;
        // The end of a watch this closed itself: no change of the folder.
        bool Closed = false;
    };
    // The changes waiting, each with its folder; a watch that ended (its
    // folder deleted) is forgotten.
    std::vector<TChange> Read();

    int Count() const;
    // Whether folder (any spelling of it) is watched.
    bool Watches(const QString &folder) const;

private:
    struct TWatched {
        QString Folder;
        unsigned Listing = 0; // the latest listing that entered it
    };
    TChangeNotifier m_notifier;
    mutable std::mutex m_lock;
    QHash<int, TWatched> m_watched; // handle -> what it watches now
    unsigned m_nextListing = 1;
    // Listings numbered below this began before the last CloseAll.
    unsigned m_firstListing = 1;
};
