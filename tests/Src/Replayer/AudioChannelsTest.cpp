// The show's two sound channels with fake channels and a virtual clock:
// queued and deferred starts, the start correction of a slide's clock, the
// narration pausing the music, the one error box per show, Audio off, and
// the pending-start flag that every outcome of a start clears.
#include "ReplayerFakes.h"

#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Replayer/Players/AudioChannels_QVV.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "platform/base/Clock.h"
#include "tests/support/FakeAudioChannel.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Records each text the channels trace so tests can compare them; the other host members return
// fixed values.
struct TraceHost : IPlayerHost {
    QStringList trace;
    void Trace(const QString &text) override { trace << text; }
    void ClearPreloading() override {}
    TRingList *Ring() override { return nullptr; }
    bool AudioOnly() const override { return false; }
    QString ProjectFileName() const override { return "/show/AUTOSHOW.QVP"; }
};

class Channels : public ::testing::Test {
protected:
    // Declared before the override so the fake clock exists when ClockOverride is built from it,
    // as members are built in declaration order.
    TFakeClock clock;
    ClockOverride over{clock};
    // Point at the fake channels that the TAudioChannels below owns once they are moved in; they
    // stay valid while audio lives.
    TFakeAudioChannel *one = nullptr;
    TFakeAudioChannel *two = nullptr;
    std::unique_ptr<TAudioChannels> audio;
    TraceHost host;
    PlayerLog log;
    FakePlayer slide{host, nullptr, 4, log, true};

    void SetUp() override
    {
        TestEnv::Prompts().Clear();
        auto a = std::make_unique<TFakeAudioChannel>();
        auto b = std::make_unique<TFakeAudioChannel>();
        one = a.get();
        two = b.get();
        audio = std::make_unique<TAudioChannels>(std::move(a), std::move(b));
        audio->SetHost(&host);
        clock.AdvanceMs(1000);
    }
    // Sets the slide's start tick and releases the deferred sounds onto it, which is what a start
    // correction then moves.
    void ShowSlideAt(int64_t now)
    {
        slide.StartTick = now;
        audio->ReleaseDeferred(&slide);
    }
};

TEST_F(Channels, ASoundBeforeASlideStartsWithItAndMovesItsClockByTheStartDelay)
{
    // A fourth argument of true defers the start until a slide releases it, as Deferred(1) shows.
    audio->GiveToChannel(1, "/show/a.wav", 80, true, true);
    EXPECT_TRUE(one->calls.isEmpty()); // nothing played yet, so nothing to stop
    EXPECT_EQ(audio->Queue(1), QStringList{"/show/a.wav"});
    EXPECT_TRUE(audio->Deferred(1));

    ShowSlideAt(ReplayerClock::NowMs());
    EXPECT_EQ(one->calls, (QStringList{"open /show/a.wav", "volume 80", "play"}));
    EXPECT_TRUE(audio->StartPending(1));
    const int64_t shown = slide.StartTick;
    // Eighty milliseconds pass between "play" and the channel really starting; that delay is added
    // to the slide's start tick and traced.
    clock.AdvanceMs(80);
    one->Start();
    EXPECT_EQ(slide.StartTick, shown + 80);
    EXPECT_FALSE(audio->StartPending(1));
    EXPECT_EQ(host.trace, QStringList{"Subtracting 80 millisecs to start audio"});
}

TEST_F(Channels, BothChannelsStartingTogetherMoveTheClockOnlyOnTheSecondStart)
{
    audio->GiveToChannel(1, "/show/music.mp3", 100, true, true);
    audio->GiveToChannel(2, "/show/voice.wav", 100, true, true);
    ShowSlideAt(ReplayerClock::NowMs());
    const int64_t shown = slide.StartTick;
    // Channel 1 starts 120 ms after the slide and channel 2 another 30 ms later; the tick moves
    // only on the second start, by the whole 150 ms since the slide was shown.
    clock.AdvanceMs(120);
    one->Start();
    EXPECT_EQ(slide.StartTick, shown);
    clock.AdvanceMs(30);
    two->Start();
    EXPECT_EQ(slide.StartTick, shown + 150);
    EXPECT_TRUE(host.trace.isEmpty()); // only a correction on channel 1 is traced
}

TEST_F(Channels, QueuedSoundsPlayOneAfterAnother)
{
    audio->GiveToChannel(1, "/show/a.wav", 100, true, true);
    // A fifth argument of false queues the sound behind the one already given to the channel.
    audio->GiveToChannel(1, "/show/b.wav", 100, true, false);
    EXPECT_EQ(audio->Queue(1), (QStringList{"/show/a.wav", "/show/b.wav"}));
    ShowSlideAt(ReplayerClock::NowMs());
    EXPECT_EQ(one->file, "/show/a.wav");
    one->Start();
    EXPECT_FALSE(audio->ChannelDone(1));
    // The end of a.wav opens b.wav on the same channel; the channel counts as done only once the
    // last queued sound has ended.
    one->End();
    EXPECT_EQ(one->file, "/show/b.wav");
    one->Start();
    one->End();
    EXPECT_TRUE(audio->ChannelDone(1));
}

