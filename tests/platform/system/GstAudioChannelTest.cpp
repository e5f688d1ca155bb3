// The GStreamer sound channel into a sink that keeps real time: WAV, MP3 and
// MIDI files really play, start and end; two channels play at once; pause
// keeps the position; a missing file fails with the backend's text; the
// preparation loads a sound at its start or says why it cannot.
#include "platform/system/AudioChannel.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace {

using namespace SoundFixtures;

// What a channel reported, with the time since Play.
struct Watch {
    QElapsedTimer clock;
    qint64 started = -1, ended = -1;
    QString failed;
    explicit Watch(IAudioChannel &ch)
    {
        ch.OnStarted = [this] { started = clock.elapsed(); };
        ch.OnEnded = [this] { ended = clock.elapsed(); };
        ch.OnFailed = [this](const QString &e) { failed = e; };
    }
    bool Done() const { return ended >= 0 || !failed.isEmpty(); }
};

// Runs the event loop until the condition holds or 15 s have passed.
bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < TestEnv::kHangMs) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return condition();
}

class GstChannel : public ::testing::Test {
protected:
    QString dir = TestEnv::MakeTempDir();
    void SetUp() override { qputenv("PICTAVIO_AUDIO_SINK", "fakesink sync=true"); }
};

TEST_F(GstChannel, WavMp3AndMidiPlayForAboutTheirSecond)
{
    const QString files[] = {WriteWav(dir + "/tone.wav", 1.0), WriteMp3(dir + "/tone.mp3"), WriteMidi(dir + "/note.mid")};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        auto ch = AudioChannels::Create();
        Watch w(*ch);
        ch->Open(file);
        EXPECT_EQ(ch->Mode(), TChannelMode::Open);
        w.clock.start();
        ch->Play();
        ASSERT_TRUE(WaitFor([&] { return w.Done(); })) << "no end reported";
        EXPECT_TRUE(w.failed.isEmpty()) << w.failed.toStdString();
        EXPECT_GE(w.started, 0);
        EXPECT_LT(w.started, w.ended);
        // A real-time sink takes at least the sound's own time. A busy machine
        // only stretches it, so the clock bounds it from below alone; that it
        // ends at all is the wait's bound.
        EXPECT_GE(w.ended - w.started, 800);
        EXPECT_EQ(ch->Mode(), TChannelMode::Stopped);
    }
}

TEST_F(GstChannel, TwoChannelsPlayAtOnce)
{
    auto a = AudioChannels::Create();
    auto b = AudioChannels::Create();
    Watch wa(*a), wb(*b);
    a->Open(WriteWav(dir + "/a.wav", 1.0));
    b->Open(WriteWav(dir + "/b.wav", 1.0));
    wa.clock.start();
    wb.clock.start();
    a->Play();
    b->Play();
    ASSERT_TRUE(WaitFor([&] { return wa.Done() && wb.Done(); }));
    EXPECT_GE(wa.ended, 800);
    EXPECT_GE(wb.ended, 800);
    // Side by side, not one after the other: each started before the other
    // ended, however slowly the machine let them run.
    EXPECT_LT(wa.started, wb.ended);
    EXPECT_LT(wb.started, wa.ended);
}

TEST_F(GstChannel, PauseKeepsThePosition)
{
    auto ch = AudioChannels::Create();
    Watch w(*ch);
    ch->Open(WriteWav(dir + "/long.wav", 2.0));
    w.clock.start();
    ch->Play();
    ASSERT_TRUE(WaitFor([&] { return w.started >= 0 && ch->PositionMs() >= 400; }));
    ch->Pause();
    EXPECT_EQ(ch->Mode(), TChannelMode::Paused);
    // The pipeline comes to rest a moment after the call, later on a busy
    // machine: the position is taken once two looks in a row read the same.
    qint64 at = -2;
    ASSERT_TRUE(WaitFor([&] {
        const qint64 now = ch->PositionMs();
        const bool still = now == at;
        at = now;
        return still;
    }));
    EXPECT_GE(at, 400);
    // Held for longer than the rest of the sound would have played.
    TestEnv::LetPass(2000);
    EXPECT_LT(std::abs(ch->PositionMs() - at), 60);
    EXPECT_FALSE(w.Done());
    ch->Resume();
    EXPECT_EQ(ch->Mode(), TChannelMode::Playing);
    ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
    EXPECT_GE(w.ended, 2000 + 500); // the pause added to the sound's time
}

TEST_F(GstChannel, AMissingFileFailsWithTheBackendsText)
{
    auto ch = AudioChannels::Create();
    Watch w(*ch);
    ch->Open(dir + "/missing.wav");
    ch->Play();
    ASSERT_TRUE(WaitFor([&] { return w.Done(); }));
    EXPECT_EQ(w.ended, -1);
    EXPECT_FALSE(w.failed.isEmpty());
    EXPECT_EQ(ch->Mode(), TChannelMode::Stopped);
    EXPECT_TRUE(w.failed.contains("not found", Qt::CaseInsensitive) || w.failed.contains("No such file", Qt::CaseInsensitive))
        << w.failed.toStdString();
}

}

TEST_F(GstChannel, PrepareLoadsTheSoundAtItsStartOrGivesTheBackendsText)
{
    const struct {
        QString file;
        bool plays;
    } cases[] = {{WriteWav(dir + "/tone.wav", 1.0), true},
                 {WriteMp3(dir + "/tone.mp3"), true},
                 {WriteMidi(dir + "/note.mid"), true},
                 {TestEnv::WriteFile(dir + "/text.wav", "this is not a sound, only a text\n"), false},
                 {dir + "/missing.wav", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        auto ch = AudioChannels::Create();
        Watch w(*ch);
        ch->Open(c.file);
        const QString error = ch->Prepare(10000);
        if (!c.plays) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(ch->Mode(), TChannelMode::Stopped);
            continue;
        }
        ASSERT_EQ(error, QString());
        EXPECT_EQ(ch->Mode(), TChannelMode::Open);
        EXPECT_EQ(ch->PositionMs(), 0);
        EXPECT_NEAR(double(ch->LengthMs()), 1000.0, 150.0);
        // Ready: a seek lands before anything plays, and the rest plays.
        ch->Seek(500);
        w.clock.start();
        ch->Play();
        // It plays from where the seek put it: the sound's own clock, which a
        // busy machine cannot move, reads no less than that from the start.
        qint64 firstHeard = -1;
        ASSERT_TRUE(WaitFor([&] {
            if (firstHeard < 0 && ch->Mode() == TChannelMode::Playing) firstHeard = ch->PositionMs();
            return w.Done();
        }));
        EXPECT_TRUE(w.failed.isEmpty()) << w.failed.toStdString();
        EXPECT_GE(firstHeard, 450);
        // Again after the end, from the start.
        ASSERT_EQ(ch->Prepare(10000), QString());
        EXPECT_EQ(ch->PositionMs(), 0);
    }
}
