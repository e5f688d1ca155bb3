#pragma once
// The visitor over a project's nodes in show order: hooks before and after the
// whole run and around each node, and one visit per node kind, reached by
// double dispatch through the node's Accept. Saving the project file, the
// dirty check and the publishing step's output are visitors.
//
// Every kind's visit takes the node as a TQVNodeData: image slides (kind 6)
// come to VisitImageNode, frame and template slides (10, 5) to
// VisitFrameNode, menu slides (4) to VisitMenuNode, audio nodes (13) to
// VisitAudioNode; each kind's Accept picks its visit.
class TPrjData;
class TQVNodeData;

class TPrjVisitor {
public:
    TPrjVisitor() = default;
    virtual ~TPrjVisitor();
    TPrjVisitor(const TPrjVisitor &) = delete;
    TPrjVisitor &operator=(const TPrjVisitor &) = delete;

    // The index of the node being visited.
    int CurrentIndex = 0;
    // Set by a descendant to end the run after the current node.
    bool Stop = false;
    // The project visited (not owned). BeginVisit may set it.
    TPrjData *Project = nullptr;
    // The last run went through without a failure (also when Stop ended it).
    bool Completed = false;
    // The nodes of a run restricted to a selection, both included.
    int RangeFirst = 0;
    int RangeLast = 0;

    // Runs BeginVisit, then every node in order (BeforeNode, the node's
    // Accept, AfterNode) while Stop is not set, then EndVisit -- EndVisit
    // also when a hook or a visit fails; that failure then propagates and
    // Completed stays false. A failing BeginVisit ends the run before
    // anything else. Returns true.
    //
    // With selectionOnly the nodes before RangeFirst and after RangeLast are
    // first deleted from Project (links to them become -1), so only a copy
    // that may be cut is run that way; the range must lie within the project
    // (an assertion failure otherwise).
    virtual bool Execute(bool selectionOnly);

    // The node at CurrentIndex of Project.
    TQVNodeData *GetCurrentNode() const;

    // The hooks do nothing here.
    virtual void BeginVisit();
    virtual void EndVisit();
    virtual void BeforeNode();
    virtual void AfterNode();

    virtual void VisitImageNode(TQVNodeData &node) = 0;
    virtual void VisitMenuNode(TQVNodeData &node) = 0;
    virtual void VisitFrameNode(TQVNodeData &node) = 0;
    virtual void VisitAudioNode(TQVNodeData &node) = 0;

private:
    // Cuts Project down to the selected range; returns the last index to visit.
    int KeepOnlyRange();
};
