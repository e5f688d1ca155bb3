// The project strip: the four lists in step through every change, moving
// selected slides to a drop point, each move or batch one change of the
// project, the rows, the second channel of a WAV after music, the strip
// following a project changed behind it, and only the tiles near its view
// shown.
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/UI/PrjViewStacking_QV.h"
#include "Src/Editor/UI/PrjViewThumbnails_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "tests/support/RecordingEditorHooks.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

std::unique_ptr<TQVNodeData> Slide(TPrjDataSaved &project, const QString &name)
{
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateOfKind(4, &project.Properties(), &project);
    node->SetSignature(name);
    return node;
}

// A strip of count slides named "0", "1", ...
struct Strip {
    explicit Strip(int count)
    {
        for (int i = 0; i < count; ++i) view.InsertNode(i, Slide(view.Project(), QString::number(i)), false);
        view.Relayout(0, 100000);
    }
    ~Strip() { view.Project().SetModified(false); }
    QStringList Order() const
    {
        QStringList names;
        for (int i = 0; i < view.Project().GetNodeCount(); ++i) names << view.Project().GetNode(i)->GetSignature();
        return names;
    }
    // Nodes, tiles, arrows and the list's tiles in step; arrow i has Tag
    // i + 1; the list's Tag is the node count. With make, every slide's tile
    // and arrow are made first, as any caller asking for one makes it;
    // without, those not made yet stay so.
    void ExpectInStep(bool make = false) const
    {
        const int n = view.Project().GetNodeCount();
        ASSERT_EQ(view.TileCount(), n);
        ASSERT_EQ(view.ArrowCount(), n);
        ASSERT_EQ(view.ListView()->GetTileCount(), n);
        EXPECT_EQ(view.ListView()->Tag, n);
        EXPECT_EQ(view.StartArrow()->Tag, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(view.ListView()->TileNode(i), view.Project().GetNode(i));
            if (const TQVNodeIconView *tile = make ? view.GetTileAt(i) : view.ListView()->PeekTile(i)) {
                EXPECT_EQ(tile->Node(), view.Project().GetNode(i));
                EXPECT_EQ(view.ListView()->GetTile(i), tile);
                // The number each tile paints follows every change.
                EXPECT_EQ(view.ListView()->IndexOfTile(tile), i);
            }
            if (const TArrowControl *arrow = make ? view.GetArrowAt(i) : view.PeekArrowAt(i)) {
                EXPECT_EQ(arrow->Tag, i + 1);
            }
        }
    }
    // As laid out, the drop zones lie below the tiles and each tile above
    // the one before it; on the content stand the slides shown (near the
    // view), the others wait off it, hidden.
    void ExpectStackedInOrder() const
    {
        QList<QWidget *> tiles, tilesOnTop;
        bool tileSeen = false;
        QWidget *content = view.ListView()->Content();
        for (QObject *child : content->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (!widget) continue;
            const bool tile = qobject_cast<TQVNodeIconView *>(widget) != nullptr;
            EXPECT_TRUE(tile || !tileSeen) << "a zone above a tile";
            tileSeen = tileSeen || tile;
            if (tile) tilesOnTop << widget;
        }
        for (int i = 0; i < view.TileCount(); ++i) {
            // A widget not made yet has no place to stand.
            QWidget *tile = view.ListView()->PeekTile(i);
            QWidget *zone = view.PeekArrowAt(i);
            for (QWidget *made : {tile, zone}) {
                if (made) {
                    EXPECT_EQ(made->parentWidget() == content, !made->isHidden()) << i;
                }
            }
            const bool tileOn = tile && tile->parentWidget() == content;
            EXPECT_EQ(tileOn, zone && zone->parentWidget() == content) << i;
            if (tileOn) tiles << tile;
        }
        EXPECT_EQ(tilesOnTop, tiles);
    }
    TPrjView view{nullptr};
};

// A picture of its own in a temp folder.
QString GreenPicture()
{
    const QString picture = TestEnv::MakeTempDir() + "/p.png";
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::green);
    return image.save(picture) ? picture : QString();
}

// The strip given count picture slides of picture and shown two rows high
// in a narrow list.
TPrjListView &ShowPictureSlides(Strip &s, const QString &picture, int count)
{
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(TQVNodeData::CreateOfKind(6, &s.view.Project().Properties(), &s.view.Project()));
        nodes.back()->SetMediaFilePath(picture);
    }
    s.view.InsertNodes(0, std::move(nodes));
    TPrjListView &list = *s.view.ListView();
    list.resize(700, 2 * s.view.RowHeight());
    list.show();
    return list;
}

