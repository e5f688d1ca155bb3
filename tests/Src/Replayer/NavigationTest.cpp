// The replayer's navigation with fake players, a recording window and a
// virtual clock: splash, forward and back, jumps and returns, the outro, the
// menu's states and Auto Advance.
#include "ReplayerFakes.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Replayer/UserInterface/Global_QVV.h"
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Idle.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a fresh controller over fakes. Members are built in declaration order, so the
// clock exists before the override that takes it. They are destroyed in reverse order, so the
// controller goes before the view and the log its players write to.
class Navigation : public ::testing::Test {
protected:
    FreshGlobalDefaults defaults;
    TFakeClock clock;
    // Declared after clock because members are initialised in order. Time moves only when a test
    // calls AdvanceMs on the fake clock.
    ClockOverride clockOverride{clock};
    RunMode::Scope mode{RunMode::TRunMode::Replayer};
    FakeView view;
    PlayerLog log;
    std::unique_ptr<TReplayerController> nav;
    // Raw pointers in the order the factory made the players. Ownership of each player passes to
    // BuildRing; tests use these only to set failures and preparation speed.
    std::vector<FakePlayer *> players;

    void SetUp() override
    {
        // Prompts, the skip flag and the hidden-cursor flag are static and outlive a test, so each
        // test starts from known values.
        TestEnv::Prompts().Clear();
        TQVMediaObject::SkipTransitions = false;
        ReplayerGlobals::CursorHidden() = false;
    }

    // Loads a show of n frame slides; configure sets project values first.
    void Load(int n, bool splash = true, const std::function<void(TPrjData &)> &configure = {})
    {
        auto project = ProjectOfNodes(n);
        // configure runs before the controller sees the project, so settings such as clicks or the
        // time-out are in place from the start.
        if (configure) configure(*project);
        nav = std::make_unique<TReplayerController>(view, nullptr, splash);
        // A failed build stops Load before FinishLoad; as an assertion inside a helper it ends
        // only Load, and the test goes on.
        ASSERT_TRUE(nav->BuildRing(std::move(project), [this](IPlayerHost &host, TQVNodeData *node, int index) {
            auto p = std::make_unique<FakePlayer>(host, node, index, log, true);
            players.push_back(p.get());
            return p;
        }));
        nav->FinishLoad();
    }
    // Runs the idle turns until nothing is pending (at most 20 turns).
    void Settle()
    {
        // Each turn ticks and then moves the fake clock 10 ms, so the loop covers at most 200 ms
        // of virtual time; longer waits advance the clock directly. The closing tick gives one
        // more turn even when nothing was pending.
        for (int i = 0; i < 20 && (nav->PendingAction() != naNone || nav->Preloading()); ++i) {
            nav->tick();
            clock.AdvanceMs(10);
        }
        nav->tick();
    }
    void Start()
    {
        // The click leaves the splash at once, without waiting for its timer.
        nav->SplashClick();
        Settle();
    }
    void Key(int key)
    {
        nav->KeyDown(key);
        Settle();
    }
    int Current() const { return nav->Ring()->CurrentIndex; }
};

TEST_F(Navigation, TheShowWalksForwardToTheOutroAndBackFromIt)
{
    Load(3);
    EXPECT_EQ(nav->Phase(), phSplash);
    EXPECT_EQ(log.events, QStringList{"prepare 0"}); // the first slide is prepared during the splash
    Start();
    EXPECT_EQ(nav->Phase(), phShow);
    EXPECT_EQ(view.calls, QStringList{"display"});
    // After the start, slide 0 runs and slide 1 is already prepared, before any key is pressed.
    EXPECT_EQ(log.events, (QStringList{"prepare 0", "run 0", "prepare 1"}));

    // Right and Space both move forward; leaving a slide finishes it, hence "finish 1" on arriving
    // at slide 2.
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(log.Count("run 2"), 1);
    EXPECT_EQ(log.Count("finish 1"), 1);

    Key(Qt::Key_Return); // Forward on the last slide: the outro
    EXPECT_EQ(nav->Phase(), phOutro);
    EXPECT_TRUE(view.calls.contains("outro"));
    EXPECT_FALSE(view.Closed());

    Key(Qt::Key_Left); // Back from the outro shows the last slide again
    EXPECT_EQ(nav->Phase(), phShow);
    EXPECT_TRUE(view.calls.contains("hide-outro"));
    EXPECT_EQ(Current(), 2);
    // Coming back from the outro runs slide 2 a second time instead of leaving it as it was.
    EXPECT_EQ(log.Count("run 2"), 2);

    Key(Qt::Key_Right);
    ASSERT_EQ(nav->Phase(), phOutro);
    // The window is still open 20 ms before OutroMs and closed once the full OutroMs has passed,
    // which pins the edge of the timer.
    clock.AdvanceMs(TReplayerController::OutroMs - 20);
    nav->tick();
    EXPECT_FALSE(view.Closed());
    clock.AdvanceMs(20);
    Settle();
    EXPECT_TRUE(view.Closed()); // the outro ends the program after its 4000 ms
}

