/*
 * Execute stores the list and the object for the descendants, then runs Load, PrepareUI and the
 * modal exec in that order.
 */
#include "Src/Editor/UI/ViewObjects/ObjectEditF_Prj.h"

#include "platform/ui/Prompts.h"

TObjectEditForm::TObjectEditForm(QWidget *parent) : TqxEditPopup(parent)
{
    setObjectName(QStringLiteral("ObjectEditForm"));
}

bool TObjectEditForm::Execute(TPropValueList &list, TQVObject &object)
{
    m_list = &list;
    m_object = &object;
    Load();
    PrepareUI();
    return exec() == mrOk;
}
