/*
 * Routes each sound through a State per channel. GiveToChannel queues a file or plays it.
 * PlayOnChannel opens and starts the channel. The OnStarted, OnEnded and OnFailed callbacks bound
 * in the constructor move the state on and play the next queued item. ReleaseDeferred starts the
 * sounds held back for a slide and remembers that slide, so that Started can move its StartTick by
 * the measured start delay. At maps 2 to the second slot and any other number to the first.
 */
#include "Src/Replayer/Players/AudioChannels_QVV.h"

#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/QVPlayer_QVV.h"
#include "Src/Replayer/Players/ReplayerClock.h"
#include "platform/base/Paths.h"
#include "platform/ui/Prompts.h"

TAudioChannels::TAudioChannels(std::unique_ptr<IAudioChannel> first, std::unique_ptr<IAudioChannel> second)
{
    m_channels[0].Channel = std::move(first);
    m_channels[1].Channel = std::move(second);
    // Each callback captures this and the channel number. The destructor clears them, so nothing a
    // channel does while it is being destroyed calls back into this object.
    for (int c : {1, 2}) {
        IAudioChannel &ch = *At(c).Channel;
        ch.OnStarted = [this, c] { Started(c); };
        ch.OnEnded = [this, c] { Ended(c); };
        ch.OnFailed = [this, c](const QString &error) { Failed(c, error); };
    }
}

TAudioChannels::~TAudioChannels()
{
    for (State &s : m_channels) {
        s.Channel->OnStarted = nullptr;
        s.Channel->OnEnded = nullptr;
        s.Channel->OnFailed = nullptr;
    }
}

void TAudioChannels::Trace(const QString &text)
{
    if (m_host) m_host->Trace(text);
}

QStringList TAudioChannels::Queue(int c) const
{
    QStringList files;
    for (const auto &item : At(c).Items) files << item.File;
    return files;
}

void TAudioChannels::GiveToChannel(int c, const QString &file, int volume, bool defer, bool interrupt)
{
    State &s = At(c);
    if (interrupt) {
        s.Items.clear();
        StopChannel(c);
    }
    // A deferred file is queued even when the channel is idle, and ReleaseDeferred plays it later.
    // Deferred reflects only the latest hand-over, so a later immediate call clears the flag for
    // files queued earlier.
    if (!s.Idle || defer)
        s.Items.append({file, volume});
    else
        PlayOnChannel(c, file, volume);
    s.Deferred = defer;
}

void TAudioChannels::PlayOnChannel(int c, const QString &file, int volume)
{
    State &s = At(c);
    // Once channel 2 has been asked to play, NarrationDone watches channel 2 from then on. Nothing
    // in this class resets the flag.
    if (c == 2) m_narrationOnSecond = true;
    if (!s.Idle) StopChannel(c);
    // When disabled, the file is consumed without sound and the channel stays idle.
    if (m_enabled) {
        s.Idle = false;
        s.StartPending = true;
        s.File = file;
        s.Channel->Open(file);
        s.Channel->SetVolume(volume);
        // With pause-main on, music that is playing pauses while the narration plays. Ended on
        // channel 2 resumes the music once the narration queue is empty.
        if (c == 2 && m_pauseMain && At(1).Channel->Mode() == TChannelMode::Playing) At(1).Channel->Pause();
        s.Channel->Play();
    }
    s.Deferred = false;
}

void TAudioChannels::PlayNextQueued(int c)
{
    State &s = At(c);
    if (s.Items.isEmpty()) return;
    const State::Item item = s.Items.takeFirst();
    PlayOnChannel(c, item.File, item.Volume);
}

void TAudioChannels::StopChannel(int c)
{
    State &s = At(c);
    const TChannelMode mode = s.Channel->Mode();
    // A channel paused by a narration must stop too, or it would stay
    // neither playing nor idle.
    if (mode == TChannelMode::Playing || mode == TChannelMode::Paused || mode == TChannelMode::Open) s.Channel->Stop();
    s.Idle = true;
    s.StartPending = false;
}

