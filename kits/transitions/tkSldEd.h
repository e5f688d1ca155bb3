#pragma once
// The settings form of the slide: whether the old and the new picture
// stretch while they move.
#include "kits/transitions/tkTrEfEd.h"

class TSlideTransitionEditor : public TTransitionEffectEditor {
    Q_OBJECT
public:
    explicit TSlideTransitionEditor(QWidget *parent = nullptr);

    void LoadFromTransition() override;
    void SaveToTransition() override;

private:
    QCheckBox *m_elasticSrc;
    QCheckBox *m_elasticDst;
};