// A strip of count picture slides shown as ShowPictureSlides does, its rows
// fitting its width ("Fit to width") while it lives.
struct TFittedPictureStrip {
    explicit TFittedPictureStrip(int count) : List(ShowPictureSlides(S, Picture, count)) { S.view.Relayout(); }
    ~TFittedPictureStrip() { SetTileHost(Before); }
    struct TFitHost : ITileHost {
        int StripTilesPerRow() override { return 0; }
    } Fit;
    ITileHost *Before = SetTileHost(&Fit);
    const QString Picture = GreenPicture();
    Strip S{0};
    TPrjListView &List;
};

}

TEST(Strip, RandomChangesKeepTheFourListsInStep)
{
    Strip s(0);
    std::mt19937 random(20261213);
    int made = 0;
    for (int step = 0; step < 300; ++step) {
        const int n = s.view.TileCount();
        const int op = n == 0 ? 0 : int(random() % 5);
        SCOPED_TRACE(QStringLiteral("step %1 op %2").arg(step).arg(op).toStdString());
        switch (op) {
        case 0: {
            // A batch goes in as places whose widgets are made when needed.
            std::vector<std::unique_ptr<TQVNodeData>> batch;
            for (int k = int(random() % 20); k >= 0; --k) batch.push_back(Slide(s.view.Project(), QString::number(made++)));
            s.view.InsertNodes(int(random() % (n + 1)), std::move(batch));
            s.view.Relayout(0, 100000);
            break;
        }
        case 1: s.view.InsertNode(int(random() % (n + 1)), Slide(s.view.Project(), QString::number(made++)), true); break;
        case 2: s.view.ReplaceNode(int(random() % n), Slide(s.view.Project(), QString::number(made++)), random() % 2); break;
        case 3: s.view.MoveTile(int(random() % n), int(random() % n)); break;
        default: {
            QList<int> selected;
            for (int i = 0; i < n; ++i)
                if (random() % 4 == 0) selected << i;
            s.view.SetSelectedIndexes(selected);
            if (random() % 2) s.view.DeleteSlides(false);
            else s.view.MoveSelectedTo(int(random() % (n + 1)));
        }
        }
        s.ExpectInStep();
        if (HasFatalFailure()) return;
        // A few changes at a time, then a layout stacks them.
        if (step % 3 == 2) {
            s.view.Relayout(0, 100000);
            s.ExpectStackedInOrder();
        }
    }
    // The slides whose widgets were never needed get them from their own nodes.
    s.ExpectInStep(true);
}

TEST(Strip, SelectedSlidesMoveAsOneBlockBeforeTheDropPoint)
{
    struct TCase {
        QList<int> Selected;
        int Tag;
        const char *Order;
        QList<int> SelectedAfter;
    };
    const TCase cases[] = {
        {{1, 4}, 3, "0 2 1 4 3 5", {2, 3}},
        {{3, 4}, 0, "3 4 0 1 2 5", {0, 1}},
        {{0, 1}, 4, "2 3 0 1 4 5", {2, 3}},
        {{0, 5}, 3, "1 2 0 5 3 4", {2, 3}},
        {{5}, 6, "0 1 2 3 4 5", {5}},
        // The first of the block stands at the drop point: nothing moves.
        {{2, 3}, 2, "0 1 2 3 4 5", {2, 3}},
        {{1, 3, 5}, 6, "0 2 4 1 3 5", {3, 4, 5}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Order);
        Strip s(6);
        s.view.SetSelectedIndexes(c.Selected);
        s.view.MoveSelectedTo(c.Tag);
        EXPECT_EQ(s.Order().join(u' '), QString::fromLatin1(c.Order));
        EXPECT_EQ(s.view.SelectedIndexes(), c.SelectedAfter);
        EXPECT_EQ(s.view.CurrentIndex(), c.SelectedAfter.last());
        s.ExpectInStep();
    }
}

