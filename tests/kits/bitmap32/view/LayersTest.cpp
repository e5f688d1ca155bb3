/*
 * Exercises the layer collection and its layers: which layer a press reaches, mouse capture and
 * release, cursors, and removal of a freed layer. It also covers update counting, ordering and
 * Assign, picture-following areas and bitmap layers. The rubber band's grips, drags, limits,
 * sizing hook and painting are tested too. Heard logs each watched layer's mouse events in arrival
 * order. Positioned adds a layer with an area, and PressedBand presses through the collection so
 * the band picks its drag kind from the press point.
 */
#include "kits/bitmap32/Bmp32_Layers.h"

#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

namespace {

// Records what a layer hears.
struct Heard {
    std::vector<QString> events;
    void Watch(TCustomLayer *layer, const QString &name)
    {
        // The lambdas capture this, so the Heard object must outlive every mouse event sent to the
        // watched layers.
        layer->OnMouseDown = [this, name](TCustomLayer &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            events.push_back(name + " down");
        };
        layer->OnMouseMove = [this, name](TCustomLayer &, Qt::KeyboardModifiers, int, int) { events.push_back(name + " move"); };
        layer->OnMouseUp = [this, name](TCustomLayer &, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            events.push_back(name + " up");
        };
    }
};

TPositionedLayer *Positioned(TLayerCollection &c, TFloatRect area)
{
    auto *l = c.Add<TPositionedLayer>();
    l->SetArea(area);
    return l;
}

// A band over (10, 10, 110, 110), held by a left press at (x, y).
TRubberbandLayer *PressedBand(TLayerCollection &c, int x, int y)
{
    auto *band = c.Add<TRubberbandLayer>();
    band->SetArea({10, 10, 110, 110});
    c.MouseDown(Qt::LeftButton, {}, x, y);
    return band;
}

}

TEST(Layers, TheLaterOfTwoOverlappingLayersGetsThePressAndOwnsTheMouse)
{
    TLayerCollection c;
    Heard heard;
    auto *a = Positioned(c, {0, 0, 50, 50});
    auto *b = Positioned(c, {25, 25, 75, 75});
    heard.Watch(a, "a");
    heard.Watch(b, "b");
    // Both layers contain 30, 30, and b, added later, is on top, so it gets the press and holds
    // the mouse. The move to 5, 5 still goes to b, and only after the release does a move there
    // reach a.
    EXPECT_EQ(c.MouseDown(Qt::LeftButton, {}, 30, 30), b);
    EXPECT_EQ(c.MouseOwner(), b);
    EXPECT_EQ(b->MouseState(), lbLeft);
    c.MouseMove({}, 5, 5); // over a, but b holds the mouse
    c.MouseUp(Qt::LeftButton, {}, 5, 5);
    EXPECT_EQ(c.MouseOwner(), nullptr);
    EXPECT_EQ(b->MouseState(), 0);
    c.MouseMove({}, 5, 5);
    EXPECT_EQ(heard.events, (std::vector<QString>{"b down", "b move", "b up", "a move"}));
    // Sent to back, b lies under a. These layers match LOB_MOUSE_EVENTS, but none has
    // LOB_GDI_OVERLAY.
    b->SendToBack();
    EXPECT_EQ(c.LayerAt(30, 30, LOB_MOUSE_EVENTS), a);
    EXPECT_EQ(c.LayerAt(30, 30, LOB_GDI_OVERLAY), nullptr) << "no layer with that option";
}

TEST(Layers, ANoCaptureLayerHearsThePressButDoesNotOwnTheMouse)
{
    TLayerCollection c;
    Heard heard;
    auto *under = Positioned(c, {0, 0, 100, 100});
    auto *free = Positioned(c, {0, 0, 50, 50});
    free->SetOptions(free->Options() | LOB_NO_CAPTURE);
    heard.Watch(under, "under");
    heard.Watch(free, "free");
    // LOB_NO_CAPTURE lets the top layer hear the press and be returned, but it does not become the
    // owner. So the later move at 80, 80 reaches the layer under the mouse.
    EXPECT_EQ(c.MouseDown(Qt::LeftButton, {}, 10, 10), free);
    EXPECT_EQ(c.MouseOwner(), nullptr);
    c.MouseMove({}, 80, 80); // goes to whatever is under the mouse
    EXPECT_EQ(heard.events, (std::vector<QString>{"free down", "under move"}));
}

