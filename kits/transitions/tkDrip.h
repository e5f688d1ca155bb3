#pragma once
// The drip: the new picture is uncovered from one side while the part not yet
// uncovered shows the new picture's current edge line stretched across it.
// The direction names the side the drip starts from (tedLeft: from the left
// edge rightwards).
#include "kits/transitions/tkTimed.h"

#include <vector>

class TDripTransition : public TTimedTransitionEffect {
    Q_OBJECT
public:
    explicit TDripTransition(QObject *owner = nullptr);

    bool UsesOldImage() const override { return false; }
    bool NeedsWorkBitmap() const override;
    QString Description() const override { return QStringLiteral("Drip"); }
    // A two-pass run draws its first pass as a plain cut.
    bool CanRunFirstPass() const override { return false; }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;
    void FinalizeFrames(TTETransitionData &data) override;

private:
    TRect m_band;
    TRect m_remaining;
    // Vertical drips copy whole rows: the rows of the work bitmap and of the new image.
    std::vector<uint8_t *> m_workRows;
    std::vector<const uint8_t *> m_newRows;
};