TEST(Strip, AnySelectionDroppedOnAnyZoneLandsThereAsOneBlock)
{
    // The moved slides end in their order between the unselected slides
    // before the zone and those after it; a drop that changes nothing leaves
    // the project unmodified.
    const auto check = [](int count, const QList<int> &selected, int tag) {
        SCOPED_TRACE(QStringLiteral("%1 slides, %2 onto %3")
                         .arg(count)
                         .arg([&] {
                             QStringList l;
                             for (int i : selected) l << QString::number(i);
                             return l.join(u',');
                         }())
                         .arg(tag)
                         .toStdString());
        Strip s(count);
        QStringList before, block, after;
        for (int i = 0; i < count; ++i)
            (selected.contains(i) ? block : i < tag ? before : after) << QString::number(i);
        const QStringList expected = before + block + after;
        s.view.Project().SetModified(false);
        s.view.SetSelectedIndexes(selected);
        s.view.MoveSelectedTo(tag);
        EXPECT_EQ(s.Order(), expected);
        QList<int> blockPlaces;
        for (int j = 0; j < block.size(); ++j) blockPlaces << int(before.size()) + j;
        EXPECT_EQ(s.view.SelectedIndexes(), blockPlaces);
        EXPECT_EQ(s.view.CurrentIndex(), blockPlaces.last());
        QStringList unchanged;
        for (int i = 0; i < count; ++i) unchanged << QString::number(i);
        EXPECT_EQ(s.view.Project().IsModified(), expected != unchanged);
        s.ExpectInStep();
    };
    // What users met: a block onto a zone inside itself, and zones past it.
    check(9, {0, 1, 2}, 2);
    check(5, {0, 2, 4}, 3);
    check(6, {0, 1, 2, 3, 5}, 2);
    check(3, {0, 1, 2}, 2);
    std::mt19937 random(8213);
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        const int count = 1 + int(random() % 12);
        QList<int> selected;
        for (int i = 0; i < count; ++i)
            if (random() % 3 == 0) selected << i;
        if (selected.isEmpty()) selected << int(random() % count);
        check(count, selected, int(random() % (count + 1)));
    }
}

TEST(Strip, AMoveOrABatchOfAnySizeIsOneChangeOfTheProject)
{
    // Every change of the open project is a notice the main window handles
    // at once: slides moved, added or deleted together are one change, not
    // one a slide (nor one a place they pass).
    RecordingEditorHooks hooks;
    const int count = 300;
    Strip s(count);
    const auto notices = [&hooks] { return hooks.CountOf(QStringLiteral("ShowModified")); };
    const struct {
        const char *what;
        QList<int> selected;
        int tag;
    } moves[] = {
        {"the first to the end", {0}, count},
        {"the last to the start", {count - 1}, 0},
        {"a block of 100 to the end", [] {
             QList<int> l;
             for (int i = 0; i < 100; ++i) l << i;
             return l;
         }(), count},
        {"scattered slides to the middle", {3, 70, 71, 150, 298}, 120},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.what);
        QStringList expected, block, after;
        const QStringList before = s.Order();
        for (int i = 0; i < count; ++i)
            (m.selected.contains(i) ? block : i < m.tag ? expected : after) << before[i];
        expected += block + after;
        s.view.SetSelectedIndexes(m.selected);
        hooks.ClearCalls();
        s.view.MoveSelectedTo(m.tag);
        EXPECT_EQ(notices(), 1);
        EXPECT_EQ(s.Order(), expected);
        s.ExpectInStep();
    }

    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (int i = 0; i < 200; ++i) nodes.push_back(Slide(s.view.Project(), QStringLiteral("new%1").arg(i)));
    hooks.ClearCalls();
    s.view.InsertNodes(150, std::move(nodes));
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(s.Order().mid(150, 2), (QStringList{"new0", "new1"}));
    EXPECT_EQ(s.Order()[349], "new199");
    s.ExpectInStep();

    QStringList files;
    for (int i = 0; i < 50; ++i) files << QStringLiteral("/pictures/p%1.jpg").arg(i);
    s.view.ListView()->ClearFocus();
    hooks.ClearCalls();
    s.view.InsertFiles(files, 10);
    EXPECT_EQ(notices(), 1);
    QList<int> added;
    for (int i = 10; i < 60; ++i) added << i;
    EXPECT_EQ(s.view.SelectedIndexes(), added);
    EXPECT_EQ(s.view.CurrentIndex(), 59);
    s.ExpectInStep();

    // Deleted together, however many: the focus goes to the slide before
    // the focused one that stays, as it did one slide at a time.
    QStringList left = s.Order();
    const QString focusAfter = left[69];
    const QList<int> doomed{3, 70, 71, 150, 298, 399};
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) left.removeAt(*it);
    s.view.SetSelectedIndexes(doomed);
    s.view.SetCurrentIndex(70);
    hooks.ClearCalls();
    s.view.DeleteSlides(false);
    EXPECT_EQ(notices(), 1);
    EXPECT_EQ(s.Order(), left);
    ASSERT_GE(s.view.CurrentIndex(), 0);
    EXPECT_EQ(s.Order()[s.view.CurrentIndex()], focusAfter);
    s.ExpectInStep();
}

