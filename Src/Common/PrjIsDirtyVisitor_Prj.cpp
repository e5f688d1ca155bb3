/*
 * Tests whether any node of a project is modified, or clears every node's modified state, as Mode
 * selects, treating all four node kinds alike.
 */
#include "Src/Common/PrjIsDirtyVisitor_Prj.h"

#include "Src/Common/NodeData_QV.h"
#include "platform/base/Exceptions.h"

void TPrjIsDirtyVisitor::VisitNode(TQVNodeData &node)
{
    switch (Mode) {
    case dmTest:
        // IsDirty is only ever set here, never reset, so a visitor reused for a second test keeps
        // an earlier true.
        if (node.IsModified()) IsDirty = true;
        return;
    case dmClear: node.SetModified(false); return;
    }
    // Reached only for a Mode outside the two cases, since each case returns.
    RaiseAssertion(QString(), "Src\\Common\\PrjIsDirtyVisitor_Prj", __LINE__);
}

void TPrjIsDirtyVisitor::VisitImageNode(TQVNodeData &node) { VisitNode(node); }
void TPrjIsDirtyVisitor::VisitMenuNode(TQVNodeData &node) { VisitNode(node); }
void TPrjIsDirtyVisitor::VisitFrameNode(TQVNodeData &node) { VisitNode(node); }
void TPrjIsDirtyVisitor::VisitAudioNode(TQVNodeData &node) { VisitNode(node); }
