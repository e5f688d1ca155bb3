#pragma once
// A sound channel that plays nothing: it records what it was told and lets
// the test say when the sound started, ended or failed.
#include "platform/system/AudioChannel.h"

#include <QStringList>

class TFakeAudioChannel : public IAudioChannel {
public:
    QStringList calls; // "open FILE", "prepare", "play", "pause", "resume", "stop", "seek MS", "volume N"
    TChannelMode mode = TChannelMode::NotReady;
    QString file;
    // What Prepare answers; the sound's length and the position it reports.
    QString prepareError;
    int64_t length = -1, position = -1;

    void Open(const QString &f) override
    {
        file = f;
        mode = TChannelMode::Open;
        calls << "open " + f;
    }
    void Play() override
    {
        mode = TChannelMode::Playing;
        calls << "play";
    }
    void Pause() override
    {
        if (mode == TChannelMode::Playing) mode = TChannelMode::Paused;
        calls << "pause";
    }
    void Resume() override
    {
        if (mode == TChannelMode::Paused) mode = TChannelMode::Playing;
        calls << "resume";
    }
    void Stop() override
    {
        mode = TChannelMode::Stopped;
        calls << "stop";
    }
    QString Prepare(int) override
    {
        calls << "prepare";
        mode = prepareError.isEmpty() ? TChannelMode::Open : TChannelMode::Stopped;
        if (prepareError.isEmpty()) position = 0;
        return prepareError;
    }
    void Seek(int64_t ms) override
    {
        position = ms;
        calls << QString("seek %1").arg(ms);
    }
    int64_t LengthMs() override { return length; }
    int64_t PositionMs() override { return position; }
    TChannelMode Mode() const override { return mode; }
    void SetVolume(int percent) override { calls << QString("volume %1").arg(percent); }

    void Start()
    {
        if (OnStarted) OnStarted();
    }
    void End()
    {
        mode = TChannelMode::Stopped;
        if (OnEnded) OnEnded();
    }
    void Fail(const QString &text)
    {
        mode = TChannelMode::Stopped;
        if (OnFailed) OnFailed(text);
    }
};