bool TAudioChannels::ChannelDone(int c) const { return At(c).Idle && At(c).Items.isEmpty(); }

bool TAudioChannels::NarrationDone() const { return ChannelDone(m_narrationOnSecond ? 2 : 1); }

void TAudioChannels::ReleaseDeferred(TQVPlayer *slide)
{
    // Only a channel whose last hand-over was deferred and that still has a queued file is
    // started. Example: both channels start after a release at 1000 ms, one reporting at 1040 and
    // the other at 1065. The first Started is skipped, and the second adds 65 ms to the slide's
    // StartTick.
    const bool first = At(1).Deferred && !At(1).Items.isEmpty();
    const bool second = At(2).Deferred && !At(2).Items.isEmpty();
    if (first && second) m_skipFirstCorrection = true;
    if (first) {
        m_audioStartTick = ReplayerClock::NowMs();
        m_timedPlayer = slide;
        PlayNextQueued(1);
    }
    if (second) {
        if (!first) m_audioStartTick = ReplayerClock::NowMs();
        m_timedPlayer = slide;
        PlayNextQueued(2);
    }
}

void TAudioChannels::Started(int c)
{
    State &s = At(c);
    // A Started without a pending start is ignored, because Stop, Ended or Failed has already
    // cleared the flag.
    if (!s.StartPending) return;
    s.StartPending = false;
    if (m_skipFirstCorrection) {
        m_skipFirstCorrection = false;
        return;
    }
    if (m_timedPlayer) {
        // Example: a release at 10000 ms and a start reported at 10120 ms move the slide's
        // StartTick 120 ms later, so its time-out counts from when the sound began. Clearing
        // m_timedPlayer limits this to one correction per release.
        const int64_t delay = ReplayerClock::NowMs() - m_audioStartTick;
        m_timedPlayer->StartTick += delay;
        if (c == 1) Trace(QStringLiteral("Subtracting %1 millisecs to start audio").arg(delay));
        m_timedPlayer = nullptr;
    }
}

void TAudioChannels::Ended(int c)
{
    State &s = At(c);
    s.StartPending = false;
    s.Idle = true;
    // A queued file plays next. The paused music resumes only after the narration queue has run
    // out.
    if (!s.Items.isEmpty()) {
        PlayNextQueued(c);
    } else if (c == 2 && m_pauseMain && At(1).Channel->Mode() == TChannelMode::Paused) {
        At(1).Channel->Resume();
    }
}

void TAudioChannels::Failed(int c, const QString &error)
{
    State &s = At(c);
    // Only the first failure shows a dialog. Later failures are silent, since the flag is never
    // cleared.
    if (!m_errorShown) {
        m_errorShown = true;
        const QString file = Paths::FileName(s.File);
        Prompts::MessageDlg(QStringLiteral("The replayer was unable to play the audio file \"%1\". \r\n(%2)").arg(file, error),
                            mtError, Btn(mbOK));
    }
    s.Idle = true;
    s.StartPending = false;
    // Dropping the slide once no start is outstanding keeps a later, unrelated start from shifting
    // this slide's clock with an old start tick.
    if (m_timedPlayer && !AnyStartPending()) m_timedPlayer = nullptr;
    // The next sound in the queue still gets its turn.
    if (!s.Items.isEmpty()) PlayNextQueued(c);
}

void TAudioChannels::StopAll()
{
    for (int c : {1, 2}) {
        At(c).Items.clear();
        StopChannel(c);
    }
    // The queues are emptied before the channels stop, so nothing queued plays afterwards.
    // Clearing m_timedPlayer drops any pending clock correction.
    m_timedPlayer = nullptr;
}

void TAudioChannels::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    // The queues are kept. Files taken from them while disabled are consumed without sound by
    // PlayOnChannel.
    if (!enabled) {
        StopChannel(1);
        StopChannel(2);
    }
}