TEST(Strip, RowsFollowTilesPerRowOrTheWidth)
{
    const auto rowsOf = [](TPrjView &view) {
        std::map<int, int> rows;
        for (int i = 0; i < view.TileCount(); ++i) ++rows[view.GetTileAt(i)->y()];
        QList<int> counts;
        for (const auto &[y, n] : rows) counts << n;
        return counts;
    };
    Strip s(12);
    const int tileW = s.view.GetTileAt(0)->width();
    s.view.Relayout(5, 100);
    EXPECT_EQ(rowsOf(s.view), (QList<int>{5, 5, 2}));
    EXPECT_EQ(s.view.Rows(), 3);
    EXPECT_EQ(s.view.ListView()->Content()->height() >= 3 * s.view.RowHeight(), true);
    // Each tile follows its arrow's left edge; the next arrow follows the tile.
    EXPECT_EQ(s.view.GetTileAt(0)->x(), TArrowControl::StartWidth);
    EXPECT_EQ(s.view.GetArrowAt(0)->x(), TArrowControl::StartWidth + tileW);
    EXPECT_EQ(s.view.GetTileAt(1)->x(), TArrowControl::StartWidth + tileW + TArrowControl::ArrowWidth);
    EXPECT_EQ(s.view.GetArrowAt(5)->y(), s.view.RowHeight());
    EXPECT_EQ(s.view.GetArrowAt(5)->height(), s.view.RowHeight());

    // Fit to width: three tiles and their arrows fit in 33 + 3 * (w + 25).
    const int three = TArrowControl::StartWidth + 3 * (tileW + TArrowControl::ArrowWidth);
    s.view.Relayout(0, three);
    EXPECT_EQ(rowsOf(s.view), (QList<int>{3, 3, 3, 3}));
    s.view.Relayout(0, three - 1);
    EXPECT_EQ(rowsOf(s.view), (QList<int>{2, 2, 2, 2, 2, 2}));
    // A tile wider than the client still takes a row.
    s.view.Relayout(0, tileW / 2);
    EXPECT_EQ(rowsOf(s.view).size(), 12);

    // A strip made narrower lays its rows out again ("Fit to width").
    struct TFitHost : ITileHost {
        int StripTilesPerRow() override { return 0; }
    } fit;
    ITileHost *before = SetTileHost(&fit);
    s.view.ListView()->show();
    s.view.ListView()->resize(three + 100, 300);
    const int wide = rowsOf(s.view).size();
    s.view.ListView()->resize(TArrowControl::StartWidth + 2 * (tileW + TArrowControl::ArrowWidth) + 40, 300);
    EXPECT_GT(rowsOf(s.view).size(), wide);
    SetTileHost(before);
}

TEST(Strip, OnlyTheTilesInAndNearTheViewAreShownAndHoldThumbnails)
{
    // Every shown tile is a rectangle Qt merges into the strip's on each
    // paint, and every picture tile's thumbnail stays in memory: a strip of
    // 20,000 slides opened in minutes, one of 100,000 never. The strip shows
    // what lies in its view and a view's size around it, wherever it is
    // scrolled to, and only those tiles ask for and keep thumbnails.
    TFittedPictureStrip fitted(1500);
    ASSERT_FALSE(fitted.Picture.isEmpty());
    Strip &s = fitted.S;
    TPrjListView &list = fitted.List;
    ASSERT_GT(s.view.Rows(), 20);
    const auto check = [&](const char *where, int scrolledTo) {
        SCOPED_TRACE(where);
        list.verticalScrollBar()->setValue(scrolledTo);
        const QRect view(-list.Content()->pos(), list.viewport()->size());
        const QRect near = view.adjusted(-view.width(), -view.height(), view.width(), view.height());
        QList<int> shown;
        for (int i = 0; i < s.view.TileCount(); ++i) {
            const TQVNodeIconView *tile = s.view.GetTileAt(i);
            const TArrowControl *zone = s.view.GetArrowAt(i);
            ASSERT_EQ(tile->isHidden(), zone->isHidden()) << i;
            ASSERT_TRUE(tile->isVisible() || !tile->geometry().intersects(view)) << i;
            if (tile->isHidden()) continue;
            shown << i;
            ASSERT_TRUE(tile->geometry().united(zone->geometry()).intersects(near)) << i;
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_LE(s.view.Thumbnails().Pending(), shown.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.view.Thumbnails().Pending() == 0; }, TestEnv::kHangMs));
        for (int i = 0; i < s.view.TileCount(); ++i)
            ASSERT_EQ(s.view.GetTileAt(i)->Thumbnail() != nullptr, shown.contains(i)) << i;
    };
    check("at the start", 0);
    check("at the end", list.verticalScrollBar()->maximum());
    check("in the middle", list.verticalScrollBar()->maximum() / 2);
    check("back at the start", 0);
}

