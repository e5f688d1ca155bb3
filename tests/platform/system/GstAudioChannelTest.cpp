// The GStreamer sound channel into a sink that keeps real time: WAV, MP3 and
// MIDI files really play, start and end; two channels play at once; pause
// keeps the position; a missing file fails with the backend's text. The
// sounds are made here: the WAV and MIDI bytes by hand, the MP3 by
// GStreamer's encoder.
#include "platform/system/AudioChannel.h"
#include "platform/system/WaveFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtEndian>
#include <cmath>

#include <gst/gst.h>

namespace {

QString WriteWav(const QString &path, double seconds)
{
    return TestEnv::WriteFile(path, WaveFile::Tone(seconds, 440));
}

// One note held for a second: a format-0 standard MIDI file at the default
// tempo (120 beats a minute, 480 ticks a beat, so 960 ticks).
QString WriteMidi(const QString &path)
{
    const QByteArray track = QByteArray::fromHex("00c000"       // program 0
                                                 "00903c64"     // note on
                                                 "8740803c40"   // 960 ticks later: note off
                                                 "00ff2f00");   // end of track
    QByteArray data = QByteArray::fromHex("4d546864000000060000000101e0") + "MTrk";
    quint32 len = qToBigEndian(quint32(track.size()));
    data.append(reinterpret_cast<const char *>(&len), 4);
    data.append(track);
    return TestEnv::WriteFile(path, data);
}

// A second of tone through GStreamer's MP3 encoder.
QString WriteMp3(const QString &path)
{
    gst_init(nullptr, nullptr);
    const QString desc = QStringLiteral("audiotestsrc num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 "
                                        "! audioconvert ! lamemp3enc ! filesink location=\"%1\"")
                             .arg(path);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.toUtf8().constData(), &error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    if (!pipeline) return path;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS);
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return path;
}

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
    while (!condition() && t.elapsed() < 15000) {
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
        // A real-time sink takes the sound's own time (the synthesiser adds
        // the note's release).
        EXPECT_GE(w.ended - w.started, 800);
        EXPECT_LT(w.ended, 6000);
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
    EXPECT_LT(std::abs(wa.ended - wb.ended), 700); // side by side, not one after the other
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
    const qint64 at = ch->PositionMs();
    QElapsedTimer t;
    t.start();
    WaitFor([&] { return t.elapsed() >= 600; });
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