TEST_F(Navigation, WithoutSplashTheShowStartsAtOnceAndEndsWithoutOutro)
{
    Load(2, false);
    // With no splash nothing waits for a click: a Settle alone starts slide 0.
    Settle();
    EXPECT_EQ(nav->Phase(), phShow);
    EXPECT_EQ(log.Count("run 0"), 1);
    Key(Qt::Key_Right);
    // The second Right passes the last of the two slides and closes the window directly, with no
    // outro.
    Key(Qt::Key_Right);
    EXPECT_TRUE(view.Closed());
    EXPECT_FALSE(view.calls.contains("outro"));
}

TEST_F(Navigation, TheReturnPointSurvivesFurtherMovesAndEscapeGoesBackToIt)
{
    Load(12);
    Start();
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    ASSERT_EQ(Current(), 3);

    // The link from slide 3 to slide 9 records 3 as the return point and turns the Return command
    // on.
    nav->HyperlinkClick(3, 9);
    Settle();
    EXPECT_EQ(Current(), 9);
    EXPECT_EQ(nav->Ring()->PreviousIndex, 3); // the linking slide is not unloaded meanwhile
    EXPECT_EQ(nav->ReturnIndex(), 3);
    EXPECT_TRUE(view.states.Return);

    // Two ordinary moves (9 to 11) keep the return point; Escape then jumps back to 3 and resets
    // it to -1.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), 11);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(nav->Phase(), phShow);
    EXPECT_EQ(nav->ReturnIndex(), -1);
    EXPECT_FALSE(view.states.Return);

    Key(Qt::Key_Escape); // a second Escape ends the show
    EXPECT_EQ(nav->Phase(), phOutro);
}

TEST_F(Navigation, AnotherLinkReplacesTheReturnPointAndALinkOutsideTheShowIsIgnored)
{
    Load(10);
    Start();
    nav->HyperlinkClick(0, 4);
    Settle();
    // The second link, from 4 to 7, replaces the return point with 4 instead of keeping 0, so one
    // Escape goes back only to 4.
    nav->HyperlinkClick(4, 7);
    Settle();
    EXPECT_EQ(nav->ReturnIndex(), 4);
    // With ten nodes the valid indexes are 0 to 9, so both 10 and -3 fall outside; neither moves
    // the show nor touches the return point.
    nav->HyperlinkClick(7, 10); // a hand-edited link past the last node
    nav->HyperlinkClick(7, -3);
    Settle();
    EXPECT_EQ(Current(), 7);
    EXPECT_EQ(nav->ReturnIndex(), 4);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Current(), 4);
}

TEST_F(Navigation, TheSplashIgnoresKeysAndEndsOnItsTimerOrAClick)
{
    struct Case {
        const char *note;
        int64_t ms;
    };
    // With no note the splash lasts SplashMs; with a note it lasts 17000 ms. StartSplashTimer is
    // told whether a note is set. Each pass clears the log and calls Load, which makes a new
    // controller, so "run 0" is judged per pass.
    for (const Case c : {Case{"", TReplayerController::SplashMs}, Case{"Welcome", 17000}}) {
        SCOPED_TRACE(c.note);
        log.events.clear();
        Load(3, true, [&](TPrjData &p) { p.Properties().ValueByName("SplashNote")->SetStr(c.note); });
        nav->StartSplashTimer(!QString(c.note).isEmpty());
        // Escape and Right during the splash neither close the window nor start the show.
        nav->KeyDown(Qt::Key_Escape);
        nav->KeyDown(Qt::Key_Right);
        nav->tick();
        EXPECT_EQ(nav->Phase(), phSplash);
        EXPECT_FALSE(view.Closed());
        EXPECT_FALSE(log.events.contains("run 0"));
        // One millisecond short of the length keeps the splash; the last millisecond ends it.
        clock.AdvanceMs(double(c.ms) - 1);
        nav->tick();
        EXPECT_EQ(nav->Phase(), phSplash);
        clock.AdvanceMs(1);
        Settle();
        EXPECT_EQ(nav->Phase(), phShow); // Forward pressed during the splash was overridden by the start
        EXPECT_EQ(Current(), 0);
    }
}