TEST(Layers, APressOnNoLayerReleasesNothingAndMovesShowTheControlsCursor)
{
    TLayerCollection c;
    auto *l = Positioned(c, {0, 0, 10, 10});
    l->Cursor = Qt::PointingHandCursor;
    // A press on no layer returns null and leaves no owner, so the following release has no layer
    // to reach. The cursor follows the layer under the mouse and falls back to the arrow
    // elsewhere.
    EXPECT_EQ(c.MouseDown(Qt::LeftButton, {}, 50, 50), nullptr);
    EXPECT_EQ(c.MouseOwner(), nullptr);
    c.MouseUp(Qt::LeftButton, {}, 50, 50);
    c.MouseMove({}, 5, 5);
    EXPECT_EQ(c.ScreenCursor(), Qt::PointingHandCursor);
    c.MouseMove({}, 50, 50);
    EXPECT_EQ(c.ScreenCursor(), Qt::ArrowCursor);
}

TEST(Layers, AFreedOwnerLeavesTheCollection)
{
    TLayerCollection c;
    auto *a = Positioned(c, {0, 0, 50, 50});
    c.MouseDown(Qt::LeftButton, {}, 5, 5);
    ASSERT_EQ(c.MouseOwner(), a);
    int destroyed = 0;
    a->OnDestroy = [&](TCustomLayer &) { ++destroyed; };
    // Deleting a layer removes it from its collection, clears the mouse owner and raises OnDestroy
    // once, so the later release reaches no layer.
    delete a;
    EXPECT_EQ(c.MouseOwner(), nullptr);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(c.MouseUp(Qt::LeftButton, {}, 5, 5), nullptr);
}

TEST(Layers, UpdatesNotifyOnceAndAnUnpairedEndUpdateFails)
{
    TLayerCollection c;
    int changing = 0, changed = 0;
    c.OnChanging = [&] { ++changing; };
    c.OnChange = [&] { ++changed; };
    // The two nested pairs give one OnChanging and one OnChange, the latter only at the outer
    // EndUpdate. A third EndUpdate has no pair and throws.
    c.BeginUpdate();
    c.BeginUpdate();
    c.EndUpdate();
    EXPECT_EQ(changed, 0);
    c.EndUpdate();
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(MessageOf<Exception>([&] { c.EndUpdate(); }).startsWith("Unpaired EndUpdate"));
    // A layer with the no-update bit changes quietly; hiding one repaints.
    auto *quiet = Positioned(c, {0, 0, 3, 3});
    // LOB_NO_UPDATE keeps a layer's area change from raising OnChange. Hiding a visible layer
    // raises it once, and changes to a hidden layer raise nothing.
    quiet->SetOptions(quiet->Options() | LOB_NO_UPDATE);
    changed = 0;
    quiet->SetArea({1, 1, 4, 4});
    EXPECT_EQ(changed, 0);
    auto *shown = Positioned(c, {0, 0, 3, 3});
    changed = 0;
    shown->SetVisible(false);
    EXPECT_EQ(changed, 1);
    shown->SetArea({1, 1, 2, 2});
    EXPECT_EQ(changed, 1) << "a hidden layer's changes repaint nothing";
}

TEST(Layers, IndexAndAssign)
{
    TLayerCollection c, copy;
    auto *a = Positioned(c, {0, 0, 5, 5});
    auto *b = c.Add<TBitmapLayer>();
    b->Bitmap().SetSize(3, 3);
    b->Bitmap().ClearWithColor(clWhite32);
    b->Tag = 7;
    auto *band = c.Add<TRubberbandLayer>();
    band->GripSize = 5;
    // Bringing a to the front makes it last, index 2 of 3. SetIndex clamps -4 to 0, giving the
    // order a, bitmap layer, band. Assign rebuilds layers of the same classes in that order, with
    // their Tag, bitmap pixels, GripSize and area.
    a->BringToFront();
    EXPECT_EQ(a->Index(), 2);
    a->SetIndex(-4);
    EXPECT_EQ(a->Index(), 0);
    copy.Assign(c);
    ASSERT_EQ(copy.Count(), 3);
    auto *b2 = dynamic_cast<TBitmapLayer *>(copy.Items(1));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->Tag, 7);
    EXPECT_EQ(b2->Bitmap().GetPixel(2, 2), clWhite32);
    EXPECT_EQ(dynamic_cast<TRubberbandLayer *>(copy.Items(2))->GripSize, 5);
    EXPECT_EQ(dynamic_cast<TPositionedLayer *>(copy.Items(0))->Area(), (TFloatRect{0, 0, 5, 5}));
}

