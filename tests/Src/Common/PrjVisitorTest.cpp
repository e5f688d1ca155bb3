/*
 * Pins down how the project visitor runs by driving a recording subclass over a project of
 * numbered test nodes. TRecordingVisitor appends one line per hook to Steps and calls OnStep after
 * each one, so a case can throw or set Stop at a chosen step. TVisitedLinkNode keeps its insertion
 * index as Id and routes itself to the audio hook, so after a selection run cuts the project, a
 * node's identity and its new position can be told apart. The last test runs TPrjIsDirtyVisitor in
 * its checking and clearing modes on the same fixture.
 */
#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/PrjIsDirtyVisitor_Prj.h"
#include "Src/Common/PrjVisitorU_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

namespace {

// A node with slide links that numbers itself, visited as an audio node.
class TVisitedLinkNode : public TQVNodeData {
public:
    TVisitedLinkNode(TPropValueList *parent, int id) : TQVNodeData(parent), Id(id) {}
    // Set from the insertion index, so after a cut it still names the original node while
    // CurrentIndex gives its new position.
    const int Id;
    std::vector<int> Links;
    // Entries of -1 mean no link and are kept; every other entry is replaced by what newIndexOf
    // returns for it.
    void RenumberLinks(const std::function<int(int)> &newIndexOf) override
    {
        for (int &link : Links)
            if (link != -1) link = newIndexOf(link);
    }
    void Accept(TPrjVisitor &visitor) override { visitor.VisitAudioNode(*this); }
};

// Writes down every step of a run; a step may be made to fail or to stop.
class TRecordingVisitor : public TPrjVisitor {
public:
    QStringList Steps;
    // Called after the step is recorded, so a step that throws or sets Stop still shows in Steps.
    std::function<void(const QString &step)> OnStep;

    void BeginVisit() override { Step("Begin"); }
    // Completed is printed as 1 or 0, so this step tells a full run from one ended by a failure.
    void EndVisit() override { Step(QStringLiteral("End completed=%1").arg(Completed)); }
    void BeforeNode() override { Step("Before"); }
    void AfterNode() override { Step(QStringLiteral("After %1").arg(CurrentIndex)); }
    void VisitImageNode(TQVNodeData &) override { Step("Image"); }
    void VisitMenuNode(TQVNodeData &) override { Step("Menu"); }
    void VisitFrameNode(TQVNodeData &) override { Step("Frame"); }
    void VisitAudioNode(TQVNodeData &node) override
    {
        // A checked cast, because the node of the audio test is not a TVisitedLinkNode and is
        // recorded with Id -1.
        const auto *link = dynamic_cast<TVisitedLinkNode *>(&node);
        Step(QStringLiteral("Node %1 at %2").arg(link ? link->Id : -1).arg(CurrentIndex));
        EXPECT_EQ(GetCurrentNode(), &node);
    }

private:
    void Step(const QString &step)
    {
        Steps << step;
        if (OnStep) OnStep(step);
    }
};

class PrjVisitorTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;
    TPrjData project;

    void AddNodes(int count)
    {
        for (int i = 0; i < count; ++i) project.AddNode(std::make_unique<TVisitedLinkNode>(&project.Properties(), i));
    }
    TVisitedLinkNode *Node(int index) { return static_cast<TVisitedLinkNode *>(project.GetNode(index)); }
};

TEST_F(PrjVisitorTest, ARunVisitsEveryNodeInShowOrderBetweenItsHooks)
{
    AddNodes(3);
    TRecordingVisitor visitor;
    visitor.Project = &project;
    EXPECT_TRUE(visitor.Execute(false));
    EXPECT_EQ(visitor.Steps, (QStringList{"Begin", "Before", "Node 0 at 0", "After 0", "Before", "Node 1 at 1", "After 1",
                                          "Before", "Node 2 at 2", "After 2", "End completed=1"}));
    EXPECT_TRUE(visitor.Completed);

    // An empty project still begins and ends.
    TPrjData empty;
    TRecordingVisitor none;
    none.Project = &empty;
    none.Execute(false);
    EXPECT_EQ(none.Steps, (QStringList{"Begin", "End completed=1"}));
}

TEST_F(PrjVisitorTest, StopEndsTheRunAfterTheCurrentNode)
{
    AddNodes(4);
    TRecordingVisitor visitor;
    visitor.Project = &project;
    visitor.Stop = true; // left over from an earlier run: cleared at the start
    // Set in AfterNode of node 1: node 1 finishes, nodes 2 and 3 are never visited, and Completed
    // still reads 1.
    visitor.OnStep = [&](const QString &step) {
        if (step == "After 1") visitor.Stop = true;
    };
    visitor.Execute(false);
    EXPECT_EQ(visitor.Steps.filter("Node"), (QStringList{"Node 0 at 0", "Node 1 at 1"}));
    EXPECT_EQ(visitor.Steps.last(), QString("End completed=1"));
}

