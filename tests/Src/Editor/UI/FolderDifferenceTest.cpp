// Following a folder by the files that changed: for every kind of change, in
// every order, with subfolders and without, the listing it gives is the one
// a search of the folder gives, each file the finder's rules look at is
// listed exactly when the search lists it, and the difference says what
// listing the folder whole again says.
#include "Src/Editor/UI/FolderDifference.h"

#include "platform/base/NativeNames.h"
#include "platform/base/ProgramEnd.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WorkerStopRelease.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utime.h>

namespace {

const QString kMask = QStringLiteral("*.jpg;*.png");

// Writes size bytes at dir/name (raw file-system bytes), last written at the
// given time.
void Write(const QByteArray &dir, const QByteArray &name, int size, qint64 epoch)
{
    const QByteArray path = dir + '/' + name;
    FILE *out = std::fopen(path.constData(), "wb");
    ASSERT_TRUE(out) << path.toStdString();
    const QByteArray bytes(size, 'x');
    std::fwrite(bytes.constData(), 1, size_t(size), out);
    std::fclose(out);
    const utimbuf times{epoch, epoch};
    ASSERT_EQ(::utime(path.constData(), &times), 0);
}

// Keys that tie (sizes, times) so that the order falls back on where the
// search finds a file; a hidden file and folder, a name no mask takes, a
// pipe, a link to a folder the search does not enter, a name that is no text.
void MakeFolder(const QByteArray &dir)
{
    for (const char *folder : {"/sub", "/sub/deeper", "/.hid"}) ASSERT_EQ(::mkdir((dir + folder).constData(), 0700), 0);
    Write(dir, "a.jpg", 30, 1000000000);
    Write(dir, "B.JPG", 10, 1500000000);
    Write(dir, "c.png", 20, 1200000000);
    Write(dir, "img10.jpg", 20, 1200000000);
    Write(dir, "img2.png", 5, 1700000000);
    Write(dir, "notes.txt", 3, 1700000000);
    Write(dir, ".h.jpg", 3, 1700000000);
    Write(dir, "caf\xE9.jpg", 7, 1300000000);
    Write(dir, "sub/x.jpg", 30, 1000000000);
    Write(dir, "sub/deeper/y.png", 1, 1100000000);
    Write(dir, ".hid/z.jpg", 1, 1100000000);
    ASSERT_EQ(::mkfifo((dir + "/pipe.jpg").constData(), 0600), 0);
    ASSERT_EQ(::symlink((dir + "/sub").constData(), (dir + "/lnk").constData()), 0);
}

struct TChangeCase {
    const char *What;
    // Changes the folder; the names a watch reports.
    std::function<void(const QByteArray &dir)> Change;
    std::vector<QByteArray> Reported;
};

void Rename(const QByteArray &dir, const char *from, const char *to)
{
    ASSERT_EQ(::rename((dir + '/' + from).constData(), (dir + '/' + to).constData()), 0);
}

void Remove(const QByteArray &dir, const char *name) { ASSERT_EQ(::unlink((dir + '/' + name).constData()), 0); }

const std::vector<TChangeCase> &Cases()
{
    static const std::vector<TChangeCase> cases = {
        {"a file comes", [](const QByteArray &d) { Write(d, "d.jpg", 12, 1400000000); }, {"d.jpg"}},
        {"a file goes", [](const QByteArray &d) { Remove(d, "B.JPG"); }, {"B.JPG"}},
        {"a file is written anew, longer and later", [](const QByteArray &d) { Write(d, "a.jpg", 50, 1800000000); },
         {"a.jpg"}},
        {"a file is written anew as it was", [](const QByteArray &d) { Write(d, "c.png", 20, 1200000000); }, {"c.png"}},
        {"a file is renamed", [](const QByteArray &d) { Rename(d, "img10.jpg", "img3.jpg"); }, {"img10.jpg", "img3.jpg"}},
        {"a file is renamed to a name no mask takes", [](const QByteArray &d) { Rename(d, "a.jpg", "a.txt"); },
         {"a.jpg", "a.txt"}},
        {"a file is hidden", [](const QByteArray &d) { Rename(d, "c.png", ".c.png"); }, {"c.png", ".c.png"}},
        {"a name no mask took takes one", [](const QByteArray &d) { Rename(d, "notes.txt", "notes.png"); },
         {"notes.txt", "notes.png"}},
        {"files of subfolders come and go",
         [](const QByteArray &d) {
             Write(d, "sub/new.png", 9, 1600000000);
             Remove(d, "sub/deeper/y.png");
         },
         {"sub/new.png", "sub/deeper/y.png"}},
        {"a file becomes a folder",
         [](const QByteArray &d) {
             Remove(d, "img2.png");
             ASSERT_EQ(::mkdir((d + "/img2.png").constData(), 0700), 0);
         },
         {"img2.png"}},
        {"a pipe and a link to nothing come",
         [](const QByteArray &d) {
             ASSERT_EQ(::mkfifo((d + "/q.jpg").constData(), 0600), 0);
             ASSERT_EQ(::symlink((d + "/nowhere").constData(), (d + "/r.jpg").constData()), 0);
         },
         {"q.jpg", "r.jpg"}},
        {"a name that is no text comes and one goes",
         [](const QByteArray &d) {
             Write(d, "\xFF\xFE.jpg", 4, 1400000000);
             Remove(d, "caf\xE9.jpg");
         },
         {"\xFF\xFE.jpg", "caf\xE9.jpg"}},
        {"files reported that did not change", [](const QByteArray &) {}, {"notes.txt", "a.jpg", "sub/x.jpg", ".h.jpg"}},
        {"a file of a hidden folder and of a folder reached through a link",
         [](const QByteArray &d) {
             Write(d, ".hid/w.jpg", 4, 1400000000);
             Write(d, "sub/v.jpg", 4, 1400000000);
         },
         {".hid/w.jpg", "lnk/v.jpg", "sub/v.jpg"}},
        {"many at once, one file reported twice",
         [](const QByteArray &d) {
             Write(d, "d.jpg", 12, 1400000000);
             Remove(d, "B.JPG");
             Write(d, "a.jpg", 2, 1900000000);
             Rename(d, "img10.jpg", "img1.jpg");
             Write(d, "sub/deeper/y.png", 40, 1000000000);
         },
         {"d.jpg", "B.JPG", "a.jpg", "img10.jpg", "img1.jpg", "sub/deeper/y.png", "a.jpg"}},
    };
    return cases;
}

TFolderComparison::TQuery Query(const QString &folder, bool recurse, int sortKind)
{
    TFolderComparison::TQuery query;
    query.Folder = folder;
    query.Mask = kMask;
    query.Recurse = recurse;
    query.SortKind = sortKind;
    return query;
}

bool Same(const TFoundInfo &a, const TFoundInfo &b)
{
    return a.Path == b.Path && a.Extension == b.Extension && a.Size == b.Size && a.CreationTime == b.CreationTime &&
           a.LastWriteTime == b.LastWriteTime && a.Shared == b.Shared;
}

QStringList PathsOf(const TFolderListing &listing)
{
    QStringList paths;
    for (const TFoundInfo &info : listing) paths << info.Path;
    return paths;
}

QSet<QString> PathsAt(const TFolderListing &listing, const std::vector<int> &places)
{
    QSet<QString> paths;
    for (const int i : places) paths.insert(listing[size_t(i)].Path);
    return paths;
}

// The path list made like the listing row by row, as the view's list follows.
QStringList FollowRows(const TFolderDifference &difference)
{
    QStringList rows = PathsOf(*difference.Before);
    for (auto it = difference.RowsOut.rbegin(); it != difference.RowsOut.rend(); ++it) rows.removeAt(*it);
    for (const int i : difference.RowsIn) rows.insert(i, (*difference.Listing)[size_t(i)].Path);
    return rows;
}

}

