// Blocks: the grid, the cell orders of every style, the jigsaw pieces, and
// cells copied straight to the overlay.
#include "kits/transitions/tkBlock.h"
#include "tools/transitionprobe/FrameDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class OpenBlocks : public TBlockTransition {
public:
    using TBlockTransition::ExecuteFrame;
    using TBlockTransition::FinalizeFrames;
    using TBlockTransition::InitializeFrames;
};

struct Grid {
    TTETransitionData Data;
    int Total = 0;
    Grid(OpenBlocks &b, int w, int h)
    {
        Data.Width = w;
        Data.Height = h;
        Data.PixelFormat = pf32bit;
        b.InitializeFrames(Data, Total);
    }
};

std::vector<TPoint> Order(OpenBlocks &b, int total)
{
    std::vector<TPoint> cells;
    for (int n = 1; n <= total; ++n) cells.push_back(b.CellOf(n));
    return cells;
}

}

TEST(Blocks, TheGridFollowsTheSizes)
{
    {
        OpenBlocks b;
        b.SetBlockWidth(1);
        b.SetBlockHeight(20);
        Grid g(b, 640, 480);
        EXPECT_EQ(b.GridCols(), 640);
        EXPECT_EQ(b.GridRows(), 24);
        EXPECT_EQ(g.Total, 15360);
        b.FinalizeFrames(g.Data);
    }
    {
        OpenBlocks b;
        b.SetCols(7);
        EXPECT_EQ(b.BlockWidth(), 0);
        Grid g(b, 100, 40);
        std::vector<int> lefts;
        for (int col = 1; col <= 7; ++col) lefts.push_back(b.GetBlockRect(1, col, false).Left);
        EXPECT_EQ(lefts, (std::vector<int>{0, 14, 29, 43, 57, 71, 86}));
        EXPECT_EQ(b.GetBlockRect(1, 7, false).Right, 100);
        b.FinalizeFrames(g.Data);
        b.SetPuzzle(true);
        Grid puzzle(b, 100, 40);
        EXPECT_EQ(b.GridCols(), 6); // 100 div 7 is below 15
        b.FinalizeFrames(puzzle.Data);
        // Narrower than 15 pixels: still one column.
        Grid narrow(b, 10, 40);
        EXPECT_EQ(b.GridCols(), 1);
        b.FinalizeFrames(narrow.Data);
        b.SetBlockWidth(30);
        EXPECT_EQ(b.Cols(), 0);
    }
    {
        OpenBlocks b;
        b.SetBlockWidth(40);
        b.SetBlockHeight(30);
        b.SetPuzzle(true);
        Grid g(b, 400, 300);
        EXPECT_EQ(b.KnobSize(), 9);
        // Odd cells reach sideways, even cells up and down, never past the border.
        EXPECT_EQ(b.GetBlockRect(1, 2, true), TRect(31, 0, 89, 30));
        EXPECT_EQ(b.GetBlockRect(2, 2, true), TRect(40, 21, 80, 69));
        EXPECT_EQ(b.GetBlockRect(1, 1, true), TRect(0, 0, 40, 39));
        b.FinalizeFrames(g.Data);
    }
    {
        OpenBlocks b;
        b.SetBlockWidth(-3);
        b.SetRows(-2);
        EXPECT_EQ(b.BlockWidth(), 1);
        EXPECT_EQ(b.Rows(), 1);
        OpenBlocks copy;
        copy.Assign(b);
        EXPECT_EQ(copy.BlockWidth(), 1);
        EXPECT_EQ(copy.Cols(), 0);
        EXPECT_EQ(copy.Rows(), 1);
        EXPECT_EQ(copy.BlockHeight(), 0);
    }
}

// Every style and sub-style on a 7 x 5 grid reveals each cell once; the
// reverse sub-styles run the same cells backwards; spirals on one row or one
// column run straight along it.
TEST(Blocks, EveryOrderRevealsEachCellOnce)
{
    for (int style = 1; style <= 4; ++style) {
        OpenBlocks counter;
        const int subs = counter.GetSubStyleCount(static_cast<uint16_t>(style));
        for (int sub = 1; sub <= subs; ++sub) {
            OpenBlocks b;
            b.SetCols(7);
            b.SetRows(5);
            b.SetStyle(static_cast<uint16_t>(style));
            b.SetSubStyle(static_cast<uint16_t>(sub));
            Grid g(b, 70, 50);
            ASSERT_EQ(g.Total, 35);
            const std::vector<TPoint> order = Order(b, g.Total);
            std::set<std::pair<int, int>> cells;
            for (const TPoint &p : order) {
                EXPECT_TRUE(p.X >= 1 && p.X <= 7 && p.Y >= 1 && p.Y <= 5);
                cells.insert({p.X, p.Y});
            }
            EXPECT_EQ(cells.size(), 35u) << style << "/" << sub;
            if (style > 1 && sub % 2 == 0) {
                OpenBlocks forward;
                forward.SetCols(7);
                forward.SetRows(5);
                forward.SetStyle(static_cast<uint16_t>(style));
                forward.SetSubStyle(static_cast<uint16_t>(sub - 1));
                Grid f(forward, 70, 50);
                std::vector<TPoint> backward = Order(forward, f.Total);
                std::reverse(backward.begin(), backward.end());
                EXPECT_EQ(order, backward) << style << "/" << sub;
                forward.FinalizeFrames(f.Data);
            }
            b.FinalizeFrames(g.Data);
        }
    }
    // The first cells of some orders, as their names say.
    OpenBlocks snake;
    snake.SetCols(3);
    snake.SetRows(2);
    snake.SetStyle(3);
    Grid s(snake, 30, 20);
    EXPECT_EQ(Order(snake, 6), (std::vector<TPoint>{{1, 1}, {2, 1}, {3, 1}, {3, 2}, {2, 2}, {1, 2}}));
    snake.SetStyle(4);
    snake.SetSubStyle(3);
    Grid sp(snake, 30, 20);
    EXPECT_EQ(Order(snake, 6), (std::vector<TPoint>{{3, 1}, {2, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 2}}));
    for (const auto &[cols, rows] : {std::pair{5, 1}, std::pair{1, 5}}) {
        for (int sub = 1; sub <= 4; ++sub) {
            OpenBlocks line;
            line.SetCols(cols);
            line.SetRows(rows);
            line.SetStyle(4);
            line.SetSubStyle(static_cast<uint16_t>(sub));
            Grid g(line, 50, 50);
            const std::vector<TPoint> order = Order(line, 5);
            for (size_t i = 1; i < order.size(); ++i)
                EXPECT_EQ(std::abs(order[i].X - order[i - 1].X) + std::abs(order[i].Y - order[i - 1].Y), 1) << cols << "x" << rows;
        }
    }
}

