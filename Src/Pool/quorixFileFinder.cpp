/*
 * Searches a folder, and with Recurse its subfolders, for files that match a semicolon-separated
 * list of wildcard masks, and reports each through OnFileFound. For each folder, search reads the
 * entries (on a worker thread when called on the application thread, running events meanwhile),
 * keeps a TFoundInfo per match in m_found, and either reports each as it is found (sortKind 0) or
 * sorts first and then reports. A generation counter lets a search started from those events end
 * the one still running. TFinderRules applies the same rules to a single path from outside a
 * search: whether it would be found, its info, and where it would fall in the order.
 */
#include "Src/Pool/quorixFileFinder.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/base/ProgramEnd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>

namespace {

// Events run at most this often while a search goes on: often enough for a
// live window, seldom enough that a folder of thousands of files is not
// slowed by them.
constexpr qint64 kPumpIntervalMs = 8;

// Milliseconds from a clock started on the first call. Only differences are used, to space out the
// event runs.
qint64 MonotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// One folder entry: its full path, its bare name, and a link flag that is set only for files.
struct TEntry {
    QString Path;
    QString Name;
    bool Link = false;
};

struct TEntries {
    std::vector<TEntry> Files;   // regular files (or links to them), not hidden
    std::vector<TEntry> Folders; // folders that are neither hidden nor links
};

// Names are taken as the file system spells them: a name whose bytes are no
// text (an old camera's, a CD's, a zip file's) is a file like any other.
TEntries ReadFolder(const QString &folder)
{
    TEntries e;
    std::vector<FileSystem::TFolderEntry> all;
    FileSystem::FolderEntries(folder, all);
    // QString::compare is an ordinal comparison, so entries come in the same name order on every
    // run and on every machine.
    std::sort(all.begin(), all.end(), [](const FileSystem::TFolderEntry &a, const FileSystem::TFolderEntry &b) {
        return QString::compare(a.Name, b.Name) < 0;
    });
    for (const FileSystem::TFolderEntry &entry : all) {
        // Names starting with a dot count as hidden and are skipped, folders included.
        if (entry.Name.startsWith(u'.')) continue;
        if (entry.Folder) {
            // Links to folders are dropped, so Walk never descends through a link.
            if (!entry.Link) e.Folders.push_back({TFinderRules::PathIn(folder, entry.Name), entry.Name});
        } else if (entry.Regular) {
            e.Files.push_back({TFinderRules::PathIn(folder, entry.Name), entry.Name, entry.Link});
        }
    }
    return e;
}

// A folder of tens of thousands of entries takes tens of milliseconds to
// read and order: where the search lets the application's events run, they
// run meanwhile, as they do between the files it reports.
TEntries ReadFolderLive(const QString &folder, const std::function<void()> &processMessages)
{
    QCoreApplication *const app = QCoreApplication::instance();
    // Without an application, or off its thread, there are no events to run, so the folder is read
    // directly.
    if (!app || QThread::currentThread() != app->thread()) return ReadFolder(folder);
    // The worker reads its own copy of folder while this thread waits in kPumpIntervalMs steps,
    // running processMessages between them.
    std::future<TEntries> reading = std::async(std::launch::async, [folder] { return ReadFolder(folder); });
    // The events run meanwhile may end the program: the reading ends first.
    const ProgramEnd::TWorkerStop stop([&reading] {
        if (reading.valid()) reading.wait();
    });
    while (reading.wait_for(std::chrono::milliseconds(kPumpIntervalMs)) != std::future_status::ready) processMessages();
    // get() rethrows here anything that ReadFolder threw on the worker.
    return reading.get();
}

TFoundInfo InfoOf(const QString &path, const QString &name, bool link, const FileSystem::TEntryStatus &status)
{
    TFoundInfo info;
    info.Path = path;
    // A file counts as Shared when it is a link or has more than one name.
    info.Shared = link || status.Names > 1;
    const qsizetype dot = name.lastIndexOf(u'.');
    // The extension keeps its dot: "a.tar.gz" gives ".gz", and a name without a dot gives an empty
    // extension.
    info.Extension = dot >= 0 ? name.mid(dot) : QString();
    info.Size = status.Size;
    info.LastWriteTime = TqxFileFinder::TwoSecondTime(QDateTime::fromSecsSinceEpoch(status.Modified));
    // With no birth time (Born is zero), the creation time falls back to the write time.
    info.CreationTime =
        status.Born ? TqxFileFinder::TwoSecondTime(QDateTime::fromSecsSinceEpoch(status.Born)) : info.LastWriteTime;
    info.Identity = status.Identity;
    // Seconds and nanoseconds form one count: 5 s and 7 ns give 5000000007.
    info.ModifiedNs = status.Modified * 1000000000 + status.ModifiedNanoseconds;
    info.StatusChangedNs = status.StatusChanged * 1000000000 + status.StatusChangedNanoseconds;
    return info;
}

TFoundInfo InfoOf(const TEntry &file)
{
    FileSystem::TEntryStatus status;
    FileSystem::EntryStatus(file.Path, status);
    return InfoOf(file.Path, file.Name, file.Link, status);
}

// Names without digits have no number: they follow the numbered ones.
int NumberOrder(int64_t a, int64_t b)
{
    // When exactly one key is negative, the numbered one comes first: 12 against -1 gives -1.
    if ((a < 0) != (b < 0)) return a >= 0 ? -1 : 1;
    // Two names without numbers compare equal, so the stable sort keeps them in the order they
    // were found.
    if (a < 0 || a == b) return 0;
    return a < b ? -1 : 1;
}

template <typename T> int Order(const T &a, const T &b) { return a < b ? -1 : b < a ? 1 : 0; }

// The order of a sort kind's keys; files whose keys are equal stay in the
// order they were found.
int KeyOrder(const TFoundInfo &a, const TFoundInfo &b, int sortKind)
{
    // Sort kinds: 1 path, 2 extension, 3 size, 4 creation time, 5 last write time, 6 number in the
    // name. Kind 0 and any other value compare equal.
    switch (sortKind) {
    case 1: return QString::compare(a.Path, b.Path);
    case 2: return QString::compare(a.Extension, b.Extension);
    case 3: return Order(a.Size, b.Size);
    case 4: return Order(a.CreationTime, b.CreationTime);
    case 5: return Order(a.LastWriteTime, b.LastWriteTime);
    case 6: return NumberOrder(TqxFileFinder::NumberKey(a.Path), TqxFileFinder::NumberKey(b.Path));
    default: return 0;
    }
}

int64_t SaturatingDigits(const QString &name, qsizetype &pos)
{
    int64_t value = 0;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    while (pos < name.size() && name[pos] >= u'0' && name[pos] <= u'9') {
        const int digit = name[pos].unicode() - u'0';
        // Past the int64 maximum the value sticks at max instead of wrapping around.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
        ++pos;
    }
    return value;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}

// A file counts as unchanged only when its size, two-second write time, identity and both
// nanosecond stamps all agree.
bool SameFile(const TFoundInfo &then, const TFoundInfo &now)
{
    return then.Size == now.Size && then.LastWriteTime == now.LastWriteTime && then.Identity == now.Identity &&
           then.ModifiedNs == now.ModifiedNs && then.StatusChangedNs == now.StatusChangedNs;
}

TqxFileFinder::TqxFileFinder(QObject *owner) : QObject(owner) {}

TqxFileFinder::~TqxFileFinder()
{
    // Setting m_stop makes Aborted true, so a search still on the stack stops at its next check.
    m_stop = true;
    ClearResults();
}

QDateTime TqxFileFinder::TwoSecondTime(const QDateTime &time)
{
    if (!time.isValid()) return time;
    const QDateTime local = time.toLocalTime();
    const QTime t = local.time();
    // Odd seconds round down and milliseconds are dropped: 10:15:37.600 becomes 10:15:36.
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second() & ~1));
}

