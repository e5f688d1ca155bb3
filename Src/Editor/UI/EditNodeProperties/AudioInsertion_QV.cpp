/*
 * Inserts each pending sound file as a shortcut audio node at one clamped index of the open
 * project, then makes the slide that was pushed back current again.
 */
#include "Src/Editor/UI/EditNodeProperties/AudioInsertion_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/UI/Actions_QV.h"
#include "Src/Editor/UI/PrjView_QV.h"

void AudioInsertion::InsertBefore(int index, const QStringList &pending)
{
    TActionsDM *actions = ActionsDM();
    if (!actions || !actions->HasProject() || pending.isEmpty()) return;
    TPrjView &view = actions->GetPrjView();
    TPrjDataSaved &project = view.Project();
    index = std::clamp(index, 0, project.GetNodeCount());
    // Inserting at the same index pushes earlier inserts to the right, so walking backwards leaves
    // the nodes in pending's own order; with index 3 and two files, the slide ends up at 5.
    for (auto file = pending.crbegin(); file != pending.crend(); ++file) {
        std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(*file, &project.Properties(), &project);
        node->SetShortCut(true);
        project.InsertNode(index, std::move(node));
    }
    view.SetCurrentIndex(index + int(pending.size()));
}
