#pragma once
// The slide: the new picture slides in from a side or a corner over the old
// one. ElasticSrc squeezes the old picture into the part not covered yet (or
// into a corner), ElasticDst stretches the whole new picture into its growing
// rectangle; tedIn shrinks the old picture to the centre, tedOut enlarges
// the new one from it.
#include "kits/transitions/tkTimed.h"

class TSlideTransition : public TTimedTransitionEffect {
    Q_OBJECT
    Q_PROPERTY(bool ElasticSrc READ ElasticSrc WRITE SetElasticSrc)
    Q_PROPERTY(bool ElasticDst READ ElasticDst WRITE SetElasticDst)
public:
    explicit TSlideTransition(QObject *owner = nullptr);

    bool ElasticSrc() const { return m_elasticSrc; }
    // On a diagonal, stretching one picture switches the other off.
    void SetElasticSrc(bool v);
    bool ElasticDst() const { return m_elasticDst; }
    void SetElasticDst(bool v);

    // The effective switches of a run: the old picture stretched, the new one stretched.
    bool OldStretched() const;
    bool NewStretched() const;

    void Assign(const TTransitionEffect &source) override;
    bool NeedsWorkBitmap() const override;
    bool DrawsInPlace() const override { return !OldStretched() && !NewStretched(); }
    QString Description() const override { return QStringLiteral("Slide"); }
    QString GetEditorClassName() const override { return QStringLiteral("TSlideTransitionEditor"); }

protected:
    void InitializeFrames(TTETransitionData &data, int &totalFrames) override;
    void ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame) override;

private:
    bool m_elasticSrc = false;
    bool m_elasticDst = false;
    TRect m_moving;
    int m_dx = 0, m_dy = 0;
    int m_nx = 0, m_ny = 0;
};
