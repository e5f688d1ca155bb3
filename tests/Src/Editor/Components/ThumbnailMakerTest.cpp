// Thumbnails of Files tiles: decoding, fitting, the cache, hostile pictures
// and the worker threads. Pictures come from ImageMagick.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Editor/Components/ThumbnailWorkers.h"
#include "Src/Pool/quorixFileFinder.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Runs ImageMagick's convert with the given arguments; a nonzero exit code records a fatal failure
// with the program's output, but returns only from this helper, so the caller goes on.
void Convert(const QStringList &args)
{
    int code = -1;
    const QString out = RunProgram(QStringLiteral("convert"), args, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
}

// One folder of pictures for the whole file.
const QString &Pictures()
{
    // Static, so the pictures are made on the first call only and every later test reuses the same
    // folder; an empty path means nothing was made yet.
    static QString dir;
    if (!dir.isEmpty()) return dir;
    dir = TestEnv::MakeTempDir();
    Convert({QStringLiteral("-size"), QStringLiteral("2000x1500"), QStringLiteral("gradient:red-blue"),
             QStringLiteral("-quality"), QStringLiteral("90"), dir + QStringLiteral("/big.jpg")});
    Convert({QStringLiteral("-size"), QStringLiteral("100x50"), QStringLiteral("xc:red"), dir + QStringLiteral("/small.png")});
    Convert({QStringLiteral("-size"), QStringLiteral("640x480"), QStringLiteral("gradient:green-white"),
             dir + QStringLiteral("/mid.bmp")});
    // Hostile: cut short, garbage, empty, a folder and a pipe named as pictures.
    const QByteArray big = TestEnv::ReadFile(dir + QStringLiteral("/big.jpg"));
    // A third of the JPEG keeps its header readable while the picture data stops short.
    TestEnv::WriteFile(dir + QStringLiteral("/cut.jpg"), big.left(big.size() / 3));
    TestEnv::WriteFile(dir + QStringLiteral("/garbage.png"), QByteArray(5000, '\x89'));
    TestEnv::WriteFile(dir + QStringLiteral("/empty.bmp"), QByteArray());
    TestEnv::WriteFile(dir + QStringLiteral("/huge.bmp"),
                       QByteArray::fromHex("424D000000000000000036000000280000005A2D00005A2D0000010020000000000000000000"));
    // Reading a pipe with no writer would block, so the hostile test's 20-second bound checks that
    // the maker never waits on it.
    QDir(dir).mkdir(QStringLiteral("folder.jpg"));
    mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe.jpg")).constData(), 0600);
    return dir;
}

// Builds a job the way the search would, from the file's current size and its time through
// TwoSecondTime; tests rebuild the cache entry's name from the same Size and Time fields. A zero
// threshold lets any made thumbnail be written.
TThumbnailJob JobFor(const QString &name, const QString &cache, int thresholdMs = 0)
{
    TThumbnailJob job;
    job.Path = Pictures() + u'/' + name;
    const QFileInfo info(job.Path);
    job.Size = info.size();
    job.Time = TqxFileFinder::TwoSecondTime(info.lastModified());
    job.Tile = QSize(160, 120);
    job.CacheFolder = cache;
    job.CacheThresholdMs = thresholdMs;
    return job;
}

}

