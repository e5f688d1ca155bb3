/*
 * Adds the transition choice to the base slide dialog: a frame and a preview button in the
 * specific box, backed by the record fields that TTransitionChoice adds. LoadSpecific hands the
 * node's list to the choice. The preview reads and writes the same three record fields. Store
 * either stores the two transition values or resets them to the inherited ones.
 */
#include "Src/Editor/UI/EditNodeProperties/EditImageThumbnailF.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/UI/TransitionsPreviewF_Prj.h"
#include "Src/Pool/quorixUtils.h"
#include "platform/ui/Application.h"
#include "Src/Editor/UI/TransitionSelectFr_Prj.h"
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"
#include "Src/Editor/UI/ViewObjects/TransitionChoice_QV.h"
#include "platform/base/Exceptions.h"
#include "platform/data/Fields.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char *kEditImageThumbnailFUnit = "Src\\Editor\\UI\\EditNodeProperties\\EditImageThumbnailF";
}

TEditImageThumbnailForm::TEditImageThumbnailForm()
{
    setObjectName(QStringLiteral("EditImageThumbnailForm"));
    TTransitionChoice::AddFields(MemTable);
    SpecificGroupBox->setTitle(QStringLiteral("Transition"));
    auto *column = new QVBoxLayout(SpecificGroupBox);
    TransitionSelectFrame = new TTransitionSelectFrame(SpecificGroupBox);
    column->addWidget(TransitionSelectFrame);
    PreviewTransitionsButton = new QPushButton(QStringLiteral("Preview Transitions"), SpecificGroupBox);
    PreviewTransitionsButton->setObjectName(QStringLiteral("PreviewTransitionsButton"));
    // An exception from the preview is shown to the user instead of leaving the Qt slot.
    connect(PreviewTransitionsButton, &QPushButton::clicked, this, [this] {
        try {
            PreviewTransitionsButtonClick();
        } catch (const std::exception &e) {
            TopLevel::ShowException(e);
        }
    });
    column->addWidget(PreviewTransitionsButton, 0, Qt::AlignRight);
    m_transition = std::make_unique<TTransitionChoice>(*TransitionSelectFrame, MemTable, DataSource, m_loading,
                                                       QStringLiteral("Use the project's setting (inherit)"));
    // Only the height counts here, because Arrange sets the position and the width.
    SpecificGroupBox->resize(SpecificGroupBox->width(), 140);
    Arrange();
}

TEditImageThumbnailForm::~TEditImageThumbnailForm() = default;

void TEditImageThumbnailForm::LoadSpecific(TPropValueList &list)
{
    PV_ASSERT(MemTable.Active(), kEditImageThumbnailFUnit, 62);
    m_transition->Load(list);
}

QString TEditImageThumbnailForm::SlideFile() const
{
    // The node's own media path is used only when the hook finds a node at m_nodeIndex that owns
    // this very property list. Otherwise the stored MediaFilePath property is read, and with no
    // list the path is empty.
    if (TQVNodeData *node = NodeHook ? NodeHook(m_nodeIndex) : nullptr; node && &node->Properties() == m_list)
        return node->GetMediaFilePath();
    return m_list ? m_list->ValueByName(QStringLiteral("MediaFilePath"))->GetStr() : QString();
}

void TEditImageThumbnailForm::PreviewTransitionsButtonClick()
{
    if (!m_list) return;
    // Moves what the controls show into the record, so the preview starts from the choice
    // currently on screen.
    MemTable.UpdateRecord();
    TTransitionsPreviewForm preview(this);
    preview.setWindowTitle(TqxUtils::CleanCaption(PreviewTransitionsButton->text()));
    preview.SetMode(TTransitionsPreviewForm::pmNode, m_list->Parent(), SlideFile());
    const auto field = [this](const char *name) { return MemTable.FieldByName(QString::fromLatin1(name)); };
    preview.SetChoice(field("WipeGroupIdx")->AsInteger(), field("WipeIdx")->AsInteger(),
                      field("InheritWipeIdx")->AsBoolean());
    // Cancelling the preview leaves the record as it was.
    if (preview.exec() != QDialog::Accepted) return;
    MemTable.Edit();
    field("WipeGroupIdx")->SetAsInteger(preview.Group());
    field("WipeIdx")->SetAsInteger(preview.Entry());
    field("InheritWipeIdx")->SetAsBoolean(preview.Inherit());
}

void TEditImageThumbnailForm::Store()
{
    TEditThumbnailForm::Store();
    TPropValueList &list = *m_list;
    // While inheriting, the two values are reset instead of copied, so the slide keeps following
    // the project's setting.
    if (MemTable.FieldByName(QStringLiteral("InheritWipeIdx"))->AsBoolean()) {
        list.ValueByName(QStringLiteral("WipeGroupIdx"))->ResetToInherited(false);
        list.ValueByName(QStringLiteral("WipeIdx"))->ResetToInherited(false);
    } else {
        RecordFields::Store(list, MemTable, {"WipeGroupIdx", "WipeIdx"});
    }
}
