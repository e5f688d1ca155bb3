#pragma once
// The show's two sound channels: channel 1 the main channel (music), channel
// 2 the second one (typically narration). Each has a queue of files waiting
// to play. Audio nodes hand their file to a channel at once or deferred until
// the next picture slide has appeared, so that sound and picture start
// together; the slide's clock is then moved by the time the sound system took
// to really start the sound. A narration can pause the music while it plays.
//
// Per channel: idle -> (start) start pending -> (Started) playing -> (Ended,
// or Stop) idle, then the next queued file. The pending-start flag is cleared
// by every outcome of a start (Started, Ended, Stop, Failed), so a sound too
// short to be seen playing, or a failed one, never blocks the time-outs.
#include "Src/Replayer/Players/ShowAudio.h"
#include "platform/system/AudioChannel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class IPlayerHost;
class TQVPlayer;

class TAudioChannels : public IShowAudio {
public:
    // Takes the two channels (1 and 2, in that order).
    TAudioChannels(std::unique_ptr<IAudioChannel> first, std::unique_ptr<IAudioChannel> second);
    ~TAudioChannels() override;

    void SetHost(IPlayerHost *host) { m_host = host; }
    // The project's "PauseMainChanneOn".
    void SetPauseMainChannel(bool on) { m_pauseMain = on; }

    // The entry of the audio player: with interrupt the channel's queue is
    // emptied and its sound stopped; then the file waits in the queue when
    // the channel is busy or the start is deferred, else it plays now.
    void GiveToChannel(int c, const QString &file, int volume, bool defer, bool interrupt);
    void PlayOnChannel(int c, const QString &file, int volume);
    void PlayNextQueued(int c);
    // Stops a playing or paused channel; it is idle afterwards.
    void StopChannel(int c);
    bool ChannelDone(int c) const;
    bool ChannelIdle(int c) const { return At(c).Idle; }
    bool Deferred(int c) const { return At(c).Deferred; }
    bool StartPending(int c) const { return At(c).StartPending; }
    bool AnyStartPending() const { return StartPending(1) || StartPending(2); }
    QStringList Queue(int c) const;
    // The narration has finished: channel 2 once a start on it was ever
    // asked for, channel 1 before that.
    bool NarrationDone() const;
    // A picture slide has appeared: starts the sounds that waited for it and
    // times them against the slide's clock.
    void ReleaseDeferred(TQVPlayer *slide);
    IAudioChannel &Channel(int c) { return *At(c).Channel; }

    bool LastRunWasAudio = false;

    // IShowAudio
    void StopAll() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const { return m_enabled; }

private:
    struct State {
        std::unique_ptr<IAudioChannel> Channel;
        bool Idle = true;
        QString File; // the file given to the channel last
        struct Item {
            QString File;
            int Volume = 100;
        };
        QList<Item> Items;
        bool StartPending = false;
        bool Deferred = false;
    };
    State &At(int c) { return m_channels[c == 2 ? 1 : 0]; }
    const State &At(int c) const { return m_channels[c == 2 ? 1 : 0]; }
    void Started(int c);
    void Ended(int c);
    void Failed(int c, const QString &error);
    void Trace(const QString &text);

    std::array<State, 2> m_channels;
    IPlayerHost *m_host = nullptr;
    bool m_enabled = true;
    bool m_pauseMain = false;
    bool m_errorShown = false;
    bool m_narrationOnSecond = false;
    int64_t m_audioStartTick = 0;
    TQVPlayer *m_timedPlayer = nullptr;
    bool m_skipFirstCorrection = false;
};