// big.jpg is 2000x1500, the same 4:3 ratio as the 160x120 tile, so it must come back exactly
// 160x120 and be written to the cache.
TEST(ThumbnailMaker, LargePicturesAreReducedAndCachedSmallOnesNot)
{
    const QString cache = TestEnv::MakeTempDir();
    TGfxMachine gfx;
    TThumbnailResult big = MakeTileThumbnail(gfx, JobFor(QStringLiteral("big.jpg"), cache));
    ASSERT_TRUE(big.Bitmap);
    EXPECT_TRUE(big.Made);
    EXPECT_TRUE(big.Reduced);
    EXPECT_TRUE(big.Written);
    EXPECT_TRUE(big.JpegDecoded);
    EXPECT_EQ(big.Bitmap->Width(), 160);
    EXPECT_EQ(big.Bitmap->Height(), 120);
    const TThumbnailJob job = JobFor(QStringLiteral("big.jpg"), cache);
    // A fresh job for the same file gives the same size and time, so this is the name the first
    // call wrote under.
    const QString entry = cache + u'/' + ThumbnailCache::CacheFileName(job.Path, job.Size, job.Time);
    EXPECT_TRUE(QFileInfo::exists(entry));
    // Exactly one file: the entry, with nothing else left in the cache folder.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);

    // Held against ImageMagick's own reduction of the picture.
    const QString ours = cache + QStringLiteral("/../ours.png"), theirs = cache + QStringLiteral("/../theirs.png");
    ASSERT_TRUE(big.Bitmap->ToImage().save(ours));
    // The trailing "!" makes ImageMagick ignore the aspect ratio; here both sizes share it anyway.
    Convert({Pictures() + QStringLiteral("/big.jpg"), QStringLiteral("-resize"), QStringLiteral("160x120!"), theirs});
    int code = 0;
    const QString rmse = RunProgram(QStringLiteral("compare"),
                                    {QStringLiteral("-metric"), QStringLiteral("RMSE"), ours, theirs, QStringLiteral("null:")}, &code);
    // compare prints the RMSE as an absolute value followed by the normalized one in parentheses;
    // the text between the parentheses is the 0..1 figure tested against 3 percent.
    const double normalized = rmse.section(u'(', 1).section(u')', 0, 0).toDouble();
    EXPECT_LT(normalized, 0.03) << rmse.toStdString();

    // Same job again: the entry is found, so nothing is decoded and the centre pixel matches the
    // made one.
    TThumbnailResult again = MakeTileThumbnail(gfx, JobFor(QStringLiteral("big.jpg"), cache));
    EXPECT_TRUE(again.FromCache);
    EXPECT_FALSE(again.Made);
    EXPECT_FALSE(again.JpegDecoded);
    EXPECT_EQ(again.Bitmap->ToImage().pixel(80, 60), big.Bitmap->ToImage().pixel(80, 60));

    // 100x50 already fits inside 160x120: it keeps its size, is not reduced and is not written.
    TThumbnailResult small = MakeTileThumbnail(gfx, JobFor(QStringLiteral("small.png"), cache));
    EXPECT_TRUE(small.Made);
    EXPECT_FALSE(small.Reduced);
    EXPECT_FALSE(small.Written);
    EXPECT_EQ(small.Bitmap->Width(), 100);
    EXPECT_EQ(small.Bitmap->ToImage().pixel(50, 25), qRgb(255, 0, 0));

    // Fast enough under the threshold: not cached.
    TThumbnailResult mid = MakeTileThumbnail(gfx, JobFor(QStringLiteral("mid.bmp"), cache, 60000));
    EXPECT_TRUE(mid.Reduced);
    EXPECT_FALSE(mid.Written);
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);
}

TEST(ThumbnailMaker, TouchedPicturesGetNewEntriesAndStaleOnesGo)
{
    const QString cache = TestEnv::MakeTempDir();
    const QString copy = Pictures() + QStringLiteral("/touched.jpg");
    // The pictures folder lasts across tests, so an earlier copy is removed before copying.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(Pictures() + QStringLiteral("/big.jpg"), copy));
    TGfxMachine gfx;
    const TThumbnailJob first = JobFor(QStringLiteral("touched.jpg"), cache);
    ASSERT_TRUE(MakeTileThumbnail(gfx, first).Written);
    const QString oldEntry = cache + u'/' + ThumbnailCache::CacheFileName(first.Path, first.Size, first.Time);

    // Touched: the search gives a new time, so a new name; the old entry is
    // no longer found.
    const qint64 later = QFileInfo(copy).lastModified().toSecsSinceEpoch() + 10;
    utimbuf times{later, later};
    utime(QFile::encodeName(copy).constData(), &times);
    const TThumbnailJob touched = JobFor(QStringLiteral("touched.jpg"), cache);
    EXPECT_NE(ThumbnailCache::CacheFileName(touched.Path, touched.Size, touched.Time), QFileInfo(oldEntry).fileName());
    // No entry exists under the new name, so the thumbnail is made, not loaded.
    EXPECT_TRUE(MakeTileThumbnail(gfx, touched).Made);

    // The old name looked up again (a search that still gives the old time)
    // finds an entry older than the picture: it is deleted and made anew.
    const qint64 older = later - 3600;
    utimbuf old{older, older};
    utime(QFile::encodeName(oldEntry).constData(), &old);
    TThumbnailResult r = MakeTileThumbnail(gfx, first);
    EXPECT_TRUE(r.Made);
    EXPECT_FALSE(r.FromCache);
}