TEST(Strip, ItsContentHoldsOnlyTheWidgetsNearTheViewAndAFarTileFocusedComesOntoItDrawn)
{
    // Qt walks every child of the strip's content, shown or not, twice a
    // paint: with a tile and a zone per slide on it, each frame of a large
    // project's strip took tens of milliseconds. Only the slides in and near
    // the view stand on the content; the others wait off it, in their places
    // (the test script's tiles report where they are on the screen), and a
    // far tile focused by keys comes into the view, onto the content, drawn.
    TFittedPictureStrip fitted(3000);
    ASSERT_FALSE(fitted.Picture.isEmpty());
    Strip &s = fitted.S;
    TPrjListView &list = fitted.List;
    QWidget &content = *list.Content();
    const auto expectOnlyNearOnContent = [&](const char *where) {
        SCOPED_TRACE(where);
        const QRect view(-content.pos(), list.viewport()->size());
        const QRect near = view.adjusted(-view.width(), -view.height(), view.width(), view.height());
        int nearSlots = 0;
        for (int i = 0; i < s.view.TileCount(); ++i) {
            QWidget *tile = s.view.GetTileAt(i);
            const bool isNear = tile->geometry().united(s.view.GetArrowAt(i)->geometry()).intersects(near);
            nearSlots += isNear ? 1 : 0;
            ASSERT_EQ(tile->parentWidget() == &content, isNear) << i;
            // Waiting or not, a tile is where the content would show it.
            ASSERT_EQ(tile->mapToGlobal(QPoint(0, 0)), content.mapToGlobal(tile->pos())) << i;
        }
        EXPECT_LT(nearSlots, s.view.TileCount() / 10);
        // The near slots' tiles and zones, and the start zone.
        EXPECT_EQ(content.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 2 * nearSlots + 1);
        s.ExpectStackedInOrder();
    };
    expectOnlyNearOnContent("at the start");
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
    expectOnlyNearOnContent("scrolled to the middle");
    list.verticalScrollBar()->setValue(0);
    list.FocusItem(0, true, Qt::NoModifier, false);
    const int far = 2500;
    ASSERT_NE(s.view.GetTileAt(far)->parentWidget(), &content);
    list.FocusItem(far, true, Qt::NoModifier, false);
    expectOnlyNearOnContent("a far tile focused");
    TQVNodeIconView &tile = *s.view.GetTileAt(far);
    ASSERT_EQ(tile.parentWidget(), &content);
    ASSERT_TRUE(tile.isVisible());
    const QRect view(-content.pos(), list.viewport()->size());
    ASSERT_TRUE(view.contains(tile.geometry()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.view.Thumbnails().Pending() == 0 && tile.Thumbnail(); }, TestEnv::kHangMs));
    // Its picture shows where the tile stands in the viewport.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect at(content.mapTo(list.viewport(), tile.pos()), tile.size());
    int green = 0;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x) green += shot.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
    EXPECT_GT(green, at.width() * at.height() / 10);
}

