#pragma once
// The settings forms of the transition kit, one per transition family, meant
// to be embedded (borderless) in a window that edits a transition. Each
// transition names its form (GetEditorClassName); the forms are registered by
// name, so a host makes the form a transition asks for.
//
// A host makes the form, calls SetTransition and LoadFromTransition, lets the
// user edit, then calls SaveToTransition. The controls carry the object names
// the kit's forms have always used (LabelPassSetting, ComboBoxPasses, ...); a
// number edit with its arrows is one spin box named UpDown..., whose text
// field is named Edit....
#include "kits/transitions/TransKitEffect.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TEffectsGroupBox;
class TEffectsPanel;
class TFormTransitions;

class TTransitionEffectEditor : public QWidget {
    Q_OBJECT
public:
    explicit TTransitionEffectEditor(QWidget *parent = nullptr);
    ~TTransitionEffectEditor() override;

    // Remembers the transition and shows the controls its class publishes.
    virtual void SetTransition(TTransitionEffect *transition);
    // The controls take the transition's settings.
    virtual void LoadFromTransition();
    // The transition takes the controls' settings.
    virtual void SaveToTransition();

    TTransitionEffect *Transition() const { return m_transition; }

    // The second-pass panel: slides in over the form, which is tinted.
    void OpenPass2Panel();
    void ClosePass2Panel();

protected:
    // A label with its partner control (the label's mnemonic focuses it).
    QLabel *AddLabel(const char *name, const QString &caption, QWidget *buddy, int x, int y, QWidget *parent = nullptr);
    // A spin box UpDown<name> with its text field Edit<name>.
    QSpinBox *AddNumber(const QString &name, int min, int max, int step, int x, int y, QWidget *parent = nullptr);
    QCheckBox *AddCheckBox(const char *name, const QString &caption, int x, int y, QWidget *parent = nullptr);
    // Shows or hides the controls of one setting together.
    static void ShowControls(std::initializer_list<QWidget *> controls, bool show);

private:
    void FillDirections();
    void PickSolidColor();

    QPointer<TTransitionEffect> m_transition;
    QLabel *m_labelPassSetting;
    QComboBox *m_passes;
    QLabel *m_labelPass2Options;
    QToolButton *m_pass2Button;
    QLabel *m_labelMilliseconds;
    QSpinBox *m_milliseconds;
    QLabel *m_labelDirection;
    QComboBox *m_direction;
    TEffectsGroupBox *m_pass2Box;
    QCheckBox *m_distributedTime;
    QCheckBox *m_pass2Reversed;
    QCheckBox *m_useSolidColor;
    QToolButton *m_solidColorButton;
    QColorDialog *m_colorDialog;
    TFormTransitions *m_formTransitions;
    TColor m_solidColor = teControlColor;
    QPointer<QWidget> m_focusBeforePanel;
    TEffectsPanel *m_tint = nullptr;
};

using TTransitionEditorFactory = std::function<std::unique_ptr<TTransitionEffectEditor>(QWidget *parent)>;

// Adds (or replaces) the form made under a name.
void RegisterTransitionEditor(const QString &name, TTransitionEditorFactory factory);
// nullptr for a name no form is registered under.
std::unique_ptr<TTransitionEffectEditor> CreateTransitionEditor(const QString &name, QWidget *parent = nullptr);
// The form a transition names, set to it and loaded; nullptr when its name
// is not registered.
std::unique_ptr<TTransitionEffectEditor> CreateEditorFor(TTransitionEffect &transition, QWidget *parent = nullptr);
// The names registered, the kit's own first.
QStringList RegisteredTransitionEditors();
