/*
 * Tests the range bar, the gauge bar and their shared arrow-bar behaviour: handle geometry,
 * clamping of positions and limits, keep-centre, drags and wheel steps. It also covers timed
 * repeats, hot tracking, button sizes, the colour helpers, the two-bar accessor and painting.
 * StepTimer stands in for the bar's timer so a test fires each tick by hand and reads the interval
 * the bar asked for. Placed installs one and overrides CursorPos, so the bar polls a cursor
 * position the test sets.
 */
#include "kits/bitmap32/Bmp32_RangeBars.h"

#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A timer the test steps by hand.
class StepTimer : public TBarTimer {
public:
    void Start(int intervalMs) override
    {
        active = true;
        interval = intervalMs;
    }
    void Stop() override { active = false; }
    bool Active() const override { return active; }
    int Interval() const override { return interval; }
    void Fire()
    {
        // A tick reaches the bar only while the timer is started, as a stopped timer would deliver
        // none.
        if (active && OnTimer) OnTimer();
    }
    bool active = false;
    int interval = 0;
};

// Bars whose cursor the test places.
template <class Bar> class Placed : public Bar {
public:
    // The bar owns the timer through the unique_ptr, and the raw pointer lets the test drive it.
    // The cursor starts at -100, -100, off the bar.
    Placed() { this->SetTimer(std::unique_ptr<TBarTimer>(timer = new StepTimer)); }
    QPoint CursorPos() const override { return cursor; }
    QPoint cursor{-100, -100};
    StepTimer *timer;
};

int HandleStart(const TArrowBar &bar) { return bar.HandleRect().left(); }

}

TEST(RangeBar, HandleGeometry)
{
    // Width 100, no border, thickness 16: buttons of 16, a track of 68.
    struct Case {
        int width, total, span;
        float position;
        int handleLeft, handleWidth; // -1: no handle
    } cases[] = {
        {49, 1000, 100, 0, -1, -1},      // a track of 17 has no handle
        {50, 1000, 100, 0, 16, 17},      // a track of 18 has one, at least 17 long
        {100, 10000, 100, 0, 16, 17},    // the smallest handle
        {100, 10000, 100, 9900, 67, 17}, // at the end: round((68 - 17) x 9900 / 9900)
        {100, 200, 100, 50, 33, 34},     // half the track, a quarter in
        {100, 100, 100, 0, 16, 68},      // span = total: the whole track (but disabled)
    };
    for (const Case &c : cases) {
        TCustomRangeBar bar;
        bar.SetBorderStyle(bsNone);
        bar.resize(c.width, 16);
        bar.BarResized();
        // The handle's left edge is 16 + round((track - handle) x position / (total - span)). With
        // total 200 and span 100 the handle is half the 68-pixel track, 34, and position 50 puts
        // it at 16 + round(34 x 50 / 100) = 33.
        bar.SetTotalAndSpan(c.total, c.span);
        bar.SetPosition(c.position);
        const QRect h = bar.HandleRect();
        SCOPED_TRACE(c.width);
        if (c.handleLeft < 0) {
            EXPECT_TRUE(h.isEmpty());
        } else {
            EXPECT_EQ(h.left(), c.handleLeft);
            EXPECT_EQ(h.width(), c.handleWidth);
        }
    }
}

TEST(RangeBar, SpanNotBelowTotalIsDisabledAndIgnoresPresses)
{
    Placed<TCustomRangeBar> bar;
    bar.resize(100, 16);
    bar.SetTotalAndSpan(100, 100);
    bar.show();
    // With span equal to total the bar draws disabled, takes no press and starts no timer, so its
    // position stays 0.
    EXPECT_FALSE(bar.DrawEnabled());
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(bar.PressedZone(), zNone);
    EXPECT_FALSE(bar.timer->Active());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(bar.Position(), 0.0f);
}

TEST(RangeBar, PositionStaysWithinTotalLessSpanAndAnEqualValueFiresNothing)
{
    TCustomRangeBar bar;
    bar.SetSpan(50);
    bar.SetTotal(200);
    int changes = 0, userChanges = 0;
    bar.OnChange = [&](TArrowBar &) { ++changes; };
    bar.OnUserChange = [&](TArrowBar &) { ++userChanges; };
    // The position is clamped to 0..total - span, here 0..150. Setting 150 when already there, or
    // 400, which clamps to 150, fires nothing.
    bar.SetPosition(500);
    EXPECT_EQ(bar.Position(), 150.0f);
    EXPECT_EQ(changes, 1);
    bar.SetPosition(150);
    bar.SetPosition(400); // clamped to where it is
    EXPECT_EQ(changes, 1);
    bar.SetPosition(-3);
    EXPECT_EQ(bar.Position(), 0.0f);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(userChanges, 0) << "the program's changes are not the user's";
}