TEST(Strip, ASlidesTileIsMadeWhenItIsFirstNeededAndStandsWhereTheLayoutPutsIt)
{
    // A widget made for every slide was half of a large project's open.
    // Opening, asking for the selection and clearing it make only the tiles
    // near the view; a far slide selected or asked for gets its tile, in
    // its place.
    TFittedPictureStrip fitted(3000);
    ASSERT_FALSE(fitted.Picture.isEmpty());
    Strip &s = fitted.S;
    TPrjListView &list = fitted.List;
    const auto made = [&] {
        QList<int> indexes;
        for (int i = 0; i < list.GetTileCount(); ++i)
            if (list.PeekTile(i)) indexes << i;
        return indexes;
    };
    const QList<int> near = made();
    ASSERT_FALSE(near.isEmpty());
    EXPECT_LT(near.size(), s.view.TileCount() / 10);
    for (const int i : near) {
        EXPECT_EQ(list.PeekTile(i)->parentWidget(), list.Content()) << i;
        EXPECT_TRUE(s.view.PeekArrowAt(i)) << i;
    }
    list.ClearFocus();
    EXPECT_TRUE(s.view.SelectedIndexes().isEmpty());
    EXPECT_EQ(s.view.CurrentIndex(), -1);
    EXPECT_EQ(list.FindNextOfKinds(0, TQV_ListViewScrollBox::KindBit(6)), 1);
    EXPECT_EQ(made(), near);

    // The view goes to the last slide selected: the slides near it get
    // their tiles too, the others between none.
    s.view.SetSelectedIndexes({2000, 2999});
    EXPECT_EQ(s.view.SelectedIndexes(), QList<int>({2000, 2999}));
    const QList<int> now = made();
    EXPECT_TRUE(now.contains(2000) && now.contains(2999));
    EXPECT_FALSE(now.contains(1999) || now.contains(2001) || now.contains(1500));
    EXPECT_LT(now.size(), 3 * near.size());
    const TQVNodeIconView *far = list.PeekTile(2999);
    EXPECT_EQ(list.IndexOfTile(far), 2999);
    EXPECT_TRUE(far->PaintedCaption().startsWith(QStringLiteral("(3000) ")));
    const TArrowControl *zone = s.view.GetArrowAt(2999);
    const QRect tileAt = far->geometry(), zoneAt = zone->geometry();
    EXPECT_EQ(zone->Tag, 3000);
    // The last slot of the last row, the zone after the tile; the next
    // layout leaves them there.
    EXPECT_EQ(zoneAt.left(), tileAt.right() + 1);
    EXPECT_EQ(zoneAt.bottom() + 1, s.view.Rows() * s.view.RowHeight());
    EXPECT_TRUE(zoneAt.top() < tileAt.top() && tileAt.bottom() <= zoneAt.bottom());
    s.view.Relayout();
    EXPECT_EQ(far->geometry(), tileAt);
    EXPECT_EQ(zone->geometry(), zoneAt);
    list.ClearFocus();
    EXPECT_TRUE(s.view.SelectedIndexes().isEmpty());
}

TEST(Strip, SelectingThousandsOfSlidesMovesTheViewOnceToWhereItEnds)
{
    // Each slide selected asks to be scrolled to: Select All walked the view
    // through every slide of the strip, showing each on the way and asking
    // for its thumbnail, a minute for 5,000 slides. Every way of selecting
    // many slides at once moves the view once, to where the last one asked
    // for lies, and asks only the thumbnails of what it shows there.
    const QString picture = GreenPicture();
    ASSERT_FALSE(picture.isEmpty());
    struct TCase {
        const char *Name;
        std::function<void(TPrjView &)> Select;
        int Focused; // -1: the focus stays where it was
    };
    const int count = 1500;
    const std::vector<TCase> cases{
        {"Select All", [](TPrjView &v) { v.ListView()->SelectAll(); }, count - 1},
        {"a block", [](TPrjView &v) { v.SelectBlock(0, count); }, count - 1},
        {"Shift to the last",
         [](TPrjView &v) {
             v.ListView()->FocusItem(0, true, Qt::NoModifier, false);
             v.ListView()->FocusItem(count - 1, false, Qt::ShiftModifier, false);
             v.ListView()->RangeMode = false;
         },
         count - 1},
        {"the selection set",
         [](TPrjView &v) {
             QList<int> all;
             for (int i = 0; i < count; ++i) all << i;
             v.SetSelectedIndexes(all);
         },
         -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Strip s(0);
        TPrjListView &list = ShowPictureSlides(s, picture, count);
        s.view.Relayout(10, list.viewport()->width());
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.view.Thumbnails().Pending() == 0; }, TestEnv::kHangMs));
        int moves = 0;
        for (QScrollBar *bar : {list.horizontalScrollBar(), list.verticalScrollBar()})
            QObject::connect(bar, &QScrollBar::valueChanged, &list, [&moves] { ++moves; });
        c.Select(s.view);
        EXPECT_LE(moves, 2) << "once along each bar at most";
        EXPECT_EQ(s.view.SelectedIndexes().size(), count);
        int shown = 0;
        for (int i = 0; i < s.view.TileCount(); ++i) shown += s.view.GetTileAt(i)->isVisible() ? 1 : 0;
        // Moved along one bar, then the other: the tiles near where it
        // stops in between ask too.
        EXPECT_LE(s.view.Thumbnails().Pending(), 2 * shown);
        if (c.Focused >= 0) {
            EXPECT_EQ(s.view.CurrentIndex(), c.Focused);
            const QRect view(-list.Content()->pos(), list.viewport()->size());
            EXPECT_TRUE(view.contains(s.view.GetTileAt(c.Focused)->geometry())) << "the view ends on the focused slide";
        }
    }
}

