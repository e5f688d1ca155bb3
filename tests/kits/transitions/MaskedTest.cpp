// The masked transitions' base: the mask workers against a per-pixel
// reference, the mask's shape, and the style rules.
#include "kits/transitions/tkCircle.h"
#include "kits/transitions/tkDiagon.h"
#include "tools/transitionprobe/FrameDriver.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cstring>
#include <vector>

TEST(MaskWorkers, TheFourBitTableSelectsThePixelsOfItsBits)
{
    EXPECT_EQ(MaskWorkers::Table4(0x01), 0x0F000000u);
    EXPECT_EQ(MaskWorkers::Table4(0x80), 0x000000F0u);
    EXPECT_EQ(MaskWorkers::Table4(0x14), 0x000F0F00u);
    EXPECT_EQ(MaskWorkers::Table4(0x15), 0x0F0F0F00u);
    // Every entry: pixel j (mask bit 7 - j) owns nibble j of the word's bytes
    // in memory order, the high nibble first.
    for (int v = 1; v < 255; ++v) {
        uint8_t bytes[4] = {};
        for (int j = 0; j < 8; ++j)
            if (v & (0x80 >> j)) bytes[j / 2] |= static_cast<uint8_t>(j % 2 ? 0x0F : 0xF0);
        uint32_t expected;
        std::memcpy(&expected, bytes, 4);
        EXPECT_EQ(MaskWorkers::Table4(static_cast<uint8_t>(v)), expected) << v;
    }
    EXPECT_EQ(MaskWorkers::Table8(0x9), 0xFF0000FFu);
    EXPECT_EQ(MaskWorkers::Table24(0x8, 0), 0x00FFFFFFu);
    EXPECT_EQ(MaskWorkers::Table24(0x1, 2), 0xFFFFFF00u);
}

// Each worker on random masks and pixels: a pixel whose bit is set takes
// the new value, every other pixel keeps its own, for every format.
TEST(MaskWorkers, EachWorkerEqualsAPerPixelReference)
{
    QRandomGenerator rng(11);
    constexpr int width = 64, rows = 3;
    for (const auto &[format, bpp] : {std::pair{pf4bit, 4}, std::pair{pf8bit, 8}, std::pair{pf15bit, 16}, std::pair{pf16bit, 16},
                                      std::pair{pf24bit, 24}, std::pair{pf32bit, 32}}) {
        for (int trial = 0; trial < 20; ++trial) {
            const size_t rowBytes = width * bpp / 8, maskRowBytes = width / 8;
            std::vector<uint8_t> fresh(rowBytes * rows), work(rowBytes * rows), mask(maskRowBytes * rows);
            for (auto &b : fresh) b = static_cast<uint8_t>(rng.generate());
            for (auto &b : work) b = static_cast<uint8_t>(rng.generate());
            // Whole, empty and mixed mask bytes all occur.
            for (auto &b : mask) {
                const uint32_t r = rng.generate() % 4;
                b = r == 0 ? 0 : r == 1 ? 0xFF : static_cast<uint8_t>(rng.generate());
            }
            std::vector<uint8_t> expected = work;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x) {
                    if (!((mask[y * maskRowBytes + x / 8] >> (7 - x % 8)) & 1)) continue;
                    const size_t bit = (static_cast<size_t>(y) * width + x) * bpp;
                    if (bpp == 4) {
                        const uint8_t m = x % 2 ? 0x0F : 0xF0;
                        uint8_t &e = expected[bit / 8];
                        e = static_cast<uint8_t>((e & ~m) | (fresh[bit / 8] & m));
                    } else {
                        std::memcpy(&expected[bit / 8], &fresh[bit / 8], bpp / 8);
                    }
                }
            MaskWorkers::CopyInPlace(reinterpret_cast<const uint32_t *>(mask.data()), mask.size() / 4, fresh.data(), work.data(), format);
            ASSERT_EQ(work, expected) << "format " << format << " trial " << trial;
        }
    }
}

namespace {

class ShapeProbe : public TDiagonalTransition {
public:
    int MaskWidth = 0, WorkWidth = 0;

protected:
    void PaintMask(TBitmap &mask, int f, int s, int t, int p, TTETransitionData &data, bool &positive) override
    {
        MaskWidth = mask.Width();
        WorkWidth = data.WorkBitmap->Width();
        TDiagonalTransition::PaintMask(mask, f, s, t, p, data, positive);
    }
};

}

TEST(MaskedTransition, MasksAndBitmapsAreWholeWordsWide)
{
    TDiagonalTransition d;
    EXPECT_EQ(d.GetBitmapWidth(0), 32);
    EXPECT_EQ(d.GetBitmapWidth(1), 32);
    EXPECT_EQ(d.GetBitmapWidth(32), 32);
    EXPECT_EQ(d.GetBitmapWidth(33), 64);
    TTEFrameDriver driver(33, 4);
    ShapeProbe probe;
    const TTEFrameDriver::TRun run = driver.Execute(probe);
    EXPECT_EQ(run.Frames, 36);
    EXPECT_EQ(probe.MaskWidth, 64);
    EXPECT_EQ(probe.WorkWidth, 64);
    EXPECT_EQ(run.Symbols(run.End), (QString(33, QLatin1Char('#')) + QLatin1Char('\n')).repeated(4));
}