TEST(RangeBar, KeepCentreKeepsTheVisibleCentreWhenTheTotalChanges)
{
    TCustomRangeBar bar;
    bar.SetKeepCentre(true);
    bar.SetSpan(100);
    bar.SetTotal(1000);
    bar.SetPosition(450); // centre 500 of 1000
    // With keep-centre, the centre 450 + 50 = 500 stays at half the total. A total of 2000
    // therefore puts the centre at 1000 and the position at 950.
    bar.SetTotal(2000);
    EXPECT_FLOAT_EQ(bar.Position(), 950.0f); // centre 1000 of 2000
}

TEST(RangeBar, ABarTooShortForItsSmallestHandleMovesNothingWhenDragged)
{
    // Client 50 x 16 with buttons of 16: a track of 18, a usable length of
    // 16 (the border counts twice), below the smallest handle's 17 pixels.
    Placed<TCustomRangeBar> bar;
    bar.resize(52, 18);
    bar.BarResized();
    bar.SetTotalAndSpan(1000, 10);
    bar.show();
    const QRect handle = bar.HandleRect();
    ASSERT_EQ(handle.width(), 17);
    const QPoint grip = handle.center() + QPoint(1, 1);
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    ASSERT_EQ(bar.PressedZone(), zHandle);
    QTest::mouseMove(&bar, grip - QPoint(1, 0));
    // A one-pixel drag must leave the position at 0, as the handle has no room to travel.
    EXPECT_EQ(bar.Position(), 0.0f);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip);
}

TEST(RangeBar, DraggingTheHandleMovesByTheTotalOverTheUsableLength)
{
    Placed<TCustomRangeBar> bar;
    bar.SetBorderStyle(bsNone);
    bar.resize(100, 16); // buttons 16, usable 68
    bar.SetTotalAndSpan(200, 100);
    bar.show();
    int userChanges = 0;
    bar.OnUserChange = [&](TArrowBar &) { ++userChanges; };
    const QPoint grip = bar.HandleRect().center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    EXPECT_EQ(bar.PressedZone(), zHandle);
    QTest::mouseMove(&bar, grip + QPoint(17, 0));
    // The position moves by total x distance / usable length, 200 x 17 / 68 = 50, using the total
    // rather than total - span. The whole drag raises OnUserChange once.
    EXPECT_FLOAT_EQ(bar.Position(), 200.0f * 17 / 68);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip + QPoint(17, 0));
    EXPECT_EQ(userChanges, 1);
}

TEST(RangeBar, WheelMovesByTheIncrementPerNotch)
{
    TCustomRangeBar bar;
    bar.SetSpan(10);
    bar.SetTotal(1000);
    bar.SetPosition(100);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    // The wheel delta of -240 is two notches of 120, each moving the position down by 8: 100 - 16
    // = 84.
    EXPECT_FLOAT_EQ(bar.Position(), 100 - 2 * 8);
}

TEST(GaugeBar, HandleGeometry)
{
    TGaugeBar gauge;
    gauge.SetBorderStyle(bsNone);
    gauge.resize(200, 16);
    gauge.SetMin(-100);
    gauge.SetMax(100);
    gauge.SetPosition(0);
    // Track 16 .. 184, handle 16 long: centred in the track.
    const QRect h = gauge.HandleRect();
    // The 16-pixel handle is centred in the 168-pixel track at position 0 of -100..100, and at the
    // ends it starts at 16 or ends at 184. SetHandleSize clamps -4 to 0 and 500 to 167, one pixel
    // short of the track.
    EXPECT_EQ(h.width(), 16);
    EXPECT_EQ(h.left() - 16, 184 - (h.left() + h.width()));
    gauge.SetPosition(-100);
    EXPECT_EQ(HandleStart(gauge), 16);
    gauge.SetPosition(100);
    EXPECT_EQ(HandleStart(gauge) + 16, 184);
    gauge.SetHandleSize(-4);
    EXPECT_EQ(gauge.HandleSize(), 0);
    gauge.SetHandleSize(500); // longer than the track: one pixel short of it
    EXPECT_EQ(gauge.HandleRect().width(), 167);
}

