/*
 * Drives TqxControlsDesigner with real mouse events on a small tree of Box widgets. On AttachTo
 * the designer takes over each control's four handlers through a TqxHandlerAdapter. A left press
 * on a control then starts a move, and a press on a TCornerThing handle starts a resize. After
 * StartInsert, a click creates a control through OnCreateControl. Counters record OnMoving,
 * OnMoved, OnResizing, OnResized, OnRootMouseDown and OnSelect. The tests cover clamping to the
 * parent, handle placement, screen cursor overrides, insertion, and giving the original handlers
 * back on detach.
 */
#include "Src/Pool/quorixControlsDesigner.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// A control with the four handlers the designer swaps, as the frame objects
// carry them.
class Box : public QWidget {
public:
    // Each box shows itself when it is made, so a box created later, such as an inserted control,
    // is visible and can take presses without a separate show call.
    Box(QWidget *parent, QRect bounds) : QWidget(parent)
    {
        setGeometry(bounds);
        show();
    }
    // An empty std::function means no handler. Each event override checks for one before calling
    // it, so a box without handlers ignores the event.
    std::function<void(Box *, QMouseEvent *)> OnMouseDown, OnMouseUp, OnMouseMove;
    std::function<void(Box *)> OnClick;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (OnMouseDown) OnMouseDown(this, e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The up handler runs before the click handler, and any release on the box counts as a
        // click.
        if (OnMouseUp) OnMouseUp(this, e);
        if (OnClick) OnClick(this);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (OnMouseMove) OnMouseMove(this, e);
    }
};

// A 400 x 300 window whose root box fills it, with one child box at
// (50, 50), 100 x 50. Mouse events go through the window, so Qt's implicit
// grab decides who receives the moves, as on a screen.
struct Surface {
    QWidget window;
    Box *root;
    Box *child;
    // The adapter is declared before the designer, so it is already constructed when the
    // designer's initialiser passes it in.
    TqxHandlerAdapter<Box> adapter;
    TqxControlsDesigner designer{adapter};
    // Each counter is raised by one designer callback set in the constructor, so tests can check
    // how often each event fired.
    int moving = 0, moved = 0, resizing = 0, resized = 0, rootDowns = 0, selects = 0;

    Surface()
    {
        window.resize(400, 300);
        root = new Box(&window, {0, 0, 400, 300});
        child = new Box(root, {50, 50, 100, 50});
        window.show();
        // Waiting for exposure makes sure the window has a native handle, which Win needs for
        // sending events through the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, TestEnv::kHangMs));
        designer.OnMoving = [this](TqxControlsDesigner &) { ++moving; };
        designer.OnMoved = [this](TqxControlsDesigner &) { ++moved; };
        designer.OnResizing = [this](TqxControlsDesigner &) { ++resizing; };
        designer.OnResized = [this](TqxControlsDesigner &) { ++resized; };
        designer.OnRootMouseDown = [this](TqxControlsDesigner &) { ++rootDowns; };
        designer.OnSelect = [this](TqxControlsDesigner &) { ++selects; };
        // Attaching comes last, after the child exists and the callbacks are set, so the child is
        // hooked and every event is counted.
        designer.AttachTo(root);
    }
    QWindow *Win() { return window.windowHandle(); }
    void Press(QPoint p) { QTest::mousePress(Win(), Qt::LeftButton, {}, p); }
    void Move(QPoint p) { QTest::mouseMove(Win(), p); }
    void Release(QPoint p) { QTest::mouseRelease(Win(), Qt::LeftButton, {}, p); }
    // The one-pixel step gives the designer a move close to the press point before the jump to the
    // target.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move(from + QPoint(1, 1));
        Move(to);
        Release(to);
    }
    // The centre of a handle, in window (= root) coordinates while the
    // selection lies in the root.
    QPoint HandleCentre(TCornerThing::TPosition p)
    {
        // The handle's geometry is in its parent's coordinates, so the centre is its top-left plus
        // half its size.
        TCornerThing *h = designer.Handle(p);
        return h->geometry().topLeft() + QPoint(h->width() / 2, h->height() / 2);
    }
};

} // namespace

