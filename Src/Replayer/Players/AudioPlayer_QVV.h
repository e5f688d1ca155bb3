#pragma once
// The ring's player of an audio node: running it hands the node's sound to
// its channel (the second one when "SecondChannelSelected"), deferred until
// the next picture slide when one follows. In a show with picture slides the
// show moves past it at once; in a show of sounds only it lasts as long as
// its sound.
#include "Src/Replayer/Players/QVPlayer_QVV.h"

#include <functional>

class TAudioChannels;

class TAudioPlayer : public TQVPlayer {
public:
    TAudioPlayer(IPlayerHost &host, TQVNodeData *node, int index, TAudioChannels &channels);

    void Run() override;
    bool IsFinished() override;
    // Nothing is loaded ahead: the player is ready at once.
    void Prepare() override;

    // Sets the window's caption in a show of sounds only.
    std::function<void(const QString &)> SetCaption;

private:
    int ChannelOf();
    TAudioChannels &m_channels;
};