TEST(FolderDifference, FollowingTheChangedFilesGivesWhatListingTheFolderGives)
{
    for (const TChangeCase &c : Cases()) {
        SCOPED_TRACE(c.What);
        const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
        MakeFolder(dir);
        const QString folder = NativeNames::Decode(dir);
        // The listings the view followed before the change, in every order.
        std::map<std::pair<bool, int>, std::shared_ptr<const TFolderListing>> before;
        for (const bool recurse : {false, true})
            for (int sortKind = 0; sortKind <= 6; ++sortKind)
                before[{recurse, sortKind}] = TFolderComparison::Compare(Query(folder, recurse, sortKind)).Listing;
        c.Change(dir);
        QStringList reported;
        for (const QByteArray &name : c.Reported) reported << NativeNames::Decode(dir + '/' + name);

        for (const auto &[key, was] : before) {
            const auto [recurse, sortKind] = key;
            SCOPED_TRACE(testing::Message() << "recurse " << recurse << ", sort " << sortKind);
            const TFinderRules rules(folder, kMask, recurse, sortKind);
            TFolderComparison::TQuery query = Query(folder, recurse, sortKind);
            query.Before = was;
            const TFolderDifference whole = TFolderComparison::Compare(query);
            ASSERT_TRUE(whole.ListedWhole);
            const TFolderListing &now = *whole.Listing;

            // The rules order the search's listing without ties, and list a
            // file exactly when the search does.
            for (size_t i = 1; i < now.size(); ++i)
                EXPECT_TRUE(rules.Before(now[i - 1], now[i]) && !rules.Before(now[i], now[i - 1]))
                    << now[i - 1].Path.toStdString() << " before " << now[i].Path.toStdString();
            QSet<QString> looked(reported.begin(), reported.end());
            for (const TFoundInfo &info : *was) looked.insert(info.Path);
            for (const char *other : {"/notes.txt", "/.h.jpg", "/pipe.jpg", "/.hid/z.jpg", "/lnk/x.jpg", "/sub/../a.jpg"})
                looked.insert(folder + QLatin1String(other));
            for (const QString &path : looked) {
                TFoundInfo info;
                const auto listed = std::find_if(now.begin(), now.end(), [&](const TFoundInfo &f) { return f.Path == path; });
                ASSERT_EQ(rules.Examine(path, info), listed != now.end()) << path.toStdString();
                if (listed != now.end()) {
                    EXPECT_TRUE(Same(info, *listed)) << path.toStdString();
                }
            }

            std::vector<TChangedFile> changed;
            for (const QString &path : reported) {
                TChangedFile file{path, std::nullopt};
                for (const TFoundInfo &info : *was)
                    if (info.Path == path) file.Was = info;
                changed.push_back(file);
            }
            query.Changed = changed;
            const TFolderDifference followed = TFolderComparison::Compare(query);
            EXPECT_FALSE(followed.ListedWhole);
            ASSERT_EQ(PathsOf(*followed.Listing), PathsOf(now)) << PathsOf(*followed.Listing).join(u'\n').toStdString();
            for (size_t i = 0; i < now.size(); ++i) EXPECT_TRUE(Same((*followed.Listing)[i], now[i])) << i;
            EXPECT_EQ(PathsAt(now, followed.Came), PathsAt(now, whole.Came));
            EXPECT_EQ(PathsAt(*was, followed.Went), PathsAt(*was, whole.Went));
            EXPECT_EQ(PathsAt(now, followed.Rewritten), PathsAt(now, whole.Rewritten));
            EXPECT_EQ(FollowRows(followed), PathsOf(now));
            EXPECT_EQ(FollowRows(whole), PathsOf(now));
            EXPECT_EQ(followed.SharedFiles, whole.SharedFiles);
            for (const std::vector<int> *places : {&followed.Came, &followed.Rewritten, &followed.RowsIn, &followed.RowsOut,
                                                   &followed.Went})
                EXPECT_TRUE(std::is_sorted(places->begin(), places->end()));
        }
    }
}