TEST(ControlsDesigner, MoveStaysInsideTheParentAndReportsTheMove)
{
    Surface s;
    // The child's top-left is (50, 50), so the press grips it at offset (10, 10).
    s.Press({60, 60}); // 10, 10 inside the child
    EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsMoving);
    EXPECT_EQ(s.designer.SelectedControl(), s.child);
    EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), int(Qt::DragMoveCursor));
    s.Move({100, 70});
    // The mouse at (100, 70) minus the grip (10, 10) puts the child at (90, 60).
    EXPECT_EQ(s.child->geometry(), QRect(90, 60, 100, 50));
    s.Move({900, 70}); // far past the right edge
    // The x position is clamped to the parent's width minus the child's: 400 - 100 = 300.
    EXPECT_EQ(s.child->x(), 400 - 100);
    s.Move({-300, 500}); // past the left and bottom edges
    EXPECT_EQ(s.child->pos(), QPoint(0, 300 - 50));
    // Each of the three steps raised OnMoving. OnMoved waits for the release.
    EXPECT_EQ(s.moving, 3);
    EXPECT_EQ(s.moved, 0);
    s.Release({-300, 500});
    EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsIdle);
    EXPECT_EQ(s.moved, 1);
    EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), TqxControlsDesigner::kNoOverride);
    // The handles follow, centred on the corners, in the child's parent.
    EXPECT_EQ(s.designer.Handle(TCornerThing::TopLeft)->parentWidget(), s.root);
    // The child now spans (0, 250) to (100, 300), so the corner handles centre there and the
    // middle-right handle centres at (100, 275).
    EXPECT_EQ(s.HandleCentre(TCornerThing::TopLeft), QPoint(0, 250));
    EXPECT_EQ(s.HandleCentre(TCornerThing::BottomRight), QPoint(100, 300));
    EXPECT_EQ(s.HandleCentre(TCornerThing::MiddleRight), QPoint(100, 275));
}

TEST(ControlsDesigner, AControlWiderThanItsParentSticksToTheLeftEdge)
{
    Surface s;
    // A 500-wide child in a 400-wide parent has no position that keeps both edges inside. The
    // upper limit 400 - 500 = -100 loses to the left limit 0.
    s.child->setGeometry(10, 10, 500, 50);
    s.Drag({20, 20}, {200, 20});
    EXPECT_EQ(s.child->x(), 0);
}

TEST(ControlsDesigner, AMoveReleasedOverTheRootRaisesNoMoved)
{
    Surface s;
    // These events go straight to the widgets rather than through the window, so the release lands
    // on the root instead of being grabbed by the child.
    QTest::mousePress(s.child, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(s.child, {30, 10});
    ASSERT_EQ(s.designer.State(), TqxControlsDesigner::dsMoving);
    QTest::mouseRelease(s.root, Qt::LeftButton, {}, {90, 60});
    EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsIdle);
    EXPECT_EQ(s.moved, 0);
    EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), TqxControlsDesigner::kNoOverride);
}