int64_t TqxFileFinder::NumberKey(const QString &fileName)
{
    const QString name = Paths::NativeFileName(fileName);
    qsizetype pos = 0;
    while (pos < name.size() && !IsDigit(name[pos])) ++pos;
    if (pos == name.size()) return -1;
    const int64_t a = SaturatingDigits(name, pos);
    while (pos < name.size() && !IsDigit(name[pos])) ++pos;
    const int64_t b = pos < name.size() ? SaturatingDigits(name, pos) : 0;
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    // Both the scaling and the addition stop at the int64 maximum. A second number of 1000 or more
    // reaches into the next first number: "1_1000" and "2_0" both give 2000.
    const int64_t scaled = a > max / 1000 ? max : a * 1000;
    return scaled > max - b ? max : scaled + b;
}

bool TqxFileFinder::MatchesMask(const QString &name, const QString &mask)
{
    // "*" and "*.*" match every name, including one without a dot.
    if (mask == QLatin1String("*.*") || mask == QLatin1String("*")) return true;
    // The common "*.ext" without further wildcards needs no pattern.
    if (mask.startsWith(QLatin1String("*.")) && !mask.mid(1).contains(u'*') && !mask.contains(u'?'))
        return name.size() > mask.size() - 1 && name.endsWith(QStringView(mask).mid(1), Qt::CaseInsensitive);
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask, QRegularExpression::UnanchoredWildcardConversion),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    // The pattern is converted unanchored, so the match is required here to start at 0 and cover
    // the whole name.
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