TEST_F(Navigation, WithoutClicksForwardAndBackAreDeadButExitWorks)
{
    // With clicks off, forward from a key and from ForwardCommand are both ignored, and the
    // pointer is blank from the start.
    Load(3, true, [](TPrjData &p) { p.SetUseClicks(false); });
    Start();
    EXPECT_EQ(view.cursor, TReplayerCursor::Blank);
    Key(Qt::Key_Right);
    nav->ForwardCommand();
    Settle();
    EXPECT_EQ(Current(), 0);
    EXPECT_FALSE(view.states.Forward);
    players[0]->Finished = true; // the slide's time-out still advances the show
    Settle();
    Settle();
    EXPECT_EQ(Current(), 1);
    // Back is refused with a beep, while Escape still reaches the outro.
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(view.calls.contains("beep")); // Back is disabled
    Key(Qt::Key_Escape);
    EXPECT_EQ(nav->Phase(), phOutro);
}

TEST_F(Navigation, KeysDuringATransitionOnlySkipTheTransitions)
{
    // What the slide's display reads for every object still to come: set by
    // any key or click while the transitions run, and nothing else happens.
    Load(3);
    Start();
    const QStringList before = log.events;
    {
        Transition::RunningGuard running;
        for (int key : {Qt::Key_Right, Qt::Key_Escape, Qt::Key_Left, Qt::Key_P, Qt::Key_PageDown}) {
            // The flag is reset before every key, so each key proves on its own that it sets it,
            // and none leaves an action pending.
            TQVMediaObject::SkipTransitions = false;
            nav->KeyDown(key);
            EXPECT_TRUE(TQVMediaObject::SkipTransitions) << key;
            EXPECT_EQ(nav->PendingAction(), naNone) << key;
        }
        TQVMediaObject::SkipTransitions = false;
        nav->ForwardCommand(); // a click on the slide likewise
        EXPECT_TRUE(TQVMediaObject::SkipTransitions);
        EXPECT_EQ(nav->PendingAction(), naNone);
    }
    Settle();
    EXPECT_EQ(log.events, before) << "no slide was run, finished or prepared";
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(nav->Phase(), phShow);
    // "scroll 0 1" would be PageDown's scroll and a pause would be P's effect. Neither happened,
    // so the keys did nothing beyond the skip.
    EXPECT_FALSE(view.calls.contains("scroll 0 1"));
    EXPECT_FALSE(nav->Paused());
    Key(Qt::Key_Right); // after the transitions a key navigates again
    EXPECT_EQ(Current(), 1);
}

TEST_F(Navigation, ASlideThatFailsToShowStillHasTheNextPreparedAndTheShowGoesOn)
{
    Load(3);
    Start();
    // Running slide 1 throws. Settle passes the failure to the caller, yet slide 2 has still been
    // prepared and preloading is over.
    players[1]->FailRun = true;
    nav->KeyDown(Qt::Key_Right);
    EXPECT_THROW(Settle(), Exception); // the window shows it in a box
    EXPECT_EQ(log.Count("prepare 2"), 1);
    EXPECT_FALSE(nav->Preloading());
    // The failing slide is current, so one more Right reaches slide 2 and runs it once.
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(log.Count("run 2"), 1);
}

