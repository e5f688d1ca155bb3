#pragma once
// The strip edits the editing commands make on the open project's document:
// where an insert goes, inserting nodes with their selection, and deleting
// the selected slides. Every structural change of the project goes through
// the document, so that the strip stays in step with its nodes.
#include <QList>
#include <memory>
#include <vector>

class TPrjView;
class TQVNodeData;

namespace StripEdits {

// After the current slide, or 0 when there is none.
int InsertPosition(const TPrjView &view);
// No slide selected, none current.
void ClearSelection(TPrjView &view);
// Inserts the nodes at position, in order; each one is added to the
// selection and the last becomes the current slide.
void InsertNodes(TPrjView &view, int position, std::vector<std::unique_ptr<TQVNodeData>> nodes);
// The nodes of the selected slides, in strip order.
QList<TQVNodeData *> SelectedNodes(const TPrjView &view);
// Removes the selected slides; with deleteFiles their media files go to the
// trash as well (a missing file is reported, the slide goes all the same).
void DeleteSelected(TPrjView &view, bool deleteFiles);

}