TEST_F(Channels, ANarrationPausesTheMusicAndResumesItWhenNothingElseWaits)
{
    // With this on, a sound on channel 2 pauses channel 1, and the music resumes only when channel
    // 2 has nothing left queued.
    audio->SetPauseMainChannel(true);
    audio->GiveToChannel(1, "/show/music.mp3", 100, false, true);
    one->Start();
    audio->GiveToChannel(2, "/show/one.wav", 100, false, true);
    EXPECT_EQ(one->mode, TChannelMode::Paused);
    audio->GiveToChannel(2, "/show/two.wav", 100, false, false); // waits behind the first
    two->Start();
    two->End();
    EXPECT_EQ(one->mode, TChannelMode::Paused);
    EXPECT_EQ(two->file, "/show/two.wav");
    EXPECT_FALSE(audio->NarrationDone());
    two->Start();
    two->End();
    EXPECT_EQ(one->mode, TChannelMode::Playing);
    EXPECT_TRUE(audio->NarrationDone());

    // Stopping the music while a narration holds it paused really stops it.
    audio->GiveToChannel(2, "/show/three.wav", 100, false, true);
    ASSERT_EQ(one->mode, TChannelMode::Paused);
    // A stop on the paused music sets it to Stopped and idle, so the narration's end cannot resume
    // it.
    audio->StopChannel(1);
    EXPECT_EQ(one->mode, TChannelMode::Stopped);
    EXPECT_TRUE(audio->ChannelIdle(1));
}

TEST_F(Channels, WithoutPauseMainTheMusicGoesOnUnderTheNarration)
{
    audio->GiveToChannel(1, "/show/music.mp3", 100, false, true);
    one->Start();
    audio->GiveToChannel(2, "/show/voice.wav", 100, false, true);
    EXPECT_EQ(one->mode, TChannelMode::Playing);
}

TEST_F(Channels, OnlyTheFirstUnplayableSoundOfAShowGetsABox)
{
    auto &prompts = TestEnv::Prompts();
    // One answer is prepared because only one box is expected for the whole show.
    prompts.Answer(mrOk);
    audio->GiveToChannel(1, "/show/sounds/missing.wav", 100, false, true);
    one->Fail("Resource not found.");
    audio->GiveToChannel(2, "/show/other.mp3", 100, false, true);
    two->Fail("Could not decode stream.");
    ASSERT_EQ(prompts.Requests().size(), 1u);
    // The box names the file without its folder and adds the channel's own error text in brackets.
    EXPECT_EQ(prompts.Requests()[0].Text,
              "The replayer was unable to play the audio file \"missing.wav\". \r\n(Resource not found.)");
    EXPECT_EQ(prompts.Requests()[0].Type, mtError);
    EXPECT_TRUE(audio->ChannelDone(1));
    EXPECT_TRUE(audio->ChannelDone(2));
}

TEST_F(Channels, EveryOutcomeOfAStartClearsThePendingStart)
{
    struct Case {
        const char *outcome;
        std::function<void(TFakeAudioChannel &, TAudioChannels &)> happen;
    };
    TestEnv::Prompts().Answer(mrOk); // the failure's box
    const Case cases[] = {
        {"a sound too short to be seen playing", [](TFakeAudioChannel &ch, TAudioChannels &) { ch.End(); }},
        {"a failure", [](TFakeAudioChannel &ch, TAudioChannels &) { ch.Fail("no decoder"); }},
        {"a stop right after the start", [](TFakeAudioChannel &, TAudioChannels &a) { a.StopChannel(1); }},
    };
    // The cases run one after another on the same channels, so a flag left pending by one case
    // would fail the ASSERT of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome);
        audio->GiveToChannel(1, "/show/blip.wav", 100, false, true);
        ASSERT_TRUE(audio->StartPending(1));
        c.happen(*one, *audio);
        EXPECT_FALSE(audio->StartPending(1));
        EXPECT_FALSE(audio->AnyStartPending());
        EXPECT_TRUE(audio->ChannelIdle(1));
    }
}

TEST_F(Channels, AudioOffStopsBothChannelsAndLaterSoundsAreTakenButNotPlayed)
{
    audio->GiveToChannel(1, "/show/music.mp3", 100, false, true);
    audio->GiveToChannel(2, "/show/voice.wav", 100, false, true);
    // Turning audio off stops what both channels are playing at once.
    audio->SetEnabled(false);
    EXPECT_EQ(one->mode, TChannelMode::Stopped);
    EXPECT_EQ(two->mode, TChannelMode::Stopped);
    one->calls.clear();
    audio->GiveToChannel(1, "/show/next.wav", 100, false, true);
    // A sound given while audio is off is taken and the channel counts as done, but it is never
    // played.
    EXPECT_FALSE(one->calls.contains("play"));
    EXPECT_TRUE(audio->ChannelDone(1));
}

TEST_F(Channels, TheOutroEmptiesTheQueuesAndStopsBoth)
{
    audio->GiveToChannel(1, "/show/a.wav", 100, false, true);
    audio->GiveToChannel(1, "/show/b.wav", 100, false, false);
    audio->GiveToChannel(2, "/show/c.wav", 100, true, true);
    // StopAll also drops the deferred sound on channel 2 and the sound queued behind a.wav, which
    // leaves both channels done.
    audio->StopAll();
    EXPECT_TRUE(audio->ChannelDone(1));
    EXPECT_TRUE(audio->ChannelDone(2));
    EXPECT_EQ(one->mode, TChannelMode::Stopped);
}

}
