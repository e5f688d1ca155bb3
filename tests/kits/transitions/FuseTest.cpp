// The fuse: its patterns, frame counts, reversed styles, skipped frames and
// the random style of two-pass runs.
#include "kits/transitions/tkFuse.h"
#include "kits/transitions/tkBlndWk.h"
#include "tools/transitionprobe/FrameDriver.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

namespace {

// The 8 x 8 brush as rows of '#' (black, the new picture) and '.'.
QString BrushRows(const TBitmap &brush)
{
    QString s;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) s += brush.PixelColor(x, y) == clBlack ? QLatin1Char('#') : QLatin1Char('.');
        s += QLatin1Char('\n');
    }
    return s;
}

QString FuseRows(std::initializer_list<const char *> rows)
{
    QString s;
    for (const char *r : rows) s += QLatin1String(r) + QLatin1Char('\n');
    return s;
}

// A 16 x 16 area: 2 x 2 cells.
QString Cells(const QString &cell)
{
    const QStringList rows = cell.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString s;
    for (int y = 0; y < 16; ++y) s += rows[y % 8] + rows[y % 8] + QLatin1Char('\n');
    return s;
}

class RecordingFuse : public TFuseTransition {
public:
    std::vector<int> Styles;

protected:
    void InitializeFrames(TTETransitionData &data, int &total) override
    {
        TFuseTransition::InitializeFrames(data, total);
        Styles.push_back(EffectiveStyle());
    }
};

}

// Every style paints each brush pixel in some frame, so painting all of its
// indexes leaves the brush black; the frame counts are 64 for the pixel
// styles and 8 for the line styles.
TEST(Fuse, EveryStyleFillsTheCellOverItsFrames)
{
    for (int style = 1; style <= TFuseTransition::StyleCount; ++style) {
        const int frames = TFuseTransition::FramesOf(style);
        EXPECT_EQ(frames, style == 1 || style == 8 || style == 9 ? 64 : 8) << style;
        auto brush = BlendWorkers::CreateDitherBrush();
        for (int i = 1; i <= frames; ++i) TFuseTransition::PaintIndex(*brush, style, i);
        EXPECT_EQ(BrushRows(*brush), (QString(8, QLatin1Char('#')) + QLatin1Char('\n')).repeated(8)) << style;
    }
}

TEST(Fuse, PatternsGrowAsTheirStylesSay)
{
    struct Case {
        int style, upTo;
        QString cell;
    };
    const Case cases[] = {
        {1, 2, FuseRows({"#.......", "........", "........", "........", "....#...", "........", "........", "........"})},
        {3, 1, FuseRows({"........", "........", "........", "........", "........", "........", "........", "########"})},
        {5, 2, FuseRows({"......##", "......##", "......##", "......##", "......##", "......##", "......##", "......##"})},
        {6, 3, FuseRows({"###.....", "###.....", "###.....", "........", "........", "........", "........", "........"})},
        {7, 1, FuseRows({".......#", ".......#", ".......#", ".......#", ".......#", ".......#", ".......#", "########"})},
        {8, 3, FuseRows({"........", "........", "........", "....#...", "...##...", "........", "........", "........"})},
        {9, 2, FuseRows({"#.......", "#.......", "........", "........", "........", "........", "........", "........"})},
        // The falling bar of index 1 runs from (1, 0) down to the right, wrapped round the cell.
        {10, 1, FuseRows({".#......", "..#.....", "...#....", "....#...", ".....#..", "......#.", ".......#", "#......."})},
    };
    for (const Case &c : cases) {
        auto brush = BlendWorkers::CreateDitherBrush();
        for (int i = 1; i <= c.upTo; ++i) TFuseTransition::PaintIndex(*brush, c.style, i);
        EXPECT_EQ(BrushRows(*brush), c.cell) << "style " << c.style;
    }
}

// Seen through the frame driver on a 16 x 16 area: the pattern repeats in
// every 8 x 8 cell; a reversed style runs from the other end; a step of 3
// paints three indexes in one frame.
TEST(Fuse, FramesShowThePatternInEveryCell)
{
    TTEFrameDriver driver(16, 16);
    {
        TFuseTransition fuse;
        const TTEFrameDriver::TRun run = driver.Execute(fuse, {1});
        EXPECT_EQ(run.Frames, 64);
        EXPECT_EQ(run.SymbolsAfter(1), Cells(FuseRows({"........", "........", "........", "........", "....#...", "........", "........", "........"})));
    }
    {
        TFuseTransition fuse;
        fuse.SetStyle(2);
        fuse.SetReversed(true);
        const TTEFrameDriver::TRun run = driver.Execute(fuse, {1});
        EXPECT_EQ(run.Frames, 8);
        EXPECT_EQ(run.SymbolsAfter(1), Cells(FuseRows({"........", "........", "........", "........", "........", "........", "........", "########"})));
    }
    {
        TFuseTransition fuse;
        fuse.SetStyle(2);
        const TTEFrameDriver::TRun run = driver.Execute(fuse, {3}, 3);
        EXPECT_EQ(run.SymbolsAfter(3), Cells(FuseRows({"########", "########", "########", "........", "........", "........", "........", "........"})));
        EXPECT_EQ(run.Symbols(run.End), Cells(FuseRows({"########", "########", "########", "########", "########", "########", "########", "########"})));
    }
}

// Style 0 draws a style per run; a two-pass run keeps it for its second
// pass, and the next run draws again.
TEST(Fuse, ARandomStyleServesBothPassesOfARun)
{
    TTEFrameDriver driver(8, 8);
    RecordingFuse fuse;
    fuse.SetStyle(0);
    fuse.SetPassSetting(teTwoPasses);
    // Each run seeds from the millisecond clock: runs apart in (virtual) time
    // draw apart.
    TFakeClock clock;
    ClockOverride useClock(clock);
    for (int run = 0; run < 6; ++run) {
        clock.SetMicros(run * 3000);
        driver.Execute(fuse);
    }
    ASSERT_EQ(fuse.Styles.size(), 12u);
    std::set<int> drawn;
    for (size_t i = 0; i < fuse.Styles.size(); i += 2) {
        EXPECT_EQ(fuse.Styles[i], fuse.Styles[i + 1]);
        EXPECT_GE(fuse.Styles[i], 1);
        EXPECT_LE(fuse.Styles[i], TFuseTransition::StyleCount);
        drawn.insert(fuse.Styles[i]);
    }
    EXPECT_GT(drawn.size(), 1u);
}
