// What reading a picture really holds against the one picture budget
// (PictureLimits::DecodeBudget), counted through the heap: for every reader
// and coding, the smallest valid file of the largest picture the budget
// admits read whole is read within the budget, and its Files tile within
// what the thumbnail workers reserve for it; a picture a pixel wider is
// refused before it takes anything where it would be held whole, while a
// reader that hands its rows on makes its tile small and a tool holding it
// whole reads it. Files of any length (a valid picture and gigabytes after
// it, sparse) are read or refused in what their picture takes, never read
// whole.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Editor/Components/ThumbnailMaker.h"
#include "Src/Editor/Components/ThumbnailWorkers.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/pictures/DibGraphic.h"
#include "kits/pictures/GraphicRegistry.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/IcoCodec.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/system/GifLoader.h"

#include "tests/support/BoundedProbe.h"
#include "tests/support/BudgetRows.h"
#include "tests/support/CameraPhotos.h"
#include "tests/support/FlatPictures.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// What a read holds beside its pictures and buffers: libpng's, libtiff's and
// zlib's state, a palette, the tile.
constexpr int64_t kSlack = int64_t(2) << 20;

// The heap's growth while run runs, at its largest.
int64_t Growth(const std::function<void()> &run)
{
    EXPECT_TRUE(HeapPeak::Counted());
    return HeapPeak::Growth(run);
}

using BudgetRows::Rows;
using BudgetRows::TRow;

TThumbnailJob JobFor(const QString &file)
{
    TThumbnailJob job;
    job.Path = file;
    job.Tile = QSize(160, 120);
    return job;
}

// The thumbnails of files made in one batch of the Files view's four
// workers, each made from its picture (and checked further by check); what
// they held together.
int64_t ThumbnailsOfOneBatch(const QStringList &files, const std::function<void(int, const TThumbnailResult &)> &check = {})
{
    TThumbnailWorkers workers(4);
    int made = 0;
    const int64_t held = Growth([&] {
        workers.NewBatch();
        for (int i = 0; i < files.size(); ++i) workers.Submit(i, JobFor(files[i]));
        QElapsedTimer clock;
        clock.start();
        while (made < files.size() && clock.elapsed() < TestEnv::kHangMs) {
            int tag = -1;
            TThumbnailResult r;
            if (workers.TakeResult(tag, r)) {
                EXPECT_TRUE(r.Made && r.Reduced) << tag;
                if (check) check(tag, r);
                ++made;
            } else {
                QThread::msleep(5);
            }
        }
    });
    EXPECT_EQ(made, files.size());
    return held;
}

}

// Each row alone, so that they run side by side.
class PictureBudgetRows : public ::testing::TestWithParam<size_t> {};

