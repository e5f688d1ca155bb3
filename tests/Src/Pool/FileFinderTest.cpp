// The file finder: masks, order, recursion, stopping and the probe.
#include "Src/Pool/quorixFileFinder.h"

#include "platform/base/Exceptions.h"
#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <utime.h>

namespace {

// Writes the given number of 'x' bytes. A nonzero epochSeconds sets both access and write time
// through utime, while zero keeps the time of writing.
QString Touch(const QString &path, qint64 epochSeconds = 0, int bytes = 0)
{
    TestEnv::WriteFile(path, QByteArray(bytes, 'x'));
    if (epochSeconds) {
        utimbuf times{epochSeconds, epochSeconds};
        utime(QFile::encodeName(path).constData(), &times);
    }
    return path;
}

// The names reported, relative to the folder, in order.
QStringList Found(const QString &folder, const QString &mask, bool recurse, int sort)
{
    TqxFileFinder finder;
    finder.Path = folder;
    finder.Mask = mask;
    finder.Recurse = recurse;
    QStringList names;
    // Paths are made relative to folder, so expectations read like sub/y.bmp.
    finder.OnFileFound = [&](TqxFileFinder &, const QString &path, const TFoundInfo &) {
        names << QDir(folder).relativeFilePath(path);
    };
    finder.search(sort);
    // The count of kept results must match the number of callbacks.
    EXPECT_EQ(finder.GetFoundCount(), names.size());
    return names;
}

class FileFinder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = TestEnv::MakeTempDir();
        // The set mixes an upper-case extension, numbered names, a hidden file and a hidden
        // folder, alongside names that match no mask.
        for (const char *n : {"b.bmp", "a.jpg", "C.JPG", "notes.txt", "img10.jpg", "img2.jpg", "cover.jpg",
                              "Pic12_3.jpg", ".h.jpg", "sub/y.bmp", "sub/deeper/z.jpg", ".hidden/x.jpg"})
            Touch(dir + u'/' + QLatin1String(n));
        // A link from sub to itself makes a loop that recursion must not follow.
        QFile::link(dir + QStringLiteral("/sub"), dir + QStringLiteral("/sub/loop"));
        QFile::link(dir + QStringLiteral("/a.jpg"), dir + QStringLiteral("/linked.jpg"));
        // A FIFO whose name ends in .jpg. It is missing from the eight results below, as is the
        // hidden .h.jpg.
        mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe.jpg")).constData(), 0600);
    }
    QString dir;
};

}

TEST_F(FileFinder, MasksInTheirOrderEachFileOnce)
{
    // Each mask's matches form a group, in mask order. Within a group, names come in byte order,
    // so upper case comes first. C.JPG matches *.jpg.
    EXPECT_EQ(Found(dir, QStringLiteral("*.jpg;*.bmp"), false, 0),
              (QStringList{"C.JPG", "Pic12_3.jpg", "a.jpg", "cover.jpg", "img10.jpg", "img2.jpg", "linked.jpg",
                           "b.bmp"}));
    // Masks that overlap ignoring case still report each file once, giving the same eight files.
    EXPECT_EQ(Found(dir, QStringLiteral("*.bmp;*.JPG;*.jpg"), false, 0).size(), 8);
    // ? stands for one character, so img10.jpg is left out.
    EXPECT_EQ(Found(dir, QStringLiteral("img?.*"), false, 0), QStringList{"img2.jpg"});
    // The eight files plus notes.txt.
    EXPECT_EQ(Found(dir, QStringLiteral("*.*"), false, 0).size(), 9);
}

TEST_F(FileFinder, SubfoldersOnlyWithRecurseNeverHiddenNorThroughLinks)
{
    const QStringList all = Found(dir, QStringLiteral("*.jpg;*.bmp"), true, 0);
    EXPECT_TRUE(all.contains(QStringLiteral("sub/y.bmp")));
    EXPECT_TRUE(all.contains(QStringLiteral("sub/deeper/z.jpg")));
    // The eight top-level files plus sub/y.bmp and sub/deeper/z.jpg.
    EXPECT_EQ(all.size(), 10) << all.join(u' ').toStdString();
    EXPECT_FALSE(all.join(u' ').contains(QStringLiteral("x.jpg")));
    EXPECT_FALSE(all.join(u' ').contains(QStringLiteral("loop")));
    // The folder's own files come first, then each subfolder depth-first.
    EXPECT_EQ(all.indexOf(QStringLiteral("sub/y.bmp")), 8);
}