TEST_F(Navigation, ForwardWhileTheNextSlideIsPreparedWaitsWithTheHourglass)
{
    Load(3);
    Start();
    // Slide 1 was prepared at once when slide 0 showed; slide 2 prepares slowly.
    players[2]->PrepareAtOnce = false;
    Key(Qt::Key_Right);
    // Arriving at slide 1 starts preparing slide 2, which stays pending.
    ASSERT_TRUE(nav->Preloading());
    // Forward now waits with the hourglass on slide 1. Once the preparation ends, the next tick
    // moves to slide 2.
    nav->KeyDown(Qt::Key_Right);
    nav->tick();
    EXPECT_EQ(view.cursor, TReplayerCursor::Hourglass);
    EXPECT_EQ(Current(), 1);
    players[2]->EndPreparation();
    nav->tick();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(log.Count("run 2"), 1);
    // The last three trace entries give the order: preload started for slide 2, the flag set, then
    // cleared.
    const QStringList expected{"StartPreload #2", "Setting Preloading = True", "ClearPreloading"};
    EXPECT_EQ(view.trace.mid(view.trace.size() - 3), expected);
}

TEST_F(Navigation, TheCommandsFollowThePhase)
{
    Load(3);
    struct Expect {
        const char *when;
        bool forward, back, exit, print, save;
    };
    auto check = [&](const Expect &e) {
        SCOPED_TRACE(e.when);
        EXPECT_EQ(view.states.Forward, e.forward);
        EXPECT_EQ(view.states.Back, e.back);
        EXPECT_EQ(view.states.Exit, e.exit);
        EXPECT_EQ(view.states.Print, e.print);
        EXPECT_EQ(view.states.SaveSlideImage, e.save);
        EXPECT_FALSE(view.states.Return);
        EXPECT_FALSE(view.states.Pause); // Auto Advance is off
    };
    // The splash allows only Forward. The first slide adds Exit, Print and Save but not Back. The
    // outro drops Forward, Print and Save and keeps Back and Exit.
    check({"splash", true, false, false, false, false});
    Start();
    check({"first slide", true, false, true, true, true});
    Key(Qt::Key_Right);
    check({"second slide", true, true, true, true, true});
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    check({"outro", false, true, true, false, false});
}

TEST_F(Navigation, PauseNeedsAutoAdvanceAndStopsTheTimeOut)
{
    // With the time-out on, Auto Advance starts checked and Pause is offered. P toggles Pause and
    // shows the pause cursor while paused.
    Load(3, true, [](TPrjData &p) { p.SetUseTimeOut(true); });
    Start();
    EXPECT_TRUE(view.states.AutoAdvanceChecked);
    EXPECT_TRUE(view.states.Pause);
    Key(Qt::Key_P);
    EXPECT_TRUE(view.states.PauseChecked);
    EXPECT_EQ(view.cursor, TReplayerCursor::Pause);
    Key(Qt::Key_P);
    EXPECT_FALSE(view.states.PauseChecked);

    nav->AutoAdvanceCommand(); // unchecking asks nothing
    // With Auto Advance off, Pause is disabled and P no longer checks it.
    EXPECT_FALSE(view.states.Pause);
    Key(Qt::Key_P);
    EXPECT_FALSE(view.states.PauseChecked);
}