TEST(ControlsDesigner, ResizeFollowsTheDraggedHandleAndFlipsAcrossTheOppositeEdge)
{
    struct Case {
        const char *name;
        TCornerThing::TPosition handle;
        QPoint by;
        QRect expected;
    };
    // The child starts at (50, 50), 100 x 50: right edge 150, bottom 100.
    const Case cases[] = {
        {"TopLeft past the right edge", TCornerThing::TopLeft, {130, 0}, {150, 50, 30, 50}},
        {"TopLeft inwards", TCornerThing::TopLeft, {20, 10}, {70, 60, 80, 40}},
        {"BottomRight outwards", TCornerThing::BottomRight, {30, 40}, {50, 50, 130, 90}},
        {"TopMiddle sideways and up", TCornerThing::TopMiddle, {60, -20}, {50, 30, 100, 70}},
        {"MiddleLeft up and left", TCornerThing::MiddleLeft, {-30, -40}, {20, 50, 130, 50}},
        {"BottomMiddle past the top", TCornerThing::BottomMiddle, {-25, -80}, {50, 20, 100, 30}},
    };
    // Worked example: TopLeft moved right by 130 would put the left edge at 180, past the right
    // edge at 150, so the edges swap and give x 150, width 30. TopMiddle ignores the sideways part
    // and only raises the top to 30. BottomMiddle moved up by 80 puts the bottom at 20, above the
    // top at 50, giving y 20 and height 30.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        // Selecting directly shows the handles without the press that would start a move.
        s.designer.Select(s.child);
        const QPoint from = s.HandleCentre(c.handle);
        s.Press(from);
        EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsResizing);
        s.Move(from + c.by);
        EXPECT_EQ(s.resizing, 1);
        // While dragging, only the handles follow the mouse. The child's geometry changes once, on
        // release.
        EXPECT_EQ(s.child->geometry(), QRect(50, 50, 100, 50)); // not before the release
        s.Release(from + c.by);
        EXPECT_EQ(s.child->geometry(), c.expected);
        EXPECT_EQ(s.resized, 1);
        EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsIdle);
        EXPECT_EQ(s.designer.DraggedHandle(), nullptr);
    }
}

TEST(ControlsDesigner, TheOtherHandlesFollowTheDraggedOneAlongTheSharedEdges)
{
    Surface s;
    s.designer.Select(s.child);
    const QPoint from = s.HandleCentre(TCornerThing::TopLeft);
    s.Press(from);
    s.Move(from + QPoint(-20, -10));
    // Moving TopLeft by (-20, -10) takes it from (50, 50) to (30, 40). TopRight shares the top
    // edge and BottomLeft shares the left edge. The middle handles recentre: x = (30 + 150) / 2 =
    // 90 and y = (40 + 100) / 2 = 70.
    EXPECT_EQ(s.HandleCentre(TCornerThing::TopLeft), QPoint(30, 40));
    EXPECT_EQ(s.HandleCentre(TCornerThing::TopRight), QPoint(150, 40));
    EXPECT_EQ(s.HandleCentre(TCornerThing::BottomLeft), QPoint(30, 100));
    EXPECT_EQ(s.HandleCentre(TCornerThing::TopMiddle), QPoint(90, 40));
    EXPECT_EQ(s.HandleCentre(TCornerThing::MiddleLeft), QPoint(30, 70));
    s.Release(from + QPoint(-20, -10));
}

