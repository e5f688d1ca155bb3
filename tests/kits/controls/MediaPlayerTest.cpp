// The sound preview player: real sounds through GStreamer into a sink that
// keeps real time (play, end, play again, ranges, stop, wait, the one-shot
// options, errors), and a channel the test drives for what a real one does
// not do on demand (a failure while playing). The probe pvtool sound-play is
// held to the same behaviour.
#include "kits/controls/MidiPlayer_QV.h"
#include "tests/support/FakeAudioChannel.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace SoundFixtures;

namespace {

// The notifications a player delivered, with the time since the watch began.
struct Notes {
    QElapsedTimer clock;
    QList<int> values;
    QList<qint64> at;
    explicit Notes(TqxMediaPlayer &player)
    {
        clock.start();
        player.OnNotify = [this](TqxMediaPlayer &p) {
            values << p.NotifyValue();
            at << clock.elapsed();
        };
    }
    // The lowest and highest position the watched player showed while the
    // last wait went on: where it played, whatever the machine's speed.
    int64_t lowest = 0, highest = 0;
    bool WaitForCount(int n, TqxMediaPlayer *watched = nullptr)
    {
        if (watched) lowest = highest = watched->GetPosition();
        return QTest::qWaitFor(
            [&] {
                if (values.size() >= n) return true;
                if (watched) {
                    lowest = std::min(lowest, watched->GetPosition());
                    highest = std::max(highest, watched->GetPosition());
                }
                return false;
            },
            TestEnv::kHangMs);
    }
};

class MediaPlayer : public ::testing::Test {
protected:
    QString dir = TestEnv::MakeTempDir();
    void SetUp() override { qputenv("PICTAVIO_AUDIO_SINK", "fakesink sync=true"); }

    std::unique_ptr<TqxMediaPlayer> OpenPlayer(const QString &file)
    {
        auto player = std::make_unique<TqxMediaPlayer>();
        player->FileName = file;
        player->Open();
        return player;
    }
};

QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMCIDeviceError &e) {
        return e.Message();
    }
    return "(no error)";
}

}

TEST_F(MediaPlayer, PlaysToTheEndAndAgainFromTheStart)
{
    auto player = OpenPlayer(WriteWav(dir + "/tone.wav", 1.0));
    EXPECT_NEAR(double(player->GetLength()), 1000.0, 50.0);
    EXPECT_EQ(player->LengthAtOpen(), player->GetLength() / 10);
    EXPECT_EQ(player->GetMode(), mpStopped);
    EXPECT_EQ(player->GetPosition(), 0);
    Notes notes(*player);
    player->Play();
    EXPECT_EQ(player->GetMode(), mpPlaying);
    ASSERT_TRUE(notes.WaitForCount(1));
    EXPECT_EQ(notes.values, QList<int>{nvSuccessful});
    EXPECT_GE(notes.at[0], 800);
    EXPECT_EQ(player->GetMode(), mpStopped);
    EXPECT_EQ(player->GetPosition(), player->GetLength());

    // At the end, AutoRewind plays it again from its start.
    player->Play();
    EXPECT_LT(player->GetPosition(), 200);
    EXPECT_EQ(player->GetMode(), mpPlaying);
    ASSERT_TRUE(notes.WaitForCount(2));
    EXPECT_EQ(notes.values[1], nvSuccessful);
    EXPECT_GE(notes.at[1] - notes.at[0], 800);

    // Without it, a play at the end is done at once.
    player->AutoRewind = false;
    player->Play();
    ASSERT_TRUE(notes.WaitForCount(3, player.get()));
    EXPECT_EQ(notes.lowest, player->GetLength());
    EXPECT_EQ(player->GetPosition(), player->GetLength());
}

TEST_F(MediaPlayer, StopCutsThePlayAndKeepsItsPlace)
{
    auto player = OpenPlayer(WriteWav(dir + "/tone.wav", 1.0));
    Notes notes(*player);
    player->Play();
    // Stopped once it has played a little, however slowly it started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetPosition() > 100; }, TestEnv::kHangMs));
    player->Stop();
    EXPECT_EQ(player->GetMode(), mpStopped);
    const int64_t at = player->GetPosition();
    EXPECT_GT(at, 100);
    EXPECT_LT(at, 900);
    ASSERT_TRUE(notes.WaitForCount(1));
    EXPECT_EQ(notes.values, QList<int>{nvAborted});
    TestEnv::LetPass(100);
    EXPECT_EQ(notes.values.size(), 1);

    // The next play goes on from there to the end of the second, never back
    // at the start on its way (a busy machine may play it slower than
    // real time).
    player->Play();
    EXPECT_NEAR(double(player->GetPosition()), double(at), 60.0);
    ASSERT_TRUE(notes.WaitForCount(2, player.get()));
    EXPECT_EQ(notes.values[1], nvSuccessful);
    EXPECT_GT(notes.lowest, at - 60);

    // Rewind and Close end what plays the same way.
    player->Play();
    player->Rewind();
    EXPECT_EQ(player->GetPosition(), 0);
    player->Play();
    player->Close();
    EXPECT_FALSE(player->IsOpen());
    ASSERT_TRUE(notes.WaitForCount(4));
    EXPECT_EQ(notes.values.mid(2), QList<int>({nvAborted, nvAborted}));
}

