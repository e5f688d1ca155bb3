#pragma once
// The show's sound as the navigation sees it: the outro silences everything,
// the Audio command switches sound off and on.
class IShowAudio {
public:
    virtual ~IShowAudio() = default;
    // Empties both channels' queues and stops both channels.
    virtual void StopAll() = 0;
    // Off stops both channels; while off, sounds given to a channel are taken
    // but not played.
    virtual void SetEnabled(bool enabled) = 0;
};