TEST(ControlsDesigner, InsertionsRestoreTheCursorFromBeforeAndSelectTheNewControl)
{
    // The test runs once with no override cursor beforehand and once with a pointing hand, so the
    // restored cursor is checked against both starting states.
    for (const int before : {int(TqxControlsDesigner::kNoOverride), int(Qt::PointingHandCursor)}) {
        SCOPED_TRACE(before);
        if (before != TqxControlsDesigner::kNoOverride) QGuiApplication::setOverrideCursor(Qt::CursorShape(before));
        {
            Surface s;
            std::vector<std::tuple<QWidget *, int, int>> asked;
            s.designer.OnCreateControl = [&](QWidget *sender, int x, int y) -> QWidget * {
                asked.emplace_back(sender, x, y);
                // The callback builds a 30 x 20 box inside the control it is given, at the
                // requested point in that control's coordinates.
                return new Box(qobject_cast<QWidget *>(sender), {x, y, 30, 20});
            };
            s.designer.StartInsert();
            s.designer.StartInsert(); // asked twice before the click
            // The second StartInsert does not save the cross as the cursor to restore. After the
            // insertion, the cursor from before comes back and nothing stays saved.
            EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), int(Qt::CrossCursor));
            s.Press({300, 200});
            EXPECT_EQ(s.rootDowns, 1); // a press on the root still deselects
            s.Release({300, 200});
            ASSERT_EQ(asked.size(), 1u);
            // The root sits at the window origin, so its coordinates equal the window's.
            EXPECT_EQ(asked[0], std::make_tuple(static_cast<QWidget *>(s.root), 300, 200));
            EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), before);
            EXPECT_EQ(s.designer.SavedCursor(), TqxControlsDesigner::kNothingSaved);

            // The second goes into the child, at the point inside it.
            s.designer.StartInsert();
            s.Press({70, 65});
            EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsInserting); // a press on a control does nothing
            s.Release({70, 65});
            ASSERT_EQ(asked.size(), 2u);
            // The child starts at (50, 50), so the window point (70, 65) becomes (20, 15) inside
            // it.
            EXPECT_EQ(asked[1], std::make_tuple(static_cast<QWidget *>(s.child), 20, 15));
            EXPECT_EQ(TqxControlsDesigner::ScreenCursor(), before);
            QWidget *made = s.designer.SelectedControl();
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->parentWidget(), s.child);
            EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsIdle);

            // The new control is hooked like the others: pressing it moves it.
            s.Drag({75, 70}, {85, 75});
            // The new box sits at (20, 15) in the child, which is (70, 65) in the window. The drag
            // from (75, 70) to (85, 75) shifts it by (10, 5), to (30, 20).
            EXPECT_EQ(made->pos(), QPoint(30, 20));
            EXPECT_EQ(s.moved, 1);
        }
        // Popping the override the test pushed leaves none behind for the check below.
        if (before != TqxControlsDesigner::kNoOverride) QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(ControlsDesigner, AClickOnTheRootDeselects)
{
    Surface s;
    s.Press({60, 60});
    s.Release({60, 60});
    ASSERT_EQ(s.designer.SelectedControl(), s.child);
    EXPECT_TRUE(s.designer.Handle(TCornerThing::TopLeft)->isVisible());
    s.Press({300, 250});
    s.Release({300, 250});
    EXPECT_EQ(s.designer.SelectedControl(), nullptr);
    EXPECT_EQ(s.rootDowns, 1);
    // Deselecting takes the handles out of the widget tree as well as hiding them.
    EXPECT_EQ(s.designer.Handle(TCornerThing::TopLeft)->parentWidget(), nullptr);
    EXPECT_FALSE(s.designer.Handle(TCornerThing::TopLeft)->isVisible());
    EXPECT_EQ(s.moved, 1); // the press on the child began a move, even without a step
}

TEST(ControlsDesigner, TheRightButtonSelectsWithoutStartingAMove)
{
    Surface s;
    QTest::mousePress(s.Win(), Qt::RightButton, {}, {60, 60});
    EXPECT_EQ(s.designer.SelectedControl(), s.child);
    EXPECT_EQ(s.designer.State(), TqxControlsDesigner::dsIdle);
    // A right press selects the control but starts no move, so no cursor override is set.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::mouseRelease(s.Win(), Qt::RightButton, {}, {60, 60});
}

