#pragma once
// One sound channel: a file opened, played, paused, resumed, stopped and
// sought, with notifications delivered on the main thread when the sound has
// really started, when it has played to its end, and when it failed (with
// the backend's text). Stop is the caller's own act and notifies nothing.
// The replayer has two; tests use a fake.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

enum class TChannelMode { NotReady, Stopped, Playing, Seeking, Paused, Open };

class IAudioChannel {
public:
    virtual ~IAudioChannel() = default;
    // Takes the file; nothing plays yet (mode Open).
    virtual void Open(const QString &file) = 0;
    // Loads the file taken by Open (again after an end or a Stop) up to the
    // point where Play starts at once and Seek, LengthMs and PositionMs
    // answer, waiting at most timeoutMs: so that a file that cannot play is
    // known before anything is promised. Returns the backend's error text,
    // empty when the sound is ready at its start (mode Open). Channels that
    // start on Play alone never call it.
    virtual QString Prepare(int timeoutMs)
    {
        (void)timeoutMs;
        return QString();
    }
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void Seek(int64_t ms) = 0;
    // The sound's length in milliseconds, -1 while unknown.
    virtual int64_t LengthMs() = 0;
    // The playing position in milliseconds, -1 while unknown.
    virtual int64_t PositionMs() = 0;
    virtual TChannelMode Mode() const = 0;
    // 0 silent to 100 full.
    virtual void SetVolume(int percent) = 0;

    std::function<void()> OnStarted;
    std::function<void()> OnEnded;
    std::function<void(const QString &error)> OnFailed;
};

namespace AudioChannels {
// A channel on the platform's sound system (GStreamer: one playbin per
// channel). PICTAVIO_AUDIO_SINK names the sink to play into, as a pipeline
// description ("fakesink sync=true" keeps real time without a device);
// without it the system's default output is used.
std::unique_ptr<IAudioChannel> Create();
}
