/*
 * Lets the user edit the wipe's band width: a spin box from 0 to 30000 with its label, filled from
 * the wipe after the base editor's fields load and written back after they save.
 */
#include "kits/transitions/tkWipeEd.h"

#include "kits/transitions/tkWipe.h"

#include <QSpinBox>

TWipeTransitionEditor::TWipeTransitionEditor(QWidget *parent) : TTransitionEffectEditor(parent)
{
    m_bandWidth = AddNumber(QStringLiteral("BandWidth"), 0, 30000, 10, 104, 120);
    AddLabel("LabelBandWidth", QStringLiteral("&Band width"), m_bandWidth, 8, 120);
}

void TWipeTransitionEditor::LoadFromTransition()
{
    TTransitionEffectEditor::LoadFromTransition();
    // The wipe reads 0 for the directions that have no band.
    if (auto *wipe = qobject_cast<TWipeTransition *>(Transition())) m_bandWidth->setValue(wipe->BandWidth());
}

void TWipeTransitionEditor::SaveToTransition()
{
    TTransitionEffectEditor::SaveToTransition();
    // A transition that is not a wipe gives null here and keeps its settings.
    if (auto *wipe = qobject_cast<TWipeTransition *>(Transition())) wipe->SetBandWidth(m_bandWidth->value());
}
