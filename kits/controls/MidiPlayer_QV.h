#pragma once
// A media player without buttons or window, for sound previews: open a file,
// play it (all of it or a range), stop, rewind, ask for its mode, length and
// position. It plays through one sound channel, which loads the file at Open
// so that a file that cannot play fails there with the backend's text.
//
// Like the media control interface it stands in for, each command may ask to
// be told when it is done: the notification is posted to the main thread and
// reaches OnNotify with its value (successful, superseded by a newer command
// that asked for one, aborted by Stop or Close, failed in the backend). The
// one-shot options (Wait, Notify, From, To) apply to the next command only.
//
// Sound only: the device types, Shareable, the display control and time
// formats other than milliseconds are kept as set and change nothing.
#include "platform/base/Exceptions.h"
#include "platform/system/AudioChannel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

PV_DECLARE_EXCEPTION(EMCIDeviceError, Exception);

enum TMPDeviceTypes {
    dtAutoSelect, dtAVIVideo, dtCDAudio, dtDAT, dtDigitalVideo, dtMMMovie, dtOther, dtOverlay, dtScanner,
    dtSequencer, dtVCR, dtVideodisc, dtWaveAudio
};
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };
enum TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };
enum TMPTimeFormats {
    tfMilliseconds, tfHMS, tfMSF, tfFrames, tfSMPTE24, tfSMPTE25, tfSMPTE30, tfSMPTE30Drop, tfBytes, tfSamples, tfTMSF
};

class QEventLoop;

class TqxMediaPlayer : public QObject {
    Q_OBJECT
public:
    using ChannelFactory = std::function<std::unique_ptr<IAudioChannel>()>;
    // The channel comes from the factory at the first Open (the platform's
    // sound system unless a test gives its own).
    explicit TqxMediaPlayer(QObject *owner = nullptr, ChannelFactory factory = AudioChannels::Create);
    // An open file is closed first, without a notification.
    ~TqxMediaPlayer() override;

    // How long Open waits for the backend to have the sound ready.
    static constexpr int kPrepareLimitMs = 10000;

    bool AutoOpen = false;
    bool AutoRewind = true;
    TMPDeviceTypes DeviceType = dtAutoSelect;
    QString FileName;
    bool Shareable = false;
    std::function<void(TqxMediaPlayer &)> OnNotify;

    // After the owner set the properties up: opens the file with AutoOpen.
    void Loaded();

    void Open();
    void Close();
    void Play();
    void Stop();
    void Rewind();
    void SetTimeFormat(TMPTimeFormats format);
    TMPTimeFormats TimeFormat() const { return m_timeFormat; }
    // The loudness of what it plays, 0 silent to 100 full (clamped); kept
    // for the files opened later.
    void SetVolume(int percent);
    int Volume() const { return m_volume; }
    void SetDisplay(QWidget *control) { m_display = control; }
    QWidget *Display() const { return m_display; }

    TMPModes GetMode();
    // In milliseconds.
    int64_t GetLength();
    int64_t GetPosition();
    // The length read at Open, in tens of milliseconds.
    int64_t LengthAtOpen() const { return m_lengthAtOpen; }
    bool IsOpen() const { return m_open; }

    // The one-shot options of the next command.
    void SetWait(bool wait) { m_wait = wait; }
    void SetNotify(bool notify) { m_notify = notify; }
    void SetFrom(int64_t ms) { m_from = ms; }
    void SetTo(int64_t ms) { m_to = ms; }

    // The value of the last notification delivered.
    TMPNotifyValues NotifyValue() const { return m_notifyValue; }
    // The text of the last command's failure, or of the backend's failure
    // while playing; "Unknown error code" when there was none.
    QString ErrorMessage() const;

private:
    struct OneShot {
        std::optional<bool> wait, notify;
        std::optional<int64_t> from, to;
    };
    OneShot TakeOptions();
    void RequireOpen();
    IAudioChannel &Channel();
    bool Playing() const;
    // The backend's current position when it has one, else where the player stands.
    int64_t CurrentPosition();
    // The sound stops and stays where it was; a pending notification is cut.
    void Halt(int64_t position);
    void CutPending();
    void StartNotifying();
    void Post(TMPNotifyValues value);
    void Finished(TMPNotifyValues value);
    void CheckRangeEnd();
    void WaitUntilPlayed();

    ChannelFactory m_factory;
    std::unique_ptr<IAudioChannel> m_channel;
    bool m_open = false;
    int m_volume = 100;
    // The channel holds the sound loaded at its start (after Open).
    bool m_ready = false;
    int64_t m_position = 0;
    int64_t m_length = 0;
    int64_t m_lengthAtOpen = 0;
    int64_t m_stopAt = -1;
    bool m_pending = false;
    TMPNotifyValues m_notifyValue = nvSuccessful;
    TMPTimeFormats m_timeFormat = tfMilliseconds;
    QString m_error;
    QPointer<QWidget> m_display;
    std::optional<bool> m_wait, m_notify;
    std::optional<int64_t> m_from, m_to;
    QTimer m_rangeTimer;
    QEventLoop *m_waitLoop = nullptr;
};
