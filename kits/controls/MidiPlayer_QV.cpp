/*
 * Plays sound through one audio channel, which the factory makes lazily at the first command that
 * needs it. Open prepares the sound and reads its length, Play seeks and starts it, and Stop and
 * Rewind halt it through Halt. Every command first takes the one-shot options, so they are used up
 * even when it throws. A command that asks to be told marks a notification pending. It ends
 * through Finished, reached from a channel end, a failure, the 5 ms range timer or an immediate
 * end, which posts its value to OnNotify; Halt cuts it as aborted, and a newer request supersedes
 * it. Wait runs a nested event loop that Finished, Halt and the destructor quit.
 */
#include "kits/controls/MidiPlayer_QV.h"

#include <QEventLoop>

namespace {
const QString kNoDevice = QStringLiteral("No MCI device open");
}

TqxMediaPlayer::TqxMediaPlayer(QObject *owner, ChannelFactory factory)
    : QObject(owner), m_factory(std::move(factory))
{
    // A range ends when the position passes its end: looked at often enough
    // that a preview stops within a few milliseconds of it.
    m_rangeTimer.setInterval(5);
    connect(&m_rangeTimer, &QTimer::timeout, this, &TqxMediaPlayer::CheckRangeEnd);
}

TqxMediaPlayer::~TqxMediaPlayer()
{
    m_rangeTimer.stop();
    if (m_waitLoop) m_waitLoop->quit();
    if (m_channel) {
        m_channel->OnEnded = nullptr;
        m_channel->OnFailed = nullptr;
        m_channel->Stop();
    }
}

void TqxMediaPlayer::Loaded()
{
    if (AutoOpen) Open();
}

TqxMediaPlayer::OneShot TqxMediaPlayer::TakeOptions()
{
    // Options are cleared before the command checks anything, so a command that throws in
    // RequireOpen still consumes them.
    OneShot o{m_wait, m_notify, m_from, m_to};
    m_wait.reset();
    m_notify.reset();
    m_from.reset();
    m_to.reset();
    return o;
}

void TqxMediaPlayer::RequireOpen()
{
    if (!m_open) throw EMCIDeviceError(kNoDevice);
}

IAudioChannel &TqxMediaPlayer::Channel()
{
    if (!m_channel) {
        m_channel = m_factory();
        // The callbacks capture this; the destructor clears them before the channel goes with the
        // player.
        m_channel->OnEnded = [this] {
            m_rangeTimer.stop();
            // At a natural end the position becomes the length, so a later Play with AutoRewind
            // starts again from 0.
            m_position = m_length;
            m_stopAt = -1;
            Finished(nvSuccessful);
        };
        m_channel->OnFailed = [this](const QString &text) {
            m_rangeTimer.stop();
            m_error = text;
            m_stopAt = -1;
            Finished(nvFailure);
        };
        // A channel starts at full volume.
        if (m_volume != 100) m_channel->SetVolume(m_volume);
    }
    return *m_channel;
}

bool TqxMediaPlayer::Playing() const
{
    if (!m_channel) return false;
    const TChannelMode mode = m_channel->Mode();
    return mode == TChannelMode::Playing || mode == TChannelMode::Paused || mode == TChannelMode::Seeking;
}

int64_t TqxMediaPlayer::CurrentPosition()
{
    if (Playing()) {
        const int64_t p = m_channel->PositionMs();
        if (p >= 0) return p;
    }
    return m_position;
}

void TqxMediaPlayer::Post(TMPNotifyValues value)
{
    // Queued, so OnNotify runs from the event loop after the command has returned; NotifyValue
    // changes only at delivery.
    QMetaObject::invokeMethod(
        this,
        [this, value] {
            m_notifyValue = value;
            if (OnNotify) OnNotify(*this);
        },
        Qt::QueuedConnection);
}

