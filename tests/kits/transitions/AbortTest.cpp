// Input during a run: a left click on the overlay and Escape abort it when
// asked for; everything else the user does reaches the application after
// the run, and timers wait until then; a program's input tap sees the input
// as it comes and takes it, holds it or ends the run with it.
#include "tests/kits/transitions/TransitionTestKit.h"

#include "kits/transitions/TransKitInputGuard.h"
#include "platform/base/ScopeGuard.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace TransitionTest;

namespace {

const TRect kAbortArea(10, 10, 110, 60); // the overlay lies at (30, 40) of the window

class KeyRecorder : public QWidget, public IMessageHandler {
public:
    using QWidget::QWidget;
    std::vector<int> Pressed;
    std::vector<uint32_t> Messages;
    bool HandleMessage(TMessage &m) override
    {
        Messages.push_back(m.Msg);
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent *e) override { Pressed.push_back(e->key()); }
};

// Ten unpaced frames of 100 virtual ms each: the abort test can first look
// at the input at frame 5 (more than 300 ms after the pass started).
struct AbortRun : ::testing::Test {
    TFakeClock clock;
    ClockOverride useClock{clock};
    Scene scene;
    KeyRecorder *recorder = nullptr;
    ProbeTransition probe;

    AbortRun()
    {
        recorder = new KeyRecorder(scene.Window.get());
        recorder->setGeometry(250, 10, 20, 20);
        recorder->show();
        probe.Clock = &clock;
        probe.CostMs = 100;
    }
    void Run()
    {
        ASSERT_TRUE(probe.Prepare(scene.Coded, kAbortArea));
        scene.Coded->SetPhase(kNew);
        probe.Execute();
    }
    void ClickAt(const QPoint &windowPos)
    {
        QTest::mouseClick(scene.Window->windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPos);
    }
    bool EndsOnTheNewPicture() const
    {
        return !probe.Presented.empty() && NewColumns(probe.Presented.back().Picture, 10, 10) == 100;
    }
};

}

TEST_F(AbortRun, ALeftClickOnTheOverlayAborts)
{
    probe.SetAbortOnClick(true);
    probe.DuringFrame = [&](int f) {
        if (f == 2) ClickAt(QPoint(60, 60));
    };
    Run();
    EXPECT_TRUE(probe.Aborted());
    EXPECT_EQ(probe.Drawn, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(EndsOnTheNewPicture());
}

TEST_F(AbortRun, AClickElsewhereOrWithoutTheSettingDoesNotAbort)
{
    probe.SetAbortOnClick(true);
    probe.DuringFrame = [&](int f) {
        if (f == 2) ClickAt(QPoint(280, 150));
    };
    Run();
    EXPECT_FALSE(probe.Aborted());
    EXPECT_EQ(probe.Drawn.size(), 9u);

    ProbeTransition plain;
    plain.Clock = &clock;
    plain.CostMs = 100;
    plain.SetAbortOnEscape(true);
    plain.DuringFrame = [&](int f) {
        if (f == 2) ClickAt(QPoint(60, 60));
    };
    ASSERT_TRUE(plain.Prepare(scene.Coded, kAbortArea));
    plain.Execute();
    EXPECT_FALSE(plain.Aborted());
}

TEST_F(AbortRun, EscapeAbortsAndOtherKeysArriveAfterTheRun)
{
    probe.SetAbortOnEscape(true);
    probe.DuringFrame = [&](int f) {
        if (f == 1) QTest::keyClick(recorder, Qt::Key_A);
        if (f == 6) QTest::keyClick(recorder, Qt::Key_Escape);
    };
    Run();
    EXPECT_TRUE(probe.Aborted());
    // Seen at the first look after it was pressed: frame 9, 300 ms after frame 5.
    EXPECT_EQ(probe.Drawn.back(), 9);
    EXPECT_TRUE(EndsOnTheNewPicture());
    EXPECT_TRUE(recorder->Pressed.empty());
    QApplication::processEvents();
    EXPECT_EQ(recorder->Pressed, (std::vector<int>{Qt::Key_A}));
}

TEST_F(AbortRun, AnInputTapTakesHoldsOrEndsTheRunAsTheInputComes)
{
    std::vector<int> tapped;
    TTEInputGuard::SetInputTap([&](QObject *, QEvent *e) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            tapped.push_back(key);
            return key == Qt::Key_A ? TTEInputVerdict::Take : TTEInputVerdict::Hold;
        }
        if (e->type() == QEvent::MouseButtonPress) return TTEInputVerdict::TakeAndAbort;
        if (e->type() == QEvent::MouseButtonRelease) return TTEInputVerdict::Take;
        return TTEInputVerdict::Hold;
    });
    ScopeGuard removeTap([] { TTEInputGuard::SetInputTap({}); });
    probe.SetAbortOnEscape(true);
    probe.DuringFrame = [&](int f) {
        if (f == 1) {
            QTest::keyClick(recorder, Qt::Key_A);
            QTest::keyClick(recorder, Qt::Key_B);
        }
        if (f == 2) ClickAt(QPoint(280, 150)); // beside the overlay
    };
    Run();
    EXPECT_EQ(tapped, (std::vector<int>{Qt::Key_A, Qt::Key_B})) << "seen as they came";
    EXPECT_TRUE(probe.Aborted());
    EXPECT_EQ(probe.Drawn, (std::vector<int>{1, 2, 3, 4, 5})) << "ended at the first look after the click";
    EXPECT_TRUE(EndsOnTheNewPicture());
    EXPECT_TRUE(recorder->Pressed.empty());
    QApplication::processEvents();
    EXPECT_EQ(recorder->Pressed, (std::vector<int>{Qt::Key_B})) << "only what the tap held arrives after the run";

    // A run nobody may cut short goes on to its end.
    ProbeTransition plain;
    plain.Clock = &clock;
    plain.CostMs = 100;
    plain.DuringFrame = [&](int f) {
        if (f == 2) ClickAt(QPoint(60, 60));
    };
    ASSERT_TRUE(plain.Prepare(scene.Coded, kAbortArea));
    plain.Execute();
    EXPECT_FALSE(plain.Aborted());
    EXPECT_EQ(plain.Drawn.size(), 9u);
}

