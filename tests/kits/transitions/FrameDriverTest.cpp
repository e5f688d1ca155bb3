// The frame driver and the coded pictures that the transition tests and the
// probe look at frames with.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "kits/transitions/tkFrameDriver.h"

#include <gtest/gtest.h>

namespace {

QString Rows(std::initializer_list<const char *> rows)
{
    QString s;
    for (const char *r : rows) s += QLatin1String(r) + QLatin1Char('\n');
    return s;
}

}

TEST(CodedPictures, ClassifyTellsPlaceAndPicture)
{
    const int bits = 32;
    const QImage oldPic = CodedPictures::Picture(4, 2, CodedPictures::Old, bits);
    const QImage newPic = CodedPictures::Picture(4, 2, CodedPictures::New, bits);
    QImage shown = oldPic;
    shown.setPixel(1, 0, newPic.pixel(1, 0));             // new in place
    shown.setPixel(2, 0, oldPic.pixel(3, 1));             // old from elsewhere
    shown.setPixel(3, 0, newPic.pixel(0, 0));             // new from elsewhere
    const QRgb o = oldPic.pixel(0, 1), n = newPic.pixel(0, 1);
    shown.setPixel(0, 1, qRgb(qRed(o), qGreen(o), (qBlue(o) + qBlue(n)) / 2)); // a blend
    EXPECT_EQ(CodedPictures::Classify(shown, oldPic, newPic), Rows({".#o+", "?..."}));
}

// Every pixel of both pictures differs at the depths the engine runs on.
TEST(CodedPictures, CodesAreDistinctAtEveryDepth)
{
    for (const auto &[bits, size] : {std::pair{32, 256}, std::pair{16, 32}}) {
        QSet<QRgb> seen;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                seen.insert(CodedPictures::Code(x, y, CodedPictures::Old, bits));
                seen.insert(CodedPictures::Code(x, y, CodedPictures::New, bits));
            }
        EXPECT_EQ(seen.size(), 2 * size * size) << bits;
    }
}

TEST(FrameDriver, ShowsTheCutAtEveryDepth)
{
    for (int bits : {8, 15, 16, 24, 32}) {
        TTEFrameDriver driver(5, 2, bits);
        TFlickerFreeTransition cut;
        const TTEFrameDriver::TRun run = driver.Execute(cut);
        ASSERT_TRUE(run.Prepared) << bits;
        EXPECT_EQ(run.Frames, 1);
        EXPECT_EQ(run.SymbolsAfter(0), Rows({".....", "....."})) << bits;
        EXPECT_EQ(run.Symbols(run.End), Rows({"#####", "#####"})) << bits;
    }
}

// A column wipe of 10 frames over 10 columns: frame f shows f new columns.
// With a step, a frame that is not drawn shows the last one drawn before it.
TEST(FrameDriver, KeepsTheFramesAskedForWithTheirStep)
{
    TTEFrameDriver driver(10, 2);
    TransitionTest::ProbeTransition wipe;
    TTEFrameDriver::TRun run = driver.Execute(wipe, {3, 9});
    EXPECT_EQ(run.Frames, 10);
    EXPECT_EQ(run.SymbolsAfter(3), Rows({"###.......", "###......."}));
    EXPECT_EQ(run.SymbolsAfter(9), Rows({"#########.", "#########."}));
    EXPECT_EQ(run.SymbolsAfter(10), Rows({"##########", "##########"}));

    run = driver.Execute(wipe, {3, 5}, 4);
    EXPECT_EQ(run.SymbolsAfter(3), Rows({"..........", ".........."}));
    EXPECT_EQ(run.SymbolsAfter(5), Rows({"####......", "####......"}));

    run = driver.ExecuteKeepingAll(wipe, 4);
    EXPECT_EQ(run.Shown.size(), 2u);
    EXPECT_EQ(run.SymbolsAfter(7), Rows({"####......", "####......"}));
}

// On an emulated display of fewer colours the screen's old pixels and the
// run's old picture differ in their low bits: both count as the old picture.
TEST(FrameDriver, OldPixelsCountAsOldAtEveryDepth)
{
    for (int bits : {8, 15, 16, 24}) {
        TTEFrameDriver driver(10, 2, bits);
        TransitionTest::ProbeTransition wipe;
        wipe.UseWorkBitmap = false;
        const TTEFrameDriver::TRun run = driver.Execute(wipe, {3});
        EXPECT_EQ(run.SymbolsAfter(3), Rows({"###.......", "###......."})) << bits;
    }
}
