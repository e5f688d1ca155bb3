// The progress model's counters: steps, sub jobs counting as one unit,
// rescaling of a position when the length changes, and cancelling.
#include "kits/controls/quorixProgress.h"

#include <gtest/gtest.h>

TEST(Progress, ASubJobCountsAsOneMainUnitWhenSoAsked)
{
    for (bool separate : {true, false}) {
        TqxBasicProgress p;
        p.SeperateSubJobUnits = separate;
        p.BeginMainJob("Main", 4);
        p.BeginSubJob("Sub", 3);
        const int mainAfter[] = {separate ? 0 : 1, separate ? 0 : 2, separate ? 1 : 3};
        const int subAfter[] = {1, 2, 0};
        for (int i = 0; i < 3; ++i) {
            p.Step();
            EXPECT_EQ(p.MainPosition, mainAfter[i]) << separate << " step " << i;
            EXPECT_EQ(p.SubPosition, subAfter[i]) << separate << " step " << i;
        }
        EXPECT_EQ(p.StepCount, 3);
    }
}

TEST(Progress, ANewLengthRescalesThePositionReached)
{
    TqxBasicProgress p;
    p.BeginMainJob("Main", 10);
    for (int i = 0; i < 5; ++i) p.Step();
    p.SetMainJobLength(20);
    EXPECT_EQ(p.MainPosition, 10);
    // Nothing to rescale from a length of 0: the position stays.
    TqxBasicProgress zero;
    zero.Start();
    zero.Step();
    zero.Step();
    zero.SetMainJobLength(7);
    EXPECT_EQ(zero.MainPosition, 2);
    EXPECT_EQ(zero.MainJobLength, 7);
}

TEST(Progress, BeginStartsOnceAndFinishClearsTheJobs)
{
    TqxBasicProgress p;
    p.BeginSubJob("Sub", 2);
    EXPECT_TRUE(p.Running);
    EXPECT_TRUE(p.SubJobSet);
    EXPECT_FALSE(p.MainJobSet);
    p.Step();
    p.Cancel();
    // A second job while running keeps the positions.
    p.BeginMainJob("Main", 3);
    EXPECT_EQ(p.StepCount, 1);
    EXPECT_TRUE(p.Cancelled());
    p.Finish();
    EXPECT_FALSE(p.Running);
    EXPECT_FALSE(p.MainJobSet);
    EXPECT_FALSE(p.SubJobSet);
    // A new start is not cancelled.
    p.Start();
    EXPECT_FALSE(p.Cancelled());
    EXPECT_EQ(p.StepCount, 0);
}

// ---- the presentation: busy cursor, delay, dialog, Cancel and Close --------------

#include "kits/controls/quorixProgressDialog.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Cursors.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
Qt::CursorShape Shown()
{
    const QCursor *c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

// Steps until the delay has passed (the dialog, if any, shows meanwhile).
void StepFor(TqxProgress &p, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QTest::qSleep(5);
        p.Step();
    }
}
}

TEST(Progress, TheBusyCursorStackHoldsTenAndRefusesTheEleventh)
{
    Cursors::Push(Qt::CrossCursor); // what the screen showed before
    PopBusyCursor();                // nothing saved: harmless
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    for (int i = 0; i < 10; ++i) PushBusyCursor();
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    EXPECT_EQ(BusyCursorDepth(), 10);
    try {
        PushBusyCursor();
        ADD_FAILURE() << "the eleventh push was taken";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Illegal state found in operation MakeBusy");
    }
    EXPECT_EQ(BusyCursorDepth(), 10);
    for (int i = 0; i < 10; ++i) PopBusyCursor();
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    PopBusyCursor();
    EXPECT_EQ(Cursors::Depth(), 1);
    Cursors::Pop();
}

TEST(Progress, ASubJobSetBeforeAnyMainJobNamesTheMainJob)
{
    TqxProgress p;
    p.Options = poNoDialog | poShowImmediately;
    p.SetSubJobName("Generating Slide Show");
    EXPECT_EQ(p.MainJobName, "Generating Slide Show");
    EXPECT_TRUE(p.MainJobSet);
    EXPECT_FALSE(p.SubJobSet);
    p.SetSubJobLength(4); // a main job is set now: this is the sub job's
    EXPECT_EQ(p.SubJobLength, 4);
    p.SetSubJobName("Slide 1");
    EXPECT_EQ(p.SubJobName, "Slide 1");
    EXPECT_EQ(p.MainJobName, "Generating Slide Show");
    // After Finish nothing is set: the length goes to the main job again.
    p.Start();
    p.Finish();
    p.SetSubJobLength(7);
    EXPECT_EQ(p.MainJobLength, 7);
}

TEST(Progress, AShortOperationShowsOnlyTheBusyCursor)
{
    struct Case {
        int options;
        int runMs;
        bool dialog;
    } cases[] = {
        {0, 0, false},                        // done before the delay
        {0, 150, true},                       // the delay passed: the dialog
        {poNoDialog, 150, false},             // never a dialog
        {poShowImmediately | poNoDialog, 0, false},
    };
    for (const Case &c : cases) {
        TqxProgress p;
        p.Options = c.options;
        p.ShowDelayTimerInterval = 60;
        p.BeginMainJob("Main", 1000);
        const bool delayed = !(c.options & poShowImmediately);
        EXPECT_EQ(p.BusyPushed(), delayed) << c.options;
        EXPECT_EQ(Shown(), delayed ? Qt::WaitCursor : Qt::ArrowCursor) << c.options;
        StepFor(p, c.runMs);
        EXPECT_EQ(p.Dialog() != nullptr, c.dialog) << c.options << " " << c.runMs;
        if (c.runMs > 0) {
            EXPECT_FALSE(p.BusyPushed()) << c.options;
        }
        p.Finish();
        EXPECT_EQ(p.Dialog(), nullptr);
        EXPECT_EQ(BusyCursorDepth(), 0) << c.options;
        EXPECT_EQ(Shown(), Qt::ArrowCursor) << c.options;
    }
}