TEST_F(Navigation, AutoAdvanceAsksForTheSeconds)
{
    // The project starts at 5 seconds with Auto Advance off.
    Load(2, true, [](TPrjData &p) { p.SetTimeOutSecs(5); });
    Start();
    ASSERT_FALSE(view.states.AutoAdvanceChecked);
    struct Case {
        QString entered;
        QString error; // empty: accepted
    };
    const Case cases[] = {
        {"0", "The value entered \"0\" must be at least 1 seconds"},
        {"-4", "The value entered \"-4\" must be at least 1 seconds"},
        {"abc", "The value entered \"abc\" is not a valid number"},
        {"7", ""},
    };
    // Each case answers the seconds prompt with text; a rejected value also needs an OK for its
    // error box. The item reads checked after every case, but only an accepted value writes
    // TimeOutSecs and UseTimeOut; a rejected one leaves 5 and off.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entered.toStdString());
        auto &prompts = TestEnv::Prompts();
        prompts.Clear();
        prompts.AnswerText(c.entered);
        if (!c.error.isEmpty()) prompts.Answer(mrOk);
        nav->AutoAdvanceCommand();
        ASSERT_GE(prompts.Requests().size(), 1u);
        EXPECT_EQ(prompts.Requests()[0].Caption, "Pictavio - Replayer");
        EXPECT_EQ(prompts.Requests()[0].Text, "Please specify seconds between each slide (min 1)");
        EXPECT_TRUE(view.states.AutoAdvanceChecked);
        if (c.error.isEmpty()) {
            EXPECT_EQ(prompts.Requests().size(), 1u);
            EXPECT_EQ(view.states.AutoAdvanceCaption, "Auto Advance (7 secs in general)");
            EXPECT_EQ(nav->Project()->Properties().ValueByName("TimeOutSecs")->GetInt(), 7);
            EXPECT_TRUE(nav->Project()->Properties().ValueByName("UseTimeOut")->GetBool());
        } else {
            ASSERT_EQ(prompts.Requests().size(), 2u);
            EXPECT_EQ(prompts.Requests()[1].Text, c.error);
            EXPECT_EQ(prompts.Requests()[1].Type, mtError);
            EXPECT_EQ(nav->Project()->Properties().ValueByName("TimeOutSecs")->GetInt(), 5);
            EXPECT_FALSE(nav->Project()->Properties().ValueByName("UseTimeOut")->GetBool());
            nav->AutoAdvanceCommand(); // uncheck for the next case
        }
    }
    // After the accepted "7" Auto Advance is on, so this call switches it off without a prompt.
    nav->AutoAdvanceCommand();
    EXPECT_FALSE(nav->Project()->Properties().ValueByName("UseTimeOut")->GetBool());

    // Cancel keeps the offered number and switches automatic advance on.
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().AnswerCancel();
    nav->AutoAdvanceCommand();
    EXPECT_TRUE(nav->Project()->Properties().ValueByName("UseTimeOut")->GetBool());
    EXPECT_EQ(view.states.AutoAdvanceCaption, "Auto Advance (7 secs in general)");
}

TEST_F(Navigation, ThePointerHidesAfterTwoSecondsWithoutMovement)
{
    Load(2);
    Start();
    nav->MouseMoved(10, 10);
    EXPECT_EQ(view.cursor, TReplayerCursor::Default);
    // 1990 ms after the move the pointer still shows; 20 ms later, past two seconds, it is blank.
    clock.AdvanceMs(1990);
    nav->tick();
    EXPECT_EQ(view.cursor, TReplayerCursor::Default);
    clock.AdvanceMs(20);
    nav->tick();
    EXPECT_EQ(view.cursor, TReplayerCursor::Blank);
    nav->MouseMoved(10, 10); // no movement: stays hidden
    EXPECT_EQ(view.cursor, TReplayerCursor::Blank);
    // Only a change of position shows the pointer again.
    nav->MouseMoved(11, 10);
    EXPECT_EQ(view.cursor, TReplayerCursor::Default);
    nav->PopupOpening(); // the menu stops the timer
    clock.AdvanceMs(5000);
    nav->tick();
    EXPECT_EQ(view.cursor, TReplayerCursor::Default);
}

TEST_F(Navigation, ScrollKeys)
{
    Load(1);
    Start();
    // mid(1) skips the "display" call made at the start. PageUp and PageDown scroll the second
    // coordinate by 1, Up and Down the first by 7.
    for (int key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down}) nav->KeyDown(key);
    EXPECT_EQ(view.calls.mid(1), (QStringList{"scroll 0 -1", "scroll 0 1", "scroll -7 0", "scroll 7 0"}));
}

TEST(NavigationRing, ANodeNoPlayerCanPlayRefusesTheProjectAsNotPublishedAndAnEmptyShowHasNoRing)
{
    FreshGlobalDefaults defaults;
    RunMode::Scope mode{RunMode::TRunMode::Replayer};
    FakeView view;
    TReplayerController nav(view, nullptr, true);
    // A factory that gives no player for a node makes BuildRing throw ENotPublished; a project of
    // zero nodes makes it return false instead.
    const QString text = MessageOf<ENotPublished>([&] {
        nav.BuildRing(ProjectOfNodes(2), [](IPlayerHost &, TQVNodeData *, int) { return std::unique_ptr<TQVPlayer>(); });
    });
    EXPECT_TRUE(text.endsWith("is not a published show: publish it from the editor with Output.")) << text.toStdString();

    TReplayerController empty(view, nullptr, true);
    EXPECT_FALSE(empty.BuildRing(ProjectOfNodes(0), [](IPlayerHost &, TQVNodeData *, int) { return std::unique_ptr<TQVPlayer>(); }));
}

}
