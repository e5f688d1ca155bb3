// The framework's JPEG image: lazy decoding, scaled decoding, 8-bit decoding
// with the quantiser's or a given palette, grey decoding, progressive display
// and encoding.
#include "JpegTestSupport.h"
#include "PictureTestUtil.h"

#include "kits/pictures/JpegImage.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <set>

using namespace JpegTest;

TEST(JpegImage, ScaledDecodingGivesTheLibrarysReducedSizes)
{
    // 2048 x 1536 divides evenly by 2, 4 and 8, so each scale gives exact sizes.
    const QByteArray big = SaveJpeg(*Gradient(2048, 1536));
    const struct {
        TJpegScale Scale;
        int W, H;
    } table[] = {{jsFullSize, 2048, 1536}, {jsHalf, 1024, 768}, {jsQuarter, 512, 384}, {jsEighth, 256, 192}};
    std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(big);
    for (const auto &row : table) {
        j->SetScale(row.Scale);
        // Known from the header before decoding, and so decoded.
        EXPECT_EQ(j->Width(), row.W);
        EXPECT_EQ(j->Height(), row.H);
        EXPECT_EQ(j->Bitmap().Width(), row.W);
        EXPECT_EQ(j->Bitmap().Height(), row.H);
    }
    // FullWidth and FullHeight stay the file's size whatever scale is set.
    EXPECT_EQ(j->FullWidth(), 2048);
    EXPECT_EQ(j->FullHeight(), 1536);

    // Odd sizes round up: 37 x 23 at 1/8 is 5 x 3.
    std::unique_ptr<TJpegImage> odd = LoadedFrom<TJpegImage>(FixtureBytes("jpeg_colour_118dpcm.jpg"));
    odd->SetScale(jsEighth);
    EXPECT_EQ(odd->Width(), 5);
    EXPECT_EQ(odd->Bitmap().Height(), 3);
}

TEST(JpegImage, FullSizeDecodingIsTheKitsDecoding)
{
    for (const char *name : {"jpeg_colour_118dpcm.jpg", "jpeg_progressive.jpg", "jpeg_grey_300dpi.jpg"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(FixtureBytes(name));
        EXPECT_FALSE(j->Empty());
        const TBitmap &b = j->Bitmap();
        // Full-size decoding gives a 24-bit bitmap equal to the reference pixels, grey files
        // included.
        EXPECT_EQ(b.StorageFormat(), pf24bit);
        EXPECT_EQ(JpegTest::MaxDifference(ToRgb(b), FixturePixels(name)), 0);
    }
}

TEST(JpegImage, EightBitDecodingUsesTheQuantisersPalette)
{
    std::unique_ptr<TDibGraphic> p = Gradient(80, 60);
    for (TJpegPerformance perf : {jpBestQuality, jpBestSpeed}) {
        std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(SaveJpeg(*p, 95));
        j->SetPerformance(perf);
        j->SetPixelFormat(jf8Bit);
        const TBitmap &b = j->Bitmap();
        ASSERT_EQ(b.StorageFormat(), pf8bit);
        EXPECT_GT(b.Palette().Count(), 16);
        EXPECT_LE(b.Palette().Count(), 256);
        // The image reports the same palette as its bitmap, which has between 17 and 256 entries.
        EXPECT_EQ(j->Palette(), b.Palette());
        // Close to the picture where the dithering evens out: over blocks
        // of 4 x 4 pixels.
        const RgbPicture got = ToRgb(b);
        const RgbPicture want = ToRgb(*p);
        int worst = 0;
        for (int by = 0; by < 60; by += 4)
            for (int bx = 0; bx < 80; bx += 4)
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int y = by; y < by + 4; ++y)
                        for (int x = bx; x < bx + 4; ++x) {
                            // Index into packed RGB rows 80 pixels wide: (y x 80 + x) x 3 +
                            // channel.
                            const size_t i = (size_t(y) * 80 + size_t(x)) * 3 + size_t(c);
                            sum += int(got.rgb[i]) - int(want.rgb[i]);
                        }
                    // sum totals 16 differences in one channel; its absolute value divided by 16
                    // is the block's mean error, and the worst mean must stay below 12 levels.
                    worst = std::max(worst, std::abs(sum) / 16);
                }
        EXPECT_LT(worst, 12) << int(perf);
    }
}

TEST(JpegImage, EightBitDecodingMapsToAGivenPalette)
{
    std::vector<TPaletteEntry> entries;
    // Makes 27 entries: red, green and blue each take 0, 127 or 254, with red varying fastest.
    for (int i = 0; i < 27; ++i) entries.push_back({uint8_t(127 * (i % 3)), uint8_t(127 * (i / 3 % 3)), uint8_t(127 * (i / 9)), 0});
    const TPalette given(entries);
    // A grey file too: the palette is in colour.
    for (const char *name : {"jpeg_colour_118dpcm.jpg", "jpeg_grey_300dpi.jpg"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(FixtureBytes(name));
        j->SetPixelFormat(jf8Bit);
        j->SetPalette(given);
        EXPECT_EQ(j->Palette(), given);
        const TBitmap &b = j->Bitmap();
        ASSERT_EQ(b.StorageFormat(), pf8bit);
        EXPECT_EQ(b.Palette(), given);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) ASSERT_LT(b.ScanLine(y)[x], given.Count());
    }
}

