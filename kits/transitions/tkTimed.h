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
    Q_PROPERTY(int Milliseconds READ Milliseconds WRITE SetMilliseconds)
public:
    explicit TTimedTransitionEffect(QObject *owner = nullptr);

    // Frames an unpaced run (Milliseconds 0 or less) advances by: 1 draws
    // every frame; a larger value draws every n-th, as a slow machine would.
    int UnpacedStep() const { return m_unpacedStep; }
    void SetUnpacedStep(int step) { m_unpacedStep = step < 1 ? 1 : step; }

    // Called once a frame is on the screen, with its number and the pass's
    // frame count, and with frame == total once the new picture is shown.
    std::function<void(int frame, int total)> OnFrameShown;

protected:
    // One pass: InitializeFrames, the frames (paced when Milliseconds > 0),
    // the new picture, FinalizeFrames (always). An area of no width or
    // height, and a run of no frames, end at once on the new picture, as a
    // completed cut.
    void Transition(TTETransitionData &data) override;
    // The paced frame loop.
    virtual void ExecuteTimed(int totalFrames, TTETransitionData &data);
    // The abort test; subclasses call it first, then draw frame currentFrame
    // (step frames after previousFrame).
    virtual void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame);
    virtual void FinalizeFrames(TTETransitionData &data);
    virtual void InitializeFrames(TTETransitionData &data, int &totalFrames) = 0;

private:
    void FrameShown(int frame, int total);

    TTEChrono m_pace;
    int m_unpacedStep = 1;
};
