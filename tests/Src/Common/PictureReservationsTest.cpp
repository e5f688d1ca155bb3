// What a reservation takes for reading a JPEG is what the image service
// holds for it: a photograph decoded whole goes straight into the 32-bit
// working bitmap (no copy of it beside; what is made of it after is held
// beside it), a thumbnail is decoded at an eighth on each side; a file whose
// header cannot be read takes the whole budget.
#include "Src/Common/PictureReservations.h"
#include "platform/graphics/PictureLimits.h"
#include "tests/support/FlatPictures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(PictureReservations, AJpegReservesWhatTheServiceHoldsOfIt)
{
    using TRead = TPictureReservations::TRead;
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = TestEnv::WriteFile(dir + "/photo.jpg", FlatPictures::GreyJpeg(600, 400));
    const QString cut = TestEnv::WriteFile(dir + "/cut.JPEG", FlatPictures::GreyJpeg(600, 400).left(40));
    constexpr int64_t kWhole = 12345678;
    const struct {
        QString File;
        TRead Read;
        int64_t Bytes;
        // With a copy of 1000 bytes made after the decoding.
        int64_t WithFitted;
    } cases[] = {
        // The decoder's picture is the working bitmap: the copy is beside it.
        {photo, TRead::Whole, 600 * 400 * 4, 600 * 400 * 4 + 1000},
        // A check's decode is a thumbnail's: it makes no copy.
        {photo, TRead::Thumbnail, 600 * 400 / 64 * 8, 600 * 400 / 64 * 8},
        {cut, TRead::Whole, kWhole, kWhole},
        {cut, TRead::Thumbnail, kWhole, kWhole},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.File).arg(int(c.Read)).toStdString());
        EXPECT_EQ(TPictureReservations::ClaimedBytes(c.File, kWhole, c.Read), c.Bytes);
        const PictureLimits::THeldCopies fitted([](int64_t, int64_t) { return 1000; },
                                                PictureLimits::THeldCopies::TWhen::AfterReader);
        EXPECT_EQ(TPictureReservations::ClaimedBytes(c.File, kWhole, c.Read), c.WithFitted);
    }
}