TEST(Layers, AreasFollowThePictureThroughTheControlsTransform)
{
    TCustomImage32 image;
    image.resize(400, 400);
    image.Bitmap().SetSize(100, 100);
    image.SetSizeMode(smScale);
    image.SetScale(2);
    image.SetAlignment(baCustom);
    image.SetOffsetX(10);
    image.SetOffsetY(20);
    auto *l = image.Layers().Add<TPositionedLayer>();
    l->SetArea({5, 5, 15, 25});
    EXPECT_EQ(l->AdjustedArea(), (TFloatRect{5, 5, 15, 25}));
    l->SetFollowsPicture(true);
    // Following the picture maps the area through scale 2 and offsets 10, 20: 5 x 2 + 10 = 20, 5 x
    // 2 + 20 = 30, 15 x 2 + 10 = 40 and 25 x 2 + 20 = 70. HitTest takes the left edge at 20 and
    // leaves out the right edge at 40.
    EXPECT_EQ(l->AdjustedArea(), (TFloatRect{20, 30, 40, 70}));
    EXPECT_TRUE(l->HitTest(20, 30));
    EXPECT_FALSE(l->HitTest(40, 30)) << "right edge excluded";
}

TEST(Layers, BitmapLayersHitByAlphaAndPaintStretched)
{
    TLayerCollection c;
    auto *l = c.Add<TBitmapLayer>();
    l->SetArea({10, 10, 30, 30});
    l->Bitmap().SetSize(2, 2);
    l->Bitmap().ClearWithColor(TColor32(0x00FFFFFF)); // transparent
    l->Bitmap().SetPixel(1, 1, TColor32(0xFF0000FF));
    // The 2 x 2 bitmap spreads over the 20 x 20 area at 10 screen pixels per bitmap pixel. So 12,
    // 12 falls on transparent pixel 0, 0 and 22, 22 on opaque pixel 1, 1. Without HitByAlpha the
    // whole area is hit.
    EXPECT_TRUE(l->HitTest(12, 12));
    l->HitByAlpha = true;
    EXPECT_FALSE(l->HitTest(12, 12));
    EXPECT_TRUE(l->HitTest(22, 22));

    TBitmap32 buffer;
    buffer.SetSize(40, 40);
    buffer.ClearWithColor(clBlack32);
    l->PaintTo(buffer);
    EXPECT_EQ(buffer.GetPixel(25, 25), TColor32(0xFF0000FF));
    EXPECT_EQ(buffer.GetPixel(35, 35), clBlack32);
    // Blended at a master alpha: the crop dialog's lighter selection.
    l->Bitmap().ClearWithColor(clWhite32);
    l->Bitmap().SetDrawMode(dmBlend);
    l->Bitmap().SetMasterAlpha(75);
    buffer.ClearWithColor(clBlack32);
    l->PaintTo(buffer);
    const int red = (uint32_t(buffer.GetPixel(20, 20)) >> 16) & 0xFF;
    // White at a master alpha of 75 over black gives a red near 255 x 75 / 255 = 75, with 2
    // allowed for rounding.
    EXPECT_NEAR(red, 75, 2);
}

