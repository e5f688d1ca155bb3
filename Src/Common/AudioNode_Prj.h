#pragma once
// The project node of a sound (kind 13; 8 and 9 are read as audio nodes too):
// a WAV, MIDI or MP3 file played as narration or music while the slides go
// on. Beside the node properties it has (none inherited, none always saved):
//   Volume                 integer percent, default 100
//   SecondChannelSelected  boolean, default false: play on the second channel,
//                          so it can sound together with the main channel
//   FadeOutPreviousOn      boolean, default true: fade out what the channel
//                          played before
// and HideInMenu defaults to true, so audio nodes get no thumbnail in menus.
// Its list has no parent.
#include "Src/Common/NodeData_QV.h"

class TAudioNode : public TQVNodeData {
public:
    explicit TAudioNode(TPropValueList *parentProps);

    // The node descriptors with the audio properties; built on first use.
    static TPropDescrList &AudioDescriptors();

    // The visitor's audio visit.
    void Accept(TPrjVisitor &visitor) override;

    int GetVolume();
    bool GetSecondChannelSelected();
    void SetSecondChannelSelected(bool value);
    bool GetFadeOutPreviousOn();
};
