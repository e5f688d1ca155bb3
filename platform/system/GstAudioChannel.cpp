/*
 * Plays one sound file through a GStreamer playbin, behind the IAudioChannel interface. The
 * constructor builds the playbin once GStreamer has started. Open sets the playbin's URI. Prepare
 * takes it to paused and waits for it, or for an error on its bus. Play starts it, together with a
 * 10 ms timer that drains the bus on the object's thread. PollBus turns a bus error, end of stream
 * or first playing state into OnFailed, OnEnded or OnStarted; the error and end paths, like Fail
 * and Stop, set the pipeline to NULL and stop the timer. m_startReported keeps OnStarted to once
 * per Play.
 */
#include "platform/system/GstAudioChannel.h"

#include "platform/base/NativeNames.h"


#include <gst/gst.h>

namespace {

// Starts GStreamer once per process through a function-local static. Later calls return the first
// result, so a failed start is not retried, and every channel made after it has no playbin.
bool EnsureGst()
{
    static const bool ok = [] {
        GError *error = nullptr;
        const bool done = gst_init_check(nullptr, nullptr, &error);
        if (error) g_error_free(error);
        return done;
    }();
    return ok;
}

// Frees both the GError and the debug string that gst_message_parse_error hands over, and gives
// "unknown error" when the message carries no GError.
QString ErrorText(GstMessage *msg)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(msg, &error, &debug);
    const QString text = QString::fromUtf8(error ? error->message : "unknown error");
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

}

namespace AudioChannels {
std::unique_ptr<IAudioChannel> Create() { return std::make_unique<TGstAudioChannel>(); }
}

// Without GStreamer or the playbin plugin, m_playbin stays null, and every method then returns
// early or reports the absence. The poll timer is set up in any case, but only Play starts it.
TGstAudioChannel::TGstAudioChannel()
{
    if (EnsureGst()) m_playbin = gst_element_factory_make("playbin", nullptr);
    if (m_playbin) {
        // Sound only: a picture inside an MP3 must not open a video window.
        gint flags = 0;
        g_object_get(m_playbin, "flags", &flags, nullptr);
        flags &= ~(1 << 0); // video
        flags &= ~(1 << 2); // text
        g_object_set(m_playbin, "flags", flags, nullptr);
        // When PICTAVIO_AUDIO_SINK is set, it is a pipeline description parsed into a bin with
        // ghost pads (TRUE) and used as the audio sink. When the parse gives no bin, playbin keeps
        // its own choice of sink.
        const QByteArray sink = qgetenv("PICTAVIO_AUDIO_SINK");
        if (!sink.isEmpty()) {
            GError *error = nullptr;
            GstElement *bin = gst_parse_bin_from_description(sink.constData(), TRUE, &error);
            if (error) g_error_free(error);
            if (bin) g_object_set(m_playbin, "audio-sink", bin, nullptr);
        }
    }
    // The 10 ms interval is the delay with which OnStarted, OnEnded and OnFailed follow what the
    // pipeline did.
    m_poll.setInterval(10);
    connect(&m_poll, &QTimer::timeout, this, &TGstAudioChannel::PollBus);
}

// Polling stops before the pipeline is released, so no PollBus runs on a freed playbin. The
// pipeline goes to NULL before the last unref, as GStreamer requires of elements.
TGstAudioChannel::~TGstAudioChannel()
{
    m_poll.stop();
    if (m_playbin) {
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_playbin);
    }
}

// The pipeline is set to NULL, the mode to Stopped and polling ends before OnFailed is called, so
// the handler finds the channel stopped and may Open or Play again.
void TGstAudioChannel::Fail(const QString &text)
{
    if (m_playbin) gst_element_set_state(m_playbin, GST_STATE_NULL);
    m_mode = TChannelMode::Stopped;
    m_poll.stop();
    if (OnFailed) OnFailed(text);
}

// Playbin takes a new uri only in NULL or READY state, which is why the pipeline goes to NULL
// first.
void TGstAudioChannel::Open(const QString &file)
{
    if (!m_playbin) return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    // The system makes a relative name absolute from the folder's own bytes:
    // a folder whose name is not text (a show under such a temp folder) is
    // still found.
    gchar *uri = gst_filename_to_uri(NativeNames::Encode(file).constData(), nullptr);
    g_object_set(m_playbin, "uri", uri ? uri : "", nullptr);
    g_free(uri);
    m_mode = TChannelMode::Open;
    m_startReported = false;
}

// Prerolls the opened file so that its length and position can be queried before playing, blocking
// the caller meanwhile. Example: with timeoutMs 3000 and an ASYNC change, it waits up to 3 s for
// PAUSED. On success it waits up to a further min(500, 3000) = 500 ms, in 10 ms steps, for the
// length to become known.
QString TGstAudioChannel::Prepare(int timeoutMs)
{
    if (!m_playbin) return QStringLiteral("The sound system (GStreamer playbin) is not available");
    if (m_mode == TChannelMode::NotReady) return QStringLiteral("No sound file is open");
    m_poll.stop();
    // From the start, with nothing left on the bus from an earlier run.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    GstStateChangeReturn result = gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    // NULL to PAUSED is usually asynchronous while the pipeline prerolls. gst_element_get_state
    // waits for it, and still returns ASYNC when the wait runs out.
    if (result == GST_STATE_CHANGE_ASYNC)
        result = gst_element_get_state(m_playbin, nullptr, nullptr, GstClockTime(qMax(0, timeoutMs)) * GST_MSECOND);
    // NO_PREROLL comes from a live source, which is ready without prerolling.
    const bool ready = result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
    // A ready pipeline may still have posted an error, so the bus is checked without waiting. A
    // pipeline that is not ready is given 200 ms for the error that explains it to arrive.
    QString error = TakeError(ready ? 0 : 200);
    if (ready && error.isEmpty()) {
        // A parser may learn the length from the frames that follow the
        // first (MP3 without a table): a moment after the sound is ready.
        for (int waited = 0; waited < qMin(500, timeoutMs) && LengthMs() < 0; waited += 10) g_usleep(10000);
        m_mode = TChannelMode::Open;
        return QString();
    }
    if (error.isEmpty())
        error = result == GST_STATE_CHANGE_ASYNC
                    ? QStringLiteral("The sound was not ready within %1 ms").arg(timeoutMs)
                    : QStringLiteral("The sound cannot be played");
    // Failure leaves the mode Stopped, not NotReady, so the URI stays set for a later Prepare or
    // Play.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    m_mode = TChannelMode::Stopped;
    return error;
}