TEST(ControlsDesigner, DetachingGivesEveryControlItsOwnHandlersBack)
{
    QWidget window;
    window.resize(400, 300);
    auto *root = new Box(&window, {0, 0, 400, 300});
    std::vector<Box *> boxes;
    std::vector<std::string> log;
    // Three children per level, two levels below the root; every third box
    // has no handlers at all.
    int n = 0;
    // Ids follow creation order. The root is 0, each first-level box comes before its three
    // children, and any id with remainder 2 after division by 3 gets no handlers.
    const auto equip = [&](Box *b) {
        const int id = n++;
        if (id % 3 == 2) return;
        b->OnMouseDown = [&log, id](Box *, QMouseEvent *) { log.push_back("down" + std::to_string(id)); };
        b->OnMouseUp = [&log, id](Box *, QMouseEvent *) { log.push_back("up" + std::to_string(id)); };
        b->OnMouseMove = [&log, id](Box *, QMouseEvent *) { log.push_back("move" + std::to_string(id)); };
        b->OnClick = [&log, id](Box *) { log.push_back("click" + std::to_string(id)); };
    };
    equip(root);
    for (int i = 0; i < 3; ++i) {
        auto *b = new Box(root, {10 + 120 * i, 10, 110, 200});
        equip(b);
        boxes.push_back(b);
        for (int j = 0; j < 3; ++j) {
            auto *c = new Box(b, {5, 5 + 60 * j, 50, 50});
            equip(c);
            boxes.push_back(c);
        }
    }
    // With the root in front, each box's index in the vector equals its id, which the final loop
    // relies on.
    boxes.insert(boxes.begin(), root);
    TqxHandlerAdapter<Box> adapter;
    {
        TqxControlsDesigner designer(adapter);
        designer.AttachTo(root);
        // Hooked: the own handlers no longer run, and every box has one.
        for (Box *b : boxes) {
            // Hooking installs all four handlers even on boxes that had none.
            ASSERT_TRUE(b->OnMouseDown && b->OnMouseUp && b->OnMouseMove && b->OnClick);
            // A hooked click goes to the designer rather than to the logging lambda, so the log
            // stays empty.
            b->OnClick(b);
        }
        EXPECT_TRUE(log.empty());
        // With a selection the handles lie in the tree; attaching again must
        // not take them for controls.
        designer.Select(boxes[2]);
        designer.AttachTo(nullptr);
        designer.AttachTo(root);
        designer.Select(boxes[3]);
        designer.AttachTo(nullptr);
        // After the last detach, the handle still has its mouse-down handler, so detaching does
        // not take it away.
        TCornerThing *handle = designer.Handle(TCornerThing::TopLeft);
        ASSERT_TRUE(handle->OnMouseDown);
    }
    // Once the designer is destroyed, boxes that had no handlers still have none, and the others
    // run their own logging handlers again.
    for (int id = 0; id < int(boxes.size()); ++id) {
        Box *b = boxes[id];
        SCOPED_TRACE(id);
        if (id % 3 == 2) {
            EXPECT_FALSE(b->OnMouseDown || b->OnMouseUp || b->OnMouseMove || b->OnClick);
            continue;
        }
        log.clear();
        // A null event is enough here because the logging lambdas never read it.
        b->OnMouseDown(b, nullptr);
        b->OnMouseUp(b, nullptr);
        b->OnMouseMove(b, nullptr);
        b->OnClick(b);
        const std::string s = std::to_string(id);
        EXPECT_EQ(log, (std::vector<std::string>{"down" + s, "up" + s, "move" + s, "click" + s}));
    }
}

TEST(ControlsDesigner, AHandleIsWhiteWithABlackOutline)
{
    TCornerThing handle(TCornerThing::TopLeft);
    const QImage image = handle.grab().toImage();
    // A handle is 9 x 9. The black outline covers the corners and the middle of the top edge, and
    // the inside is white.
    ASSERT_EQ(image.size(), QSize(9, 9));
    for (const QPoint p : {QPoint(0, 0), QPoint(8, 0), QPoint(0, 8), QPoint(8, 8), QPoint(4, 0)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    for (const QPoint p : {QPoint(1, 1), QPoint(4, 4), QPoint(7, 7)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    // Cursors follow the resize direction: top-left gets the diagonal shape SizeFDiag, bottom-left
    // gets SizeBDiag, and the middle handles get vertical or horizontal shapes.
    EXPECT_EQ(handle.cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(TCornerThing(TCornerThing::BottomLeft).cursor().shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(TCornerThing(TCornerThing::BottomMiddle).cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(TCornerThing(TCornerThing::MiddleRight).cursor().shape(), Qt::SizeHorCursor);
}
