#pragma once
// The alpha blend: a cross-fade from the old picture to the new one. On 24
// and 32-bit displays 64 frames mix the pictures at levels 1 to 63 of 64, on
// 15 and 16-bit displays 16 frames at levels 4 to 60; on palette displays
// each of 64 frames lets the new picture through one more position of an
// 8 x 8 ordered-dither cell, so no pixel leaves the palette.
#include "kits/transitions/tkTimed.h"

class TBlendTransition : public TTimedTransitionEffect {
    Q_OBJECT
public:
    explicit TBlendTransition(QObject *owner = nullptr);
    ~TBlendTransition() override;

    bool NeedsExactOldImage() const override { return false; }
    bool NeedsWorkBitmap() const override { return true; }
    // On palette displays the frames are drawn on the old picture itself.
    bool DrawsInPlace() const override;
    QString Description() const override;

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;

private:
    std::unique_ptr<TBitmap> m_brush; // the dither brush of a run on a palette display
};
