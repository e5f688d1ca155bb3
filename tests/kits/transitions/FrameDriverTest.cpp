// The frame driver and the coded pictures that the transition tests and the
// probe look at frames with.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "tools/transitionprobe/FrameDriver.h"

#include <gtest/gtest.h>

#include <vector>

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

// Within the limits of each depth (at 24 and 32 bits up to 4096 x 4096, at 15
// and 16 bits while the sides, rounded up to powers of two and to at least 32,
// multiply to at most 32768) every pixel of a
// picture has its own code and the two pictures differ at every place; the
// two pictures' codes are apart too while the position leaves a bit for the
// mark. Areas of up to 256 x 256 keep the plain codes.
TEST(CodedPictures, CodesAreDistinctWithinTheirLimits)
{
    struct Case {
        int Bits, W, H;
        bool PicturesApart;
    };
    for (const Case &c : {Case{32, 256, 256, true}, Case{24, 800, 1, true}, Case{32, 4096, 2048, true}, Case{32, 4096, 4096, false},
                          Case{16, 32, 32, true}, Case{15, 128, 128, true}, Case{15, 256, 128, false}, Case{16, 33, 17, true},
                          // A side below 32 counts as 32: it leaves no bit of green over.
                          Case{16, 1024, 16, false}, Case{15, 16, 1024, false}, Case{16, 512, 8, true}}) {
        // What a display of that depth keeps of each channel.
        const QRgb kept = c.Bits > 16 ? 0xFFFFFFu : 0xF8F8F8u;
        std::vector<uint64_t> seen((1u << 24) / 64);
        size_t distinct[2] = {0, 0};
        for (const CodedPictures::TPhase phase : {CodedPictures::Old, CodedPictures::New}) {
            if (!c.PicturesApart) std::fill(seen.begin(), seen.end(), 0);
            for (int y = 0; y < c.H; ++y)
                for (int x = 0; x < c.W; ++x) {
                    const uint32_t code = CodedPictures::Code(x, y, phase, c.W, c.H, c.Bits) & kept;
                    uint64_t &word = seen[code >> 6];
                    distinct[phase] += !((word >> (code & 63)) & 1);
                    word |= 1ull << (code & 63);
                }
        }
        const std::string name = std::to_string(c.Bits) + " bits " + std::to_string(c.W) + "x" + std::to_string(c.H);
        EXPECT_EQ(distinct[CodedPictures::Old], size_t(c.W) * size_t(c.H)) << name;
        EXPECT_EQ(distinct[CodedPictures::New], size_t(c.W) * size_t(c.H)) << name;
        for (int y = 0; y < c.H; y += 7)
            for (int x = 0; x < c.W; x += 5)
                ASSERT_NE(CodedPictures::Code(x, y, CodedPictures::Old, c.W, c.H, c.Bits) & kept,
                          CodedPictures::Code(x, y, CodedPictures::New, c.W, c.H, c.Bits) & kept)
                    << name << " at " << x << "," << y;
    }
    // Beyond that rule codes repeat: at 2048 x 16 column 1024 reads as column 0.
    EXPECT_EQ(CodedPictures::Code(1024, 5, CodedPictures::Old, 2048, 16, 16) & 0xF8F8F8u,
              CodedPictures::Code(0, 5, CodedPictures::Old, 2048, 16, 16) & 0xF8F8F8u);
    EXPECT_EQ(CodedPictures::Code(3, 7, CodedPictures::Old, 256, 256, 32), qRgb(3, 7, 0x20));
    EXPECT_EQ(CodedPictures::Code(3, 7, CodedPictures::New, 256, 256, 32), qRgb(3, 7, 0xE0));
    EXPECT_EQ(CodedPictures::Code(3, 7, CodedPictures::New, 32, 32, 16), qRgb(3 << 3, 7 << 3, 0xE0));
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