TEST(GaugeBar, LimitsKeepMaxAboveMinAndPullThePositionIn)
{
    TGaugeBar gauge;
    gauge.SetPosition(80);
    int changes = 0;
    gauge.OnChange = [&](TArrowBar &) { ++changes; };
    // Max may not reach Min: 0 equals Min, so Max becomes 1, and the position 80 is pulled down to
    // 1 with one OnChange. Min at or above Max becomes Max - 1, and change steps below 1 become 1.
    gauge.SetMax(0); // at Min: Min + 1
    EXPECT_EQ(gauge.Max(), 1);
    EXPECT_EQ(gauge.Position(), 1);
    EXPECT_EQ(changes, 1);
    gauge.SetMin(5); // at or above Max: Max - 1
    EXPECT_EQ(gauge.Min(), 0);
    gauge.SetLargeChange(0);
    gauge.SetSmallChange(-3);
    EXPECT_EQ(gauge.LargeChange(), 1);
    EXPECT_EQ(gauge.SmallChange(), 1);
    gauge.SetPosition(1);
    EXPECT_EQ(changes, 1) << "an unchanged position fires no OnChange";
}

TEST(GaugeBar, HoldingTheBackButtonStepsAtOnceThenAfter600ThenEvery100UntilItStops)
{
    Placed<TGaugeBar> gauge;
    gauge.resize(200, 16);
    gauge.SetPosition(4);
    std::vector<int> seen;
    int userChanges = 0;
    gauge.OnChange = [&](TArrowBar &) { seen.push_back(gauge.Position()); };
    gauge.OnUserChange = [&](TArrowBar &) { ++userChanges; };
    gauge.show();
    // Pressing the back button at 5, 8 steps at once from 4 to 3 and starts the timer at 600 ms.
    // The first tick steps and switches the timer to 100 ms. At Min a tick moves nothing and stops
    // the timer, and each of the four steps counts as a user change.
    QTest::mousePress(&gauge, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(seen, std::vector<int>({3}));
    EXPECT_TRUE(gauge.timer->Active());
    EXPECT_EQ(gauge.timer->interval, 600);
    gauge.timer->Fire();
    EXPECT_EQ(seen, std::vector<int>({3, 2}));
    EXPECT_EQ(gauge.timer->interval, 100);
    gauge.timer->Fire();
    gauge.timer->Fire();
    EXPECT_EQ(seen, std::vector<int>({3, 2, 1, 0}));
    EXPECT_TRUE(gauge.timer->Active());
    gauge.timer->Fire(); // at Min: nothing moves and the repeat ends
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FALSE(gauge.timer->Active());
    EXPECT_EQ(userChanges, 4);
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(gauge.PressedZone(), zNone);
}

TEST(GaugeBar, PagingStopsOnceTheHandlePassesTheCursor)
{
    Placed<TGaugeBar> gauge;
    gauge.SetBorderStyle(bsNone);
    gauge.resize(216, 16); // track 16 .. 200, handle 16: 184 - 16 = 168 pixels for 0 .. 100
    gauge.SetLargeChange(10);
    gauge.SetPosition(100);
    gauge.show();
    gauge.cursor = QPoint(40, 8);
    QTest::mousePress(&gauge, Qt::LeftButton, {}, gauge.cursor);
    EXPECT_EQ(gauge.PressedZone(), zTrackPrev);
    EXPECT_EQ(gauge.Position(), 90);
    // Twenty ticks are more than needed; the stop at the cursor holds the position at 10. Position
    // 20 would start at 16 + round(168 x 20 / 100) = 50, still right of 40.
    for (int i = 0; i < 20; ++i) gauge.timer->Fire();
    // The handle starts at 16 + round(168 x p / 100); it stops once it covers
    // or passes x = 40: p = 10 starts at 33 (zone 3 under the cursor).
    EXPECT_EQ(gauge.Position(), 10);
}

TEST(GaugeBar, HotTrackingEndsOnceTheCursorLeaves)
{
    Placed<TGaugeBar> gauge;
    gauge.resize(200, 16);
    gauge.show();
    gauge.cursor = QPoint(100, 8);
    QTest::mouseMove(&gauge, QPoint(5, 8));
    EXPECT_EQ(gauge.HotZone(), zBtnPrev);
    // The move over the back button sets the hot zone and starts a 150 ms timer that polls
    // CursorPos. The zone stays while the cursor is within the 200-pixel bar, and it clears,
    // stopping the timer, once the cursor is at 300.
    EXPECT_EQ(gauge.timer->interval, 150);
    gauge.timer->Fire();
    EXPECT_EQ(gauge.HotZone(), zBtnPrev) << "the cursor is still over the bar";
    gauge.cursor = QPoint(300, 8);
    gauge.timer->Fire();
    EXPECT_EQ(gauge.HotZone(), zNone);
    EXPECT_FALSE(gauge.timer->Active());
}

TEST(GaugeBar, DraggingTheHandle)
{
    Placed<TGaugeBar> gauge;
    gauge.SetBorderStyle(bsNone);
    gauge.resize(216, 16); // 168 pixels of travel for 0 .. 100
    gauge.show();
    const QPoint grip = gauge.HandleRect().center();
    QTest::mousePress(&gauge, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&gauge, grip + QPoint(84, 0));
    // 84 of the 168 pixels of travel is half the 0..100 range, giving 50. A move far past the end
    // clamps to 100.
    EXPECT_EQ(gauge.Position(), 50);
    QTest::mouseMove(&gauge, grip + QPoint(500, 0));
    EXPECT_EQ(gauge.Position(), 100);
    QTest::mouseRelease(&gauge, Qt::LeftButton, {}, grip + QPoint(500, 0));
}

TEST(ArrowBar, ButtonSizes)
{
    struct Case {
        int length, thickness, buttonSize;
        bool arrows;
        TRBStyle style;
        int expected;
    } cases[] = {
        {100, 16, 0, true, rbsDefault, 16},  {100, 40, 0, true, rbsDefault, 32}, {100, 16, 0, false, rbsDefault, 0},
        {100, 16, 20, true, rbsDefault, 20}, {30, 16, 0, true, rbsDefault, 15},  {100, 16, 0, true, rbsMac, 15},
        {3, 16, 0, true, rbsDefault, 0}, // half of 3 is 1: no buttons
    };
    for (const Case &c : cases) {
        TGaugeBar bar;
        bar.SetBorderStyle(bsNone);
        bar.resize(c.length, c.thickness);
        bar.SetShowArrows(c.arrows);
        bar.SetButtonSize(c.buttonSize);
        bar.SetStyle(c.style);
        // Buttons take the bar's thickness of 16, or 32 at thickness 40, and none without arrows.
        // They take a given ButtonSize of 20, 15 (half the length) on a 30-pixel bar, and 15 in
        // the Mac style.
        EXPECT_EQ(bar.GetButtonSize(), c.expected) << c.length << " " << c.thickness << " " << c.buttonSize;
    }
}

TEST(ArrowBar, ColourHelpers)
{
    // LightenColor adds its amount to each channel and clamps: 10 + 24 = 34, 250 + 24 gives 255
    // and 10 - 24 gives 0. BlendColors with weight 128 gives 127 per channel, and a weight of 256
    // fails an assertion.
    EXPECT_EQ(LightenColor(Colors::RGB(250, 10, 128), 24), Colors::RGB(255, 34, 152));
    EXPECT_EQ(LightenColor(Colors::RGB(250, 10, 128), -24), Colors::RGB(226, 0, 104));
    EXPECT_EQ(BlendColors(clWhite, clBlack, 128), Colors::RGB(127, 127, 127));
    EXPECT_TRUE(MessageOf<Exception>([] { BlendColors(clWhite, clBlack, 256); }).startsWith("Assertion failure"));
}

TEST(ArrowBarAccess, ReadsTheFirstAndWritesBoth)
{
    TGaugeBar a, b;
    // Writes go to every bar given, and reads come from the first. So one changes only a, both
    // reads false, and b keeps its arrows.
    TArrowBarAccess both(&a, &b), one(&a);
    both.SetStyle(rbsMac);
    both.SetButtonSize(9);
    EXPECT_EQ(b.Style(), rbsMac);
    EXPECT_EQ(b.ButtonSize(), 9);
    one.SetShowArrows(false);
    EXPECT_FALSE(both.ShowArrows());
    EXPECT_TRUE(b.ShowArrows());
}

TEST(ArrowBar, BothStylesDrawTheHandleWhereItIs)
{
    // Mac style: the handle's fill colour in the middle of the handle, the
    // pattern beside it; the default style draws its parts (an unpainted
    // opaque widget would show black).
    for (TRBStyle style : {rbsMac, rbsDefault}) {
        TGaugeBar gauge;
        gauge.SetStyle(style);
        gauge.SetHandleColor(Colors::RGB(200, 0, 0));
        gauge.SetShowHandleGrip(false);
        gauge.resize(200, 18);
        gauge.SetPosition(50);
        const QImage shot = gauge.grab().toImage();
        const QPoint middle = gauge.HandleRect().center() + QPoint(1, 1);
        if (style == rbsMac) {
            EXPECT_EQ(QColor(shot.pixel(middle)), QColor(200, 0, 0));
            EXPECT_NE(QColor(shot.pixel(middle.x() - 30, middle.y())), QColor(200, 0, 0));
        }
        for (const QPoint at : {middle, QPoint(middle.x() - 30, middle.y()), QPoint(4, 4)})
            EXPECT_NE(QColor(shot.pixel(at)), QColor(Qt::black)) << style << " " << at.x();
        // The sunken border: shadow above.
        EXPECT_EQ(QColor(shot.pixel(50, 0)), QColor(shot.pixel(0, 5)));
    }
}