TEST(ThumbnailMaker, HostilePicturesGiveMessagePicturesNeverACrash)
{
    const QString cache = TestEnv::MakeTempDir();
    TGfxMachine gfx;
    // gone.jpg does not exist; every name must still give a positive-width bitmap within 20
    // seconds.
    for (const char *name : {"cut.jpg", "garbage.png", "empty.bmp", "huge.bmp", "folder.jpg", "pipe.jpg", "gone.jpg"}) {
        SCOPED_TRACE(name);
        QElapsedTimer clock;
        clock.start();
        TThumbnailResult r = MakeTileThumbnail(gfx, JobFor(QString::fromLatin1(name), cache));
        ASSERT_TRUE(r.Bitmap);
        EXPECT_GT(r.Bitmap->Width(), 0);
        EXPECT_LT(clock.elapsed(), 20000);
    }
    // For a missing file the result is flagged Missing and not Made, yet reports Reduced.
    TThumbnailResult gone = MakeTileThumbnail(gfx, JobFor(QStringLiteral("gone.jpg"), cache));
    EXPECT_TRUE(gone.Missing);
    EXPECT_FALSE(gone.Made);
    EXPECT_TRUE(gone.Reduced);
}

// A damaged picture met while a folder is scanned opens no box (the prompt
// service fails the test on any): one that loads shows itself, one that does
// not shows a message picture.
TEST(ThumbnailMaker, DamagedPicturesOpenNoBox)
{
    // A text chunk whose checksum does not fit, behind the header: libpng
    // warns and reads on. Then the header and a text chunk claiming 1.5 GB.
    QByteArray warned = TestEnv::ReadFile(Pictures() + QStringLiteral("/small.png"));
    // Offset 33 is just past the 8-byte PNG signature and the 25-byte IHDR chunk, so the bad chunk
    // is the first after the header.
    warned.insert(33, QByteArray("\0\0\0\x03tEXtabc\0\0\0\0", 15));
    TestEnv::WriteFile(Pictures() + QStringLiteral("/warned.png"), warned);
    // Only the signature and header are kept before the oversized chunk; no picture data follows.
    TestEnv::WriteFile(Pictures() + QStringLiteral("/claims.png"),
                       warned.left(33) + QByteArray("\x59\x68\x2f\x00tEXtTitle\0x", 15));
    TGfxMachine gfx;
    // No cache folder is given, so these jobs are about decoding only.
    const TThumbnailResult loaded = MakeTileThumbnail(gfx, JobFor(QStringLiteral("warned.png"), QString()));
    EXPECT_TRUE(loaded.Made);
    ASSERT_TRUE(loaded.Bitmap);
    EXPECT_EQ(loaded.Bitmap->Width(), 100);
    const TThumbnailResult refused = MakeTileThumbnail(gfx, JobFor(QStringLiteral("claims.png"), QString()));
    EXPECT_TRUE(refused.Bitmap);
    // Neither picture may have queued a prompt request.
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST(ThumbnailMaker, AFailedCacheWriteIsReportedNotRaised)
{
    // The cache "folder" is a file: no entry can be made in it.
    const QString blocker = TestEnv::WriteFile(TestEnv::MakeTempDir() + QStringLiteral("/file"), "x");
    TGfxMachine gfx;
    TThumbnailResult r = MakeTileThumbnail(gfx, JobFor(QStringLiteral("big.jpg"), blocker));
    EXPECT_TRUE(r.Made);
    EXPECT_FALSE(r.Written);
    // The failure comes back as a message in WriteError while the thumbnail itself is still
    // returned.
    EXPECT_FALSE(r.WriteError.isEmpty());
    ASSERT_TRUE(r.Bitmap);
}

TEST(ThumbnailWorkers, EveryJobComesBackAndANewBatchDropsTheOld)
{
    const QString cache = TestEnv::MakeTempDir();
    TThumbnailWorkers workers(3);
    EXPECT_EQ(workers.Count(), 3);
    // Counted in an atomic because workers signal from their own threads.
    std::atomic<int> signalled{0};
    workers.OnResult = [&] { ++signalled; };
    const QStringList names = {"big.jpg", "small.png", "mid.bmp", "cut.jpg", "garbage.png", "pipe.jpg", "gone.jpg"};
    workers.NewBatch();
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < names.size(); ++i) workers.Submit(round * 100 + i, JobFor(names[i], cache, 100000));
    std::set<int> tags;
    QElapsedTimer clock;
    clock.start();
    // Polls every 2 ms until all 21 tags came back or the hang bound passes.
    while (tags.size() < size_t(3 * names.size()) && clock.elapsed() < TestEnv::kHangMs) {
        int tag = -1;
        TThumbnailResult r;
        if (workers.TakeResult(tag, r)) {
            EXPECT_TRUE(r.Bitmap) << tag;
            tags.insert(tag);
        } else {
            QThread::msleep(2);
        }
    }
    EXPECT_EQ(tags.size(), size_t(3 * names.size()));
    // With every result taken, no worker is still on a job.
    EXPECT_EQ(workers.Busy(), 0);
    // A worker signals after it handed its result over: the last result can
    // be taken before its signal came.
    clock.restart();
    while (signalled.load() < 3 * names.size() && clock.elapsed() < TestEnv::kHangMs) QThread::msleep(2);
    EXPECT_EQ(signalled.load(), 3 * names.size());

    // A new batch: queued jobs of the old one are dropped and late results
    // are never handed out.
    for (int i = 0; i < 30; ++i) workers.Submit(1000 + i, JobFor(QStringLiteral("big.jpg"), QString()));
    workers.NewBatch();
    workers.Submit(7, JobFor(QStringLiteral("small.png"), QString()));
    int tag = -1;
    TThumbnailResult r;
    clock.restart();
    while (!workers.TakeResult(tag, r) && clock.elapsed() < TestEnv::kHangMs) QThread::msleep(2);
    // The first result handed out after NewBatch must be the new batch's only job.
    EXPECT_EQ(tag, 7);
    // Gives old jobs that were already running time to finish; their results must not appear.
    TestEnv::LetPass(300);
    EXPECT_FALSE(workers.TakeResult(tag, r));
}

