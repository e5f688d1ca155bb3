#pragma once
// The settings form of the blocks: the puzzle switch and the grid, given
// either as a block size or as a number of columns (rows).
#include "kits/transitions/tkMskEd.h"

class TBlockTransition;

class TBlockTransitionEditor : public TMaskedTransitionEditor {
    Q_OBJECT
public:
    explicit TBlockTransitionEditor(QWidget *parent = nullptr);

    void SetTransition(TTransitionEffect *transition) override;
    void LoadFromTransition() override;
    void SaveToTransition() override;

private:
    // One axis: a size in pixels or a count of cells, as the switch says.
    struct Axis {
        QComboBox *Switch = nullptr;
        QSpinBox *Size = nullptr;
        QSpinBox *Count = nullptr;
        bool Counts() const;
        void Choose(bool counts);
    };
    TBlockTransition *Blocks() const;

    QCheckBox *m_puzzle;
    Axis m_width;
    Axis m_height;
};
