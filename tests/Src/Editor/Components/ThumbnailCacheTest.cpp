// Names of the thumbnail cache and its entries' ages.
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Pool/quorixFileFinder.h"

#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

TEST(ThumbnailCache, NamesCarryPathSizeAndTime)
{
    struct TCase {
        const char *Path;
        qint64 Size;
        QDateTime Time;
        const char *Name;
    };
    const QDateTime evening(QDate(2026, 12, 8), QTime(19, 34, 4));
    const TCase cases[] = {
        {"/Pics/beach.jpg", 123456, evening, "+Pics+beach'jpg12345608 12 2026 19 34 04.QVT"},
        {"/Pics/beach.jpg", 123456, QDateTime(QDate(2026, 12, 8), QTime(0, 0)), "+Pics+beach'jpg12345608 12 2026.QVT"},
        // ":" and "\\" are parts of a name here.
        {"C:\\Pics\\beach.jpg", 123456, evening, "C%3A%5CPics%5Cbeach'jpg12345608 12 2026 19 34 04.QVT"},
        {"/my.trip/a.b.png", 5, evening, "+my'trip+a'b'png508 12 2026 19 34 04.QVT"},
        // A tile made outside the search: size 0 and the zero date.
        {"/Pics/beach.jpg", 0, QDateTime(), "+Pics+beach'jpg030 12 1899.QVT"},
        // Sizes beyond 32 bits.
        {"/v.tif", 5000000000LL, evening, "+v'tif500000000008 12 2026 19 34 04.QVT"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(ThumbnailCache::CacheFileName(QString::fromUtf8(c.Path), c.Size, c.Time), QString::fromUtf8(c.Name));
    }
}

// Two pictures of one size and time never share an entry, whatever their
// names hold: each name of the table against every other, in one folder, as
// a folder's name and in a folder so deep that the entry's name is cut to
// its hashed head and its end, and the names that escaping or the size could
// mistake.
TEST(ThumbnailCache, NoTwoPathsShareAName)
{
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 6));
    const QString deep = QStringLiteral("/") + QString(300, u'd') + QStringLiteral("/");
    QStringList paths;
    for (const QByteArray &raw : TestEnv::HostileNames(".jpg")) {
        const QString name = NativeNames::Decode(raw);
        paths << QStringLiteral("/p/") + name << QStringLiteral("/p/") + name + QStringLiteral("/x.jpg") << deep + name;
    }
    paths << QStringLiteral("/p/a/b.jpg") << QStringLiteral("/p/a+b.jpg") << QStringLiteral("/p/caf%25E9.jpg")
          << QStringLiteral("/p/a:b.jpg") << QStringLiteral("/p/a-b.jpg") << QStringLiteral("/p/a'b.jpg")
          << QStringLiteral("/p/a.jpg1") << QStringLiteral("/p/a.jpg") << QStringLiteral("/p/a.jpg%31");
    paths.removeDuplicates();
    QHash<QString, QString> seen;
    for (const QString &path : paths) {
        // "a.jpg1" of 2 bytes against "a.jpg" of 12.
        const qint64 size = path.endsWith(u'1') ? 2 : 12;
        const QString name = ThumbnailCache::CacheFileName(path, size, t);
        EXPECT_LE(name.toUtf8().size(), 255);
        const auto it = seen.constFind(name);
        EXPECT_TRUE(it == seen.cend()) << name.toStdString() << " for " << NativeNames::Encode(path).toHex().constData()
                                       << " and " << NativeNames::Encode(it == seen.cend() ? QString() : *it).toHex().constData();
        seen.insert(name, path);
    }
}

TEST(ThumbnailCache, LongNamesKeepAHashedHeadAndTheirEnd)
{
    const QDateTime t(QDate(2026, 1, 2), QTime(3, 4, 6));
    const QString folder = QStringLiteral("/") + QString(300, u'x');
    const QString a = ThumbnailCache::CacheFileName(folder + QStringLiteral("/a.jpg"), 10, t);
    const QString b = ThumbnailCache::CacheFileName(folder + QStringLiteral("/b.jpg"), 10, t);
    EXPECT_LE(a.toUtf8().size(), 255);
    EXPECT_EQ(a, ThumbnailCache::CacheFileName(folder + QStringLiteral("/a.jpg"), 10, t)) << "stable";
    EXPECT_NE(a, b);
    EXPECT_EQ(a.indexOf(u'~'), 40);
    EXPECT_TRUE(a.endsWith(QStringLiteral("+a'jpg1002 01 2026 03 04 06.QVT"))) << a.toStdString();
    // Several bytes a character: the cut never splits one.
    const QString wide = ThumbnailCache::CacheFileName(QStringLiteral("/") + QString(200, QChar(0x00E9)), 1, t);
    EXPECT_LE(wide.toUtf8().size(), 255);
    EXPECT_FALSE(wide.contains(QChar::ReplacementCharacter));
}

TEST(ThumbnailCache, StaleAndDamagedEntriesAreDeletedOnLookup)
{
    const QString dir = TestEnv::MakeTempDir();
    TBitmap bitmap(4, 3, pf32bit);
    const QString entry = dir + QStringLiteral("/e.QVT");
    ThumbnailCache::Save(entry, bitmap);
    std::unique_ptr<TBitmap> loaded;
    FileSystem::TEntryStatus written;
    ASSERT_EQ(FileSystem::EntryStatus(entry, written), 0);
    const qint64 writtenNs = written.Modified * 1000000000 + written.ModifiedNanoseconds;
    // A picture of the given times (nanoseconds since the epoch).
    const auto source = [](qint64 modified, qint64 statusChanged) {
        FileSystem::TEntryStatus status;
        status.Modified = modified / 1000000000;
        status.ModifiedNanoseconds = modified % 1000000000;
        status.StatusChanged = statusChanged / 1000000000;
        status.StatusChangedNanoseconds = statusChanged % 1000000000;
        return status;
    };

    // A picture last changed before its entry was written.
    EXPECT_EQ(ThumbnailCache::Load(entry, source(writtenNs - 5000000000, writtenNs - 1), loaded), ThumbnailCache::TLookup::Found);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Width(), 4);
    // Written anew after its entry within the same second, its name's time
    // (set back by the writer) and size as they were: the entry shows what
    // it held before.
    EXPECT_EQ(ThumbnailCache::Load(entry, source(writtenNs - 5000000000, writtenNs + 1), loaded), ThumbnailCache::TLookup::Stale);
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(ThumbnailCache::Load(entry, source(0, 0), loaded), ThumbnailCache::TLookup::Missing);
    // Changed in the tick the entry was written in: it may be after.
    ThumbnailCache::Save(entry, bitmap);
    ASSERT_EQ(FileSystem::EntryStatus(entry, written), 0);
    const qint64 again = written.Modified * 1000000000 + written.ModifiedNanoseconds;
    EXPECT_EQ(ThumbnailCache::Load(entry, source(again, again - 1), loaded), ThumbnailCache::TLookup::Stale);

    TestEnv::WriteFile(entry, QByteArray("BM not a bitmap"));
    EXPECT_EQ(ThumbnailCache::Load(entry, source(0, 0), loaded), ThumbnailCache::TLookup::Unreadable);
    EXPECT_FALSE(QFileInfo::exists(entry));
}
