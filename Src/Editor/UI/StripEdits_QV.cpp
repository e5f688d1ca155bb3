/*
 * Edits the strip through the project view by index lists. SortedSelection turns the view's
 * selected indexes into valid, ascending, unique ones, which SelectedNodes and DeleteSelected
 * read. InsertNodes shifts the existing selection so it keeps pointing at the same slides while
 * each node goes in.
 */
#include "Src/Editor/UI/StripEdits_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "Src/Editor/UI/PrjView_QV.h"
#include "Src/Pool/quorixShellUtils.h"

#include <QFileInfo>
#include <algorithm>

namespace StripEdits {

namespace {
QList<int> SortedSelection(const TPrjView &view)
{
    QList<int> selected = view.SelectedIndexes();
    const int count = view.Project().GetNodeCount();
    // Indexes outside 0 to count-1 are dropped; the duplicates go after the sort, since unique
    // only removes neighbours.
    selected.removeIf([count](int i) { return i < 0 || i >= count; });
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}
}

int InsertPosition(const TPrjView &view)
{
    const int current = view.CurrentIndex();
    // With slide 2 current the insert goes to 3; with none current (-1) it goes to 0.
    return current >= 0 ? current + 1 : 0;
}

void ClearSelection(TPrjView &view)
{
    view.SetSelectedIndexes({});
    view.SetCurrentIndex(-1);
}

void InsertNodes(TPrjView &view, int position, std::vector<std::unique_ptr<TQVNodeData>> nodes)
{
    TPrjDataSaved &project = view.Project();
    QList<int> selected = view.SelectedIndexes();
    for (auto &node : nodes) {
        // Slides selected behind the insert move on with their nodes.
        for (int &i : selected)
            if (i >= position) ++i;
        project.InsertNode(position, std::move(node));
        // With {1, 4} selected and two nodes inserted at 3, the first gives {1, 5, 3}, and the
        // second, at 4, gives {1, 6, 3, 4} with slide 4 current.
        selected << position;
        view.SetCurrentIndex(position);
        ++position;
    }
    view.SetSelectedIndexes(selected);
}

QList<TQVNodeData *> SelectedNodes(const TPrjView &view)
{
    QList<TQVNodeData *> nodes;
    for (int i : SortedSelection(view)) nodes << view.Project().GetNode(i);
    return nodes;
}

void DeleteSelected(TPrjView &view, bool deleteFiles)
{
    TPrjDataSaved &project = view.Project();
    const QList<int> selected = SortedSelection(view);
    // Deleted from the highest index down, so the indexes still to delete do not shift.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (deleteFiles) {
            const QString file = project.GetNode(*it)->GetMediaFilePath();
            if (QFileInfo(file).isFile()) RecycleFile(file, false);
            else
                GetPrjMsgViewer().ShowError(
                    QStringLiteral("The file associated with the slide could not be found and was not deleted"));
        }
        // The slide is deleted whether or not its file was found.
        project.DeleteNode(*it);
    }
    // Cleared because the old indexes no longer name the same slides.
    ClearSelection(view);
}

}
