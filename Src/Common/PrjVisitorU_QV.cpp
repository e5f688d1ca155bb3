/*
 * Drives one run over a project's nodes. Execute calls BeginVisit, then for each node BeforeNode,
 * the node's Accept (which calls back the Visit method of its kind) and AfterNode, and finally
 * EndVisit, also on failure. A selection run first cuts Project down to RangeFirst..RangeLast.
 */
#include "Src/Common/PrjVisitorU_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjData_QV.h"
#include "platform/base/Exceptions.h"

namespace {
constexpr const char *kPrjVisitorUQVUnit = "Src\\Common\\PrjVisitorU_QV";
}

TPrjVisitor::~TPrjVisitor() = default;

void TPrjVisitor::BeginVisit() {}
void TPrjVisitor::EndVisit() {}
void TPrjVisitor::BeforeNode() {}
void TPrjVisitor::AfterNode() {}

TQVNodeData *TPrjVisitor::GetCurrentNode() const
{
    PV_ASSERT(Project, kPrjVisitorUQVUnit, __LINE__);
    return Project->GetNode(CurrentIndex);
}

int TPrjVisitor::KeepOnlyRange()
{
    PV_ASSERT(RangeFirst >= 0 && RangeFirst <= RangeLast && RangeLast < Project->GetNodeCount(), kPrjVisitorUQVUnit, __LINE__);
    // Deleting node 0 RangeFirst times moves the selection to the front. For example, 7 nodes with
    // range 2..4 leave 5 nodes, last becomes 2, and the while loop deletes from the end until 3
    // remain.
    for (int i = 0; i < RangeFirst; ++i) Project->DeleteNode(0);
    const int last = RangeLast - RangeFirst;
    while (Project->GetNodeCount() - 1 > last) Project->DeleteNode(Project->GetNodeCount() - 1);
    return last;
}

bool TPrjVisitor::Execute(bool selectionOnly)
{
    // Cleared first so that EndVisit can tell a failed run, including one that failed inside
    // KeepOnlyRange.
    Completed = false;
    BeginVisit();
    try {
        PV_ASSERT(Project, kPrjVisitorUQVUnit, __LINE__);
        const int last = selectionOnly ? KeepOnlyRange() : Project->GetNodeCount() - 1;
        // Reset for each run, so a Stop left over from an earlier run does not end this one at
        // once.
        Stop = false;
        for (int i = 0; i <= last && !Stop; ++i) {
            BeforeNode();
            CurrentIndex = i;
            Project->GetNode(i)->Accept(*this);
            AfterNode();
        }
        Completed = true;
    } catch (...) {
        // The end of the run still happens; what the caller learns is why the
        // run failed, not a later trouble of the clean-up.
        try {
            EndVisit();
        } catch (...) {
        }
        throw;
    }
    EndVisit();
    return true;
}