TEST(Strip, EachWidgetFreedGoesFromTheFrontOfTheStripsChildren)
{
    // Qt finds a widget that goes among its parent's children from the
    // front and moves all behind it one place forward: the slides' widgets
    // freed one after another walked and moved all the others each, and
    // deleting 100,000 slides took a minute. When every slide goes (the
    // start zone stays), each widget goes from the front of its parent's
    // children (the content, or the holder it waits in far from the view),
    // and the stacking of what stays is as it was.
    struct TCase {
        const char *Name;
        std::function<void(Strip &)> Free;
        int Gone; // tiles and zones
    };
    const std::vector<TCase> cases{
        {"all deleted",
         [](Strip &s) {
             s.view.ListView()->SelectAll();
             s.view.DeleteSlides(false);
         },
         600},
        {"the strip made again", [](Strip &s) { s.view.RebuildStrip(); }, 600},
        {"most deleted",
         [](Strip &s) {
             QList<int> most;
             for (int i = 0; i < 300; ++i)
                 if (i % 6 != 0) most << i;
             s.view.SetSelectedIndexes(most);
             s.view.DeleteSlides(false);
         },
         500},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Strip s(300);
        QWidget &content = *s.view.ListView()->Content();
        int worst = 0, gone = 0;
        for (int i = 0; i < s.view.TileCount(); ++i)
            for (QWidget *w : {static_cast<QWidget *>(s.view.GetTileAt(i)), static_cast<QWidget *>(s.view.GetArrowAt(i))})
                QObject::connect(w, &QObject::destroyed, &content, [&worst, &gone](QObject *o) {
                    // On the content or waiting off it.
                    worst = std::max(worst, int(o->parent()->children().indexOf(o)));
                    ++gone;
                });
        c.Free(s);
        EXPECT_EQ(gone, c.Gone);
        EXPECT_EQ(worst, 0);
        s.ExpectInStep();
        s.ExpectStackedInOrder();
    }
}

TEST(Strip, AWaveAfterMusicPlaysOnTheSecondChannel)
{
    Strip s(0);
    const auto second = [&s](int i) { return dynamic_cast<TAudioNode &>(*s.view.Project().GetNode(i)).GetSecondChannelSelected(); };
    s.view.InsertFile(QStringLiteral("/music/voice.wav"), 0, true);
    EXPECT_FALSE(second(0)) << "no music before it";
    s.view.InsertFile(QStringLiteral("/music/song.mp3"), 1, true);
    s.view.InsertFile(QStringLiteral("/music/voice2.WAV"), 2, true);
    s.view.InsertFile(QStringLiteral("/music/song2.mp3"), 3, true);
    s.view.InsertFile(QStringLiteral("/music/tune.mid"), 4, true);
    EXPECT_FALSE(second(1));
    EXPECT_TRUE(second(2));
    EXPECT_FALSE(second(3)) << "music is not moved";
    EXPECT_FALSE(second(4));
    EXPECT_TRUE(s.view.Project().GetNode(2)->GetShortCut());
    s.ExpectInStep();

    // Added together, a sound follows the music added before it.
    Strip batch(0);
    batch.view.InsertFiles({QStringLiteral("/music/a.wav"), QStringLiteral("/music/b.MID"), QStringLiteral("/music/c.wav")}, 0);
    const auto secondOf = [&batch](int i) {
        return dynamic_cast<TAudioNode &>(*batch.view.Project().GetNode(i)).GetSecondChannelSelected();
    };
    EXPECT_FALSE(secondOf(0));
    EXPECT_TRUE(secondOf(2));
    batch.ExpectInStep();
}

TEST(Strip, FollowsAProjectChangedBehindIt)
{
    Strip s(2);
    s.view.Project().AddNode(Slide(s.view.Project(), QStringLiteral("x")));
    s.view.SetCurrentIndex(2);
    EXPECT_EQ(s.view.CurrentIndex(), 2);
    s.ExpectInStep();
    s.view.SetCurrentIndex(3);
    EXPECT_EQ(s.view.CurrentIndex(), -1) << "past the last slide";

    auto copy = std::make_unique<TPrjDataSaved>();
    copy->Assign(s.view.Project());
    copy->DeleteNode(0);
    s.view.SetProject(std::move(copy));
    EXPECT_EQ(s.Order(), (QStringList{"1", "x"}));
    EXPECT_EQ(s.view.CurrentIndex(), -1);
    s.ExpectInStep();
}