TEST_F(FileFinder, SortKinds)
{
    // By number: numbered names by their key, the others after them in the
    // order they were found.
    EXPECT_EQ(Found(dir, QStringLiteral("*.jpg"), false, 6),
              (QStringList{"img2.jpg", "img10.jpg", "Pic12_3.jpg", "C.JPG", "a.jpg", "cover.jpg", "linked.jpg"}));
    EXPECT_EQ(Found(dir, QStringLiteral("*.jpg;*.bmp"), false, 1).first(), QStringLiteral("C.JPG"));
    // C.JPG comes ahead of b.bmp and notes.txt although their masks come first, so kind 2 orders
    // across mask groups.
    EXPECT_EQ(Found(dir, QStringLiteral("*.bmp;*.txt;*.jpg"), false, 2).first(), QStringLiteral("C.JPG"));

    const QString timed = TestEnv::MakeTempDir();
    // Times and sizes are set so that neither name order nor creation order gives the orders
    // expected below.
    Touch(timed + QStringLiteral("/old.jpg"), 1000000000, 30);
    Touch(timed + QStringLiteral("/new.jpg"), 1700000000, 10);
    Touch(timed + QStringLiteral("/mid.jpg"), 1500000000, 20);
    EXPECT_EQ(Found(timed, QStringLiteral("*.jpg"), false, 3), (QStringList{"new.jpg", "mid.jpg", "old.jpg"}));
    EXPECT_EQ(Found(timed, QStringLiteral("*.jpg"), false, 5), (QStringList{"old.jpg", "mid.jpg", "new.jpg"}));
}

TEST(FileFinderKeys, NumberKeysAreSixtyFourBitAndSaturate)
{
    struct TCase {
        const char *Name;
        int64_t Key;
    };
    const TCase cases[] = {
        {"Pic12_3.jpg", 12003},
        {"Pic12.jpg", 12000},
        {"/x/9folder/img2.jpg", 2000},
        {"cover.jpg", -1},
        {"IMG_20231224103000.jpg", 20231224103000000LL},
        {"99999999999999999999999.jpg", INT64_MAX},
        {"a1b99999999999999999999.jpg", INT64_MAX},
    };
    // Pic12_3 gives 12 × 1000 + 3 = 12003, and Pic12 gives 12000. Digits in folder names are
    // ignored. A name without digits gives -1, and digits beyond the range of int64 stop at
    // INT64_MAX.
    for (const TCase &c : cases) EXPECT_EQ(TqxFileFinder::NumberKey(QString::fromLatin1(c.Name)), c.Key) << c.Name;
}