void TqxMediaPlayer::StartNotifying()
{
    // Only one notification is pending at a time: the earlier one is reported as superseded.
    if (m_pending) Post(nvSuperseded);
    m_pending = true;
}

void TqxMediaPlayer::CutPending()
{
    if (!m_pending) return;
    m_pending = false;
    Post(nvAborted);
}

void TqxMediaPlayer::Finished(TMPNotifyValues value)
{
    if (m_pending) {
        m_pending = false;
        Post(value);
    }
    if (m_waitLoop) m_waitLoop->quit();
}

void TqxMediaPlayer::Halt(int64_t position)
{
    m_rangeTimer.stop();
    m_stopAt = -1;
    if (Playing()) {
        m_channel->Stop();
        m_ready = false;
    }
    m_position = position;
    CutPending();
    if (m_waitLoop) m_waitLoop->quit();
}

void TqxMediaPlayer::SetVolume(int percent)
{
    m_volume = qBound(0, percent, 100);
    if (m_channel) m_channel->SetVolume(m_volume);
}

void TqxMediaPlayer::Open()
{
    const OneShot o = TakeOptions();
    if (m_open) {
        Halt(0);
        m_open = false;
    }
    m_error.clear();
    IAudioChannel &channel = Channel();
    channel.Open(FileName);
    m_ready = false;
    const QString error = channel.Prepare(kPrepareLimitMs);
    if (!error.isEmpty()) {
        m_error = error;
        throw EMCIDeviceError(error);
    }
    m_open = true;
    m_ready = true;
    m_position = 0;
    m_length = qMax<int64_t>(0, channel.LengthMs());
    // Kept in tens of milliseconds: a length of 12345 ms gives 1234.
    m_lengthAtOpen = m_length / 10;
    m_timeFormat = tfMilliseconds;
    if (o.notify.value_or(false)) Post(nvSuccessful);
}

void TqxMediaPlayer::Close()
{
    const OneShot o = TakeOptions();
    if (!m_open) {
        m_error = kNoDevice;
        return;
    }
    m_error.clear();
    Halt(0);
    // Halt stops the channel only while it plays; this stops it in any mode.
    if (m_channel) m_channel->Stop();
    m_open = false;
    m_ready = false;
    if (o.notify.value_or(false)) Post(nvSuccessful);
}

void TqxMediaPlayer::Play()
{
    const OneShot o = TakeOptions();
    RequireOpen();
    m_error.clear();
    IAudioChannel &channel = Channel();
    const bool playing = Playing();
    // Where this play starts: -1 goes on from where a playing sound is.
    int64_t start = -1;
    if (o.from) start = qMax<int64_t>(0, *o.from);
    else if (!playing) {
        start = m_position;
        // With length 4000 and position 4000, Play without To starts again at 0; with To set it
        // stays at 4000 and ends at once.
        if (AutoRewind && !o.to && m_length > 0 && start >= m_length) start = 0;
    }
    const int64_t from = start >= 0 ? start : CurrentPosition();
    m_stopAt = o.to ? qMax<int64_t>(0, *o.to) : -1;

    if (!playing && !m_ready) {
        // After an end or a stop the backend loads the sound again.
        const QString error = channel.Prepare(kPrepareLimitMs);
        if (!error.isEmpty()) {
            m_error = error;
            // A failed prepare returns without throwing and before any notification is pending;
            // ErrorMessage holds the text.
            return;
        }
        m_ready = true;
    }
    // Play notifies unless told not to, unlike Open, Close and Stop. This comes before the
    // immediate end below so that Finished can post its success.
    if (o.notify.value_or(true)) StartNotifying();

    // Nothing left to play (the end, or a range that ends where it starts):
    // the command is done at once.
    if ((m_stopAt >= 0 && m_stopAt <= from) || (m_length > 0 && from >= m_length)) {
        // With From 2000 and To 2000, m_stopAt 2000 is not past from 2000, so nothing plays and
        // success is reported at once.
        if (playing) {
            channel.Stop();
            m_ready = false;
        }
        m_rangeTimer.stop();
        m_stopAt = -1;
        m_position = from;
        Finished(nvSuccessful);
        return;
    }
    // A start of -1 never seeks. A start of 0 seeks only while a sound plays, since a prepared
    // channel already stands at its start.
    if (start > 0 || (playing && start == 0)) channel.Seek(start);
    if (!playing) {
        channel.Play();
        // Once played, the channel must be prepared again before the next Play from a stop.
        m_ready = false;
    }
    m_position = from;
    if (m_stopAt >= 0) m_rangeTimer.start();
    else m_rangeTimer.stop();
    if (o.wait.value_or(false)) WaitUntilPlayed();
}

