#pragma once
// The push: the old picture is pushed out of the area while the new one
// enters behind it from the opposite side; both move together. The direction
// is the way the pictures move (tedRight: the new picture enters at the left).
#include "kits/transitions/tkTimed.h"

class TPushTransition : public TTimedTransitionEffect {
    Q_OBJECT
public:
    explicit TPushTransition(QObject *owner = nullptr);

    bool NeedsWorkBitmap() const override;
    // The work bitmap, when there is one, is the old image's own.
    bool DrawsInPlace() const override { return true; }
    QString Description() const override { return QStringLiteral("Push"); }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;

private:
    int m_dx = 0, m_dy = 0;
    int m_sourceX = 0, m_sourceY = 0;
};