TEST(RubberBand, GripsAreHitWithinTheirSizePlusOne)
{
    TLayerCollection c;
    auto *band = c.Add<TRubberbandLayer>();
    band->SetArea({10, 10, 110, 110}); // the grips sit on 10 and 109
    struct Case {
        int x, y;
        TDragKind kind;
    } cases[] = {
        {113, 113, dkBottomRight}, {114, 114, dkNone}, {6, 6, dkTopLeft}, {5, 5, dkNone},   {113, 6, dkTopRight},
        {6, 113, dkBottomLeft},    {113, 59, dkRight}, {59, 5, dkNone},   {59, 6, dkTop},   {6, 63, dkLeft},
        {59, 113, dkBottom},       {40, 40, dkMove},   {40, 109, dkNone},  // inside, past the side grips: the band's last row is outside R
    };
    // A grip reaches four pixels past its line: from lines at 10 and 109, 6 and 113 hit while 5
    // and 114 miss. Between the corners the side grips take over, and the inside is dkMove.
    for (const Case &k : cases) EXPECT_EQ(band->DragKindAt(k.x, k.y), k.kind) << k.x << " " << k.y;
    band->GripKinds = gkCentre;
    EXPECT_EQ(band->DragKindAt(113, 113), dkNone);
    EXPECT_EQ(band->DragKindAt(108, 108), dkMove);
}

TEST(RubberBand, DraggingTheLeftEdgePastTheRightStopsAtTheMinimumWidth)
{
    TLayerCollection c;
    auto *band = PressedBand(c, 10, 59);
    ASSERT_EQ(band->DragKind(), dkLeft);
    ASSERT_TRUE(band->Dragging());
    c.MouseMove({}, 300, 59);
    // Dragging the left edge to 300 stops it at 100, ten short of the right edge, instead of
    // crossing it.
    EXPECT_EQ(band->Area(), (TFloatRect{100, 10, 110, 110}));
    c.MouseUp(Qt::LeftButton, {}, 300, 59);
    EXPECT_FALSE(band->Dragging());
}

TEST(RubberBand, MaximumWidthLimitsOnlyWhenAboveTheMinimum)
{
    struct Case {
        float maximum, right;
    } cases[] = {{0, 300}, {50, 60}, {5, 300}};
    for (const Case &k : cases) {
        TLayerCollection c;
        auto *band = c.Add<TRubberbandLayer>();
        band->MaximumWidth = k.maximum;
        band->SetArea({10, 10, 110, 110});
        c.MouseDown(Qt::LeftButton, {}, 109, 59);
        c.MouseMove({}, 300, 59);
        // Each case presses the right edge at 109 and drags to 300. A maximum of 0 sets no limit,
        // and 50 stops the right edge at 10 + 50 = 60. A maximum of 5, below the minimum width of
        // 10, is ignored.
        EXPECT_EQ(band->Area().Right, k.right) << k.maximum;
    }
}

TEST(RubberBand, MovingKeepsTheGrabOffsetAndMovesTheTarget)
{
    TLayerCollection c;
    auto *target = Positioned(c, {10, 10, 110, 110});
    auto *band = c.Add<TRubberbandLayer>();
    band->SetTarget(target);
    // SetTarget sets LOB_NO_UPDATE on the band. Deleting the target later clears both the target
    // and that bit.
    EXPECT_TRUE(band->Options() & LOB_NO_UPDATE);
    int moves = 0;
    band->OnUserMove = [&](TCustomLayer &) { ++moves; };
    c.MouseDown(Qt::LeftButton, {}, 40, 50);
    c.MouseMove({}, 45, 80);
    // The press at 40, 50 lies inside, so it moves the band. The move by 5, 30 shifts every side
    // by that amount, and the target takes the same area. A repeated move changes nothing and
    // raises no OnUserMove.
    EXPECT_EQ(band->Area(), (TFloatRect{15, 40, 115, 140}));
    EXPECT_EQ(target->Area(), band->Area());
    c.MouseMove({}, 45, 80); // no change: no user move
    EXPECT_EQ(moves, 1);
    c.MouseUp(Qt::LeftButton, {}, 45, 80);
    delete target;
    EXPECT_EQ(band->Target(), nullptr);
    EXPECT_FALSE(band->Options() & LOB_NO_UPDATE);
}