void TqxMediaPlayer::WaitUntilPlayed()
{
    if (!Playing()) return;
    // User input is kept out while waiting, but timers and channel callbacks still run and end the
    // loop.
    QEventLoop loop;
    QEventLoop *outer = m_waitLoop;
    m_waitLoop = &loop;
    const QPointer<TqxMediaPlayer> self(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The player may have been destroyed while the loop ran; then no member is touched.
    if (!self) return;
    m_waitLoop = outer;
    // A wait inside a wait: the sound the outer one waited for is over too.
    if (outer && !Playing()) outer->quit();
}

void TqxMediaPlayer::CheckRangeEnd()
{
    if (!Playing() || m_stopAt < 0) {
        m_rangeTimer.stop();
        return;
    }
    // The timer polls until the position reaches the range end. The stored position is the end
    // itself, not the value read.
    if (m_channel->PositionMs() < m_stopAt) return;
    m_rangeTimer.stop();
    m_channel->Stop();
    m_ready = false;
    m_position = m_stopAt;
    m_stopAt = -1;
    Finished(nvSuccessful);
}

void TqxMediaPlayer::Stop()
{
    const OneShot o = TakeOptions();
    RequireOpen();
    m_error.clear();
    // Halting at the current position lets the next Play go on from there.
    Halt(CurrentPosition());
    if (o.notify.value_or(false)) Post(nvSuccessful);
}

void TqxMediaPlayer::Rewind()
{
    // Options are discarded; Rewind never notifies.
    TakeOptions();
    RequireOpen();
    m_error.clear();
    Halt(0);
}

void TqxMediaPlayer::SetTimeFormat(TMPTimeFormats format)
{
    TakeOptions();
    if (!m_open) {
        m_error = kNoDevice;
        return;
    }
    // Only milliseconds are accepted; any other format sets the error and leaves the format
    // unchanged.
    if (format != tfMilliseconds) {
        m_error = QStringLiteral("The specified time format is not supported by this device");
        return;
    }
    m_error.clear();
    m_timeFormat = format;
}

TMPModes TqxMediaPlayer::GetMode()
{
    if (!m_open || !m_channel) {
        m_error = kNoDevice;
        return mpNotReady;
    }
    switch (m_channel->Mode()) {
    case TChannelMode::NotReady: return mpNotReady;
    // A file loaded and not playing is what the interface calls stopped
    // ("open" is a device's open door).
    case TChannelMode::Open:
    case TChannelMode::Stopped: return mpStopped;
    case TChannelMode::Playing: return mpPlaying;
    case TChannelMode::Seeking: return mpSeeking;
    case TChannelMode::Paused: return mpPaused;
    }
    return mpNotReady;
}

int64_t TqxMediaPlayer::GetLength()
{
    RequireOpen();
    const int64_t length = m_channel->LengthMs();
    // A length of 0 or less from the backend keeps the last known length.
    if (length > 0) m_length = length;
    return m_length;
}

int64_t TqxMediaPlayer::GetPosition()
{
    RequireOpen();
    return CurrentPosition();
}

QString TqxMediaPlayer::ErrorMessage() const
{
    return m_error.isEmpty() ? QStringLiteral("Unknown error code") : m_error;
}
