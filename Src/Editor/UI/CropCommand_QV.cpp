// The Crop command: the focused image slide's picture in the crop dialog.
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/UI/FormFactory_Prj.h"

void TActionsDM::CropPicture()
{
    TQVNodeData *node = FocusedNode();
    if (!node) return;
    const std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TCropForm"));
    auto *crop = dynamic_cast<TCropForm *>(form.get());
    if (!crop) return;
    crop->setWindowTitle(CleanedCaption(QStringLiteral("CropAction")));
    crop->LoadFile(node->GetMediaFilePath());
    crop->exec();
}
