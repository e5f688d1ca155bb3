#include "Src/Editor/UI/EditNodeProperties/EditImageThumbnailF.h"

#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "Src/Editor/UI/ViewObjects/TransitionChoice_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/data/Fields.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace {
constexpr const char *kUnit = "Src\\Editor\\UI\\EditNodeProperties\\EditImageThumbnailF";
}

TEditImageThumbnailForm::TEditImageThumbnailForm()
{
    setObjectName(QStringLiteral("EditImageThumbnailForm"));
    TTransitionChoice::AddFields(MemTable);
    SpecificGroupBox->setTitle(QStringLiteral("Transition"));
    auto *column = new QVBoxLayout(SpecificGroupBox);
    TransitionSelectFrame = new TTransitionSelectFrame(SpecificGroupBox);
    column->addWidget(TransitionSelectFrame);
    m_transition = std::make_unique<TTransitionChoice>(*TransitionSelectFrame, MemTable, DataSource, m_loading,
                                                       QStringLiteral("Use the project's setting (inherit)"));
    SpecificGroupBox->resize(SpecificGroupBox->width(), 110);
    Arrange();
}

TEditImageThumbnailForm::~TEditImageThumbnailForm() = default;

void TEditImageThumbnailForm::LoadSpecific(TPropValueList &list)
{
    PV_ASSERT(MemTable.Active(), kUnit, 62);
    m_transition->Load(list);
}

void TEditImageThumbnailForm::Store()
{
    TEditThumbnailForm::Store();
    TPropValueList &list = *m_list;
    if (MemTable.FieldByName(QStringLiteral("InheritWipeIdx"))->AsBoolean()) {
        list.ValueByName(QStringLiteral("WipeGroupIdx"))->ResetToInherited(false);
        list.ValueByName(QStringLiteral("WipeIdx"))->ResetToInherited(false);
    } else {
        RecordFields::Store(list, MemTable, {"WipeGroupIdx", "WipeIdx"});
    }
}
