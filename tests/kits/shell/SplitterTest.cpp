// The splitter: clamping by the panes' minimum sizes, proportional resizing
// and dragging with and without full drag.
#include "kits/shell/USkSplitter.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QTest>

TEST(Splitter, PositionIsClampedByBothPanesMinimumSizes)
{
    TSkSplitter s;
    s.show();
    // The default width of 200 and height of 140 fix every geometry expected below.
    ASSERT_EQ(s.width(), 200);
    s.Pane(0)->MinSize = 4;
    s.Pane(1)->MinSize = 60;
    // The upper bound is 200 minus Pane(1)'s minimum of 60, which is 140, so 141 and 500 give 140.
    // The lower bound is Pane(0)'s 4, so -5 and 0 give 4. Pane 2 then starts after the 3-pixel
    // bar, at 143, and is 57 wide.
    const std::pair<int, int> cases[] = {{0, 4}, {-5, 4}, {4, 4}, {100, 100}, {140, 140}, {141, 140}, {500, 140}};
    for (const auto &[asked, expected] : cases) {
        s.SetPosition(asked);
        EXPECT_EQ(s.Position(), expected) << asked;
    }
    EXPECT_EQ(s.Pane(0)->geometry(), QRect(0, 0, 140, 140));
    EXPECT_EQ(s.Pane(1)->geometry(), QRect(143, 0, 57, 140));
    // The lower bound wins when both apply.
    s.Pane(1)->MinSize = 199;
    // With minimum 199 the upper bound is 200 - 199 = 1, which is below the lower bound of 4. The
    // lower bound is taken.
    s.SetPosition(50);
    EXPECT_EQ(s.Position(), 4);
}

TEST(Splitter, ProportionalResizeKeepsTheRatio)
{
    TSkSplitter s;
    s.show();
    int changes = 0;
    s.OnChange = [&](TSkSplitter &) { ++changes; };
    EXPECT_EQ(s.Position(), 65);
    s.resize(400, 140);
    // Width 200 to 400 doubles position 65 to 130 and calls OnChange once. With Proportional off,
    // width 300 keeps 130.
    EXPECT_EQ(s.Position(), 130);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(s.Ratio(), 65.0 / 200.0) << "resizing keeps the ratio";
    s.Proportional = false;
    s.resize(300, 140);
    EXPECT_EQ(s.Position(), 130);
    s.SetStyle(ptstHorizontal);
    s.SetPosition(70);
    // In horizontal style the split runs along the height. At 70 the bar covers rows 70 to 72, and
    // pane 2 gets 140 - 73 = 67 rows.
    EXPECT_EQ(s.Pane(1)->geometry(), QRect(0, 73, 300, 67));
}

TEST(Splitter, WithoutFullDragThePanesChangeOnceAtTheRelease)
{
    for (const TSkFullDragMode mode : {ptfdOff, ptfdOn}) {
        TSkSplitter s;
        s.FullDragMode = mode;
        s.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s, TestEnv::kHangMs));
        int changes = 0, drags = 0, drop = -1;
        s.OnChange = [&](TSkSplitter &) { ++changes; };
        s.OnSplitterDrag = [&](TSkSplitter &, int) { ++drags; };
        s.OnSplitterDrop = [&](TSkSplitter &, int p) { drop = p; };
        // The press at 66 falls on the bar at 65..67, one pixel into it. That offset is kept, so a
        // pointer at 120 means position 119.
        QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, QPoint(66, 50));
        ASSERT_TRUE(s.Dragging());
        for (int x : {80, 100, 120}) QTest::mouseMove(&s, QPoint(x, 50));
        // Without full drag, a ghost bar 3 pixels wide follows the pointer while the panes and
        // OnChange stay still until release, which then gives one change. With full drag, each of
        // the three moves changes the position.
        if (mode == ptfdOff) {
            EXPECT_EQ(s.Position(), 65);
            EXPECT_EQ(changes, 0);
            ASSERT_TRUE(s.GhostBar());
            EXPECT_TRUE(s.GhostBar()->isVisible());
            EXPECT_EQ(s.GhostBar()->geometry(), QRect(119, 0, 3, 140));
        } else {
            EXPECT_EQ(s.Position(), 119);
            EXPECT_EQ(changes, 3);
        }
        QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, QPoint(120, 50));
        EXPECT_FALSE(s.Dragging());
        EXPECT_EQ(s.Position(), 119);
        EXPECT_EQ(drop, 119);
        EXPECT_EQ(changes, mode == ptfdOff ? 1 : 3);
        EXPECT_GE(drags, 3);
        // The ghost bar may be absent in full drag mode, hence the guard.
        if (s.GhostBar()) {
            EXPECT_FALSE(s.GhostBar()->isVisible());
        }
    }
}

TEST(Splitter, PanesAreLoweredFramesWithTheirOwnColourCursorAndNames)
{
    TSkSplitter s;
    s.setObjectName("Split");
    // Pane object names are built from the splitter's name plus _pane1 or _pane2.
    EXPECT_EQ(s.Pane(0)->objectName(), "Split_pane1");
    EXPECT_EQ(s.Pane(1)->objectName(), "Split_pane2");
    EXPECT_EQ(s.Pane1FrameStyle(), ptfsLowered);
    EXPECT_EQ(s.Pane(0)->contentsMargins(), QMargins(2, 2, 2, 2)) << "children sit inside the frame";
    // Over the bar the split cursor, over a pane the pane's own.
    EXPECT_EQ(s.cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(s.Pane(0)->cursor().shape(), Qt::ArrowCursor);
    s.SetStyle(ptstHorizontal);
    EXPECT_EQ(s.cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(s.Pane(1)->cursor().shape(), Qt::ArrowCursor);
    s.SetStyle(ptstVertical);

    s.SetPane1Color(QColor(200, 10, 10));
    s.SetPane2FrameStyle(ptfsNone);
    s.SetPane2Color(QColor());
    s.SetPane1MinSize(30);
    EXPECT_EQ(s.Pane(0)->MinSize, 30);
    EXPECT_FALSE(s.Pane2Color().isValid());
    s.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s, TestEnv::kHangMs));
    // The grabbed image checks the drawn pixels. The outermost pixel of the lowered frame is the
    // shadow colour and the next one is dark, with the pane colour inside. Pane 2, with no frame
    // and no colour, shows the window background at x 150.
    const QImage shot = s.grab().toImage();
    // Pane 1: the lowered frame, then its colour inside.
    const TSkFrameColors c = FrameColors();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), c.Shadow);
    EXPECT_EQ(QColor(shot.pixel(1, 1)), c.Dark);
    EXPECT_EQ(QColor(shot.pixel(30, 70)), QColor(200, 10, 10));
    // Pane 2 without a colour and without a frame leaves the splitter's own background.
    EXPECT_EQ(QColor(shot.pixel(150, 70)), s.palette().color(QPalette::Window));
}