// A random mosaic visits every cell once whatever the grid, including grids
// whose row count is not a multiple of the column count.
TEST(Blocks, TheRandomMosaicVisitsEveryCellOnce)
{
    for (const auto &[cols, rows] : {std::pair{4, 6}, std::pair{6, 4}, std::pair{3, 7}, std::pair{1, 5}, std::pair{5, 5}}) {
        OpenBlocks b;
        b.SetCols(cols);
        b.SetRows(rows);
        Grid g(b, 60, 70);
        std::set<std::pair<int, int>> cells;
        for (const TPoint &p : Order(b, g.Total)) cells.insert({p.X, p.Y});
        EXPECT_EQ(cells.size(), static_cast<size_t>(cols * rows)) << cols << "x" << rows;
    }
}

// Through the frame driver: the cells come in as the order says, plain
// cells and jigsaw pieces, with single frames and with skipped ones.
TEST(Blocks, FramesShowTheirCells)
{
    TTEFrameDriver driver(8, 4);
    {
        TBlockTransition b;
        b.SetCols(2);
        b.SetRows(2);
        b.SetStyle(2);
        const TTEFrameDriver::TRun run = driver.Execute(b, {1, 2, 3});
        EXPECT_EQ(run.Frames, 4);
        EXPECT_EQ(run.SymbolsAfter(1), QStringLiteral("####....\n####....\n........\n........\n"));
        EXPECT_EQ(run.SymbolsAfter(3), QStringLiteral("########\n########\n####....\n####....\n"));
    }
    {
        TBlockTransition b;
        b.SetCols(4);
        b.SetRows(1);
        b.SetStyle(2);
        const TTEFrameDriver::TRun run = driver.Execute(b, {2}, 2);
        EXPECT_EQ(run.SymbolsAfter(2), QStringLiteral("####....\n####....\n####....\n####....\n"));
    }
    TTEFrameDriver big(60, 60);
    {
        TBlockTransition b;
        b.SetCols(3);
        b.SetRows(3);
        b.SetStyle(2);
        b.SetPuzzle(true);
        const TTEFrameDriver::TRun run = big.Execute(b, {1});
        const QStringList rows = run.SymbolsAfter(1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The top-left piece: its body, a knob into the cell below (centred),
        // and a socket where its right neighbour's knob comes in.
        EXPECT_EQ(rows[5][5], QLatin1Char('#'));
        EXPECT_EQ(rows[23][10], QLatin1Char('#'));  // the knob below the body
        EXPECT_EQ(rows[23][2], QLatin1Char('.'));   // beside the knob
        EXPECT_EQ(rows[10][19], QLatin1Char('.'));  // the socket on the right edge
        EXPECT_EQ(rows[0][19], QLatin1Char('#'));   // the body at the right edge, away from the socket
        EXPECT_EQ(rows[30][30], QLatin1Char('.'));
        EXPECT_EQ(run.Symbols(run.End), (QString(60, QLatin1Char('#')) + QLatin1Char('\n')).repeated(60));
    }
}

// A cell drawn straight onto the overlay goes into the work bitmap too: a
// later frame that copies a band over it keeps it new.
TEST(Blocks, DirectCellsReachTheWorkBitmap)
{
    OpenBlocks b;
    b.SetCols(2);
    b.SetRows(1);
    b.SetStyle(2);
    TBitmap oldB(32, 2, pf32bit), newB(32, 2, pf32bit), overlay(32, 2, pf32bit);
    oldB.Canvas().Brush().SetColor(clBlack);
    oldB.Canvas().FillRect(TRect(0, 0, 32, 2));
    newB.Canvas().Brush().SetColor(clWhite);
    newB.Canvas().FillRect(TRect(0, 0, 32, 2));
    TTETransitionData data;
    data.Width = 8;
    data.Height = 2;
    data.PixelFormat = pf32bit;
    data.OldBitmap = data.WorkBitmap = &oldB;
    data.NewBitmap = &newB;
    data.WindowCanvas = &overlay.Canvas();
    int total = 0;
    b.InitializeFrames(data, total);
    b.ExecuteFrame(data, 1, 1, total, 0);
    EXPECT_FALSE(b.FlushFrames());
    EXPECT_EQ(overlay.PixelColor(1, 1), clWhite);
    EXPECT_EQ(oldB.PixelColor(1, 1), clWhite);
    EXPECT_EQ(oldB.PixelColor(5, 1), clBlack);
    b.FinalizeFrames(data);
    EXPECT_TRUE(b.FlushFrames());
}