TEST(RubberBand, SizingMayChangeTheNewArea)
{
    TLayerCollection c;
    auto *band = c.Add<TRubberbandLayer>();
    band->SetArea({10, 10, 110, 110});
    TFloatRect seenOld;
    TDragKind seenKind = dkNone;
    band->OnSizing = [&](TRubberbandLayer &, const TFloatRect &oldArea, TFloatRect &newArea, TDragKind kind,
                         Qt::KeyboardModifiers shift) {
        seenOld = oldArea;
        seenKind = kind;
        // The handler sees the old area and the drag kind and may rewrite newArea. With Control
        // held it sets Left to 0, and the band takes that area.
        if (shift & Qt::ControlModifier) newArea.Left = 0;
    };
    c.MouseDown(Qt::LeftButton, {}, 109, 109);
    c.MouseMove(Qt::ControlModifier, 150, 150);
    EXPECT_EQ(seenKind, dkBottomRight);
    EXPECT_EQ(seenOld, (TFloatRect{10, 10, 110, 110}));
    EXPECT_EQ(band->Area(), (TFloatRect{0, 10, 150, 150}));
}

TEST(RubberBand, FollowingThePictureDragsInPicturePixels)
{
    TCustomImage32 image;
    image.resize(400, 400);
    image.Bitmap().SetSize(200, 200);
    image.SetSizeMode(smScale);
    image.SetScale(2);
    auto *band = image.Layers().Add<TRubberbandLayer>();
    band->SetFollowsPicture(true);
    // At scale 2, picture 10..60 lies on screen 20..120, so the press at 60, 60 is inside. A
    // screen move of 100 x 50 is 50 x 25 picture pixels, taking the area to 60, 35, 110, 85.
    band->SetArea({10, 10, 60, 60}); // on the screen 20 .. 120
    image.Layers().MouseDown(Qt::LeftButton, {}, 60, 60);
    ASSERT_EQ(band->DragKind(), dkMove);
    image.Layers().MouseMove({}, 160, 110); // 100 x 50 screen pixels
    EXPECT_EQ(band->Area(), (TFloatRect{60, 35, 110, 85}));
}

TEST(RubberBand, CursorsPerDragKind)
{
    TLayerCollection c;
    auto *band = c.Add<TRubberbandLayer>();
    band->SetArea({10, 10, 110, 110});
    band->Cursor = Qt::SizeAllCursor;
    const std::pair<QPoint, Qt::CursorShape> cases[] = {
        {{109, 59}, Qt::SizeHorCursor}, {{59, 10}, Qt::SizeVerCursor},   {{10, 10}, Qt::SizeFDiagCursor},
        {{109, 10}, Qt::SizeBDiagCursor}, {{40, 40}, Qt::SizeAllCursor},
    };
    // Side grips give the one-axis size cursors and corners the diagonal ones. The inside keeps
    // the band's own Cursor.
    for (const auto &[at, shape] : cases) {
        c.MouseMove({}, at.x(), at.y());
        EXPECT_EQ(c.ScreenCursor(), shape) << at.x() << " " << at.y();
    }
}

TEST(RubberBand, PaintsAStippledFrameAndOpaqueGrips)
{
    TLayerCollection c;
    auto *band = c.Add<TRubberbandLayer>();
    band->SetArea({10, 10, 50, 50});
    TBitmap32 buffer;
    buffer.SetSize(60, 60);
    buffer.ClearWithColor(TColor32(0xFF808080));
    band->PaintTo(buffer);
    // The frame's top row: white, white, black, black, ... from its left
    // end; grips: fill inside, frame colour on their outline, unblended.
    EXPECT_EQ(buffer.GetPixel(20, 10), clBlack32);
    EXPECT_EQ(buffer.GetPixel(21, 10), clBlack32);
    EXPECT_EQ(buffer.GetPixel(22, 10), clWhite32);
    // The grip outline at 10, 10 is white and the fill at 7, 7 is black, both with zero alpha, and
    // both replace the grey as they are.
    EXPECT_EQ(buffer.GetPixel(10, 10), TColor32(0xFFFFFF));
    EXPECT_EQ(buffer.GetPixel(7, 7), TColor32(0));
    EXPECT_EQ(buffer.GetPixel(30, 25), TColor32(0xFF808080)) << "inside untouched";
}