TEST(Progress, TheDialogShowsTheBarsThatMeanSomething)
{
    TqxProgress p;
    p.Options = poShowImmediately;
    p.BeginMainJob("Generating Slide Show", 1);
    TProgressDialog *d = p.Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), "Progress...");
    // The others windows take no input while it shows; it is not run modally.
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), d);
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(d->CloseButton->isVisible()); // no cancel button asked for
    struct Row {
        int mainLength, subLength; // subLength < 0: no sub job yet
        bool mainBar, subLabel, subBar;
    } rows[] = {
        {1, -1, false, false, false}, {5, -1, true, false, false}, {5, 1, true, true, false}, {5, 3, true, true, true},
    };
    for (const Row &r : rows) {
        p.SetMainJobLength(r.mainLength);
        if (r.subLength >= 0) p.BeginSubJob("Slide 1", r.subLength);
        d->Refresh();
        EXPECT_EQ(d->MainJobProgressBar->isVisible(), r.mainBar) << r.mainLength << " " << r.subLength;
        EXPECT_EQ(d->SubJobLabel->isVisible(), r.subLabel) << r.mainLength << " " << r.subLength;
        EXPECT_EQ(d->SubJobProgressBar->isVisible(), r.subBar) << r.mainLength << " " << r.subLength;
    }
    p.Step();
    p.Step();
    d->Refresh();
    EXPECT_EQ(d->MainJobLabel->text(), "Generating Slide Show");
    EXPECT_EQ(d->SubJobLabel->text(), "Slide 1");
    EXPECT_EQ(d->MainJobProgressBar->maximum(), 5);
    EXPECT_EQ(d->MainJobProgressBar->value(), 2);
    EXPECT_EQ(d->SubJobProgressBar->maximum(), 3);
    EXPECT_EQ(d->SubJobProgressBar->value(), 2);
    // The window sits in the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(qAbs(d->geometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(qAbs(d->geometry().center().y() - screen.center().y()), 2);
    p.Finish();
    EXPECT_EQ(p.Dialog(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Progress, CancelReachesTheOperationAndTheDialogGoesAtFinish)
{
    // The button, Escape and Return all press it while the operation runs.
    for (int way = 0; way < 3; ++way) {
        TqxProgress p;
        p.Options = poCancelButton | poShowImmediately;
        p.SeperateSubJobUnits = true;
        p.BeginMainJob("Main", 40);
        TProgressDialog *d = p.Dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->CloseButton->isVisible());
        EXPECT_EQ(d->CloseButton->text(), "&Cancel");
        p.Step();
        if (way == 0) d->CloseButton->click();
        else QTest::keyClick(d, way == 1 ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_TRUE(p.Cancelled()) << way;
        EXPECT_TRUE(d->isVisible()) << way; // cancelling does not close it
        p.Finish();
        EXPECT_EQ(p.Dialog(), nullptr) << way; // no done state without poCloseButton
    }
    // Without a cancel button Escape does nothing.
    TqxProgress p;
    p.Options = poShowImmediately;
    p.BeginMainJob("Main", 3);
    QTest::keyClick(p.Dialog(), Qt::Key_Escape);
    p.Dialog()->close();
    EXPECT_FALSE(p.Cancelled());
    EXPECT_TRUE(p.Dialog()->isVisible());
    p.Finish();
}

TEST(Progress, TheDoneStateWaitsForClose)
{
    const struct {
        const char *name, *done;
        Qt::Key key;
    } cases[] = {{"Generating Slide Show", "Done generating Slide Show", Qt::Key_Return},
                 {"", "Done ", Qt::Key_Escape}};
    for (const auto &c : cases) {
        TqxProgress p;
        p.Options = poCancelButton | poCloseButton | poShowImmediately;
        p.BeginMainJob(c.name, 3);
        p.BeginSubJob("Slide 1", 3);
        p.Step();
        TProgressDialog *d = p.Dialog();
        ASSERT_NE(d, nullptr);
        QString label;
        int labelTop = -1;
        bool barsHidden = false;
        QString button;
        int result = -1;
        QObject::connect(d, &QDialog::finished, d, [&](int r) { result = r; });
        // Should the key not close it, the test goes on and fails.
        QTimer::singleShot(TestEnv::kHangMs, d, [d] { d->done(QDialog::Rejected); });
        QObject::connect(d, &TProgressDialog::DoneShown, d, [&] {
            label = d->MainJobLabel->text();
            labelTop = d->MainJobLabel->y();
            barsHidden = !d->MainJobProgressBar->isVisible() && !d->SubJobProgressBar->isVisible() &&
                         !d->SubJobLabel->isVisible();
            button = d->CloseButton->text();
            QTimer::singleShot(50, d, [d, key = c.key] { QTest::keyClick(d, key); });
        });
        p.Finish(); // returns once the user closed the window
        EXPECT_EQ(result, QDialog::Accepted) << "closed by the key";
        EXPECT_EQ(label, c.done);
        EXPECT_EQ(labelTop, 35);
        EXPECT_TRUE(barsHidden);
        EXPECT_EQ(button, "&Close");
        EXPECT_FALSE(p.Cancelled());
        EXPECT_EQ(p.Dialog(), nullptr);
    }
}