TEST(MaskedTransition, StyleAndSubStyleRules)
{
    TCircleTransition c;
    EXPECT_EQ(c.Style(), 1);
    EXPECT_EQ(c.SubStyle(), 1);
    c.SetSubStyle(2);
    c.SetStyle(0);
    EXPECT_EQ(c.SubStyle(), 0); // a random style implies a random sub-style
    c.SetSubStyle(5);
    EXPECT_EQ(c.Style(), 0);
    EXPECT_EQ(c.SubStyle(), 5);
    c.SetStyle(3);
    EXPECT_EQ(c.SubStyle(), 1);

    TCircleTransition copy;
    c.SetSubStyle(7);
    copy.Assign(c);
    EXPECT_EQ(copy.Style(), 3);
    EXPECT_EQ(copy.SubStyle(), 7); // the source's sub-style survives the style's reset
}

namespace {

class RecordingCircle : public TCircleTransition {
public:
    std::vector<std::pair<int, int>> Drawn; // effective style and sub-style of each pass

protected:
    void InitializeFrames(TTETransitionData &data, int &total) override
    {
        TCircleTransition::InitializeFrames(data, total);
        Drawn.push_back({EffectiveStyle(), EffectiveSubStyle()});
    }
};

}

// A random style and sub-style serve both passes of a two-pass run; the
// second pass reverses the sub-style only when its own run is reversed.
TEST(MaskedTransition, RandomDrawsLastForTheRun)
{
    TTEFrameDriver driver(16, 8);
    RecordingCircle circle;
    circle.SetStyle(0);
    circle.SetPassSetting(teTwoPasses);
    // Each run seeds from the millisecond clock: runs apart in (virtual) time
    // draw apart.
    TFakeClock clock;
    ClockOverride useClock(clock);
    for (int run = 0; run < 5; ++run) {
        clock.SetMicros(run * 3000);
        driver.Execute(circle);
    }
    ASSERT_EQ(circle.Drawn.size(), 10u);
    std::set<std::pair<int, int>> drawn;
    for (size_t i = 0; i < circle.Drawn.size(); i += 2) {
        EXPECT_EQ(circle.Drawn[i], circle.Drawn[i + 1]);
        EXPECT_GE(circle.Drawn[i].first, 1);
        EXPECT_LE(circle.Drawn[i].first, 3);
        EXPECT_GE(circle.Drawn[i].second, 1);
        EXPECT_LE(circle.Drawn[i].second, circle.GetSubStyleCount(static_cast<uint16_t>(circle.Drawn[i].first)));
        drawn.insert(circle.Drawn[i]);
    }
    EXPECT_GT(drawn.size(), 1u);

    RecordingCircle reversedFirst;
    reversedFirst.SetStyle(2);
    reversedFirst.SetSubStyle(3);
    reversedFirst.SetPassSetting(teTwoPasses);
    reversedFirst.Pass2Options().Reversed = true;
    driver.Execute(reversedFirst);
    EXPECT_EQ(reversedFirst.Drawn, (std::vector<std::pair<int, int>>{{2, 7}, {2, 3}}));
}

// The one drawing rule of the masks (white pen and brush on a one-bit
// bitmap): a polygon covers its inside and its whole outline, a line its
// points without the end point, an ellipse the pixels whose centres lie
// inside the box's ellipse.
TEST(MaskedTransition, MaskDrawingRule)
{
    TBitmap mask(32, 6, pf1bit);
    auto rows = [&] {
        QString s;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) s += mask.PixelColor(x, y) == clWhite ? QLatin1Char('#') : QLatin1Char('.');
            s += QLatin1Char('\n');
        }
        return s;
    };
    auto clear = [&] {
        mask.Canvas().Pen().SetColor(clBlack);
        mask.Canvas().Brush().SetColor(clBlack);
        mask.Canvas().FillRect(TRect(0, 0, 32, 6));
        mask.Canvas().Pen().SetColor(clWhite);
        mask.Canvas().Brush().SetColor(clWhite);
    };
    clear();
    mask.Canvas().Polygon({TPoint(0, 0), TPoint(4, 0), TPoint(0, 4)});
    EXPECT_EQ(rows(), QStringLiteral("#####...\n####....\n###.....\n##......\n#.......\n........\n"));
    clear();
    mask.Canvas().MoveTo(0, 5);
    mask.Canvas().LineTo(5, 0);
    EXPECT_EQ(rows(), QStringLiteral("........\n....#...\n...#....\n..#.....\n.#......\n#.......\n"));
    clear();
    mask.Canvas().Ellipse(1, 1, 5, 5);
    EXPECT_EQ(rows().toStdString(), "........\n..##....\n.####...\n.####...\n..##....\n........\n");
}