TEST(Strip, AnUnknownTileIsAFatalError)
{
    Strip s(1);
    TQVNodeIconView stranger;
    EXPECT_ANY_THROW(s.view.FindIndex(&stranger));
    EXPECT_EQ(s.view.FindIndex(s.view.GetTileAt(0)), 0);
    EXPECT_ANY_THROW(s.view.GetTileAt(1));
}

TEST(Strip, OutlivingItsWindowFreesNothingTwice)
{
    auto window = std::make_unique<QWidget>();
    auto view = std::make_unique<TPrjView>(window.get());
    for (int i = 0; i < 3; ++i) view->InsertNode(i, Slide(view->Project(), QString::number(i)), true);
    window.reset();
    EXPECT_EQ(view->ListView(), nullptr);
    view->Project().SetModified(false);
    view.reset(); // the sanitizer sees any tile touched after its window took it
}

TEST(Strip, ItsWidgetsLeaveNoEventWaiting)
{
    // Each waiting event of a widget makes every later change of the strip's
    // widgets search all that wait: a strip of thousands froze. The one Qt
    // posts each new widget, its polish request, is let pass when it comes
    // (they are polished when shown: PolishOnShow); no other waits.
    Strip s(0);
    struct Recorder : QObject {
        QSet<QObject *> Strip;
        QList<int> Seen;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (Strip.contains(watched)) Seen << int(event->type());
            return false;
        }
    } recorder;
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (int i = 0; i < 20; ++i) nodes.push_back(Slide(s.view.Project(), QString::number(i)));
    s.view.InsertNodes(0, std::move(nodes));
    s.view.Relayout(0, 100000);
    s.view.SetSelectedIndexes({0, 5});
    s.view.MoveSelectedTo(20);
    for (int i = 0; i < s.view.TileCount(); ++i) recorder.Strip << s.view.GetTileAt(i) << s.view.GetArrowAt(i);
    qApp->installEventFilter(&recorder);
    QCoreApplication::sendPostedEvents();
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(recorder.Seen.count(int(QEvent::PolishRequest)), 2 * s.view.TileCount());
    recorder.Seen.removeAll(int(QEvent::PolishRequest));
    EXPECT_EQ(recorder.Seen, QList<int>());
    s.ExpectStackedInOrder();
}

TEST(Strip, ALayoutRestacksOnlyTheWidgetsOutOfOrder)
{
    // Each widget restacked is a walk over all the strip's widgets: a move
    // of a few slides restacks those few, a strip filled from empty none.
    struct TCase {
        const char *Name;
        // The content's widgets bottom to top: 'z' a zone, a digit the tile
        // that goes to that place of the strip.
        const char *Stack;
        int Moves;
    };
    const TCase cases[] = {
        {"filled from empty", "zzzz0123", 0},
        {"the first moved to the end", "zzzz1230", 1},
        {"the last moved to the front", "zzzz3012", 1},
        {"a block of two moved", "zzzzz23401", 2},
        {"zones made after the tiles", "zz01zz23", 2},
        {"tiles made below the zones", "01zzzz23", 2},
        {"all reversed", "zzzz3210", 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget content;
        const QString stack = QString::fromLatin1(c.Stack);
        std::vector<TQVNodeIconView *> tiles(size_t(stack.count(QRegularExpression("[0-9]"))));
        std::vector<TArrowControl *> zones;
        for (const QChar kind : stack) {
            if (kind == u'z') {
                zones.push_back(new TArrowControl(&content));
                continue;
            }
            auto *tile = new TQVNodeIconView(&content);
            tiles[size_t(kind.digitValue())] = tile;
        }
        struct Counter : QObject {
            int Moves = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::ZOrderChange) ++Moves;
                return false;
            }
        } counter;
        for (QObject *child : content.children()) child->installEventFilter(&counter);
        StackStrip(content, tiles, zones);
        EXPECT_EQ(counter.Moves, c.Moves);
        QString after;
        for (QObject *child : content.children()) {
            const auto it = std::find(tiles.begin(), tiles.end(), child);
            after += it == tiles.end() ? QStringLiteral("z") : QString::number(it - tiles.begin());
        }
        QString wanted = QString(int(zones.size()), u'z');
        for (size_t i = 0; i < tiles.size(); ++i) wanted += QString::number(i);
        EXPECT_EQ(after, wanted);
    }
}
