/*
 * Ties a masked transition's style and sub-style to two TStyleField rows, and shows only the rows
 * the transition's descriptor publishes. LoadFromTransition fills the rows with m_loading raised,
 * so the toggle handlers and StyleChanged do nothing, and then sets the enabled states once. After
 * that, a style change resets the sub-style to 1 and bounds it by that style's sub-style count.
 * SaveToTransition writes both values back, forcing sub-style 0 when the style is random.
 */
#include "kits/transitions/tkMskEd.h"

#include "kits/transitions/TransKitDescriptor.h"
#include "kits/transitions/tkMasked.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

void TStyleField::Load(int style, int count)
{
    // Only the spin box is blocked, which keeps StyleChanged out. The Random box's toggled
    // handlers are held off by the editor's m_loading flag instead.
    const QSignalBlocker block(UpDown);
    Random->setChecked(style == 0);
    if (style == 0) {
        UpDown->setRange(0, std::max(count, 0));
        UpDown->setValue(0);
    } else {
        // The top of the range never drops below the stored style: style 9 with count 7 gives
        // range 1 to 9 at value 9.
        UpDown->setRange(1, std::max(count, style));
        UpDown->setValue(style);
    }
}

int TStyleField::Value() const { return Random->isChecked() ? 0 : UpDown->value(); }

void TStyleField::RandomClicked()
{
    const bool random = Random->isChecked();
    // The minimum goes first; otherwise setValue(0) would be clamped to the old minimum of 1.
    UpDown->setMinimum(random ? 0 : 1);
    UpDown->setValue(random ? 0 : 1);
    UpDown->setEnabled(!random);
}

void TStyleField::Show(bool show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{Label, UpDown, Random, RandomLabel})
        if (w) w->setVisible(show);
}

TMaskedTransitionEditor::TMaskedTransitionEditor(QWidget *parent) : TTransitionEffectEditor(parent)
{
    m_style.UpDown = AddNumber(QStringLiteral("Style"), 1, 30000, 1, 104, 120);
    m_style.UpDown->setFixedWidth(56);
    m_style.UpDown->findChild<QLineEdit *>()->setReadOnly(true);
    m_style.Label = AddLabel("LabelStyle", QStringLiteral("St&yle"), m_style.UpDown, 8, 120);
    m_style.Random = AddCheckBox("CheckBoxRndStyle", QStringLiteral("Random"), 164, 120);
    m_style.RandomLabel = findChild<QLabel *>(QStringLiteral("LabelRndStyle"));
    m_subStyle.UpDown = AddNumber(QStringLiteral("Substyle"), 1, 30000, 1, 104, 148);
    m_subStyle.UpDown->setFixedWidth(56);
    m_subStyle.Label = AddLabel("LabelSubstyle", QStringLiteral("Su&bstyle"), m_subStyle.UpDown, 8, 148);
    m_subStyle.Random = AddCheckBox("CheckBoxRndSubstyle", QStringLiteral("Random"), 164, 148);
    m_subStyle.RandomLabel = findChild<QLabel *>(QStringLiteral("LabelRndSubstyle"));

    connect(m_style.Random, &QCheckBox::toggled, this, [this] {
        if (m_loading) return;
        m_style.RandomClicked();
        // RandomClicked may already have run StyleChanged through the style's valueChanged. The
        // sub-style range is set after that: from 0 when either box is ticked, otherwise from 1.
        const bool anyRandom = m_style.Random->isChecked() || m_subStyle.Random->isChecked();
        m_subStyle.UpDown->setMinimum(anyRandom ? 0 : 1);
        m_subStyle.UpDown->setValue(anyRandom ? 0 : 1);
        UpdateSwitches();
    });
    connect(m_subStyle.Random, &QCheckBox::toggled, this, [this] {
        if (m_loading) return;
        m_subStyle.RandomClicked();
        UpdateSwitches();
    });
    connect(m_style.UpDown, &QSpinBox::valueChanged, this, [this](int v) { StyleChanged(v); });
}

TMaskedTransition *TMaskedTransitionEditor::Masked() const { return qobject_cast<TMaskedTransition *>(Transition()); }

void TMaskedTransitionEditor::SetTransition(TTransitionEffect *transition)
{
    TTransitionEffectEditor::SetTransition(transition);
    if (!transition) return;
    const TTransitionDescriptor d = DescriptorOf(*transition);
    m_style.Show(d.Publishes(QStringLiteral("Style")));
    m_subStyle.Show(d.Publishes(QStringLiteral("SubStyle")));
}

void TMaskedTransitionEditor::UpdateSwitches()
{
    const bool rndStyle = m_style.Random->isChecked();
    m_style.UpDown->setEnabled(!rndStyle);
    m_subStyle.Random->setEnabled(!rndStyle);
    if (m_subStyle.RandomLabel) m_subStyle.RandomLabel->setEnabled(!rndStyle);
    // The sub-style stays editable only while neither box is ticked, and a random style also
    // disables the sub-style's Random box and label.
    m_subStyle.UpDown->setEnabled(!rndStyle && !m_subStyle.Random->isChecked());
}

void TMaskedTransitionEditor::StyleChanged(int style)
{
    TMaskedTransition *masked = Masked();
    if (m_loading || !masked) return;
    // A new style starts again from its first sub-style.
    if (m_subStyle.UpDown->value() > 1) m_subStyle.UpDown->setValue(1);
    // Taking the max with the current minimum keeps the range from inverting: a count of 0 with
    // minimum 1 gives a range of 1 to 1.
    m_subStyle.UpDown->setMaximum(std::max<int>(masked->GetSubStyleCount(static_cast<uint16_t>(style)), m_subStyle.UpDown->minimum()));
}

void TMaskedTransitionEditor::LoadFromTransition()
{
    TTransitionEffectEditor::LoadFromTransition();
    TMaskedTransition *masked = Masked();
    if (!masked) return;
    m_loading = true;
    m_style.Load(masked->Style(), masked->StyleCount());
    m_subStyle.Load(masked->SubStyle(), masked->GetSubStyleCount(masked->Style()));
    m_loading = false;
    // This is needed here because the toggled handlers skipped their own UpdateSwitches while
    // loading.
    UpdateSwitches();
}

void TMaskedTransitionEditor::SaveToTransition()
{
    TTransitionEffectEditor::SaveToTransition();
    TMaskedTransition *masked = Masked();
    if (!masked) return;
    const int style = m_style.Value();
    masked->SetStyle(static_cast<uint16_t>(style));
    masked->SetSubStyle(static_cast<uint16_t>(style == 0 ? 0 : m_subStyle.Value()));
}
