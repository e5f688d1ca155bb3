/*
 * Hands the node's file and volume to the shared TAudioChannels when the player runs, and reads
 * whether it is finished from that channel's state. A node that is not a TAudioNode plays on
 * channel 1 at volume 100.
 */
#include "Src/Replayer/Players/AudioPlayer_QVV.h"

#include "Src/Common/AudioNode_Prj.h"
#include "Src/Replayer/Players/AudioChannels_QVV.h"
#include "Src/Replayer/Players/PlayerHost.h"
#include "Src/Replayer/Players/RingL_QVV.h"

TAudioPlayer::TAudioPlayer(IPlayerHost &host, TQVNodeData *node, int index, TAudioChannels &channels)
    : TQVPlayer(host, node, index), m_channels(channels)
{
}

int TAudioPlayer::ChannelOf()
{
    auto *audio = dynamic_cast<TAudioNode *>(Node);
    return audio && audio->GetSecondChannelSelected() ? 2 : 1;
}

void TAudioPlayer::Prepare()
{
    TQVPlayer::Prepare();
    SetPrepared(true);
    Preparing = false;
    Host().ClearPreloading();
}

void TAudioPlayer::Run()
{
    TQVPlayer::Run();
    // In a visual show, an audio run that follows another audio run queues behind it. A run after
    // a slide, or any run in a show of sounds only, replaces the channel's sound.
    const bool interrupt = !m_channels.LastRunWasAudio || !IsVisualShow();
    bool defer = false;
    // The sound is deferred when any player from this index onward in the ring is a frame player.
    if (TRingList *ring = Host().Ring())
        for (int i = Index; i < ring->Count() && !defer; ++i) defer = ring->Items(i)->IsFramePlayer();
    auto *audio = dynamic_cast<TAudioNode *>(Node);
    m_channels.GiveToChannel(ChannelOf(), GetMediaFilePath(), audio ? audio->GetVolume() : 100, defer, interrupt);
    if (!IsVisualShow() && SetCaption && Node)
        SetCaption(QStringLiteral("Playing \"%1\"").arg(Node->GetMediaFilePath()));
    m_channels.LastRunWasAudio = true;
}

bool TAudioPlayer::IsFinished()
{
    if (IsVisualShow()) return true;
    const int c = ChannelOf();
    // A deferred file still waiting in the queue keeps the player unfinished even though its
    // channel is idle.
    return m_channels.ChannelIdle(c) && !m_channels.Deferred(c);
}