TEST(ThumbnailProbes, NameAndThumb)
{
    // The tool's name probe must agree with CacheFileName for the same path, size and time.
    EXPECT_EQ(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("thumb-name"), QStringLiteral("/Pics/beach.jpg"),
                                                           QStringLiteral("123456"), QStringLiteral("2026-12-08 19:34:04")}),
              QStringLiteral("+Pics+beach'jpg12345608 12 2026 19 34 04.QVT\n"));
    const QString cache = TestEnv::MakeTempDir();
    const QString png = cache + QStringLiteral("/../thumb.png");
    const QStringList args = {QStringLiteral("thumb"), Pictures() + QStringLiteral("/big.jpg"), QStringLiteral("160"),
                              QStringLiteral("120"), QStringLiteral("--cache"), cache, QStringLiteral("--out"), png};
    // A zero threshold makes the tool write every thumbnail it makes, so the first run writes and
    // the second loads the entry.
    qputenv("PICTAVIO_THUMBNAIL_CACHE_MS", "0");
    EXPECT_EQ(TestEnv::RunTool(QStringLiteral("pvtool"), args),
              QStringLiteral("result=made reduced=1 written=1 size=160x120\n"));
    EXPECT_EQ(TestEnv::RunTool(QStringLiteral("pvtool"), args),
              QStringLiteral("result=cache reduced=1 written=0 size=160x120\n"));
    // Unset so later tests see the default threshold.
    qunsetenv("PICTAVIO_THUMBNAIL_CACHE_MS");
    EXPECT_EQ(QImage(png).size(), QSize(160, 120));
    // small.png fits the tile, so it is made at its own 100x50 and not written.
    EXPECT_EQ(TestEnv::RunTool(QStringLiteral("pvtool"), {QStringLiteral("thumb"), Pictures() + QStringLiteral("/small.png"),
                                                           QStringLiteral("160"), QStringLiteral("120"),
                                                           QStringLiteral("--cache"), cache}),
              QStringLiteral("result=made reduced=0 written=0 size=100x50\n"));
}