TEST_F(MediaPlayer, OneShotOptionsApplyToTheNextCommandOnly)
{
    auto player = OpenPlayer(WriteWav(dir + "/tone.wav", 2.0));
    Notes notes(*player);

    // From and To: a range, stopped at its end with a notification.
    player->SetFrom(200);
    player->SetTo(600);
    player->Play();
    EXPECT_NEAR(double(player->GetPosition()), 200.0, 60.0);
    ASSERT_TRUE(notes.WaitForCount(1, player.get()));
    EXPECT_EQ(notes.values[0], nvSuccessful);
    EXPECT_GE(notes.at[0], 350);
    EXPECT_LE(notes.highest, 600);
    EXPECT_EQ(player->GetPosition(), 600);
    EXPECT_EQ(player->GetMode(), mpStopped);

    // Then without them: on from 600 to the end, but not notified.
    notes.clock.restart();
    player->SetNotify(false);
    player->Play();
    EXPECT_NEAR(double(player->GetPosition()), 600.0, 60.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->GetMode() == mpStopped; }, TestEnv::kHangMs));
    EXPECT_GE(notes.clock.elapsed(), 1200);
    TestEnv::LetPass(100);
    EXPECT_EQ(notes.values.size(), 1);

    // Notify is back for the next play; a second notifying play supersedes
    // the first.
    player->Play();
    player->SetFrom(1500);
    player->Play();
    ASSERT_TRUE(notes.WaitForCount(3));
    EXPECT_EQ(notes.values.mid(1), QList<int>({nvSuperseded, nvSuccessful}));

    // Wait: Play returns once the sound has played; the notification still
    // comes through the event loop.
    QElapsedTimer t;
    t.start();
    player->SetFrom(1000);
    player->SetWait(true);
    player->Play();
    EXPECT_GE(t.elapsed(), 800);
    EXPECT_EQ(player->GetMode(), mpStopped);
    EXPECT_EQ(notes.values.size(), 3);
    ASSERT_TRUE(notes.WaitForCount(4));
    EXPECT_EQ(notes.values[3], nvSuccessful);
}

TEST_F(MediaPlayer, FailuresRaiseOrAreKeptAsTheInterfaceSays)
{
    TqxMediaPlayer player;
    EXPECT_EQ(player.ErrorMessage(), "Unknown error code");
    const std::pair<const char *, std::function<void()>> closed[] = {
        {"Play", [&] { player.Play(); }},
        {"Stop", [&] { player.Stop(); }},
        {"Rewind", [&] { player.Rewind(); }},
        {"GetLength", [&] { player.GetLength(); }},
        {"GetPosition", [&] { player.GetPosition(); }}};
    for (const auto &[name, call] : closed) EXPECT_EQ(ErrorOf(call), "No MCI device open") << name;
    // Other commands keep their failure for ErrorMessage.
    player.Close();
    EXPECT_EQ(player.ErrorMessage(), "No MCI device open");
    EXPECT_EQ(player.GetMode(), mpNotReady);

    // A file that cannot play fails at Open with the backend's own text.
    player.FileName = TestEnv::WriteFile(dir + "/x.wav", "only text, no sound\n");
    const QString error = ErrorOf([&] { player.Open(); });
    EXPECT_NE(error, "(no error)");
    EXPECT_NE(error, "Unknown error code");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(player.ErrorMessage(), error);
    EXPECT_FALSE(player.IsOpen());

    // Milliseconds are the only time format.
    player.FileName = WriteWav(dir + "/tone.wav", 0.5);
    player.Open();
    EXPECT_EQ(player.ErrorMessage(), "Unknown error code");
    player.SetTimeFormat(tfTMSF);
    EXPECT_NE(player.ErrorMessage(), "Unknown error code");
    EXPECT_EQ(player.TimeFormat(), tfMilliseconds);
    player.SetTimeFormat(tfMilliseconds);
    EXPECT_EQ(player.ErrorMessage(), "Unknown error code");
}

