/*
 * Owns the replayer's two sound channels and gives the controller a maker that turns each node
 * into a player. Every call of the maker points the channels at the calling host and at the
 * project's pause setting, then picks a frame player or an audio player by the node's kind. The
 * window is optional: without it no frame player is made and audio captions go nowhere.
 */
#include "Src/Replayer/UserInterface/ReplayerShow_QVV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Replayer/Players/AudioChannels_QVV.h"
#include "Src/Replayer/Players/AudioPlayer_QVV.h"
#include "Src/Replayer/Players/FramePlayer_QVV.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Replayer/UserInterface/FrameDisplay_QVV.h"
#include "Src/Replayer/UserInterface/MainF_QVV.h"
#include "platform/system/AudioChannel.h"

using Replayer::TMainForm;

// The default pair comes from AudioChannels::Create; the second constructor lets a caller supply
// its own channels.
TReplayerShow::TReplayerShow() : TReplayerShow(AudioChannels::Create(), AudioChannels::Create()) {}

TReplayerShow::TReplayerShow(std::unique_ptr<IAudioChannel> first, std::unique_ptr<IAudioChannel> second)
    : m_channels(std::make_unique<TAudioChannels>(std::move(first), std::move(second)))
{
}

TReplayerShow::~TReplayerShow() = default;

IShowAudio *TReplayerShow::Audio() { return m_channels.get(); }

TReplayerController::PlayerMaker TReplayerShow::Maker()
{
    // The maker captures this, so the show must outlive every use of the maker by the controller.
    return [this](IPlayerHost &host, TQVNodeData *node, int index) -> std::unique_ptr<TQVPlayer> {
        m_channels->SetHost(&host);
        if (TPrjData *project = node->GetProject()) m_channels->SetPauseMainChannel(project->GetPauseMainChanneOn());
        const int kind = node->GetKind();
        // Only the complex slide itself: the editor's menu and template slides
        // are frames too, whose objects publishing makes.
        if (kind == 10 && dynamic_cast<TFrameNodeData *>(node) && m_form)
            return std::make_unique<TFramePlayer>(host, node, index, m_form->FrameDisplay(), m_channels.get());
        // Any kind other than 8, 9 or 13, unless it was played as a frame above, gets no player.
        if (kind != 8 && kind != 9 && kind != 13) return nullptr;
        auto player = std::make_unique<TAudioPlayer>(host, node, index, *m_channels);
        // m_form is read when the caption arrives, so a window set after the player was made still
        // gets it.
        player->SetCaption = [this](const QString &caption) {
            if (m_form) m_form->setWindowTitle(caption);
        };
        return player;
    };
}
