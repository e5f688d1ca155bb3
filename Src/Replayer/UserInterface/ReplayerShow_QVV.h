#pragma once
// What the replayer program plays with: the two sound channels on the
// platform's sound system and the players it makes for the project's nodes
// (audio kinds 8, 9 and 13; picture slides, frame nodes of every kind, on
// the window's frame display).
#include "Src/Replayer/UserInterface/ReplayerController.h"
#include "platform/system/AudioChannel.h"

#include <memory>

class TAudioChannels;
namespace Replayer {
class TMainForm;
}

class TReplayerShow {
public:
    // Sound channels from AudioChannels::Create unless given (tests).
    TReplayerShow();
    TReplayerShow(std::unique_ptr<IAudioChannel> first, std::unique_ptr<IAudioChannel> second);
    ~TReplayerShow();

    TReplayerController::PlayerMaker Maker();
    IShowAudio *Audio();
    TAudioChannels &Channels() { return *m_channels; }
    // The window whose caption names a sound in a show of sounds only.
    void SetView(Replayer::TMainForm *form) { m_form = form; }

private:
    std::unique_ptr<TAudioChannels> m_channels;
    Replayer::TMainForm *m_form = nullptr;
};
