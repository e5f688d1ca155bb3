#pragma once
// The base of the transitions that draw a sequence of numbered frames. A
// subclass sets up a run and returns its frame count (InitializeFrames),
// draws frame by frame (ExecuteFrame) and frees what the run needed
// (FinalizeFrames); this base paces the frames so that a pass ends after
// Milliseconds on slow and fast machines alike: it busy-waits when drawing is
// quick and skips frames when it is slow.
//
// Frames are numbered from 1; frame TotalFrames itself is never drawn: every
// pass ends by copying the whole new picture, after an abort too. A frame
// draws on the run's frame canvas (data.Canvas()), sets UpdateRect to what
// it changed (empty: the whole area) and may set UnchangedRect to a part of
// that which stayed; after each frame the base copies that part of the work
// bitmap to the overlay and puts it on the screen (FlushUpdateRect).
#include "kits/transitions/TransKitEffect.h"

class TTimedTransitionEffect : public TTransitionEffect {
    Q_OBJECT
public:
    explicit TTimedTransitionEffect(QObject *owner = nullptr);

protected:
    // One pass: InitializeFrames, the frames (paced when Milliseconds > 0),
    // the new picture, FinalizeFrames (always). A run of no frames (a
    // zero-size area) ends at once on the new picture, as a completed cut.
    void Transition(TTETransitionData &data) override;
    // The paced frame loop.
    virtual void ExecuteTimed(int totalFrames, TTETransitionData &data);
    // The abort test; subclasses call it first, then draw frame currentFrame
    // (step frames after previousFrame).
    virtual void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame);
    virtual void FinalizeFrames(TTETransitionData &data);
    virtual void InitializeFrames(TTETransitionData &data, int &totalFrames) = 0;

private:
    TTEChrono m_pace;
};