TEST(JpegImage, GrayscaleDecodesAndEncodesGrey)
{
    std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(FixtureBytes("jpeg_colour_118dpcm.jpg"));
    j->SetGrayscale(true);
    // Grey decoding of a colour file must give equal red, green and blue in every pixel.
    const RgbPicture grey = ToRgb(j->Bitmap());
    for (size_t i = 0; i < grey.rgb.size(); i += 3) {
        ASSERT_EQ(grey.rgb[i], grey.rgb[i + 1]);
        ASSERT_EQ(grey.rgb[i], grey.rgb[i + 2]);
    }

    TJpegImage fresh;
    fresh.Assign(*PictureTest::Pattern(20, 10, ifTrueColor));
    // Setting grey on an assigned colour picture makes the encoder write one component.
    fresh.SetGrayscale(true);
    TMemoryStream s;
    fresh.SaveToStream(s);
    EXPECT_EQ(InfoOf(s.Data()).Components, 1);
}

TEST(JpegImage, ProgressiveDisplayShowsTheScansThenThePicture)
{
    std::unique_ptr<TDibGraphic> p = Gradient(64, 48);
    std::unique_ptr<TJpegImage> plain = LoadedFrom<TJpegImage>(SaveJpeg(*p, 90, true));
    std::unique_ptr<TJpegImage> shown = LoadedFrom<TJpegImage>(SaveJpeg(*p, 90, true));
    EXPECT_TRUE(shown->ProgressiveData());
    shown->SetProgressiveDisplay(true);
    int steps = 0;
    // OnProgress must be called at least twice with a full-width bitmap, and the finished picture
    // must equal the one decoded without progressive display.
    shown->OnProgress = [&](const TJpegImage &j) {
        ++steps;
        EXPECT_EQ(j.Bitmap().Width(), 64);
    };
    const RgbPicture finished = ToRgb(shown->Bitmap());
    EXPECT_GE(steps, 2);
    EXPECT_EQ(JpegTest::MaxDifference(finished, ToRgb(plain->Bitmap())), 0);
}

TEST(JpegImage, AssignedPicturesAreCompressedWithTheEncodingOptions)
{
    std::unique_ptr<TDibGraphic> p = Gradient(50, 40);
    TJpegImage j;
    j.Assign(*p);
    // After Assign there is no compressed data yet, though the size is known; saving compresses
    // with the default quality 90, baseline.
    EXPECT_FALSE(j.HasData());
    EXPECT_EQ(j.Width(), 50);
    TMemoryStream s;
    j.SaveToStream(s);
    TJpegFileInfo info = InfoOf(s.Data());
    EXPECT_EQ(info.Quality, 90);
    EXPECT_TRUE(info.Baseline);

    TBitmap b(30, 20, pf32bit);
    b.Canvas().Brush().SetColor(TColor(0x0080FF));
    b.Canvas().FillRect(TRect(0, 0, 30, 20));
    j.Assign(b);
    // A quality of 500 is written as 100.
    j.SetCompressionQuality(500);
    j.SetProgressiveEncoding(true);
    j.Compress();
    info = InfoOf(j.Data());
    EXPECT_EQ(info.Quality, 100);
    EXPECT_TRUE(info.Progressive);
    EXPECT_EQ(info.Width, 30);
    // The bitmap given stays the picture; decoding options apply to data.
    EXPECT_LE(JpegTest::MaxDifference(ToRgb(j.Bitmap()), ToRgb(b)), 0);
    std::unique_ptr<TJpegImage> decoded = LoadedFrom<TJpegImage>(j.Data());
    // Decoding the compressed data back may differ from the source by up to 3 levels.
    EXPECT_LE(JpegTest::MaxDifference(ToRgb(decoded->Bitmap()), ToRgb(b)), 3);

    TBitmap out;
    decoded->AssignTo(out);
    EXPECT_EQ(out.Width(), 30);
}

TEST(JpegImage, FailedLoadKeepsThePictureAndNothingIsCompressedFromNothing)
{
    std::unique_ptr<TJpegImage> j = LoadedFrom<TJpegImage>(FixtureBytes("jpeg_colour_118dpcm.jpg"));
    TMemoryStream bad(FixtureBytes("jpeg_gif_named.jpg"));
    PictureTest::ExpectMessage<Exception>([&] { j->LoadFromStream(bad); }, "Not a JPEG file: starts with 0x47 0x49");
    // After the failed load the earlier 37 x 23 picture is still there.
    EXPECT_EQ(j->Width(), 37);
    EXPECT_EQ(j->Bitmap().Height(), 23);

    TJpegImage empty;
    EXPECT_TRUE(empty.Empty());
    // Both refusals on an empty image raise EInvalidGraphic.
    PictureTest::ExpectMessage<EInvalidGraphic>([&] { empty.Compress(); }, "No bitmap to compress");
    PictureTest::ExpectMessage<EInvalidGraphic>([&] { empty.SetWidth(3); }, "Cannot change the size of a JPEG image");
}