TEST_F(AbortRun, EscapeWithoutTheSettingIsAnOrdinaryKey)
{
    probe.SetAbortOnClick(true);
    probe.DuringFrame = [&](int f) {
        if (f == 1) QTest::keyClick(recorder, Qt::Key_Escape);
    };
    Run();
    EXPECT_FALSE(probe.Aborted());
    QApplication::processEvents();
    EXPECT_EQ(recorder->Pressed, (std::vector<int>{Qt::Key_Escape}));
}

TEST_F(AbortRun, TheAbortQueryCanEndTheRun)
{
    int asked = 0;
    probe.OnAbortQuery = [&](TTransitionEffect *sender, TTransitionEffect *t, bool &abort) {
        EXPECT_EQ(sender, &probe);
        EXPECT_EQ(t, &probe);
        abort = ++asked == 2;
    };
    Run();
    EXPECT_TRUE(probe.Aborted());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(probe.Drawn.back(), 9);
    EXPECT_TRUE(EndsOnTheNewPicture());
}

// Timers and posted messages that come due during a run wait for its end.
TEST_F(AbortRun, TimersAndPostedMessagesWaitForTheEndOfTheRun)
{
    probe.SetAbortOnClick(true);
    int fired = 0;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
    std::vector<int> firedDuringRun;
    probe.DuringFrame = [&](int f) {
        if (f == 1) {
            timer.start();
            Messages::PostMessage(recorder, WM_USER + 7);
        }
        firedDuringRun.push_back(fired + static_cast<int>(recorder->Messages.size()));
    };
    Run();
    EXPECT_EQ(firedDuringRun, std::vector<int>(9, 0));
    QApplication::processEvents();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(recorder->Messages, (std::vector<uint32_t>{WM_USER + 7}));
}

// Clicks that are not taken reach the window after the run, where the
// overlay no longer is.
TEST_F(AbortRun, ClicksThatDoNotAbortArriveAfterTheRun)
{
    class ClickRecorder : public QWidget {
    public:
        using QWidget::QWidget;
        int Presses = 0;

    protected:
        void mousePressEvent(QMouseEvent *) override { ++Presses; }
    };
    auto *target = new ClickRecorder(scene.Window.get());
    target->setGeometry(240, 120, 40, 40);
    target->show();
    probe.SetAbortOnClick(true);
    probe.DuringFrame = [&](int f) {
        if (f == 2) ClickAt(QPoint(250, 130));
    };
    Run();
    EXPECT_EQ(target->Presses, 0);
    QApplication::processEvents();
    EXPECT_EQ(target->Presses, 1);
}

// Button presses and releases on the overlay belong to the transition: a
// right click, a second left click, any click without AbortOnClick never
// reach the control beneath it, during the run or after it.
TEST_F(AbortRun, ClicksOnTheOverlayReachNothingBeneath)
{
    struct Counter : QObject {
        int Buttons = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                e->type() == QEvent::MouseButtonDblClick)
                ++Buttons;
            return false;
        }
    } counter;
    scene.Coded->installEventFilter(&counter);
    scene.Window->installEventFilter(&counter);
    const QPoint onOverlay(60, 60);
    struct Case {
        bool abortOnClick;
        std::vector<Qt::MouseButton> buttons;
    };
    for (const Case &c : {Case{false, {Qt::LeftButton}}, Case{true, {Qt::RightButton}}, Case{true, {Qt::LeftButton, Qt::LeftButton}}}) {
        ProbeTransition t;
        t.Clock = &clock;
        t.CostMs = 100;
        t.SetAbortOnClick(c.abortOnClick);
        t.DuringFrame = [&](int f) {
            if (f == 2)
                for (Qt::MouseButton b : c.buttons)
                    QTest::mouseClick(scene.Window->windowHandle(), b, Qt::NoModifier, onOverlay);
        };
        ASSERT_TRUE(t.Prepare(scene.Coded, kAbortArea));
        scene.Coded->SetPhase(kNew);
        t.Execute();
        EXPECT_EQ(t.Aborted(), c.abortOnClick && c.buttons.front() == Qt::LeftButton);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(counter.Buttons, 0) << c.buttons.size() << " clicks, abort on click " << c.abortOnClick;
    }
}

// Work another thread hands to the UI thread during a run waits for its
// end: it cannot change the control in the middle of the transition.
TEST_F(AbortRun, JobsFromOtherThreadsWaitForTheEndOfTheRun)
{
    probe.SetAbortOnClick(true); // the run looks at its input, so queued events are read
    bool ran = false;
    std::vector<bool> ranDuringRun;
    probe.DuringFrame = [&](int f) {
        if (f == 1) {
            std::thread worker([&] {
                MainThread::Post([&] {
                    scene.Coded->SetPhase(kOld);
                    ran = true;
                });
            });
            worker.join();
        }
        ranDuringRun.push_back(ran);
    };
    Run();
    EXPECT_EQ(ranDuringRun, std::vector<bool>(9, false));
    EXPECT_TRUE(EndsOnTheNewPicture());
    EXPECT_EQ(scene.Coded->Phase(), kNew);
    QApplication::processEvents();
    EXPECT_TRUE(ran);
}
