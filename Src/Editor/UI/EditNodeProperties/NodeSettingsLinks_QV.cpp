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
#include <iterator>

namespace {

TPrjView *OpenStrip()
{
    TActionsDM *actions = ActionsDM();
    return actions && actions->HasProject() ? &actions->GetPrjView() : nullptr;
}

// Each sound, from the last of pending to the first, becomes an audio node
// (a shortcut to its file) inserted into the strip at index; the slide,
// now behind them, is focused again.
void InsertAudioBefore(int index, const QStringList &pending)
{
    TPrjView *view = OpenStrip();
    if (!view || pending.isEmpty()) return;
    TPrjDataSaved &project = view->Project();
    index = std::clamp(index, 0, project.GetNodeCount());
    for (auto file = pending.crbegin(); file != pending.crend(); ++file) {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(*file, &project.Properties(), &project);
        node->SetShortCut(true);
        view->InsertNode(index, std::move(node), std::next(file) == pending.crend());
    }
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
