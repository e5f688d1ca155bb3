#pragma once
// The GStreamer channel: one playbin, its bus polled on the main thread so
// that every notification arrives there. WAV, MP3 (mpg123) and MIDI (the
// soundfont synthesiser) are decoded by the plugins playbin finds.
#include "platform/system/AudioChannel.h"

#include <QObject>
#include <QTimer>

typedef struct _GstElement GstElement;

class TGstAudioChannel : public QObject, public IAudioChannel {
    Q_OBJECT
public:
    TGstAudioChannel();
    ~TGstAudioChannel() override;

    void Open(const QString &file) override;
    QString Prepare(int timeoutMs) override;
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Seek(int64_t ms) override;
    int64_t LengthMs() override;
    int64_t PositionMs() override;
    TChannelMode Mode() const override { return m_mode; }
    void SetVolume(int percent) override;

private:
    void PollBus();
    // The text of an error the bus holds, waiting up to waitMs for one.
    QString TakeError(int waitMs);
    void Fail(const QString &text);

    GstElement *m_playbin = nullptr;
    TChannelMode m_mode = TChannelMode::NotReady;
    bool m_startReported = false;
    QTimer m_poll;
};
