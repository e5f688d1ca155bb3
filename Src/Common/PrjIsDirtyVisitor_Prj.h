#pragma once
// The visitor behind a project's modified state: it tests whether any node is
// modified, or clears the modified state of every node. Every node kind is
// treated alike.
#include "Src/Common/PrjVisitorU_QV.h"

class TPrjIsDirtyVisitor : public TPrjVisitor {
public:
    enum TMode : int {
        dmTest = 0,  // IsDirty := some node is modified (every node is asked)
        dmClear = 1, // every node's SetModified(false)
    };

    // Any other value is an assertion failure when a node is visited.
    TMode Mode = dmTest;
    // The result of a test run; false until a modified node is met.
    bool IsDirty = false;

    void VisitImageNode(TQVNodeData &node) override;
    void VisitMenuNode(TQVNodeData &node) override;
    void VisitFrameNode(TQVNodeData &node) override;
    void VisitAudioNode(TQVNodeData &node) override;

private:
    void VisitNode(TQVNodeData &node);
};