TEST_P(PictureBudgetRows, TheLargestPictureTheBudgetAdmitsIsReadWithinIt)
{
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    const TRow row = Rows(dir)[GetParam()];
    SCOPED_TRACE(row.Name);
    const QString file = TestEnv::WriteFile(dir + QStringLiteral("/largest.%1").arg(row.Suffix), row.Make(row.Side));
    EXPECT_LT(QFile(file).size(), 2 << 20);
    const int64_t picture = int64_t(row.Side) * row.Side * 4;

    TGfxMachine gfx;
    const int64_t asWhole = Growth([&] { gfx.LoadImage(file); });
    EXPECT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
    ASSERT_TRUE(gfx.WorkBitmap());
    EXPECT_EQ(gfx.WorkBitmap()->Width(), row.Side);
    EXPECT_EQ(gfx.WorkBitmap()->Height(), row.Side);
    EXPECT_LE(asWhole, PictureLimits::DecodeBudget + kSlack);
    // The measure sees the picture at all.
    EXPECT_GT(asWhole, picture);
    gfx.ResetWorkBitmap();

    // A Files tile: the workers reserve at least what making it holds, and a
    // reader that hands its rows on never holds the picture for it.
    const int64_t reserved = TThumbnailWorkers::ClaimedBytes(file);
    EXPECT_LE(reserved, PictureLimits::DecodeBudget);
    TThumbnailResult tile;
    const int64_t asTile = Growth([&] { tile = MakeTileThumbnail(gfx, JobFor(file)); });
    EXPECT_TRUE(tile.Made && tile.Reduced);
    EXPECT_LE(asTile, reserved + kSlack);
    if (row.Reducible) {
        EXPECT_LT(asTile, picture / 16);
    }

    // A pixel more each way is refused before anything is taken where it
    // would be held whole, and reserved for as all of the workers' budget
    // where its tile would hold it too; a reader that hands its rows on
    // makes its tile small, and a tool holding the picture whole reads it.
    const QString larger = TestEnv::WriteFile(dir + QStringLiteral("/larger.%1").arg(row.Suffix), row.Make(row.Side + 1));
    TGfxMachine refusing;
    const int64_t refused = Growth([&] { refusing.LoadImage(larger); });
    EXPECT_TRUE(refusing.LoadFailure.contains("he picture is too large to read (")) << refusing.LoadFailure.toStdString();
    EXPECT_LE(refused, kSlack);
    if (!row.Reducible) {
        EXPECT_EQ(TThumbnailWorkers::ClaimedBytes(larger), TThumbnailWorkers::MemoryBudget);
        const PictureLimits::TWholePicture whole;
        TGfxMachine tool;
        tool.LoadImage(larger);
        EXPECT_TRUE(tool.LoadFailure.contains("he picture is too large to read (")) << tool.LoadFailure.toStdString();
        return;
    }
    EXPECT_LT(TThumbnailWorkers::ClaimedBytes(larger), picture / 16);
    const int64_t largerTile = Growth([&] { tile = MakeTileThumbnail(gfx, JobFor(larger)); });
    EXPECT_TRUE(tile.Made && tile.Reduced);
    EXPECT_LT(largerTile, picture / 16);
    const PictureLimits::TWholePicture whole;
    TGfxMachine tool;
    tool.LoadImage(larger);
    EXPECT_TRUE(tool.LoadFailure.isEmpty()) << tool.LoadFailure.toStdString();
    EXPECT_EQ(tool.WorkBitmap()->Width(), row.Side + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, PictureBudgetRows, ::testing::Range(size_t(0), Rows(QString()).size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             QString name = QString::fromLatin1(Rows(QString())[info.param].Name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

namespace {

// The claim a reader makes from the header alone, as the probe's pic-info
// and the thumbnail workers read it.
void ReadHeader(const QString &file, const QString &suffix)
{
    TFileStream s(file, fmOpenRead | fmShareDenyNone);
    if (suffix == "gif") {
        GifLoader::Claim(s);
    } else if (suffix == "bmp") {
        BmpCodec::Claim(s);
    } else if (suffix == "ico") {
        IcoCodec::Claim(s, TIcon::SystemIconSize);
    } else {
        std::unique_ptr<TDibGraphic> header = CreateGraphic(file);
        header->SetHeaderOnly(true);
        header->LoadFromStream(s);
    }
}

}

// A valid picture of 31 x 17 and gigabytes of nothing after it (a sparse
// file: no disk taken), past 2^31 and past 2^32 bytes: every reader reads the
// picture, or refuses the file saying why, in what the picture takes, and
// the loss box's check reads what it needs of it. None reads the file whole,
// and none takes its length in an int.
TEST(PictureBudget, FilesOfAnyLengthAreReadOrRefusedInWhatTheirPictureTakes)
{
    using namespace FlatPictures;
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    constexpr int w = 31, h = 17;
    struct TPadded {
        const char *Name;
        const char *Suffix;
        QByteArray Bytes;
        // What a read of the whole file says: empty for the picture read.
        const char *Refusal;
        // What the loss box names of it.
        QStringList Loses = {};
    };
    const TPadded cases[] = {
        {"PNG", "png", Png(w, h, 8, 2), ""},
        {"GIF", "gif", Gif(w, h, w, h), ""},
        {"BMP RLE8", "bmp", Bmp(w, h, 8), ""},
        {"BMP with alpha", "bmp", AlphaBmp(w, h), "", {"its transparency"}},
        {"ICO holding a PNG", "ico", Icon(1, Png(w, h, 1, 0)), ""},
        {"ICO holding BMP RLE4", "ico", Icon(1, RunLengthDib(w, h, 4, 2 * h)), ""},
        {"TGA RLE", "tga", Tga(w, h, 24), ""},
        {"TIFF G4", "tif", Tiff(dir + "/made.tif", w, h, COMPRESSION_CCITTFAX4), ""},
        {"TIFF Deflate", "tif", Tiff(dir + "/made.tif", w, h, COMPRESSION_ADOBE_DEFLATE), ""},
        {"TIFF tiled", "tif", Tiff(dir + "/made.tif", w, h, COMPRESSION_ADOBE_DEFLATE, true), ""},
        {"JPEG", "jpg", GreyJpeg(w, h), ""},
        // A PCX keeps its palette at the file's end.
        {"PCX", "pcx", Pcx(w, h), "Reader failure. "},
        {"DCX", "dcx", Dcx(w, h), "Reader failure. "},
    };
    int n = 0;
    for (const qint64 length : {qint64(2200) << 20, qint64(4600) << 20}) {
        for (const TPadded &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2 bytes").arg(c.Name).arg(length).toStdString());
            const QString file = TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(c.Suffix), c.Bytes);
            QFile padded(file);
            ASSERT_TRUE(padded.resize(length));
            for (const bool thumbnail : {false, true}) {
                TGfxMachine gfx;
                gfx.ThumbnailMode = thumbnail;
                EXPECT_LE(Growth([&] { gfx.LoadImage(file); }), kSlack);
                if (*c.Refusal) {
                    EXPECT_TRUE(gfx.LoadFailure.startsWith(c.Refusal)) << gfx.LoadFailure.toStdString();
                    continue;
                }
                EXPECT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
                EXPECT_EQ(gfx.WorkBitmap()->Width(), w);
                EXPECT_EQ(gfx.WorkBitmap()->Height(), h);
            }
            QStringList loses;
            EXPECT_LE(Growth([&] { loses = TGfxMachine::WhatLoadingLoses(file); }), kSlack);
            EXPECT_EQ(loses, c.Loses);
            int64_t reserved = 0;
            EXPECT_LE(Growth([&] { reserved = TThumbnailWorkers::ClaimedBytes(file); }), kSlack);
            EXPECT_GT(reserved, 0);
            EXPECT_LE(Growth([&] {
                          try {
                              ReadHeader(file, c.Suffix);
                          } catch (const Exception &) {
                              // Refused: the reason is the reader's, as above.
                          }
                      }),
                      kSlack);
            ASSERT_TRUE(padded.remove());
        }
    }
}

// The loss box's check of a PNG's or a TIFF's transparency reads it a row at
// a time: every coding that can hold transparency, pictures as large as the
// budget admits among them, are named transparent when any pixel is and not
// when none is, in what a row takes.
TEST(PictureBudget, TheLossCheckFindsTheTransparencyOfAPictureOfAnySizeInARow)
{
    PV_NEED_TOOLS("convert", "identify");
    using namespace FlatPictures;
    const QString dir = TestEnv::MakeTempDir();
    const QString interlaced = dir + "/interlaced.png";
    // The one pixel that is not opaque comes in the last of the seven passes.
    RunProgram("convert", {"-size", "64x48", "xc:red", "-alpha", "set", "-channel", "A", "-fx", "i==3&&j==1?0.5:1", "+channel",
                           "-interlace", "PNG", interlaced});
    ASSERT_EQ(RunProgram("identify", {"-format", "%[interlace] %[fx:minima.a<1]", interlaced}), "PNG 1");
    const QByteArray twoColours = PngChunk("PLTE", QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    const struct {
        const char *Name;
        QByteArray Bytes;
        bool Transparent;
    } cases[] = {
        {"1-bit, black transparent", Png(6985, 6985, 1, 0, PngChunk("tRNS", QByteArray("\0\0", 2))), true},
        {"1-bit, white transparent", Png(6985, 6985, 1, 0, PngChunk("tRNS", QByteArray("\0\1", 2))), false},
        {"16-bit colour and alpha, clear", Png(5361, 5361, 16, 6), true},
        {"16-bit colour and alpha, opaque", Png(5361, 5361, 16, 6, {}, 0xFF), false},
        {"palette, its first colour half transparent", Png(6000, 6000, 8, 3, twoColours + PngChunk("tRNS", "\x80")), true},
        {"palette, its second colour transparent", Png(6000, 6000, 8, 3, twoColours + PngChunk("tRNS", QByteArray("\xFF\0", 2))), false},
        {"grey and alpha, opaque", Png(4000, 4000, 8, 4, {}, 0xFF), false},
        {"interlaced, one pixel half transparent", TestEnv::ReadFile(interlaced), true},
        {"TIFF 8-bit colour and alpha, opaque", AlphaTiff(dir + "/made.tif", 4000, 4000, 8, false, 255), false},
        {"TIFF 8-bit colour and alpha, nearly opaque", AlphaTiff(dir + "/made.tif", 4000, 4000, 8, false, 254), true},
        {"TIFF 16-bit planes, opaque", AlphaTiff(dir + "/made.tif", 3000, 3000, 16, true, 255), false},
        {"TIFF 16-bit planes, half transparent", AlphaTiff(dir + "/made.tif", 3000, 3000, 16, true, 128), true},
        // Tiles that pass the page's edges.
        {"TIFF 8-bit tiles, opaque", AlphaTiff(dir + "/made.tif", 4000, 4000, 8, false, 255, 256), false},
        {"TIFF 16-bit tiles, nearly opaque", AlphaTiff(dir + "/made.tif", 3000, 3000, 16, false, 254, 256), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString file = TestEnv::WriteFile(dir + (c.Bytes.startsWith("\x89PNG") ? "/case.png" : "/case.tif"), c.Bytes);
        QStringList loses;
        EXPECT_LE(Growth([&] { loses = TGfxMachine::WhatLoadingLoses(file); }), kSlack);
        EXPECT_EQ(loses.contains("its transparency"), c.Transparent) << loses.join(", ").toStdString();
    }
}

// Four copies each of two readers' pictures of half the budget in one
// batch of the Files view's four workers: each reserves what its reading
// holds, so that two are read at once and together they never hold more
// than the workers' budget.
TEST(PictureBudget, FourCopiesInTheFilesViewStayWithinTheWorkersBudget)
{
    const QString dir = TestEnv::MakeTempDir();
    const std::vector<TRow> rows = Rows(dir);
    QStringList files;
    for (const TRow &row : rows) {
        if (QLatin1String(row.Name) != "PNG 1-bit" && QLatin1String(row.Name) != "ICO holding a PNG") continue;
        const QByteArray bytes = row.Make(row.Side * 7 / 10);
        for (int copy = 0; copy < 4; ++copy)
            files << TestEnv::WriteFile(dir + QStringLiteral("/%1 %2.%3").arg(row.Name).arg(copy).arg(row.Suffix), bytes);
    }
    ASSERT_EQ(files.size(), 8);
    EXPECT_LE(ThumbnailsOfOneBatch(files), TThumbnailWorkers::MemoryBudget + 4 * kSlack);
}

// Four copies of every row's largest picture in one batch of the Files
// view's four workers, and of the 1-bit PNG behind gigabytes of nothing (a
// sparse file): each worker reserves what its reading holds, so that
// together they never hold more than the workers' budget, and every tile is
// made from the whole picture.
class FourCopiesInTheFilesView : public ::testing::TestWithParam<size_t> {};

namespace {

// The rows and one more: the first row's file padded past 4 GB.
constexpr size_t kPadded = 1;
size_t FilesViewRows() { return Rows(QString()).size() + kPadded; }

QString FilesViewRowName(size_t i)
{
    const std::vector<TRow> rows = Rows(QString());
    return i < rows.size() ? QString::fromLatin1(rows[i].Name) : QStringLiteral("%1 past 4 GB").arg(rows[0].Name);
}

}

TEST_P(FourCopiesInTheFilesView, StayWithinTheWorkersBudget)
{
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    const std::vector<TRow> rows = Rows(dir);
    const bool padded = GetParam() >= rows.size();
    const TRow &row = rows[padded ? 0 : GetParam()];
    SCOPED_TRACE(FilesViewRowName(GetParam()).toStdString());
    const QByteArray bytes = row.Make(row.Side);
    QStringList files;
    for (int copy = 0; copy < 4; ++copy) {
        files << TestEnv::WriteFile(dir + QStringLiteral("/copy %1.%2").arg(copy).arg(row.Suffix), bytes);
        if (padded) {
            ASSERT_TRUE(QFile(files.back()).resize(qint64(4600) << 20));
        }
    }
    const int64_t held = ThumbnailsOfOneBatch(files, [](int tag, const TThumbnailResult &r) {
        // A square thumbnail, not the message of a file not read.
        EXPECT_TRUE(r.Bitmap && r.Bitmap->Width() == r.Bitmap->Height()) << tag;
    });
    EXPECT_LE(held, TThumbnailWorkers::MemoryBudget + 4 * kSlack);
    // The measure sees a picture at all; a reader that hands its rows on
    // holds none for a tile, only a strip or a few rows each.
    if (row.Reducible) {
        EXPECT_LT(held, int64_t(row.Side) * row.Side * 4 / 4);
    } else {
        EXPECT_GT(held, int64_t(row.Side) * row.Side * 4);
    }
    if (padded) {
        for (const QString &file : files) EXPECT_TRUE(QFile::remove(file));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, FourCopiesInTheFilesView, ::testing::Range(size_t(0), FilesViewRows()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             QString name = FilesViewRowName(info.param);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// The probe's pic-info reports an icon's or a bitmap's header without
// decoding it: the largest ones take no more than a tiny one.
TEST(PictureBudget, PicInfoReadsOnlyTheHeaderOfIconsAndBitmaps)
{
    const QString dir = TestEnv::MakeTempDir();
    const BoundedProbe::TRun tiny =
        BoundedProbe::Pvtool({"pic-info", TestEnv::WriteFile(dir + "/tiny.bmp", FlatPictures::Bmp(3, 2, 8))}, 1024, 60);
    ASSERT_EQ(tiny.Status, 0) << tiny.Output.toStdString();
    int n = 0;
    for (const TRow &row : Rows(dir)) {
        if (QLatin1String(row.Suffix) != "ico" && QLatin1String(row.Suffix) != "bmp") continue;
        SCOPED_TRACE(row.Name);
        const QString file = TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(row.Suffix), row.Make(row.Side));
        const BoundedProbe::TRun run = BoundedProbe::Pvtool({"pic-info", file}, 1024, 60);
        EXPECT_EQ(run.Status, 0) << run.Output.toStdString();
        EXPECT_TRUE(run.Output.contains(QStringLiteral("\nwidth %1\nheight %1\n").arg(row.Side))) << run.Output.toStdString();
        EXPECT_LE(run.PeakMegabytes, tiny.PeakMegabytes + 16) << run.Output.toStdString();
    }
}

// A slide's picture is taken from the image service without a copy: the
// same pixels as a copy, the service left empty, no second picture held.
TEST(PictureBudget, TheWorkingBitmapIsTakenWithoutACopy)
{
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/flat.gif", FlatPictures::Gif(0, 0, 640, 480));
    TGfxMachine gfx;
    gfx.LoadImage(file);
    ASSERT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
    gfx.WorkBitmap()->SetPixel(3, 2, TColor32(0x80102030));
    const std::unique_ptr<TBitmap> copy = gfx.GetWorkBitmapCopy();
    std::unique_ptr<TBitmap> taken;
    EXPECT_LE(Growth([&] { taken = gfx.TakeWorkBitmap(); }), 64 * 1024);
    ASSERT_EQ(taken->Width(), 640);
    ASSERT_EQ(taken->Height(), 480);
    EXPECT_EQ(taken->StorageFormat(), pf32bit);
    for (int y = 0; y < 480; ++y) EXPECT_EQ(std::memcmp(taken->ScanLine(y), copy->ScanLine(y), 640 * 4), 0) << y;
    EXPECT_TRUE(gfx.WorkBitmap()->Empty());
}

// Photos of a 24-megapixel camera in every coding a camera or a raw
// converter writes (tests/support/CameraPhotos.h): a Files tile and a slide
// read them only as far as they are shown, within what the workers reserve
// and far below the picture (beside what a decoder keeps of a file of many
// scans: its coefficients), their pixels within a level or two of the whole
// picture shrunk; a tool holding a photo whole reads it in two and a half
// times its 32-bit picture. Larger sensors are the bench's
// (bench_picture_budget_consumers).
class EveryCameraCoding : public ::testing::TestWithParam<size_t> {};

namespace {

// scratch: where a TIFF is made (none for the rows' names).
std::vector<CameraPhotos::TCoding> CameraCodings(const QString &scratch = QString()) { return CameraPhotos::Codings(scratch); }

// The coefficients a progressive decoder or one of a scan per component
// keeps: 64 of two bytes for every 8 x 8 pixels of each component.
int64_t CoefficientBytes(const QString &name, int w, int h)
{
    if (!name.contains("progressive") && !name.contains("scan per component")) return 0;
    const int64_t blocks = (int64_t(w) + 15) / 16 * 2 * ((int64_t(h) + 15) / 16 * 2);
    // Chroma at full size, or at a quarter.
    const int64_t halves = name.contains("4:4:4") ? 6 : 3;
    return blocks * 128 * halves / 2;
}

// The mean and the largest difference of a colour byte of two pictures of
// one size.
std::pair<double, int> Difference(const TInBitmap &a, const TInBitmap &b)
{
    int64_t sum = 0;
    int most = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const uint32_t p = a.GetScanLine(y)[x], q = b.GetScanLine(y)[x];
            for (int c = 0; c < 24; c += 8) {
                const int d = std::abs(int((p >> c) & 0xFF) - int((q >> c) & 0xFF));
                sum += d;
                most = std::max(most, d);
            }
        }
    return {double(sum) / (3.0 * a.Width() * a.Height()), most};
}

}

TEST_P(EveryCameraCoding, IsShownSmallAndHeldWholeOnlyByToolsThatHoldIt)
{
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    const CameraPhotos::TCoding coding = CameraCodings(dir + "/made.tif")[GetParam()];
    SCOPED_TRACE(coding.Name);
    constexpr int w = 6000, h = 4000;
    const QString file = TestEnv::WriteFile(dir + QStringLiteral("/photo.%1").arg(coding.Suffix), coding.Make(w, h));
    const int64_t picture = int64_t(w) * h * 4;
    const int64_t kept = CoefficientBytes(QString::fromLatin1(coding.Name), w, h);

    // The tile, within what the workers reserve.
    const int64_t reserved = TThumbnailWorkers::ClaimedBytes(file);
    EXPECT_LT(reserved, TThumbnailWorkers::MemoryBudget);
    TGfxMachine gfx;
    TThumbnailResult tile;
    const int64_t asTile = Growth([&] { tile = MakeTileThumbnail(gfx, JobFor(file)); });
    EXPECT_TRUE(tile.Made && tile.Reduced);
    ASSERT_TRUE(tile.Bitmap);
    EXPECT_EQ(tile.Bitmap->Width(), 160);
    EXPECT_EQ(tile.Bitmap->Height(), 107);
    EXPECT_LE(asTile, reserved + kSlack);
    // An interlaced PNG spreads every row over its file: it is read a band
    // of 64 MB at a time.
    const bool interlaced = QLatin1String(coding.Name).contains(QLatin1String("interlaced"));
    const int64_t rows = interlaced ? (int64_t(72) << 20) : picture / 8;
    EXPECT_LE(asTile, kept + rows);

    // A slide of 1920 x 1080: the photo read at the size it is shown at.
    const QSize slide(1920, 1080);
    TGfxMachine shown;
    shown.ShownSize = [slide](QSize p) { return FitSizeKeepAspect(slide.width(), slide.height(), p.width(), p.height()); };
    const int64_t asSlide = Growth([&] { shown.LoadImage(file); });
    ASSERT_TRUE(shown.LoadFailure.isEmpty()) << shown.LoadFailure.toStdString();
    EXPECT_EQ(shown.PictureSize, QSize(w, h));
    EXPECT_EQ(shown.WorkBitmap()->Width(), 1620);
    EXPECT_EQ(shown.WorkBitmap()->Height(), 1080);
    EXPECT_LE(asSlide, kept + rows + int64_t(slide.width()) * slide.height() * 4);

    // Whole, by a tool that works on every pixel: what a real photo takes.
    const PictureLimits::TWholePicture tool;
    TGfxMachine whole;
    const int64_t asWhole = Growth([&] { whole.LoadImage(file); });
    ASSERT_TRUE(whole.LoadFailure.isEmpty()) << whole.LoadFailure.toStdString();
    EXPECT_EQ(whole.WorkBitmap()->Width(), w);
    EXPECT_LE(asWhole, PictureLimits::WholeBytes(w, h));
    EXPECT_LE(asWhole, picture * 5 / 2 + (int64_t(1) << 20));
    // The slide's pixels are those of the whole picture shrunk, within a
    // level or two (a JPEG decoded at a scale sums its blocks itself).
    const std::unique_ptr<TInBitmap> shrunk = TGfxMachine::Resized(*whole.WorkBitmap(), 1620, 1080, false);
    const auto [mean, most] = Difference(*shown.WorkBitmap(), *shrunk);
    EXPECT_LE(mean, 1.0);
    EXPECT_LE(most, 12);
}

INSTANTIATE_TEST_SUITE_P(CameraPhotos, EveryCameraCoding, ::testing::Range(size_t(0), CameraCodings().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             QString name = QString::fromLatin1(CameraCodings()[info.param].Name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// An LZW TIFF is refused in words, by every path, before it takes anything.
TEST(PictureBudget, AnLzwTiffIsRefusedInWordsWhereverItIsRead)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString file = TestEnv::WriteFile(dir + "/lzw.tif", CameraPhotos::LzwTiff(dir + "/made.tif").Make(600, 400));
    TGfxMachine gfx;
    for (int way = 0; way < 3; ++way) {
        gfx.ThumbnailMode = way == 1;
        gfx.ShownSize = way == 2 ? [](QSize) { return QSize(100, 80); } : std::function<QSize(QSize)>();
        EXPECT_LE(Growth([&] { gfx.LoadImage(file); }), kSlack);
        EXPECT_EQ(gfx.LoadFailure, "Reader failure. LZW compression not supported") << way;
    }
}

// A JPEG's file is read as its decoder asks for it, never held whole: a
// photo padded to 190 MB (less than a decode's budget, which a thumbnail
// once held whole) and one behind 61,000 segments of metadata of 64 KB each
// (4 GB, sparse: no disk taken), which the decoder passes over, are read as
// a tile, a slide and whole in what their picture takes, and the workers
// reserve what their picture takes.
TEST(PictureBudget, AJpegIsReadAsItsDecoderAsksForIt)
{
    const QString dir = TestEnv::MakeTempDir();
    constexpr int w = 800, h = 600;
    const QByteArray photo = CameraPhotos::Jpeg(w, h, CameraPhotos::TJpegKind::Baseline420);
    const QString padded = TestEnv::WriteFile(dir + "/padded.jpg", photo);
    ASSERT_TRUE(QFile(padded).resize(qint64(190) << 20));
    const QString behind = dir + "/behind.jpg";
    {
        QFile file(behind);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(photo.left(2));
        // An APP15 segment of the longest length, its bytes a hole.
        constexpr qint64 kSegment = 65535 + 2;
        for (int i = 0; i < 61000; ++i) {
            ASSERT_TRUE(file.seek(2 + i * kSegment));
            file.write("\xFF\xEF\xFF\xFF", 4);
        }
        ASSERT_TRUE(file.seek(2 + 61000 * kSegment));
        file.write(photo.mid(2));
    }
    ASSERT_GT(QFile(behind).size(), qint64(3800) << 20);
    const int64_t picture = int64_t(w) * h * 4;
    for (const QString &file : {padded, behind}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_LE(TThumbnailWorkers::ClaimedBytes(file), picture);
        TGfxMachine gfx;
        TThumbnailResult tile;
        EXPECT_LE(Growth([&] { tile = MakeTileThumbnail(gfx, JobFor(file)); }), kSlack);
        EXPECT_TRUE(tile.Made && tile.Reduced);
        for (const bool small : {true, false}) {
            TGfxMachine reader;
            if (small) reader.ShownSize = [](QSize) { return QSize(400, 300); };
            EXPECT_LE(Growth([&] { reader.LoadImage(file); }), (small ? 0 : picture) + kSlack);
            EXPECT_TRUE(reader.LoadFailure.isEmpty()) << reader.LoadFailure.toStdString();
            EXPECT_EQ(reader.PictureSize, QSize(w, h));
        }
    }
}