TEST_F(PrjVisitorTest, AFailureEndsTheRunAfterEndVisit)
{
    AddNodes(3);
    const struct {
        const char *failingStep;
        QStringList lastSteps;
    } cases[] = {
        {"Node 1 at 1", {"Before", "Node 1 at 1", "End completed=0"}},
        {"After 0", {"Node 0 at 0", "After 0", "End completed=0"}},
        {"Begin", {"Begin"}}, // nothing ran yet: no end either
    };
    for (const auto &c : cases) {
        TRecordingVisitor visitor;
        visitor.Project = &project;
        visitor.OnStep = [&](const QString &step) {
            if (step == c.failingStep) throw EWriteError("disk full");
        };
        EXPECT_EQ(MessageOf<EWriteError>([&] { visitor.Execute(false); }), QString("disk full")) << c.failingStep;
        EXPECT_FALSE(visitor.Completed) << c.failingStep;
        // Compares only the tail of Steps. A failing visit or AfterNode goes straight to EndVisit
        // with Completed 0 and no further Before, while a failing BeginVisit leaves Begin as the
        // last step.
        EXPECT_EQ(visitor.Steps.mid(visitor.Steps.size() - c.lastSteps.size()), c.lastSteps) << c.failingStep;
    }
    // The reason of the failure is what propagates, not a failing clean-up.
    TRecordingVisitor visitor;
    visitor.Project = &project;
    visitor.OnStep = [](const QString &step) {
        if (step == "Node 0 at 0") throw EWriteError("node");
        // EndVisit throws a different exception type during the clean-up, so
        // MessageOf<EWriteError> succeeds only if the first EWriteError is the one that leaves
        // Execute.
        if (step.startsWith("End")) throw EReadError("end");
    };
    EXPECT_EQ(MessageOf<EWriteError>([&] { visitor.Execute(false); }), QString("node"));
}

TEST_F(PrjVisitorTest, ASelectionRunCutsTheCopyToTheRange)
{
    AddNodes(10);
    Node(4)->Links = {0, 3, 4, 5, 6, 9, -1};
    TRecordingVisitor visitor;
    visitor.Project = &project;
    visitor.RangeFirst = 3;
    visitor.RangeLast = 5;
    visitor.Execute(true);
    EXPECT_EQ(visitor.Steps.filter("Node"), (QStringList{"Node 3 at 0", "Node 4 at 1", "Node 5 at 2"}));
    ASSERT_EQ(project.GetNodeCount(), 3);
    // Node 4 now sits at index 1; its links 0, 6 and 9 pointed outside 3..5 and became -1, while
    // 3, 4 and 5 became 0, 1 and 2.
    EXPECT_EQ(Node(1)->Links, (std::vector<int>{-1, 0, 1, 2, -1, -1, -1}));

    // A whole project as the range leaves it as it is.
    TPrjData whole;
    for (int i = 0; i < 2; ++i) whole.AddNode(std::make_unique<TVisitedLinkNode>(&whole.Properties(), i));
    TRecordingVisitor all;
    all.Project = &whole;
    all.RangeLast = 1;
    all.Execute(true);
    EXPECT_EQ(whole.GetNodeCount(), 2);
}

TEST_F(PrjVisitorTest, ARangeOutsideTheProjectIsAnAssertionFailure)
{
    AddNodes(3);
    // Cases: a first index below 0, a first past the last, and a last past index 2. Each must
    // throw after EndVisit ran with Completed 0 and leave all three nodes in place.
    for (const auto &[first, last] : {std::pair{-1, 1}, {2, 1}, {1, 3}}) {
        TRecordingVisitor visitor;
        visitor.Project = &project;
        visitor.RangeFirst = first;
        visitor.RangeLast = last;
        EXPECT_THROW(visitor.Execute(true), EAssertionFailed) << first << ".." << last;
        EXPECT_EQ(visitor.Steps.last(), QString("End completed=0"));
        EXPECT_EQ(project.GetNodeCount(), 3);
    }
    TRecordingVisitor without;
    // A visitor with no Project set fails the same assertion.
    EXPECT_THROW(without.Execute(false), EAssertionFailed);
}

TEST_F(PrjVisitorTest, NodesOfAClassWithoutKindCannotBeVisited)
{
    // The base node class is added without a kind of its own, so visiting it throws, again after
    // EndVisit with Completed 0.
    project.AddNode(std::make_unique<TQVNodeData>(&project.Properties()));
    TRecordingVisitor visitor;
    visitor.Project = &project;
    EXPECT_THROW(visitor.Execute(false), EAssertionFailed);
    EXPECT_EQ(visitor.Steps.last(), QString("End completed=0"));
}

TEST_F(PrjVisitorTest, AudioNodesComeToTheAudioVisit)
{
    project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
    TRecordingVisitor visitor;
    visitor.Project = &project;
    visitor.Execute(false);
    EXPECT_EQ(visitor.Steps.filter("Node"), QStringList{"Node -1 at 0"});
}

TEST_F(PrjVisitorTest, TheDirtyCheckAsksEveryNodeAndClearsThemAll)
{
    AddNodes(4);
    project.SetModified(false);
    const auto test = [this] {
        TPrjIsDirtyVisitor visitor;
        visitor.Project = &project;
        visitor.Execute(false);
        return visitor.IsDirty;
    };
    EXPECT_FALSE(test());
    // Only the last node is flagged, so the check must not stop before the end of the project.
    Node(3)->SetModified(true); // the last one only
    EXPECT_TRUE(test());
    Node(0)->SetSignature("changed");
    EXPECT_TRUE(test());

    TPrjIsDirtyVisitor clear;
    // The clearing mode resets the nodes' modified state and reports IsDirty false; a check
    // afterwards finds nothing.
    clear.Mode = TPrjIsDirtyVisitor::dmClear;
    clear.Project = &project;
    clear.Execute(false);
    EXPECT_FALSE(clear.IsDirty);
    EXPECT_FALSE(test());
    EXPECT_FALSE(Node(0)->IsModified());

    TPrjIsDirtyVisitor other;
    // A mode value outside the two handled above makes Execute fail the assertion.
    other.Mode = static_cast<TPrjIsDirtyVisitor::TMode>(2);
    other.Project = &project;
    EXPECT_THROW(other.Execute(false), EAssertionFailed);
}

}
