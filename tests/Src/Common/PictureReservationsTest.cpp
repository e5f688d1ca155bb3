// What a reservation takes for reading a picture is what the image service
// then holds of it, counted through the heap while it reads: whole (a JPEG
// decoded straight into the 32-bit working bitmap), as a Files tile (a JPEG
// decoded at a scale, the rows of others stretched as they come), or at the
// size a slide shows it; at least that, and not far beyond it. A file whose
// header cannot be read takes the whole budget.
#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/PictureReservations.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/support/CameraPhotos.h"
#include "tests/support/FlatPictures.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(PictureReservations, AReadingReservesWhatTheServiceHoldsOfIt)
{
    ASSERT_TRUE(HeapPeak::Counted());
    const QString dir = TestEnv::MakeTempDir();
    const KitLibraries::TUnseenWarnings unseen;
    constexpr int w = 1600, h = 1200;
    QStringList files;
    int n = 0;
    for (const CameraPhotos::TCoding &coding : CameraPhotos::Codings(dir + "/made.tif"))
        files << TestEnv::WriteFile(dir + QStringLiteral("/%1.%2").arg(++n).arg(coding.Suffix), coding.Make(w, h));
    files << TestEnv::WriteFile(dir + "/flat.gif", FlatPictures::Gif(0, 0, w, h));
    const QString cut = TestEnv::WriteFile(dir + "/cut.JPEG", FlatPictures::GreyJpeg(600, 400).left(40));
    constexpr int64_t kWhole = int64_t(1) << 40;
    // libpng's, libtiff's and zlib's state beside what is counted.
    constexpr int64_t kSlack = int64_t(1) << 20;
    const QSize tile(160, 120), slide(400, 300);
    const auto onSlide = [slide](QSize picture) {
        if (picture.width() <= slide.width() && picture.height() <= slide.height()) return picture;
        return FitSizeKeepAspect(slide.width(), slide.height(), picture.width(), picture.height());
    };
    struct TWay {
        const char *Name;
        TPictureReservations::TReading Reading;
        std::function<void(TGfxMachine &)> Set;
    };
    const TWay ways[] = {
        {"whole", {}, [](TGfxMachine &) {}},
        {"tile", TPictureReservations::AsTile(tile),
         [tile](TGfxMachine &gfx) {
             gfx.TileSize = tile;
             gfx.ThumbnailMode = true;
             gfx.ShownSize = TPictureReservations::AsTile(tile).Shown;
         }},
        {"slide", {onSlide, {}}, [onSlide](TGfxMachine &gfx) { gfx.ShownSize = onSlide; }},
    };
    for (const QString &file : files) {
        for (const TWay &way : ways) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(file).arg(way.Name).toStdString());
            const int64_t reserved = TPictureReservations::ClaimedBytes(file, kWhole, way.Reading);
            EXPECT_LT(reserved, kWhole);
            TGfxMachine gfx;
            way.Set(gfx);
            const int64_t held = HeapPeak::Growth([&] { gfx.LoadImage(file); });
            EXPECT_TRUE(gfx.LoadFailure.isEmpty()) << gfx.LoadFailure.toStdString();
            EXPECT_LE(held, reserved + kSlack);
            EXPECT_LE(reserved, 3 * held + 4 * kSlack);
        }
    }
    for (const TWay &way : ways) EXPECT_EQ(TPictureReservations::ClaimedBytes(cut, kWhole, way.Reading), kWhole) << way.Name;
}
