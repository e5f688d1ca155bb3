/*
 * Adds two check boxes with their labels to the base editor's form and moves their states between
 * the form and a slide transition. Load and save do the base class's part first, and skip the
 * boxes when the edited transition is not a slide.
 */
#include "kits/transitions/tkSldEd.h"

#include "kits/transitions/tkSlide.h"

#include <QCheckBox>

TSlideTransitionEditor::TSlideTransitionEditor(QWidget *parent) : TTransitionEffectEditor(parent)
{
    m_elasticSrc = new QCheckBox(this);
    m_elasticSrc->setObjectName(QStringLiteral("CheckBoxElasticSrc"));
    m_elasticSrc->setGeometry(104, 120, 20, 22);
    AddLabel("LabelElasticSrc", QStringLiteral("&Elastic src"), m_elasticSrc, 8, 120);
    m_elasticDst = new QCheckBox(this);
    m_elasticDst->setObjectName(QStringLiteral("CheckBoxElasticDst"));
    m_elasticDst->setGeometry(104, 148, 20, 22);
    AddLabel("LabelElasticDst", QStringLiteral("E&lastic dst"), m_elasticDst, 8, 148);
}

void TSlideTransitionEditor::LoadFromTransition()
{
    TTransitionEffectEditor::LoadFromTransition();
    if (auto *slide = qobject_cast<TSlideTransition *>(Transition())) {
        m_elasticSrc->setChecked(slide->ElasticSrc());
        m_elasticDst->setChecked(slide->ElasticDst());
    }
}

void TSlideTransitionEditor::SaveToTransition()
{
    TTransitionEffectEditor::SaveToTransition();
    if (auto *slide = qobject_cast<TSlideTransition *>(Transition())) {
        // Source is set before destination. For a diagonal direction with both boxes checked, the
        // destination setter clears the source flag, so only destination stretching is kept.
        slide->SetElasticSrc(m_elasticSrc->isChecked());
        slide->SetElasticDst(m_elasticDst->isChecked());
    }
}
