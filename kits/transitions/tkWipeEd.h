#pragma once
// The settings form of the wipe: the width of its soft band.
#include "kits/transitions/tkTrEfEd.h"

class TWipeTransitionEditor : public TTransitionEffectEditor {
    Q_OBJECT
public:
    explicit TWipeTransitionEditor(QWidget *parent = nullptr);

    void LoadFromTransition() override;
    void SaveToTransition() override;

private:
    QSpinBox *m_bandWidth;
};
