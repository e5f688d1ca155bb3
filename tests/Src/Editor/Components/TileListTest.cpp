// The tile list: selection by clicks and keys, deletion of the selection,
// the browser grid.
#include "TileTestSupport.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace {

void Click(TQVNodeIconView *tile, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::mouseClick(tile, Qt::LeftButton, mods, QPoint(20, 20));
}

}

TEST(TileList, DeleteSelectedFocusesTheNearestUnselectedTile)
{
    struct TCase {
        const char *Name;
        int Focused;
        std::vector<int> Selected;
        int Left;            // tiles that remain
        int FocusedAfter;    // index after the deletion, -1 none
        const char *Caption; // the focused tile's caption after it
    };
    const TCase cases[] = {
        {"run before the focus", 2, {2, 3}, 3, 1, "img1"},
        {"focused tile alone", 3, {3}, 4, 3, "img4"},
        {"first tile", 0, {0}, 4, 0, "img1"},
        {"every tile", 4, {0, 1, 2, 3, 4}, 0, -1, ""},
        {"last tile", 4, {4}, 4, 3, "img3"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordingTileHost host;
        auto list = BrowserOf(5);
        list->FocusItem(c.Focused, true, Qt::NoModifier, false);
        for (int i : c.Selected) list->GetTile(i)->SetSelected(true);
        list->DeleteSelected(false);
        ASSERT_EQ(list->GetTileCount(), c.Left);
        EXPECT_EQ(list->FocusedIndex, c.FocusedAfter);
        if (c.FocusedAfter >= 0) {
            EXPECT_EQ(list->GetFocusedTile()->Caption(), QString::fromLatin1(c.Caption));
            EXPECT_EQ(Selection(*list), QString::number(c.FocusedAfter));
        }
    }
}

TEST(TileList, AFailedDeletionStopsTheRestButKeepsWhatWent)
{
    class TRefusing : public TQV_BrowseViewScrollBox {
    public:
        bool DeleteTile(int index, bool deleteFile, bool keepNode) override
        {
            if (GetTile(index)->Caption() == QLatin1String("img3")) return false;
            return TQV_BrowseViewScrollBox::DeleteTile(index, deleteFile, keepNode);
        }
    };
    TRecordingTileHost host;
    TRefusing list;
    list.resize(400, 300);
    for (int i = 0; i < 6; ++i) list.AddTile(ImageTile(QStringLiteral("/nowhere/img%1.jpg").arg(i)));
    list.FocusItem(1, true, Qt::NoModifier, false);
    for (int i : {1, 3, 4}) list.GetTile(i)->SetSelected(true);
    list.DeleteSelected(false);
    // img1 went, img3 stayed and so did img4 after it; the focus goes to
    // the tile that followed the old focus.
    ASSERT_EQ(list.GetTileCount(), 5);
    EXPECT_EQ(list.GetTile(1)->Caption(), QStringLiteral("img2"));
    EXPECT_EQ(list.GetFocusedTile()->Caption(), QStringLiteral("img2"));
}

TEST(TileList, ShiftAndCtrlClicks)
{
    TRecordingTileHost host;
    auto list = BrowserOf(8, 1200, 600);
    list->show();
    host.List = list.get();
    Click(list->GetTile(2));
    EXPECT_EQ(Selection(*list), QStringLiteral("2"));
    Click(list->GetTile(5), Qt::ShiftModifier);
    EXPECT_EQ(Selection(*list), QStringLiteral("2,3,4,5"));
    EXPECT_EQ(list->FocusedIndex, 5);
    EXPECT_EQ(list->AnchorIndex, 2);
    // Ctrl on a selected tile: only deselected, the focus stays.
    Click(list->GetTile(3), Qt::ControlModifier);
    EXPECT_EQ(Selection(*list), QStringLiteral("2,4,5"));
    EXPECT_EQ(list->FocusedIndex, 5);
    // Ctrl on an unselected tile adds it and focuses it.
    Click(list->GetTile(7), Qt::ControlModifier);
    EXPECT_EQ(Selection(*list), QStringLiteral("2,4,5,7"));
    EXPECT_EQ(list->FocusedIndex, 7);
    // Shift back from the new anchor (7) to 0 selects the whole run.
    Click(list->GetTile(0), Qt::ShiftModifier);
    EXPECT_EQ(Selection(*list), QStringLiteral("0,1,2,3,4,5,6,7"));
    // The Ctrl and Shift keys were released elsewhere: a plain click selects one.
    Click(list->GetTile(6));
    EXPECT_EQ(Selection(*list), QStringLiteral("6"));
    // A click on the empty area clears focus and selection.
    QTest::mouseClick(list->Content(), Qt::LeftButton, Qt::NoModifier, QPoint(1190, 590));
    EXPECT_EQ(Selection(*list), QString());
    EXPECT_EQ(list->FocusedIndex, -1);
    // Every click asked for the automatic preview of the tile it focused.
    EXPECT_EQ(host.Previews.first(), QStringLiteral("img2"));
}

TEST(TileList, KeysMoveUpToTheNextAndDownToThePrevious)
{
    TRecordingTileHost host;
    auto empty = BrowserOf(0);
    empty->show();
    QTest::keyClick(empty.get(), Qt::Key_Up);
    QTest::keyClick(empty.get(), Qt::Key_Down);
    EXPECT_EQ(empty->FocusedIndex, -1);

    auto list = BrowserOf(4);
    list->show();
    host.List = list.get();
    QTest::keyClick(list.get(), Qt::Key_Up); // nothing focused: the first tile
    EXPECT_EQ(list->FocusedIndex, 0);
    QTest::keyClick(list.get(), Qt::Key_Up);
    QTest::keyClick(list.get(), Qt::Key_Right);
    EXPECT_EQ(list->FocusedIndex, 2);
    QTest::keyClick(list.get(), Qt::Key_Down);
    EXPECT_EQ(list->FocusedIndex, 1);
    QTest::keyClick(list.get(), Qt::Key_Left);
    QTest::keyClick(list.get(), Qt::Key_Left);
    EXPECT_EQ(list->FocusedIndex, 0);
    for (int i = 0; i < 6; ++i) QTest::keyClick(list.get(), Qt::Key_Up);
    EXPECT_EQ(list->FocusedIndex, 3);
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(host.Opened, QStringList{QStringLiteral("img3")});
    EXPECT_EQ(Selection(*list), QStringLiteral("3"));
}

TEST(TileList, SelectAllPreviewsEveryTileEndingOnTheLast)
{
    TRecordingTileHost host;
    auto list = BrowserOf(3);
    host.List = list.get();
    list->SelectAll();
    EXPECT_EQ(Selection(*list), QStringLiteral("0,1,2"));
    EXPECT_EQ(list->FocusedIndex, 2);
    EXPECT_EQ(host.Previews,
              (QStringList{QStringLiteral("img0"), QStringLiteral("img1"), QStringLiteral("img2")}));
    EXPECT_EQ(list->FirstSelectedIndex(), 0);
    EXPECT_EQ(list->LastSelectedIndex(), 2);
    list->ClearFocus();
    EXPECT_THROW(list->FirstSelectedIndex(), EAssertionFailed);
}

TEST(TileList, GridColumnsFollowTheWidth)
{
    TRecordingTileHost host;
    struct TCase {
        int Width, Count, Columns;
    };
    // Tiles 160 wide take 170 each; a narrow list still shows one column.
    for (const TCase c : {TCase{100, 3, 1}, TCase{345, 5, 2}, TCase{700, 9, 4}}) {
        SCOPED_TRACE(c.Width);
        auto list = BrowserOf(c.Count, c.Width, 300);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->resize(c.Width + 2 * list->frameWidth(), 300);
        list->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(list->Columns(), c.Columns);
        const int last = c.Count - 1;
        EXPECT_EQ(list->GetTile(last)->pos(),
                  QPoint((last % c.Columns) * 170 + 5, (last / c.Columns) * 130 + 5));
        EXPECT_GE(list->Content()->height(), ((c.Count + c.Columns - 1) / c.Columns) * 130);
    }
}

TEST(TileList, FindKindsAndMarkUsed)
{
    TRecordingTileHost host;
    auto list = BrowserOf(0);
    for (const char *name : {"a.jpg", "b.wav", "c.jpg", "d.mid"})
        list->AddTile(ImageTile(QStringLiteral("/music/") + QLatin1String(name)));
    const uint16_t audio = TQV_ListViewScrollBox::KindBit(13);
    EXPECT_EQ(list->FindNextOfKinds(0, audio), 1);
    EXPECT_EQ(list->FindNextOfKinds(1, audio), 3);
    EXPECT_EQ(list->FindNextOfKinds(3, audio), -1);
    EXPECT_EQ(list->FindNextOfKinds(-1, audio), -1);
    EXPECT_EQ(list->FindPreviousOfKinds(3, audio), 1);
    EXPECT_EQ(list->FindPreviousOfKinds(1, audio), -1);

    list->MarkUsed(QStringList{QStringLiteral("/MUSIC/C.JPG")});
    EXPECT_TRUE(list->GetTile(2)->Used);
    EXPECT_FALSE(list->GetTile(0)->Used);
    list->ClearUsed();
    EXPECT_FALSE(list->GetTile(2)->Used);

    // Many files at once, in any letter case; a file of another folder
    // marks nothing.
    list->MarkUsed(QStringList{QStringLiteral("/MUSIC/C.JPG"), QStringLiteral("/music/b.WAV"), QStringLiteral("/other/a.jpg")});
    const bool used[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetTile(i)->Used, used[i]) << i;
    list->ClearUsed();
}

TEST(TileList, OnlyTilesNearTheViewAreShownUntilScrollingBringsThemNear)
{
    TRecordingTileHost host;
    auto list = BrowserOf(0, 400, 300);
    list->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < 600; ++i) list->AddTile(ImageTile(QStringLiteral("/nowhere/img%1.jpg").arg(i)));
    EXPECT_TRUE(list->GetTile(0)->isVisible());
    EXPECT_FALSE(list->GetTile(599)->isVisible());
    int shown = 0;
    for (int i = 0; i < 600; ++i) shown += list->GetTile(i)->isVisible();
    EXPECT_LT(shown, 40);
    // Qt walks every child of the content, shown or not, for each tile that
    // shows: the far ones wait off it, in their places.
    const auto onContent = [&list] {
        return list->Content()->findChildren<TQVNodeIconView *>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    EXPECT_LT(onContent(), 40);
    EXPECT_EQ(list->GetTile(400)->pos(), QPoint((400 % 2) * 170 + 5, (400 / 2) * 130 + 5));
    // Focusing the last tile scrolls it into view, where it shows.
    list->FocusItem(599, true, Qt::NoModifier, false);
    EXPECT_TRUE(list->GetTile(599)->isVisible());
    EXPECT_EQ(list->GetTile(599)->pos(), QPoint((599 % 2) * 170 + 5, (599 / 2) * 130 + 5));
    EXPECT_EQ(list->GetTile(599)->List(), list.get());
    EXPECT_LT(onContent(), 40);
    EXPECT_FALSE(list->GetTile(0)->isVisible());
    // Back at the top, by the scroll bar, the first ones stand there again.
    list->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(list->GetTile(0)->isVisible());
    EXPECT_EQ(list->GetTile(0)->parentWidget(), list->Content());
    EXPECT_FALSE(list->GetTile(599)->isVisible());
    EXPECT_LT(onContent(), 40);
    EXPECT_EQ(list->GetTileCount(), 600);
}
