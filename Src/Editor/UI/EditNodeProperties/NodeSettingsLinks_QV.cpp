// The settings dialogs' links into the running editor: the factory, the
// project strip and the preview window. Kept apart from the dialogs, which
// a probe opens without the main window.
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/EditNodeProperties/EditThumbnailF.h"
#include "Src/Editor/UI/EditNodeProperties/NodeSettingsForms_QV.h"
#include "Src/Editor/UI/FormFactory_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Editor/UI/Viewer/ViewerActions_QV.h"
#include "Src/Editor/UI/ViewObjects/EditImageObjF_QV.h"

#include <algorithm>

namespace {

TPrjView *OpenStrip()
{
    TActionsDM *actions = ActionsDM();
    return actions && actions->HasProject() ? &actions->GetPrjView() : nullptr;
}

// Each sound becomes an audio node (a shortcut to its file), all inserted
// into the strip at index in their order; the slide, now behind them, is
// focused again.
void InsertAudioBefore(int index, const QStringList &pending)
{
    TPrjView *view = OpenStrip();
    if (!view || pending.isEmpty()) return;
    TPrjDataSaved &project = view->Project();
    index = std::clamp(index, 0, project.GetNodeCount());
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    for (const QString &file : pending) {
        nodes.push_back(TQVNodeData::CreateFromFile(file, &project.Properties(), &project));
        nodes.back()->SetShortCut(true);
    }
    view->InsertNodes(index, std::move(nodes));
    view->Relayout();
    view->SetCurrentIndex(index + int(pending.size()));
}

TQVNodeData *NodeAt(int index)
{
    TPrjView *view = OpenStrip();
    if (!view || index < 0 || index >= view->Project().GetNodeCount()) return nullptr;
    return view->Project().GetNode(index);
}

}

void RegisterNodeSettingsForms(TFormFactory &factory)
{
    for (const char *name :
         {"TEditThumbnailForm", "TEditImageThumbnailForm", "TEditMenuThumbnailForm", "TAudioEditSettingsForm"}) {
        const QString className = QString::fromLatin1(name);
        factory.RegisterFormClass(className, [className] { return CreateNodeSettingsForm(className); });
    }
    TEditThumbnailForm::InsertAudioHook = InsertAudioBefore;
    TEditThumbnailForm::NodeHook = NodeAt;
    TEditImageObjForm::ViewBitmapHook = [](const TBitmap32 &picture) { GetViewerActions().ViewBitmap(picture); };
    TQVNodeIconView::SettingsFormMaker = [](const QString &className, TQVNodeData *node) {
        std::unique_ptr<QWidget> form = CreateNodeSettingsForm(className);
        if (auto *dialog = dynamic_cast<INodeSettingsDialog *>(form.get()); dialog && node && node->GetKind() == 4)
            dialog->SetNode(*node);
        return form;
    };
}
