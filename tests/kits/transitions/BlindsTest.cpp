// Side, centred and plait blinds and the random mosaic: which strips and cells
// each frame reveals, and the whole area at the end.
#include "kits/transitions/TransKitRegistry.h"
#include "kits/transitions/qxBlinds.h"
#include "kits/transitions/qxCellOrder.h"
#include "tools/transitionprobe/FrameDriver.h"

#include "platform/base/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Columns(std::initializer_list<int> xs, int h)
{
    Pixels set;
    for (int x : xs)
        for (int y = 0; y < h; ++y) set.insert({x, y});
    return set;
}

Pixels RowPixels(std::initializer_list<int> ys, int w)
{
    Pixels set;
    for (int y : ys)
        for (int x = 0; x < w; ++x) set.insert({x, y});
    return set;
}

template <class T>
TTEFrameDriver::TRun Play(int w, int h, TTEEffectDirection d, int cell, const std::set<int> &keep)
{
    TTEFrameDriver driver(w, h);
    T t;
    t.SetDirection(d);
    t.SetCellSize(cell);
    return driver.Execute(t, keep);
}

template <class T>
class OpenFrames : public T {
public:
    using T::FinalizeFrames;
    using T::InitializeFrames;
};

} // namespace

TEST(Blinds, SideBlindsOpenEveryCellFromOneEdgeToTheAreasEnd)
{
    const TTEFrameDriver::TRun right = Play<TSideBlindsWipeTransition>(64, 20, tedRight, 16, {1, 14, 15});
    EXPECT_EQ(right.Frames, 16);
    // The strips reach the last row: the area's far edge is not left to the final copy.
    EXPECT_EQ(right.RevealedAt(1), Columns({0, 16, 32, 48}, 20));
    EXPECT_EQ(right.RevealedAt(15), Columns({14, 30, 46, 62}, 20));
    const TTEFrameDriver::TRun left = Play<TSideBlindsWipeTransition>(64, 20, tedLeft, 16, {1, 14, 15});
    EXPECT_EQ(left.RevealedAt(1), Columns({14, 30, 46, 62}, 20));
    EXPECT_EQ(left.RevealedAt(15), Columns({0, 16, 32, 48}, 20));
    const TTEFrameDriver::TRun down = Play<TSideBlindsWipeTransition>(30, 40, tedDown, 16, {1});
    EXPECT_EQ(down.RevealedAt(1), RowPixels({0, 16, 32}, 30));
    for (const auto &run : {right, left, down}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Blinds, CentredAndPlaitBlinds)
{
    // Frame 1 opens the two lines next to each cell's centre line (c - 1 and c).
    const TTEFrameDriver::TRun horizontal = Play<TCenteredBlindsWipeTransition>(50, 64, tedRight, 32, {1, 2});
    EXPECT_EQ(horizontal.Frames, 16);
    EXPECT_EQ(horizontal.RevealedAt(1), RowPixels({15, 16, 47, 48}, 50));
    EXPECT_EQ(horizontal.RevealedAt(2), RowPixels({14, 17, 46, 49}, 50));
    const TTEFrameDriver::TRun mirrored = Play<TCenteredBlindsWipeTransition>(50, 64, tedLeft, 32, {1, 2});
    EXPECT_EQ(mirrored.After(2), horizontal.After(2));
    const TTEFrameDriver::TRun vertical = Play<TCenteredBlindsWipeTransition>(64, 30, tedDown, 32, {1});
    EXPECT_EQ(vertical.RevealedAt(1), Columns({15, 16, 47, 48}, 30));
    EXPECT_EQ(Play<TCenteredBlindsWipeTransition>(64, 30, tedUp, 32, {1}).After(1), vertical.After(1));

    const TTEFrameDriver::TRun plait = Play<TPlaitBlindsWipeTransition>(40, 24, tedRight, 16, {1, 3});
    EXPECT_EQ(plait.Frames, 8);
    Pixels expected = RowPixels({7, 8, 23}, 40);
    for (const auto &p : Columns({7, 8, 23, 24, 39}, 24)) expected.insert(p);
    EXPECT_EQ(plait.RevealedAt(1), expected);
    for (TTEEffectDirection d : {tedLeft, tedDown, tedUp})
        EXPECT_EQ(Play<TPlaitBlindsWipeTransition>(40, 24, d, 16, {3}).After(3), plait.After(3)) << d;
    for (const auto &run : {horizontal, vertical, plait}) EXPECT_EQ(run.End, run.NewPicture);
}

TEST(Blinds, SizesOfZeroCountAsOne)
{
    for (int cell : {0, -3}) {
        TTEFrameDriver driver(10, 6);
        TSideBlindsWipeTransition side;
        side.SetCellSize(cell);
        side.SetPixelSize(0);
        const TTEFrameDriver::TRun run = driver.Execute(side);
        EXPECT_EQ(run.Frames, 1);
        EXPECT_EQ(run.End, run.NewPicture);
        TRandomMosaicTransition mosaic;
        mosaic.SetCellSize(cell);
        EXPECT_EQ(driver.Execute(mosaic).End, run.NewPicture);
    }
}

// The order as the cells' inserts build it: cell k at a position drawn below k.
std::vector<uint32_t> InsertedOrder(uint32_t count)
{
    std::vector<uint32_t> order;
    for (uint32_t k = 0; k < count; ++k) order.insert(order.begin() + Rng::Random(int32_t(k)), k);
    return order;
}

TEST(Mosaic, CellOrderIsTheInsertOrderOfTheSameDraws)
{
    // 5 x 5 from seed 0, cells numbered column by column (k = column * 5 + row).
    Rng::SetSeed(0);
    const std::vector<uint32_t> order = CellOrder::RandomInsertOrder(25);
    ASSERT_EQ(order.size(), 25u);
    EXPECT_EQ(order[0], 2u * 5 + 4);
    EXPECT_EQ(order[1], 2u * 5 + 2);
    EXPECT_EQ(order[2], 2u * 5 + 0);
    EXPECT_EQ(order[3], 4u * 5 + 4);
    EXPECT_EQ(order.back(), 0u);
    EXPECT_TRUE(CellOrder::RandomInsertOrder(0).empty());

    // Across the tree's block edges (512 slots) and its power-of-two padding.
    for (uint32_t count : {1u, 2u, 63u, 64u, 65u, 511u, 512u, 513u, 1025u, 9001u})
        for (uint32_t seed : {0u, 7u, 0xDEADBEEFu}) {
            Rng::SetSeed(seed);
            const std::vector<uint32_t> expected = InsertedOrder(count);
            const uint32_t after = Rng::Seed();
            Rng::SetSeed(seed);
            EXPECT_EQ(CellOrder::RandomInsertOrder(count), expected) << count << " cells from seed " << seed;
            EXPECT_EQ(Rng::Seed(), after) << count << " cells from seed " << seed;
        }

    // In parts (some empty), each ordered when first asked for, in any order.
    Rng::SetSeed(99);
    const std::vector<uint32_t> expected = InsertedOrder(9001);
    const uint32_t after = Rng::Seed();
    Rng::SetSeed(99);
    CellOrder::TRandomInsertOrder parts(9001, {0, 0, 100, 4000, 4000, 8999, 9001});
    EXPECT_EQ(Rng::Seed(), after);
    ASSERT_EQ(parts.Count(), 9001u);
    for (const auto &[from, to] : {std::pair{8999u, 9001u}, std::pair{150u, 4100u}, std::pair{0u, 1u}, std::pair{0u, 9001u}})
        EXPECT_EQ(std::vector<uint32_t>(parts.Cells(from, to), parts.Cells(from, to) + (to - from)),
                  std::vector<uint32_t>(expected.begin() + from, expected.begin() + to))
            << from << ".." << to;
}

// The mosaic's frames ask for the order a part at a time, in sequence or
// skipping parts, and the parts are filed in batches that grow: whatever the
// asking, every index holds the inserts' cell.
TEST(Mosaic, CellOrderByFramesInAnyOrder)
{
    const uint32_t savedSeed = Rng::Seed();
    for (uint32_t count : {0u, 1u, 37u, 50u, 2257u, 20011u}) {
        std::vector<uint32_t> starts;
        for (uint32_t f = 0; f < 50; ++f) starts.push_back(uint32_t(uint64_t(count) * f / 50));
        Rng::SetSeed(count * 31 + 5);
        const std::vector<uint32_t> expected = InsertedOrder(count);
        const uint32_t after = Rng::Seed();
        // Frame by frame, every third frame, the last frames first, and one
        // request across many parts.
        std::vector<std::vector<int>> askings(3);
        for (int f = 0; f < 50; ++f) askings[0].push_back(f);
        for (int f = 2; f < 50; f += 3) askings[1].push_back(f);
        for (int f = 49; f >= 0; --f) askings[2].push_back(f);
        askings.push_back({7, 3, 45});
        for (size_t a = 0; a < askings.size(); ++a) {
            Rng::SetSeed(count * 31 + 5);
            CellOrder::TRandomInsertOrder order(count, starts);
            EXPECT_EQ(Rng::Seed(), after) << count;
            for (int f : askings[a]) {
                const uint32_t from = starts[size_t(f)], to = f == 49 ? count : starts[size_t(f) + 1];
                if (from == to) continue;
                const uint32_t *cells = order.Cells(from, to);
                EXPECT_EQ(std::vector<uint32_t>(cells, cells + (to - from)),
                          std::vector<uint32_t>(expected.begin() + from, expected.begin() + to))
                    << count << " cells, asking " << a << ", part " << f;
            }
            if (a == 3 && count > 0) {
                const uint32_t *all = order.Cells(0, count);
                EXPECT_EQ(std::vector<uint32_t>(all, all + count), expected) << count << " cells, all at once";
            }
        }
    }
    Rng::SetSeed(savedSeed);
}

// Through the screen, one-pixel and larger cells, sides that are no multiple
// of the cell, frames drawn one by one or every third: after each frame the
// new picture shows exactly in the cells of the frames drawn so far, each
// cell once, and the final copy completes it.
TEST(Mosaic, EveryFrameShowsExactlyItsCells)
{
    const uint32_t savedSeed = Rng::Seed();
    struct Case {
        int W, H, Cell, Step;
    };
    for (const Case &c : {Case{7, 5, 1, 1}, Case{61, 37, 1, 1}, Case{61, 37, 1, 3}, Case{50, 31, 3, 1}, Case{23, 29, 4, 3}}) {
        const int cols = (c.W + c.Cell - 1) / c.Cell, rows = (c.H + c.Cell - 1) / c.Cell;
        const uint32_t n = uint32_t(cols * rows);
        Rng::SetSeed(uint32_t(c.W * 1000 + c.H));
        const std::vector<uint32_t> order = InsertedOrder(n);
        TTEFrameDriver driver(c.W, c.H);
        TRandomMosaicTransition mosaic;
        mosaic.SetCellSize(c.Cell);
        Rng::SetSeed(uint32_t(c.W * 1000 + c.H));
        const TTEFrameDriver::TRun run = driver.ExecuteKeepingAll(mosaic, c.Step);
        ASSERT_EQ(run.Frames, 50);
        Pixels shown;
        for (int f = c.Step; f < 50; f += c.Step) {
            for (uint32_t k = uint32_t(uint64_t(n) * uint64_t(f - 1) / 50); k < uint32_t(uint64_t(n) * uint64_t(f) / 50); ++k) {
                const int i = int(order[k] / uint32_t(rows)), j = int(order[k] % uint32_t(rows));
                for (int y = j * c.Cell; y < std::min(c.H, (j + 1) * c.Cell); ++y)
                    for (int x = i * c.Cell; x < std::min(c.W, (i + 1) * c.Cell); ++x) shown.insert({x, y});
            }
            ASSERT_EQ(run.NewPixelsAfter(f), shown) << c.W << "x" << c.H << " cells of " << c.Cell << ", step " << c.Step
                                                   << ", frame " << f;
        }
        EXPECT_EQ(run.End, run.NewPicture) << c.W << "x" << c.H;
    }
    Rng::SetSeed(savedSeed);
}

TEST(Mosaic, FrameRanges)
{
    // 100 x 60 with cells of 4: 375 cells; frame 1 shows indices 0..6, frame 49 indices 360..366.
    OpenFrames<TRandomMosaicTransition> mosaic;
    TTETransitionData data;
    data.Width = 100;
    data.Height = 60;
    int total = 0;
    Rng::SetSeed(1234);
    mosaic.InitializeFrames(data, total);
    EXPECT_EQ(total, 50);
    ASSERT_EQ(mosaic.CellCount(), 375u);
    std::vector<std::pair<int, int>> cells;
    for (size_t k = 0; k < mosaic.CellCount(); ++k) cells.push_back(mosaic.CellAt(k));
    EXPECT_EQ(cells.back(), std::make_pair(0, 0));
    mosaic.FinalizeFrames(data);
    EXPECT_EQ(mosaic.CellCount(), 0u);
    auto cellPixels = [&](int from, int to) {
        Pixels set;
        for (int k = from; k <= to; ++k)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) set.insert({cells[k].first * 4 + x, cells[k].second * 4 + y});
        return set;
    };
    TTEFrameDriver driver(100, 60);
    TRandomMosaicTransition run;
    Rng::SetSeed(1234);
    const TTEFrameDriver::TRun shown = driver.Execute(run, {1, 2, 48, 49});
    EXPECT_EQ(shown.RevealedAt(1), cellPixels(0, 6));
    EXPECT_EQ(shown.RevealedAt(2), cellPixels(7, 14));
    EXPECT_EQ(shown.RevealedAt(49), cellPixels(360, 366));
    EXPECT_EQ(shown.End, shown.NewPicture);

    // 25 cells in 50 frames: frame 1 copies nothing.
    TTEFrameDriver small(20, 20);
    TRandomMosaicTransition few;
    const TTEFrameDriver::TRun smallRun = small.Execute(few, {1, 2});
    EXPECT_TRUE(smallRun.RevealedAt(1).empty());
    EXPECT_EQ(smallRun.RevealedAt(2).size(), 16u);
}

TEST(Blinds, BuiltByNameButNotListed)
{
    for (const char *name : {"TSideBlindsWipeTransition", "TCenteredBlindsWipeTransition", "TPlaitBlindsWipeTransition",
                             "TRandomMosaicTransition"}) {
        const TTransitionClass *cls = FindTransitionClass(QString::fromLatin1(name));
        ASSERT_NE(cls, nullptr) << name;
        for (const TTransitionClass &listed : RegisteredTransitions()) EXPECT_NE(listed.Name(), QString::fromLatin1(name));
    }
    for (const char *name : {"TDripTransition", "TPushTransition", "TSlideTransition", "TWipeTransition"}) {
        bool listed = false;
        for (const TTransitionClass &c : RegisteredTransitions()) listed = listed || c.Name() == QString::fromLatin1(name);
        EXPECT_TRUE(listed) << name;
    }
}
