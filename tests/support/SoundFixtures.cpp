/*
 * Writes the sound files the tests play: a WAV of the bytes WaveFile::Tone gives, a one-track MIDI
 * file built by hand, and an MP3 made by running a GStreamer pipeline to its end. Each returns the
 * path it was given even when writing failed, so a failure shows as a missing or short file, or as
 * a test expectation that failed.
 */
#include "tests/support/SoundFixtures.h"

#include "platform/system/WaveFile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <gst/gst.h>

namespace SoundFixtures {

QString WriteWav(const QString &path, double seconds)
{
    return TestEnv::WriteFile(path, WaveFile::Tone(seconds, 440));
}

// A format-0 standard MIDI file at the default tempo (120 beats a minute,
// 480 ticks a beat, so 960 ticks make the second).
QString WriteMidi(const QString &path)
{
    const QByteArray track = QByteArray::fromHex("00c000"       // program 0
                                                 "00903c64"     // note on
                                                 "8740803c40"   // 960 ticks later: note off
                                                 "00ff2f00");   // end of track
    // The fixed header bytes come first, then the track chunk's tag and its length as four
    // big-endian bytes, as the MIDI file format lays a chunk out; the 16 track bytes above give
    // the length bytes 00 00 00 10.
    QByteArray data = QByteArray::fromHex("4d546864000000060000000101e0") + "MTrk";
    quint32 len = qToBigEndian(quint32(track.size()));
    data.append(reinterpret_cast<const char *>(&len), 4);
    data.append(track);
    return TestEnv::WriteFile(path, data);
}

QString WriteMp3(const QString &path)
{
    // Called on each use, before any element is made, so the function works whichever test calls
    // it first.
    gst_init(nullptr, nullptr);
    // Ten buffers of 4410 samples at 44100 a second make 44100 samples, one second of tone.
    const QString desc = QStringLiteral("audiotestsrc num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 "
                                        "! audioconvert ! lamemp3enc ! filesink location=\"%1\"")
                             .arg(path);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(desc.toUtf8().constData(), &error);
    EXPECT_EQ(error, nullptr) << (error ? error->message : "");
    if (error) g_error_free(error);
    // With no pipeline there is nothing to run; the expectation above has already failed, and the
    // path names no file.
    if (!pipeline) return path;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Waits up to 20 s for the end of the stream or an error; a timeout gives no message and so
    // fails the expectation below.
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS);
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // Going to the NULL state before the last unref stops the pipeline and lets the sink close its
    // file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return path;
}

}
