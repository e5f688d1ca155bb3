#pragma once
// The settings form of the masked transitions (style and sub-style, each
// with its "Random" box), and the style field it shares with the fuse form.
#include "kits/transitions/tkTrEfEd.h"

class TMaskedTransition;

// A style number with its "Random" box: a ticked box stands for style 0,
// drawn at random when the transition runs.
struct TStyleField {
    QLabel *Label = nullptr;
    QSpinBox *UpDown = nullptr;
    QCheckBox *Random = nullptr;
    QLabel *RandomLabel = nullptr;

    // 0 ticks "Random"; any other style becomes the position, with count as
    // the upper end.
    void Load(int style, int count);
    int Value() const;
    // The range after the box was clicked: from 0 at 0 when random, else
    // from 1 at 1.
    void RandomClicked();
    void Show(bool show);
};

class TMaskedTransitionEditor : public TTransitionEffectEditor {
    Q_OBJECT
public:
    explicit TMaskedTransitionEditor(QWidget *parent = nullptr);

    void SetTransition(TTransitionEffect *transition) override;
    void LoadFromTransition() override;
    void SaveToTransition() override;

protected:
    TMaskedTransition *Masked() const;
    // The first row below this form's own controls.
    static constexpr int kNextRow = 176;

private:
    void UpdateSwitches();
    void StyleChanged(int style);

    TStyleField m_style;
    TStyleField m_subStyle;
    bool m_loading = false;
};
