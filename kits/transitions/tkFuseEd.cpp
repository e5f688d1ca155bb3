/*
 * Builds the fuse's settings form on the shared editor base and moves Style between the form and
 * the transition; the Random box stands for Style 0.
 */
#include "kits/transitions/tkFuseEd.h"

#include "kits/transitions/tkFuse.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

TFuseTransitionEditor::TFuseTransitionEditor(QWidget *parent) : TTransitionEffectEditor(parent)
{
    m_style.UpDown = AddNumber(QStringLiteral("Style"), 1, 30000, 1, 104, 120);
    m_style.UpDown->setFixedWidth(56);
    // The number can only be stepped with the arrows, not typed.
    m_style.UpDown->findChild<QLineEdit *>()->setReadOnly(true);
    m_style.Label = AddLabel("LabelStyle", QStringLiteral("St&yle"), m_style.UpDown, 8, 120);
    m_style.Random = AddCheckBox("CheckBoxRndStyle", QStringLiteral("Random"), 164, 120);
    connect(m_style.Random, &QCheckBox::clicked, this, [this] { m_style.RandomClicked(); });
}

void TFuseTransitionEditor::LoadFromTransition()
{
    TTransitionEffectEditor::LoadFromTransition();
    auto *fuse = qobject_cast<TFuseTransition *>(Transition());
    if (!fuse) return;
    m_style.Load(fuse->Style(), TFuseTransition::StyleCount);
    // A random style (0) leaves the number disabled.
    m_style.UpDown->setEnabled(fuse->Style() != 0);
}

void TFuseTransitionEditor::SaveToTransition()
{
    TTransitionEffectEditor::SaveToTransition();
    if (auto *fuse = qobject_cast<TFuseTransition *>(Transition())) fuse->SetStyle(static_cast<uint16_t>(m_style.Value()));
}
