#pragma once
// A sound channel that plays nothing: it records what it was told and lets
// the test say when the sound started, ended or failed.
#include "platform/system/AudioChannel.h"

#include <QStringList>

class TFakeAudioChannel : public IAudioChannel {
public:
    QStringList calls; // "open FILE", "play", "pause", "resume", "stop", "volume N"
    TChannelMode mode = TChannelMode::NotReady;
    QString file;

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
    void Seek(int64_t) override {}
    int64_t LengthMs() override { return -1; }
    int64_t PositionMs() override { return -1; }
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
