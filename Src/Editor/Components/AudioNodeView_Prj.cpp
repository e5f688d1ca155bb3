/*
 * Previews a sound tile by playing its media file, resolved against its project, at the node's
 * volume, or at 100 for a non-audio node.
 */
#include "Src/Editor/Components/AudioNodeView_Prj.h"

#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/TileHost.h"

void TAudioNodeIconView::Preview()
{
    TQVNodeData *node = Node();
    if (!node) return;
    auto *audio = dynamic_cast<TAudioNode *>(node);
    TileHost().PlayMedia(TQVNodeData::LocalPath(node->GetMediaFilePath(), node->GetProject()),
                         audio ? audio->GetVolume() : 100);
}
