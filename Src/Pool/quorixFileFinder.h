#pragma once
// TqxFileFinder: searches a folder, optionally with its subfolders, for the
// files matching a list of masks, keeps what it found with size and times,
// and reports each file, while it searches or, when a sort order is asked
// for, after sorting. It processes pending events while it works, so the
// window stays live and the search can be stopped from outside.
//
// Rules: masks ("*.jpg;*.bmp") are searched in their order and match
// without regard to case; a file matching several masks is listed once (at
// its first). Hidden entries (a leading ".") and anything that is not a
// regular file are left out; subfolders are entered depth-first, hidden ones
// and links to folders never (a link may loop). Times are local times at
// two-second precision; the creation time is the birth time where the file
// system keeps one, else the last-write time. Names are taken as the file
// system spells them (NativeNames): a name whose bytes are no text is found
// and names its file again.
#include "platform/base/FileSystem.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

struct TFoundInfo {
    QString Path;      // folder + name
    QString Extension; // with its dot, as the name spells it; empty without one
    qint64 Size = 0;
    QDateTime CreationTime;
    QDateTime LastWriteTime;
    // Its contents can change under another name (a link, or a file with
    // more than one name), so a change reported for that name is all a
    // watch of this one hears of it.
    bool Shared = false;
    // Which file it is and when it last changed, to the nanosecond: a file
    // written anew at its size within one two-second step, or another file
    // put in its place, is told apart by these.
    FileSystem::FileIdentity Identity;
    qint64 ModifiedNs = 0, StatusChangedNs = 0;
};

// Whether the file found now is the one found then, as it was.
bool SameFile(const TFoundInfo &then, const TFoundInfo &now);

// What a search with these settings lists, and in what order, told one file
// at a time: a caller that follows a folder's changes looks at the files that
// changed instead of reading the folder again.
class TFinderRules {
public:
    TFinderRules(const QString &path, const QString &mask, bool recurse, int sortKind);
    // The path the search lists for a name in a folder it reads.
    static QString PathIn(const QString &folder, const QString &name);
    // Whether the search lists the file at path (as it spells it), and what
    // it says of it. Anything not known to be listed is not: a name outside
    // the folder searched, in a subfolder without Recurse, under a hidden
    // subfolder or a link to one, hidden, no regular file, or matching no
    // mask.
    bool Examine(const QString &path, TFoundInfo &info) const;
    // Whether the search lists a before b; files of the folder searched
    // (outside it, Examine says no) are ordered without ties.
    bool Before(const TFoundInfo &a, const TFoundInfo &b) const;

private:
    // Where a file lies in the search's own walk: the subfolders it is
    // entered through, the first mask its name matches, its name.
    struct TPlace {
        QStringList Folders;
        int Mask = -1;
        QString Name;
    };
    bool Place(const QString &path, TPlace &place) const;
    int FoundOrder(const TPlace &a, const TPlace &b) const;

    QString m_base; // the folder searched, with its closing slash
    QStringList m_masks;
    bool m_recurse;
    int m_sortKind;
};

class TqxFileFinder : public QObject {
    Q_OBJECT
public:
    explicit TqxFileFinder(QObject *owner = nullptr);
    ~TqxFileFinder() override;

    QString Path = QStringLiteral("/");
    QString Mask = QStringLiteral("*.*");
    bool Recurse = true;
    // Each file as it is reported.
    std::function<void(TqxFileFinder &finder, const QString &path, const TFoundInfo &info)> OnFileFound;
    // Lets pending events run; by default the application's, at most every
    // few milliseconds.
    std::function<void()> OnProcessMessages;
    // True once the program is ending: every loop stops.
    std::function<bool()> IsTerminating;
    // Called with each folder the search enters, before it reads it (on the
    // searching thread): a watch set there hears every change the reading
    // may miss.
    std::function<void(const QString &folder)> OnEnterFolder;
    // Called once the names of a folder entered are read, before its files
    // are looked at (a test lands a change there).
    std::function<void(const QString &folder)> OnFolderRead;

    // Sort kinds: 0 none (reported while searching), 1 full path, 2
    // extension, 3 size, 4 creation time, 5 last-write time, 6 the number in
    // the name. A search while another runs and no stop was requested raises
    // "Reentrance in TqxFileFinder.search".
    void search(int sortKind);
    // Every loop of a running search ends at its next check; what was found
    // stays.
    void Stop() { m_stop = true; }
    bool Running() const { return m_running; }
    bool StopRequested() const { return m_stop; }
    int GetFoundCount() const { return int(m_found.size()); }
    QString GetFoundFile(int i) const { return m_found[size_t(i)].Path; }
    const TFoundInfo &GetFound(int i) const { return m_found[size_t(i)]; }
    void ClearResults() { m_found.clear(); }

    // The key of the sort by number: the first run of digits times 1000 plus
    // the second run, 64-bit and saturating; -1 for a name without digits.
    static int64_t NumberKey(const QString &fileName);
    // Whether the name matches one mask (wildcards * and ?, any case; "*.*"
    // matches every name).
    static bool MatchesMask(const QString &name, const QString &mask);
    // The masks of a mask list, in their order.
    static QStringList Masks(const QString &maskList);
    // The place of the first of the masks the name matches; -1 for none.
    static int FirstMask(const QStringList &masks, const QString &name);
    // A time at the old file system's two-second precision: local time,
    // seconds rounded down to even, milliseconds dropped.
    static QDateTime TwoSecondTime(const QDateTime &time);

    // Lets pending events run as the search does between the files it
    // reports (OnProcessMessages, or the application's at most every few
    // milliseconds).
    void ProcessMessages();

private:
    bool Aborted(unsigned generation) const;
    void SearchFolder(const QString &folder, int sortKind, unsigned generation);
    void Walk(const QString &folder, int sortKind, unsigned generation);
    void Sort(int sortKind);

    std::vector<TFoundInfo> m_found;
    bool m_stop = false;
    bool m_running = false;
    unsigned m_generation = 0;
    qint64 m_lastPump = 0;
};
