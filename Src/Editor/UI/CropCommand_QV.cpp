// The Crop command: the focused image tile's picture in the crop dialog.
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/CropF_Prj.h"
#include "Src/Editor/UI/FolderCommands_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"

#include <QPointer>

void TActionsDM::CropPicture()
{
    TQVNodeData *node = FocusedNode();
    if (!node) return;
    const std::unique_ptr<QWidget> form = FormFactory().CreateFormByName(QStringLiteral("TCropForm"));
    auto *crop = dynamic_cast<TCropForm *>(form.get());
    if (!crop) return;
    crop->setWindowTitle(CleanedCaption(QStringLiteral("CropAction")));
    crop->LoadFile(node->GetMediaFilePath());
    // A replaced file: its tile makes its thumbnail again (unless a rescan
    // took the tile meanwhile).
    const QPointer<TQVNodeIconView> tile = FolderCommands::FocusedBrowserTile(m_form);
    crop->OnOpened = [tile] {
        if (tile) tile->DoOpened();
    };
    crop->exec();
}