bool TqxFileFinder::Aborted(unsigned generation) const
{
    // A newer search (run from the events this one let through) ends this one.
    return m_stop || generation != m_generation || (IsTerminating ? IsTerminating() : QCoreApplication::closingDown());
}

void TqxFileFinder::ProcessMessages()
{
    if (OnProcessMessages) {
        OnProcessMessages();
        return;
    }
    // Without OnProcessMessages, events run at most once every kPumpIntervalMs; a call within that
    // time returns at once.
    const qint64 now = MonotonicMs();
    if (now - m_lastPump < kPumpIntervalMs) return;
    m_lastPump = now;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TqxFileFinder::search(int sortKind)
{
    ClearResults();
    // A second search started from inside the first one's events is refused unless the first was
    // stopped.
    if (m_running && !m_stop) throw Exception(QStringLiteral("Reentrance in TqxFileFinder.search"));
    m_stop = false;
    m_running = true;
    // Each search takes a new generation. An older search still on the stack sees the mismatch in
    // Aborted and unwinds.
    const unsigned generation = ++m_generation;
    try {
        // cleanPath drops a trailing separator and resolves ".." parts before the folder is read.
        const QString folder = QDir::cleanPath(Path);
        SearchFolder(folder, sortKind, generation);
        // Walk searches only the subfolders; the top folder's files came from SearchFolder above.
        if (Recurse && !Aborted(generation)) Walk(folder, sortKind, generation);
        if (sortKind != 0 && !Aborted(generation)) {
            Sort(sortKind);
            for (size_t i = 0; i < m_found.size() && OnFileFound && !Aborted(generation); ++i) {
                // Each info is copied before it is handed out, so OnFileFound may change m_found
                // without leaving a dangling reference.
                const TFoundInfo info = m_found[i];
                OnFileFound(*this, info.Path, info);
                ProcessMessages();
            }
        }
    } catch (...) {
        // Only the newest search clears m_running, so an older one unwinding does not mark the
        // newer one as finished.
        if (generation == m_generation) m_running = false;
        throw;
    }
    if (generation == m_generation) m_running = false;
}

void TqxFileFinder::SearchFolder(const QString &folder, int sortKind, unsigned generation)
{
    if (OnEnterFolder) OnEnterFolder(folder);
    const TEntries entries = ReadFolderLive(folder, [this] { ProcessMessages(); });
    if (OnFolderRead) OnFolderRead(folder);
    std::vector<bool> taken(entries.Files.size(), false);
    // Masks are tried in list order, and a file that matches several is taken once, under the
    // first. With "*.c;a*", all .c files come before the other a-files.
    for (const QString &m : Masks(Mask)) {
        for (size_t i = 0; i < entries.Files.size(); ++i) {
            if (Aborted(generation)) return;
            if (taken[i] || !MatchesMask(entries.Files[i].Name, m)) continue;
            taken[i] = true;
            m_found.push_back(InfoOf(entries.Files[i]));
            // With sortKind 0, files are reported as they are found; otherwise search reports them
            // after Sort.
            if (sortKind == 0 && OnFileFound) {
                const TFoundInfo info = m_found.back();
                OnFileFound(*this, info.Path, info);
            }
            ProcessMessages();
        }
    }
}

void TqxFileFinder::Walk(const QString &folder, int sortKind, unsigned generation)
{
    // Walk reads the folder again for its subfolders; SearchFolder read it for its files.
    const TEntries entries = ReadFolderLive(folder, [this] { ProcessMessages(); });
    int counted = 0;
    // The walk is depth first: each subfolder's files, then its whole subtree, before the next
    // sibling.
    for (const TEntry &sub : entries.Folders) {
        if (Aborted(generation)) return;
        SearchFolder(sub.Path, sortKind, generation);
        if (Aborted(generation)) return;
        Walk(sub.Path, sortKind, generation);
        // Every 15 subfolders, events get a further chance to run, besides the runs after each
        // file.
        if (++counted % 15 == 0) ProcessMessages();
    }
}

void TqxFileFinder::Sort(int sortKind)
{
    // Kinds outside 1 to 6 leave the found order as it is.
    if (sortKind < 1 || sortKind > 6) return;
    if (sortKind != 6) {
        std::stable_sort(m_found.begin(), m_found.end(),
                         [sortKind](const TFoundInfo &a, const TFoundInfo &b) { return KeyOrder(a, b, sortKind) < 0; });
        return;
    }
    // A number key is read from the name once, not at every comparison.
    std::vector<std::pair<int64_t, size_t>> keys;
    keys.reserve(m_found.size());
    // Each key is paired with its index, so that the stable sort keeps the found order for equal
    // keys.
    for (size_t i = 0; i < m_found.size(); ++i) keys.emplace_back(NumberKey(m_found[i].Path), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return NumberOrder(a.first, b.first) < 0; });
    std::vector<TFoundInfo> sorted;
    sorted.reserve(m_found.size());
    // Each index appears once, so each record is moved out exactly once.
    for (const auto &k : keys) sorted.push_back(std::move(m_found[k.second]));
    m_found.swap(sorted);
}