// Pops only error messages, leaving any other messages on the bus.
QString TGstAudioChannel::TakeError(int waitMs)
{
    GstBus *bus = gst_element_get_bus(m_playbin);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, GstClockTime(waitMs) * GST_MSECOND, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (!msg) return QString();
    const QString text = ErrorText(msg);
    gst_message_unref(msg);
    return text;
}

// Clearing m_startReported lets the first PLAYING state change after this call raise OnStarted.
// Play works from Open, Paused or Stopped; from Stopped, the NULL pipeline plays from the start.
void TGstAudioChannel::Play()
{
    if (!m_playbin) {
        // Reported from the event loop, as the backend's failures are.
        QTimer::singleShot(0, this, [this] { Fail(QStringLiteral("The sound system (GStreamer playbin) is not available")); });
        return;
    }
    m_startReported = false;
    m_mode = TChannelMode::Playing;
    m_poll.start();
    gst_element_set_state(m_playbin, GST_STATE_PLAYING);
}

void TGstAudioChannel::Pause()
{
    // Pause applies only from Playing. Polling goes on, so an error that happens while paused
    // still reaches OnFailed.
    if (!m_playbin || m_mode != TChannelMode::Playing) return;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    m_mode = TChannelMode::Paused;
}

void TGstAudioChannel::Resume()
{
    if (!m_playbin || m_mode != TChannelMode::Paused) return;
    gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    m_mode = TChannelMode::Playing;
}

void TGstAudioChannel::Stop()
{
    m_poll.stop();
    if (m_playbin) gst_element_set_state(m_playbin, GST_STATE_NULL);
    // NotReady stays NotReady, so a Prepare with no file opened still says that none is open.
    if (m_mode != TChannelMode::NotReady) m_mode = TChannelMode::Stopped;
}

void TGstAudioChannel::Seek(int64_t ms)
{
    if (!m_playbin) return;
    // A flushing key-unit seek lands on a key unit near ms rather than exactly on it. The target
    // is not checked against the mode or the length.
    gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                            gint64(ms) * GST_MSECOND);
}

// Returns -1 while the length is unknown: no playbin, a refused query, or a negative answer.
// Otherwise the nanoseconds are cut to whole milliseconds, so 2999999999 ns gives 2999.
int64_t TGstAudioChannel::LengthMs()
{
    gint64 ns = -1;
    if (!m_playbin || !gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0) return -1;
    return ns / GST_MSECOND;
}

int64_t TGstAudioChannel::PositionMs()
{
    gint64 ns = -1;
    if (!m_playbin || !gst_element_query_position(m_playbin, GST_FORMAT_TIME, &ns) || ns < 0) return -1;
    return ns / GST_MSECOND;
}

void TGstAudioChannel::SetVolume(int percent)
{
    // Clamps to 0..100 and maps linearly onto playbin's volume, so 50 gives 0.5.
    if (m_playbin) g_object_set(m_playbin, "volume", qBound(0, percent, 100) / 100.0, nullptr);
}

// Drains every message queued since the last tick. An error, an end of stream or the first start
// stops the drain at once, because each handler may change the channel; unread messages stay for
// later.
void TGstAudioChannel::PollBus()
{
    if (!m_playbin) return;
    GstBus *bus = gst_element_get_bus(m_playbin);
    while (GstMessage *msg = gst_bus_pop(bus)) {
        const GstMessageType type = GST_MESSAGE_TYPE(msg);
        if (type == GST_MESSAGE_ERROR) {
            const QString text = ErrorText(msg);
            gst_message_unref(msg);
            gst_object_unref(bus);
            Fail(text);
            return;
        }
        if (type == GST_MESSAGE_EOS) {
            gst_message_unref(msg);
            gst_object_unref(bus);
            gst_element_set_state(m_playbin, GST_STATE_NULL);
            m_mode = TChannelMode::Stopped;
            m_poll.stop();
            if (OnEnded) OnEnded();
            return;
        }
        // Only the playbin's own state changes count. Its child elements post their own, which
        // would otherwise raise OnStarted too early.
        if (type == GST_MESSAGE_STATE_CHANGED && GST_MESSAGE_SRC(msg) == GST_OBJECT(m_playbin)) {
            GstState oldState, newState, pending;
            gst_message_parse_state_changed(msg, &oldState, &newState, &pending);
            if (newState == GST_STATE_PLAYING && !m_startReported) {
                m_startReported = true;
                gst_message_unref(msg);
                gst_object_unref(bus);
                if (OnStarted) OnStarted();
                return; // the handler may have changed the channel
            }
        }
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
}