TEST_F(FileFinder, StopKeepsWhatWasFoundAndANestedSearchIsRefused)
{
    TqxFileFinder finder;
    finder.Path = dir;
    finder.Mask = QStringLiteral("*.jpg");
    int reported = 0;
    finder.OnFileFound = [&](TqxFileFinder &f, const QString &, const TFoundInfo &) {
        // Stopping on the second report means no third report arrives.
        if (++reported == 2) f.Stop();
    };
    finder.search(0);
    EXPECT_EQ(reported, 2);
    // Results found before the stop are kept.
    EXPECT_EQ(finder.GetFoundCount(), 2);
    EXPECT_FALSE(finder.Running());

    // A search started from inside a running one throws with the message below.
    finder.OnFileFound = [&](TqxFileFinder &f, const QString &, const TFoundInfo &) { f.search(0); };
    try {
        finder.search(0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Reentrance in TqxFileFinder.search"));
    }
    // The exception leaves the finder stopped, so it can search again.
    EXPECT_FALSE(finder.Running());

    // After a stop a new search may start from inside the old one; the old
    // one then reports nothing more.
    QStringList order;
    bool nested = false;
    finder.OnFileFound = [&](TqxFileFinder &f, const QString &path, const TFoundInfo &) {
        order << QFileInfo(path).fileName();
        if (!nested) {
            nested = true;
            // Stop comes first, so the nested search below is allowed.
            f.Stop();
            f.Mask = QStringLiteral("*.bmp");
            f.search(0);
        }
    };
    finder.Mask = QStringLiteral("*.jpg");
    finder.Recurse = false;
    finder.search(0);
    // The outer search reports nothing after C.JPG. The nested search reports b.bmp, and its
    // results replace the old ones, leaving a count of 1.
    EXPECT_EQ(order, (QStringList{"C.JPG", "b.bmp"}));
    EXPECT_EQ(finder.GetFoundCount(), 1);
    EXPECT_EQ(finder.GetFoundFile(0), dir + QStringLiteral("/b.bmp"));
}

TEST_F(FileFinder, TimesAtTwoSecondsSizesAndExtensions)
{
    // An odd second, 1700000001, is reported as 1700000000: times are rounded down to an even
    // second.
    const QString f = Touch(dir + QStringLiteral("/odd.jpg"), 1700000001, 5);
    TqxFileFinder finder;
    finder.Path = dir;
    finder.Mask = QStringLiteral("odd.jpg");
    finder.search(0);
    ASSERT_EQ(finder.GetFoundCount(), 1);
    const TFoundInfo &info = finder.GetFound(0);
    EXPECT_EQ(info.Size, 5);
    EXPECT_EQ(info.Extension, QStringLiteral(".jpg"));
    EXPECT_EQ(info.LastWriteTime, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_TRUE(info.CreationTime.isValid());
    EXPECT_EQ(info.CreationTime.time().second() % 2, 0);
}

// Names whose bytes are no text are found, in folders of such names too, as
// the file system spells them: each names its file again.
TEST(FileFinderNames, NamesThatAreNoTextAreFoundAsTheyAre)
{
    const QByteArray dir = QFile::encodeName(TestEnv::MakeTempDir());
    const struct {
        QByteArray name;
        int bytes;
    } files[] = {{"caf\xE9.jpg", 3}, {"\xFF\xFE.jpg", 4}, {"ok.jpg", 5}, {"sub\xE9/x\x80.jpg", 6}, {"sub\xE9/y.jpg", 7}};
    ASSERT_EQ(::mkdir((dir + "/sub\xE9").constData(), 0700), 0);
    QStringList expected;
    for (const auto &f : files) {
        // The file is created from raw bytes, so names that are not valid text reach the file
        // system unchanged.
        FILE *out = std::fopen((dir + '/' + f.name).constData(), "wb");
        ASSERT_TRUE(out) << f.name.toStdString();
        std::fwrite("xxxxxxxx", 1, size_t(f.bytes), out);
        std::fclose(out);
        // Decode gives the same path string the finder is expected to report for those bytes.
        expected << NativeNames::Decode(dir + '/' + f.name);
    }
    TqxFileFinder finder;
    finder.Path = NativeNames::Decode(dir);
    finder.Mask = QStringLiteral("*.jpg");
    finder.search(1);
    QStringList found;
    for (int i = 0; i < finder.GetFoundCount(); ++i) {
        const TFoundInfo &info = finder.GetFound(i);
        found << info.Path;
        struct stat st {};
        // Encode must turn each reported path back into bytes that stat finds, so every name still
        // points to its file.
        EXPECT_EQ(::stat(NativeNames::Encode(info.Path).constData(), &st), 0) << info.Path.toStdString();
        EXPECT_EQ(info.Size, qint64(st.st_size)) << info.Path.toStdString();
        // The reported write time is the file's modification second, passed through the same
        // two-second rounding.
        EXPECT_EQ(info.LastWriteTime, TqxFileFinder::TwoSecondTime(QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec)));
        EXPECT_EQ(info.Extension, QStringLiteral(".jpg"));
    }
    expected.sort();
    // Sort kind 1 is expected to give the same order as QStringList::sort on the decoded paths.
    EXPECT_EQ(found, expected);
}

TEST(FileFinderLarge, FiveThousandFilesInNumberOrder)
{
    const QString dir = TestEnv::MakeTempDir();
    // Files are created in reverse number order, so creation order cannot produce the expected
    // order.
    for (int i = 0; i < 5000; ++i) Touch(dir + QStringLiteral("/p%1.jpg").arg(4999 - i));
    const QStringList found = Found(dir, QStringLiteral("*.jpg"), false, 6);
    ASSERT_EQ(found.size(), 5000);
    // Every 499th name is checked: p10 follows p9 in number order, not after p1 as in text order.
    for (int i = 0; i < 5000; i += 499) EXPECT_EQ(found[i], QStringLiteral("p%1.jpg").arg(i));
}

TEST_F(FileFinder, Probe)
{
    // Rewrites img2.jpg with 7 bytes at an odd second, so the printed time must be the even second
    // 1700000002.
    Touch(dir + QStringLiteral("/img2.jpg"), 1700000003, 7);
    const QString printed = TestEnv::RunTool(QStringLiteral("pvtool"),
                                             {QStringLiteral("find-files"), dir, QStringLiteral("img*.jpg;*.bmp"),
                                              QStringLiteral("--sort"), QStringLiteral("6"), QStringLiteral("--recurse")});
    const QString t = QDateTime::fromSecsSinceEpoch(1700000002).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Each printed line is the relative name, size and time, separated by tabs. Number sort puts
    // img2 first.
    EXPECT_TRUE(printed.startsWith(QStringLiteral("img2.jpg\t7\t") + t + u'\n')) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("\nimg10.jpg\t0\t"))) << printed.toStdString();
    // --recurse reaches sub, and the path is printed relative to the searched folder.
    EXPECT_TRUE(printed.contains(QStringLiteral("\nsub/y.bmp\t0\t"))) << printed.toStdString();
}