TEST(MediaPlayerChannel, ABackendFailureWhilePlayingNotifiesFailureWithItsText)
{
    TFakeAudioChannel *channel = nullptr;
    TqxMediaPlayer player(nullptr, [&] {
        auto c = std::make_unique<TFakeAudioChannel>();
        c->length = 5000;
        channel = c.get();
        return c;
    });
    QList<int> values;
    player.OnNotify = [&](TqxMediaPlayer &p) { values << p.NotifyValue(); };
    player.FileName = "/sounds/a.wav";
    player.Open();
    EXPECT_EQ(channel->calls, QStringList({"open /sounds/a.wav", "prepare"}));
    player.Play();
    channel->Fail("Internal data stream error.");
    EXPECT_TRUE(values.isEmpty()); // posted, not called from inside the backend
    ASSERT_TRUE(QTest::qWaitFor([&] { return !values.isEmpty(); }, TestEnv::kHangMs));
    EXPECT_EQ(values, QList<int>{nvFailure});
    EXPECT_EQ(player.ErrorMessage(), "Internal data stream error.");
    EXPECT_EQ(player.GetMode(), mpStopped);

    // The next play loads the sound again; when that fails, the text is kept
    // and no notification is promised.
    channel->prepareError = "Resource not found.";
    player.Play();
    TestEnv::LetPass(50);
    EXPECT_EQ(values.size(), 1);
    EXPECT_EQ(player.ErrorMessage(), "Resource not found.");

    // Opening another file while one plays cuts the pending notification.
    channel->prepareError.clear();
    player.Play();
    player.FileName = "/sounds/b.wav";
    player.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return values.size() == 2; }, TestEnv::kHangMs));
    EXPECT_EQ(values[1], nvAborted);
}

TEST_F(MediaPlayer, ProbePrintsModesNotificationsAndErrors)
{
    const QString wav = WriteWav(dir + "/tone.wav", 1.0);
    auto lines = [](const QStringList &args, int *rc = nullptr, QString *errors = nullptr) {
        return TestEnv::RunTool("pvtool", QStringList{"sound-play"} + args, rc, errors).split('\n', Qt::SkipEmptyParts);
    };

    QStringList out = lines({wav});
    ASSERT_GE(out.size(), 4);
    EXPECT_TRUE(QRegularExpression("^open ok length (9[5-9][0-9]|10[0-4][0-9])$").match(out[0]).hasMatch()) << out[0].toStdString();
    EXPECT_EQ(out.mid(1), QStringList({"mode 1", "mode 2", "notify 0", "mode 1"}));

    // Twice: the second play starts at the start.
    out = lines({wav, "--twice"});
    const qsizetype pos = out.indexOf(QRegularExpression("^position \\d+$"));
    ASSERT_GE(pos, 0) << out.join('|').toStdString();
    EXPECT_LT(out[pos].section(' ', 1).toInt(), 200);
    EXPECT_EQ(out.count("notify 0"), 2);
    EXPECT_EQ(out.last(), "mode 1");

    out = lines({wav, "--stop-after", "300"});
    EXPECT_TRUE(out.contains("notify 2")) << out.join('|').toStdString();
    EXPECT_FALSE(out.contains("notify 0"));

    for (const QString &file : {WriteMp3(dir + "/tone.mp3"), WriteMidi(dir + "/note.mid")}) {
        out = lines({file});
        EXPECT_TRUE(out.value(0).startsWith("open ok length ")) << file.toStdString();
        EXPECT_TRUE(out.contains("notify 0")) << out.join('|').toStdString();
    }

    int rc = 0;
    QString errors;
    out = lines({TestEnv::WriteFile(dir + "/x.wav", "text, not sound\n")}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(errors.contains(QRegularExpression("error: \\S"))) << errors.toStdString();
}

TEST(MediaPlayerChannel, TheVolumeGoesToTheChannelNowAndForFilesOpenedLater)
{
    TFakeAudioChannel *channel = nullptr;
    TqxMediaPlayer player(nullptr, [&] {
        auto c = std::make_unique<TFakeAudioChannel>();
        channel = c.get();
        return c;
    });
    player.SetVolume(140);
    EXPECT_EQ(player.Volume(), 100) << "clamped";
    player.SetVolume(40);
    player.FileName = "/sounds/a.wav";
    player.Open();
    EXPECT_EQ(channel->calls, QStringList({"volume 40", "open /sounds/a.wav", "prepare"}));
    player.SetVolume(-5);
    EXPECT_EQ(channel->calls.last(), "volume 0");
}
