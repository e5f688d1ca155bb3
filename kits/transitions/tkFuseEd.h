#pragma once
// The settings form of the fuse: its style with the "Random" box.
#include "kits/transitions/tkMskEd.h"

class TFuseTransitionEditor : public TTransitionEffectEditor {
    Q_OBJECT
public:
    explicit TFuseTransitionEditor(QWidget *parent = nullptr);

    void LoadFromTransition() override;
    void SaveToTransition() override;

private:
    TStyleField m_style;
};