QStringList TqxFileFinder::Masks(const QString &maskList)
{
    QStringList masks;
    // Empty pieces are skipped and each mask is trimmed: "*.c; *.h;;" gives "*.c" and "*.h".
    for (const QString &mask : maskList.split(u';', Qt::SkipEmptyParts)) masks << mask.trimmed();
    return masks;
}

int TqxFileFinder::FirstMask(const QStringList &masks, const QString &name)
{
    // Returns the index of the first matching mask, or -1. FoundOrder uses this as the rank of a
    // file within its folder.
    for (int i = 0; i < masks.size(); ++i)
        if (MatchesMask(name, masks[i])) return i;
    return -1;
}

TFinderRules::TFinderRules(const QString &path, const QString &mask, bool recurse, int sortKind)
    : m_base(PathIn(QDir::cleanPath(path), QString())), m_masks(TqxFileFinder::Masks(mask)), m_recurse(recurse),
      m_sortKind(sortKind)
{
}

QString TFinderRules::PathIn(const QString &folder, const QString &name)
{
    return (folder.endsWith(u'/') ? folder : folder + u'/') + name;
}

bool TFinderRules::Place(const QString &path, TPlace &place) const
{
    // Paths outside m_base are never found. With base "/d/", the path "/d/x/a.c" gives Folders
    // ["x"] and Name "a.c".
    if (!path.startsWith(m_base)) return false;
    place.Folders = path.mid(m_base.size()).split(u'/');
    place.Name = place.Folders.takeLast();
    // Hidden names are refused, as ReadFolder skips them, and a trailing "/" leaves an empty name,
    // which is refused too.
    if (place.Name.isEmpty() || place.Name.startsWith(u'.')) return false;
    // Files in subfolders count only when the search recurses.
    if (!place.Folders.isEmpty() && !m_recurse) return false;
    for (const QString &folder : place.Folders)
        if (folder.isEmpty() || folder.startsWith(u'.') || folder == QLatin1String("..")) return false;
    place.Mask = TqxFileFinder::FirstMask(m_masks, place.Name);
    return place.Mask >= 0;
}

bool TFinderRules::Examine(const QString &path, TFoundInfo &info) const
{
    TPlace place;
    if (!Place(path, place)) return false;
    // The search enters no link to a folder.
    QString folder = m_base;
    for (const QString &sub : place.Folders) {
        folder += sub;
        // Each folder on the way is checked for being a link, since ReadFolder drops linked
        // folders.
        if (FileSystem::IsLink(folder)) return false;
        folder += u'/';
    }
    FileSystem::TEntryStatus status;
    // The entry must exist and be regular; a nonzero status result counts as not found.
    if (FileSystem::EntryStatus(path, status) != 0 || !status.Regular) return false;
    // As during a search, Shared takes into account whether the file itself is a link.
    info = InfoOf(path, place.Name, FileSystem::IsLink(path), status);
    return true;
}

int TFinderRules::FoundOrder(const TPlace &a, const TPlace &b) const
{
    // A folder's files come before its subfolders', the subfolders in the
    // order of their names; in a folder, files by the first mask they match,
    // then by name.
    const qsizetype common = std::min(a.Folders.size(), b.Folders.size());
    // For example, "a/x.c" comes before "a/b/y.c": the common folders are equal, and the shorter
    // Folders list, holding the files of "a", comes first.
    for (qsizetype i = 0; i < common; ++i)
        if (const int c = QString::compare(a.Folders[i], b.Folders[i])) return c;
    if (a.Folders.size() != b.Folders.size()) return a.Folders.size() < b.Folders.size() ? -1 : 1;
    if (a.Mask != b.Mask) return a.Mask < b.Mask ? -1 : 1;
    return QString::compare(a.Name, b.Name);
}

bool TFinderRules::Before(const TFoundInfo &a, const TFoundInfo &b) const
{
    // The sort key decides first. Ties fall back to the order a search would find the files in,
    // which is what the stable sort keeps.
    if (const int c = KeyOrder(a, b, m_sortKind)) return c < 0;
    TPlace pa, pb;
    Place(a.Path, pa);
    Place(b.Path, pb);
    return FoundOrder(pa, pb) < 0;
}