// What the view says of a file is not what the listing holds (it went out of
// step): the folder is listed whole, not patched on a wrong place. A file with
// another name, or a link, is marked, as a watch hears nothing of it when
// the other name changes.
TEST(FolderDifference, AnAccountThatDoesNotFitTheListingListsTheFolderWhole)
{
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    MakeFolder(dir);
    const QString folder = NativeNames::Decode(dir);
    TFolderComparison::TQuery query = Query(folder, false, 3);
    query.Before = TFolderComparison::Compare(query).Listing;
    const TFolderListing &was = *query.Before;
    EXPECT_EQ(TFolderComparison::Compare(query).SharedFiles, 0);

    ASSERT_EQ(::link((dir + "/a.jpg").constData(), (dir + "/sub/a-too.jpg").constData()), 0);
    ASSERT_EQ(::symlink((dir + "/c.png").constData(), (dir + "/link.png").constData()), 0);
    TFoundInfo wrong = was.front();
    wrong.Size += 1000;
    for (const auto &[what, file] : std::vector<std::pair<const char *, TChangedFile>>{
             {"a size the listing does not hold", {wrong.Path, wrong}},
             {"a file the listing holds said to be new", {was.back().Path, std::nullopt}},
         }) {
        SCOPED_TRACE(what);
        query.Changed = std::vector<TChangedFile>{file};
        const TFolderDifference difference = TFolderComparison::Compare(query);
        EXPECT_TRUE(difference.ListedWhole);
        QStringList expected = PathsOf(was);
        expected.insert(expected.indexOf(folder + QStringLiteral("/c.png")) + 1, folder + QStringLiteral("/link.png"));
        EXPECT_EQ(PathsOf(*difference.Listing), expected);
        EXPECT_EQ(difference.SharedFiles, 2) << "a.jpg, which has another name, and the link to c.png";
    }
}

// The comparison's thread ends before anything program-wide goes: the
// program's end (ProgramEnd::StopWorkers, on every way out) stops it and
// returns once it is gone, and its difference is delivered to nobody.
TEST(FolderDifference, TheProgramsEndStopsAComparisonOnItsWay)
{
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    MakeFolder(dir);
    const int before = ProgramEnd::RunningWorkerSets();
    std::atomic<bool> entered{false}, release{false}, ended{false};
    bool delivered = false;
    {
        TFolderComparison comparison;
        TFolderComparison::TQuery query = Query(NativeNames::Decode(dir), true, 0);
        // Held by the thread's work alone, until it ends.
        query.Entering = [&entered, &release, end = std::shared_ptr<void>(nullptr, [&ended](void *) { ended = true; })](
                             const QString &) {
            entered = true;
            while (!release) std::this_thread::yield();
        };
        comparison.Start(std::move(query), [&delivered](TFolderDifference &) { delivered = true; });
        while (!entered) std::this_thread::yield();
        EXPECT_EQ(ProgramEnd::RunningWorkerSets(), before + 1) << "a comparison on its way is known to the program's end";
        // The listing is let go once the program's end took it in hand.
        TReleaseOnStop releaser(before, release);
        ProgramEnd::StopWorkers();
        EXPECT_TRUE(ended) << "the end returned before the comparison's thread ended";
        releaser.Join();
        TestEnv::RunPosted();
        EXPECT_FALSE(delivered);
        EXPECT_EQ(ProgramEnd::RunningWorkerSets(), 0);
    }
    EXPECT_EQ(ProgramEnd::RunningWorkerSets(), 0);
}
