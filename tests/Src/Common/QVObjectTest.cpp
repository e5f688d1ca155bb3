// Frame objects: creation by type code, geometry, anchors and the side rules,
// the content cache, persistence and copying.
#include "Src/Common/PrjData_QV.h"
#include "Src/Common/QVObjectTypes_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "tests/Src/Common/FrameObjectsFixture.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FreshGlobalDefaults.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <climits>

namespace {

// Reads every key of the section and joins the key=value lines with a bar, so a whole saved
// section can be checked as one string, for example "Type=0|Width=100|Height=70".
QString SectionText(TFastMemIniFile &ini, const QString &section)
{
    QStringList lines;
    ini.ReadSectionValues(section, lines);
    return lines.join(u'|');
}

// An object that records the cache steps the base drives.
class Recording : public TQVObject {
public:
    // Built on the plain object's descriptor list, so it has the same properties as an object made
    // by the factory.
    Recording() : TQVObject(ObjectDescriptors()) {}
    QStringList Steps;
    // Each cache override logs whether a bitmap was passed and then calls the base, so the base
    // still does its work and its level checks.
    void LoadContent(TBitmap *b) override
    {
        Steps << QStringLiteral("load %1").arg(b ? "bmp" : "nil");
        TQVObject::LoadContent(b);
    }
    void PrepareContent(TBitmap *b) override
    {
        Steps << QStringLiteral("prepare %1").arg(b ? "bmp" : "nil");
        TQVObject::PrepareContent(b);
    }
    void UnprepareContent() override
    {
        Steps << "unprepare";
        TQVObject::UnprepareContent();
    }
    void UnloadContent() override
    {
        Steps << "unload";
        TQVObject::UnloadContent();
    }
    // Unlike the cache overrides, it does not call the base. It only logs the position it was
    // given, which in the prepare test is the object's left and top.
    void DrawTo(int x, int y, TCanvas &) override { Steps << QStringLiteral("draw %1,%2").arg(x).arg(y); }
};

// The factory returns a base-class pointer. It is released and cast so tests can call the
// border-only setters, and the cast relies on the border factory building a border.
std::unique_ptr<TQVBorderObject> NewBorder()
{
    return std::unique_ptr<TQVBorderObject>(
        static_cast<TQVBorderObject *>(TQVBorderObject::CreateObject(true, nullptr).release()));
}

}

// A fresh object sits at 0,0 with size 100 x 70 and level 0, with no parent list and no parent
// widget.
TEST(QVObject, ANewObjectAndItsSection)
{
    std::unique_ptr<TQVObject> object = TQVObject::CreateObject(true, nullptr);
    EXPECT_EQ(object->GetLeft(), 0);
    EXPECT_EQ(object->GetTop(), 0);
    EXPECT_EQ(object->GetWidth(), 100);
    EXPECT_EQ(object->GetHeight(), 70);
    EXPECT_EQ(object->GetRight(), 100);
    EXPECT_EQ(object->GetBottom(), 70);
    EXPECT_EQ(object->PrepareLevel(), 0);
    EXPECT_FALSE(object->NoShow);
    EXPECT_EQ(object->Props().Parent(), nullptr);
    EXPECT_EQ(object->parentWidget(), nullptr);

    TFastMemIniFile ini{QString()};
    // Only Type, Width and Height are written for this fresh object, while Left and Top stay out
    // at 0. The section name comes from the node index 2 and object index 5.
    object->SaveToIni(ini, 2, 5);
    EXPECT_EQ(SectionText(ini, "Nodes2 Object5"), "Type=0|Width=100|Height=70");
    QStringList sections;
    ini.ReadSections(sections);
    // Saving one object writes only its own section.
    EXPECT_EQ(sections, QStringList{"Nodes2 Object5"});

    object->SetLeft(5);
    object->SetTop(6);
    EXPECT_EQ(object->GetDescription(), "simple object:  at 5,6 size 100,70");
    // The description shows the object's name after the kind name, so naming the border changes
    // its text.
    std::unique_ptr<TQVObject> border = TQVBorderObject::CreateObject(true, nullptr);
    border->setObjectName("BkgBorder");
    EXPECT_EQ(border->GetDescription(), "Border: BkgBorder  at 0,0 size 100,70");
}

TEST(QVObject, FactoryByTypeCode)
{
    TestFrameNode node;
    const std::pair<int, const char *> known[] = {{otSimple, "simple object"}, {otBorder, "Border"}};
    for (auto [code, kind] : known) {
        // The factory binds the object to the node but neither adds it to the node's list (index
        // -1) nor gives it a parent widget.
        std::unique_ptr<TQVObject> object = TQVObject::CreateMediaObjectType(code, &node);
        EXPECT_EQ(object->GetObjectType(), code);
        EXPECT_EQ(object->GetKindName(), kind);
        EXPECT_EQ(object->FrameNode(), &node);
        EXPECT_EQ(object->parentWidget(), nullptr);
        EXPECT_EQ(node.Objects.IndexOf(object.get()), -1);
        // The registry entry for each type code names the class the factory builds, checked
        // against the object's dynamic type.
        EXPECT_EQ(*QVObjectTypes::ByType(code)->Class, typeid(*object));
        // Plain and border objects have no parent list, even with a node.
        EXPECT_EQ(object->Props().Parent(), nullptr);
    }
    // A null node is accepted, and the object is then bound to no node.
    EXPECT_EQ(TQVObject::CreateMediaObjectType(otBorder, nullptr)->FrameNode(), nullptr);

    // These codes, otMedia among them, are refused with a program error rather than an assertion,
    // and the message carries a fixed location number.
    for (int code : {int(otMedia), 7, -1, INT_MAX}) {
        const QString text = MessageOf<EProgError>([&] { TQVObject::CreateMediaObjectType(code, &node); });
        EXPECT_TRUE(text.contains("Message: Unknown type")) << code << text.toStdString();
        EXPECT_TRUE(text.contains("(It happened at 45693)")) << code;
    }

    // A node that is not a frame node fails an assertion before any object is built.
    TQVNodeData notAFrame(nullptr);
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { TQVObject::CreateMediaObjectType(otSimple, &notAFrame); }),
              "Assertion failure (Src\\Common\\QVObject_QV, line 330)");
    const QString direct = "This must not be called directly. Use CreateMediaObjectType (Src\\Common\\QVObject_QV, line 531)";
    // Passing false as the first argument is refused with the same text for both classes, so
    // objects come from the type-code factory.
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { TQVObject::CreateObject(false, nullptr); }), direct);
    EXPECT_EQ(MessageOf<EAssertionFailed>([] { TQVBorderObject::CreateObject(false, nullptr); }), direct);
}

TEST(QVObject, BindingFollowsTheProjectsNotifyFlag)
{
    FreshGlobalDefaults fresh;
    TPrjData project;
    TestFrameNode node;
    node.SetProject(&project);
    // The object is built while the project's notify flag is still off, so its properties do not
    // notify.
    std::unique_ptr<TQVObject> object = TQVObject::CreateMediaObjectType(otSimple, &node);
    EXPECT_FALSE(object->Props().GetNotify());
    EXPECT_EQ(object->GetProject(), &project);
    project.SetNotifyChanges(true);
    // The flag is read when binding, so after the project turns it on the object must be bound
    // again to pick it up.
    object->BindToFrameNode(&node);
    EXPECT_TRUE(object->Props().GetNotify());
    // Unbinding turns notification off and leaves the object without a project.
    object->BindToFrameNode(nullptr);
    EXPECT_FALSE(object->Props().GetNotify());
    EXPECT_EQ(object->GetProject(), nullptr);
}

TEST(QVObject, EdgesAndViewCoordinates)
{
    TestFrameNode node;
    QWidget view;
    TQVObject *root = node.Add(otSimple, &view);
    TQVObject *inner = node.Add(otSimple, root);
    root->SetLeft(30);
    root->SetTop(40);
    inner->SetLeft(5);
    inner->SetTop(7);
    view.move(1000, 1000);

    // With the view as root, view coordinates add each parent's offset up to the view: 30+5 = 35
    // and 40+7 = 47.
    TQVObject::SetRootViewControl(&view);
    EXPECT_EQ(inner->GetViewLeft(), 35);
    EXPECT_EQ(inner->GetViewTop(), 47);
    // The walk now also counts the view's own position: 1000+30+5 = 1035.
    TQVObject::SetRootViewControl(nullptr);
    // Without a root view control the walk goes to the top.
    EXPECT_EQ(inner->GetViewLeft(), 1035);

    // A free left side: the object moves; an anchored one: it grows.
    inner->SetRightEdge(150);
    // Width 100 is kept, so a right edge of 150 puts the left at 50.
    EXPECT_EQ(inner->GetLeft(), 50);
    EXPECT_EQ(inner->GetWidth(), 100);
    inner->SetBottomEdge(100);
    // Height 70 is kept, so a bottom edge of 100 puts the top at 30.
    EXPECT_EQ(inner->GetTop(), 30);
    // The anchors are assigned straight to the fields, so no setter check runs. It is enough for
    // the edge setters to see the left and top sides as anchored.
    inner->AnchorLeft = root;
    inner->AnchorTop = root;
    inner->SetRightEdge(90);
    EXPECT_EQ(inner->GetLeft(), 50);
    // The left stays at 50 and the width becomes 90-50 = 40.
    EXPECT_EQ(inner->GetWidth(), 40);
    inner->SetBottomEdge(35);
    // The top stays at 30 and the height becomes 35-30 = 5.
    EXPECT_EQ(inner->GetHeight(), 5);
    // The edge setters write the new size back to the stored properties as well as to the widget.
    EXPECT_EQ(inner->Props().ValueByName("Width")->GetInt(), 40);
}

// Geometry from a file may be anything: the widget keeps within what it can
// take, the properties keep what was asked, and nothing overflows.
TEST(QVObject, GeometryOfAnySizeIsHeldWithinBounds)
{
    std::unique_ptr<TQVBorderObject> parent = NewBorder();
    std::unique_ptr<TQVObject> object = TQVObject::CreateObject(true, nullptr);
    // A border is used as parent so the later side rules have border margins to work against.
    object->SetParentControl(parent.get());
    object->SetLeft(INT_MAX);
    object->SetTop(INT_MIN);
    object->SetWidth(-5);
    object->SetHeight(INT_MAX);
    EXPECT_EQ(object->Props().ValueByName("Left")->GetInt(), INT_MAX);
    EXPECT_EQ(object->Props().ValueByName("Width")->GetInt(), -5);
    // The widget cannot take a negative width and holds 0, while the property above keeps -5.
    EXPECT_EQ(object->GetWidth(), 0);
    // Even with the left asked at INT_MAX the right edge stays positive, so left plus width is not
    // allowed to wrap.
    EXPECT_GT(object->GetRight(), 0);
    EXPECT_LT(object->GetTop(), 0);
    EXPECT_GT(object->GetBottom(), object->GetTop());

    // Extreme margins feed the side rules. With both sides anchored, the result must still have a
    // right edge past the left one.
    parent->SetBorderSizes(INT_MIN, INT_MIN, INT_MAX, INT_MIN);
    object->SetAnchorLeft(parent.get(), false);
    object->SetAnchorRight(parent.get(), false);
    object->SetAnchorBottom(parent.get(), false);
    // The parent's sides count as resolved so the child's rules may use them, and the child's
    // flags are cleared so each rule runs once.
    parent->MarkSidesResolved();
    object->ClearResolvedSides();
    object->ResolveLeft();
    object->ResolveRight();
    object->ResolveTop();
    object->ResolveBottom();
    EXPECT_TRUE(object->IsSideResolved(TQVObject::sdRight));
    EXPECT_LT(object->GetLeft(), 0);
    EXPECT_GT(object->GetRight(), object->GetLeft());
}

TEST(QVObject, SideRulesAgainstTheParentBorder)
{
    // Border 200 x 150 with margins 12, 8, 5, 9; each row anchors the child's
    // sides to the border (same sides) and gives the child's bounds after the
    // rules: an anchored left side makes the right rule change the width,
    // a free one moves the child.
    struct Case {
        // Which of the child's sides are anchored, then the bounds expected after the rules.
        bool left, right, top, bottom;
        int x, y, w, h;
    };
    // Numbers worked from the border: left 12, top 5, right edge 200-8 = 192, bottom edge 150-9 =
    // 141. The free right in row 3 keeps x+w, and row 5 gives 141-20 = 121 for the top.
    const Case cases[] = {
        {true, true, false, false, 12, 3, 180, 20},  // left 12, right edge 192
        {false, true, false, false, 162, 3, 30, 20}, // moves to end at 192
        {true, false, true, false, 12, 5, 30, 20},
        {false, false, true, true, 4, 5, 30, 136},   // bottom edge 150 - 9
        {false, false, false, true, 4, 121, 30, 20},
        {true, true, true, true, 12, 5, 180, 136},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << c.top << c.bottom);
        std::unique_ptr<TQVBorderObject> border = NewBorder();
        border->SetWidth(200);
        border->SetHeight(150);
        border->SetBorderSizes(12, 8, 5, 9);
        // Released because the border becomes its parent widget and deletes it with itself.
        TQVObject *child = TQVObject::CreateObject(true, nullptr).release();
        child->SetParentControl(border.get());
        child->SetLeft(4);
        child->SetTop(3);
        child->SetWidth(30);
        child->SetHeight(20);
        if (c.left) child->SetAnchorLeft(border.get(), false);
        if (c.right) child->SetAnchorRight(border.get(), false);
        if (c.top) child->SetAnchorTop(border.get(), false);
        if (c.bottom) child->SetAnchorBottom(border.get(), false);
        // Rules only follow an anchor whose side is already resolved, so the border is marked
        // before the child's sides are cleared and resolved in order.
        border->MarkSidesResolved();
        child->ClearResolvedSides();
        child->ResolveLeft();
        child->ResolveRight();
        child->ResolveTop();
        child->ResolveBottom();
        EXPECT_EQ(child->GetLeft(), c.x);
        EXPECT_EQ(child->GetTop(), c.y);
        EXPECT_EQ(child->GetWidth(), c.w);
        EXPECT_EQ(child->GetHeight(), c.h);
        // Every side ends resolved, free sides included.
        for (TQVObject::TSide side : {TQVObject::sdLeft, TQVObject::sdRight, TQVObject::sdTop, TQVObject::sdBottom})
            EXPECT_TRUE(child->IsSideResolved(side));
    }
}

TEST(QVObject, SideRulesAgainstSiblingsWaitForTheAnchorsSameSide)
{
    TestFrameNode node;
    TQVObject *root = node.Add(otSimple);
    root->SetWidth(400);
    root->SetHeight(300);
    TQVObject *a = node.Add(otSimple, root);
    TQVObject *b = node.Add(otSimple, root);
    TQVObject *c = node.Add(otSimple, root);
    a->setGeometry(10, 20, 50, 30);
    c->setGeometry(300, 200, 40, 30);
    // Numbers: a's right side is 10+50 = 60, c's left is 300 and c's top is 200.
    b->SetAnchorLeft(a, true);   // to a's right side
    b->SetAnchorRight(c, true);  // to c's left side: b's width follows
    b->SetAnchorTop(a, false);   // to a's top
    b->SetAnchorBottom(c, true); // to c's top: b's height follows

    // Lays out the whole list. b ends with left 60, width 300-60 = 240, top 20 from a's top, and
    // height 200-20 = 180.
    LayOut(node.Objects);
    EXPECT_EQ(b->GetLeft(), 60);
    EXPECT_EQ(b->GetWidth(), 240);
    EXPECT_EQ(b->GetTop(), 20);
    EXPECT_EQ(b->GetHeight(), 180);
    EXPECT_EQ(b->Props().ValueByName("Width")->GetInt(), 240);

    // An anchor whose side is not resolved yet holds the rule back.
    b->ClearResolvedSides();
    // Clearing a's sides makes b's left anchor unresolved, so b's left rule must not run yet.
    a->ClearResolvedSides();
    a->SetLeft(100);
    b->ResolveLeft();
    // The rule is held back: the side stays unresolved and the left keeps its old 60.
    EXPECT_FALSE(b->IsSideResolved(TQVObject::sdLeft));
    EXPECT_EQ(b->GetLeft(), 60);
    a->ResolveLeft(); // a's left is free
    b->ResolveLeft();
    // Once a's free left is resolved at 100, b's left follows a's right side: 100+50 = 150.
    EXPECT_EQ(b->GetLeft(), 150);
    // A resolved side is not placed again in the same layout.
    a->SetWidth(10);
    // b's left is already resolved in this layout, so a's narrower width does not move it.
    b->ResolveLeft();
    EXPECT_EQ(b->GetLeft(), 150);
}

TEST(QVObject, OppositeSideOfTheParentIsRefused)
{
    std::unique_ptr<TQVBorderObject> parent = NewBorder();
    std::unique_ptr<TQVObject> child = TQVObject::CreateObject(true, nullptr);
    child->SetParentControl(parent.get());
    // Each setter asks for the parent's opposite side, which every one refuses with its own
    // location in the message.
    const std::pair<std::function<void()>, int> setters[] = {
        {[&] { child->SetAnchorLeft(parent.get(), true); }, 894},
        {[&] { child->SetAnchorRight(parent.get(), true); }, 903},
        {[&] { child->SetAnchorTop(parent.get(), true); }, 912},
        {[&] { child->SetAnchorBottom(parent.get(), true); }, 921},
    };
    for (const auto &[set, line] : setters) {
        EXPECT_EQ(MessageOf<EAssertionFailed>(set),
                  QString("must not anchor to opposite site on parent (Src\\Common\\QVObject_QV, line %1)").arg(line));
    }
    // A refused setter leaves the anchor unset.
    EXPECT_TRUE(child->AnchorLeft.isNull());

    // Set directly (as the anchors dialog does), the layout finds it.
    const std::pair<TQVObject::TSide, int> rules[] = {
        {TQVObject::sdLeft, 696}, {TQVObject::sdRight, 733}, {TQVObject::sdTop, 770}, {TQVObject::sdBottom, 807}};
    for (auto [side, line] : rules) {
        // Anchors are cleared before the side flags change and assigned straight afterwards, so
        // each row sets one opposite-side flag without the setters' check.
        child->AnchorLeft = child->AnchorRight = child->AnchorTop = child->AnchorBottom = nullptr;
        child->SetAnchorLeftToRightSide(side == TQVObject::sdLeft);
        child->SetAnchorRightToLeftSide(side == TQVObject::sdRight);
        child->SetAnchorTopToBottomSide(side == TQVObject::sdTop);
        child->SetAnchorBottomToTopSide(side == TQVObject::sdBottom);
        child->AnchorLeft = child->AnchorRight = child->AnchorTop = child->AnchorBottom = parent.get();
        parent->MarkSidesResolved();
        child->ClearResolvedSides();
        // The rules themselves check for the parent's opposite side and fail an assertion for
        // whichever side has the flag.
        EXPECT_EQ(MessageOf<EAssertionFailed>([&] {
                      child->ResolveLeft();
                      child->ResolveRight();
                      child->ResolveTop();
                      child->ResolveBottom();
                  }),
                  QString("Assertion failure (Src\\Common\\QVObject_QV, line %1)").arg(line));
    }
}

TEST(QVObject, AnchorsThatLeadBackAreRefused)
{
    TestFrameNode node;
    TQVObject *root = node.Add(otSimple);
    TQVObject *a = node.Add(otSimple, root);
    TQVObject *b = node.Add(otSimple, root);
    TQVObject *c = node.Add(otSimple, root);
    // Builds the chain a to b to c through left anchors.
    a->SetAnchorLeft(b, false);
    b->SetAnchorLeft(c, false);
    // With that chain, c depends on a, a does not depend on c, and null is never a dependency.
    EXPECT_TRUE(c->DependsOn(a));
    EXPECT_FALSE(a->DependsOn(c));
    EXPECT_FALSE(c->DependsOn(nullptr));
    // Any anchor from c to a or b would close the chain, on any side and either flag, and it is
    // refused with the same text as the parent rule.
    for (const std::function<void()> &set :
         std::vector<std::function<void()>>{[&] { c->SetAnchorLeft(a, false); }, [&] { c->SetAnchorRight(a, false); },
                                            [&] { c->SetAnchorTop(a, true); }, [&] { c->SetAnchorBottom(b, false); }}) {
        EXPECT_TRUE(MessageOf<EAssertionFailed>(set).startsWith("must not anchor to opposite site on parent"));
    }
    // Anchoring the other way round is fine, and so is freeing a side.
    a->SetAnchorTop(c, true);
    c->SetAnchorLeft(nullptr, false);
    EXPECT_EQ(a->AnchorTop, c);
    EXPECT_TRUE(a->GetAnchorTopToBottomSide());

    // Anchors set directly may loop (as read from a file): the walk ends.
    b->AnchorRight = a;
    EXPECT_FALSE(root->DependsOn(a));
    EXPECT_TRUE(b->DependsOn(a));
    EXPECT_TRUE(a->DependsOn(b));
}

TEST(QVObject, AnAnchorThatGoesFreesTheSide)
{
    std::unique_ptr<TQVObject> object = TQVObject::CreateObject(true, nullptr);
    {
        std::unique_ptr<TQVObject> anchor = TQVObject::CreateObject(true, nullptr);
        // The anchor is destroyed at the end of this block while the object still refers to it.
        object->SetAnchorLeft(anchor.get(), false);
    }
    // The anchor field is a guarded pointer, so it reads null once its target is gone.
    EXPECT_TRUE(object->AnchorLeft.isNull());
    object->ClearResolvedSides();
    object->ResolveLeft();
    // A side whose anchor vanished is treated as free and resolves at once.
    EXPECT_TRUE(object->IsSideResolved(TQVObject::sdLeft));
}

TEST(QVObject, PrepareLevelsStepOneAtATime)
{
    Recording object;
    object.SetLeft(3);
    object.SetTop(4);
    TBitmap bitmap;
    // Going from 0 to 2 takes each step in turn: load, then prepare. With a bitmap, preparing also
    // draws at the object's left and top, 3,4.
    object.SetPrepareLevel(2, &bitmap);
    EXPECT_EQ(object.Steps, QStringList({"load bmp", "prepare bmp", "draw 3,4"}));
    EXPECT_EQ(object.PrepareLevel(), 2);
    object.Steps.clear();
    object.SetPrepareLevel(2, &bitmap);
    // Asking for the current level does nothing.
    EXPECT_TRUE(object.Steps.isEmpty());
    object.SetPrepareLevel(1, nullptr);
    EXPECT_EQ(object.Steps, QStringList({"unprepare"}));
    object.SetPrepareLevel(2, nullptr);
    // Steps were not cleared, so the list still holds the earlier unprepare. Preparing without a
    // bitmap logs "prepare nil" and draws nothing.
    EXPECT_EQ(object.Steps, QStringList({"unprepare", "prepare nil"}));
    object.Steps.clear();
    object.SetPrepareLevel(0, nullptr);
    // Going down from 2 to 0 reverses the steps one at a time.
    EXPECT_EQ(object.Steps, QStringList({"unprepare", "unload"}));
    object.Steps.clear();
    object.SetPrepareLevel(1, &bitmap);
    EXPECT_EQ(object.Steps, QStringList({"load bmp"}));

    // At level 1 nothing is prepared, so calling unprepare directly fails an assertion.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { object.UnprepareContent(); }),
              "Assertion failure (Src\\Common\\QVObject_QV, line 1252)");
    object.SetPrepareLevel(0, nullptr);
    // At level 0 nothing is loaded, so unloading directly fails as well.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { object.UnloadContent(); }),
              "Assertion failure (Src\\Common\\QVObject_QV, line 1246)");

    // Resetting goes down through every object inside.
    auto *inner = new Recording;
    inner->SetParentControl(&object);
    auto *innermost = new Recording;
    innermost->SetParentControl(inner);
    for (Recording *r : {&object, inner, innermost}) r->SetPrepareLevel(2, nullptr);
    // One reset on the outer object brings every nested object back to level 0.
    object.ResetPrepareLevels();
    for (Recording *r : {&object, inner, innermost}) EXPECT_EQ(r->PrepareLevel(), 0);
}

TEST(QVObject, SavingTurnsReferencesIntoIndexes)
{
    TestFrameNode node;
    QWidget view;
    TQVObject *root = node.Add(otSimple, &view);
    TQVObject *border = node.Add(otBorder, root);
    TQVObject *a = node.Add(otSimple, border);
    TQVObject *b = node.Add(otSimple, border);
    // Object indexes in the list are root 0, border 1, a 2 and b 3, which is what the saved links
    // refer to.
    static_cast<TQVBorderObject *>(border)->SetBorderSizes(1, 2, 3, 4);
    b->SetAnchorLeft(a, true);
    b->SetAnchorRight(border, false);
    b->SetAnchorTop(a, false);
    b->SetAnchorBottom(border, false);
    b->setGeometry(7, 8, 9, 10); // the widget's bounds are what is saved

    TFastMemIniFile ini{QString()};
    // Each object is saved under node 4 with its list position as object index, so links are
    // written as those indexes.
    for (int i = 0; i < node.Objects.Count(); ++i) node.Objects.GetObject(i)->SaveToIni(ini, 4, i);
    // The root's parent is the view, not an object.
    EXPECT_EQ(SectionText(ini, "Nodes4 Object0"), "Type=0|Width=100|Height=70");
    // Keys are written only for values that were set. The border adds its parent's index and its
    // four margins.
    EXPECT_EQ(SectionText(ini, "Nodes4 Object1"),
              "Type=1|Width=100|Height=70|ParentIdx=0|LeftSize=1|RightSize=2|TopSize=3|BottomSize=4");
    // Only the true side flag is written. Each anchor becomes the index of its target, with a at 2
    // and the border at 1.
    EXPECT_EQ(SectionText(ini, "Nodes4 Object3"),
              "Type=0|Left=7|Top=8|Width=9|Height=10|ParentIdx=1|AnchorLeftObjectIdx=2|AnchorLeftToRightSide=1|"
              "AnchorRigthObjectIdx=1|AnchorTopObjectIdx=2|AnchorBottomObjectIdx=1");

    // Reading back: types first, then each object, then the links.
    TestFrameNode copy;
    for (int i = 0; i < 4; ++i) {
        // The type must be read before loading so the factory can build the right class for the
        // section.
        const int type = TQVObject::ReadObjectType(ini, 4, i);
        TQVObject *object = TQVObject::CreateMediaObjectType(type, &copy).release();
        // Objects are added to the list before loading so their positions match the saved indexes.
        copy.Objects.Add(object);
        object->LoadFromIni(ini, 4, i);
    }
    // Turns the saved parent and anchor indexes into pointers within this list, and returns 0
    // here.
    EXPECT_EQ(LinkFromIndexes(copy.Objects), 0);
    TQVObject *b2 = copy.Objects.GetObject(3);
    EXPECT_EQ(b2->GetLeft(), 7);
    EXPECT_EQ(b2->GetHeight(), 10);
    EXPECT_EQ(b2->parentWidget(), copy.Objects.GetObject(1));
    EXPECT_EQ(b2->AnchorLeft, copy.Objects.GetObject(2));
    EXPECT_TRUE(b2->GetAnchorLeftToRightSide());
    EXPECT_EQ(b2->AnchorRight, copy.Objects.GetObject(1));
    EXPECT_EQ(static_cast<TQVBorderObject *>(copy.Objects.GetObject(1))->GetBottomSize(), 4);
    // The loaded root has no parent index, so it ends without a parent object.
    EXPECT_EQ(copy.Objects.GetObject(1)->GetParentObject(), copy.Objects.GetObject(0));
    EXPECT_EQ(copy.Objects.GetObject(0)->GetParentObject(), nullptr);

    // Asking for an object index with no section fails an assertion that names the section.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { TQVObject::ReadObjectType(ini, 4, 9); }),
              "No type found in section Nodes4 Object9 (Src\\Common\\QVObject_QV, line 956)");
}

// A frame's background (object 0 of media objects) has no parent object,
// whatever its parent widget; anywhere else it is an assertion failure.
TEST(QVObject, TheBackgroundHasNoParentObject)
{
    // A minimal object with an extra IsBackground property, set true on construction.
    class Background : public TQVObject {
    public:
        Background() : TQVObject(Descriptors()) { Props().ValueByName("IsBackground")->SetBool(true); }
        static TPropDescrList &Descriptors()
        {
            // Extends the plain object's descriptors. The comma expression adds the property only
            // once, on first use.
            static TPropDescrList descrs(&ObjectDescriptors());
            static const bool built = (descrs.AddBool("IsBackground", false), true);
            (void)built;
            return descrs;
        }
    };
    TestFrameNode node;
    auto *background = new Background;
    background->BindToFrameNode(&node);
    TQVObject *holder = node.Add(otSimple);
    background->SetParentControl(holder);
    node.Objects.Add(background);
    // The holder comes first in the list, so this background is not object 0 and asking for its
    // parent object fails.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { background->GetParentObject(); }),
              "3465546 (Src\\Common\\QVObject_QV, line 933)");
    node.Objects.DeleteObject(holder); // frees the background with it
    // The deleted background also leaves the node's list, which is empty afterwards.
    ASSERT_EQ(node.Objects.Count(), 0);
    auto *first = new Background;
    first->BindToFrameNode(&node);
    node.Objects.Add(first);
    std::unique_ptr<TQVObject> outer = TQVObject::CreateObject(true, nullptr);
    first->SetParentControl(outer.get());
    // As object 0 with the flag set, it reports no parent object even though it has a parent
    // widget.
    EXPECT_EQ(first->GetParentObject(), nullptr);
    first->Props().ValueByName("IsBackground")->SetBool(false);
    // With the flag cleared, its parent widget is reported as the parent object.
    EXPECT_EQ(first->GetParentObject(), outer.get());
}

TEST(QVObject, ModifiedStateAndUnassignedValues)
{
    std::unique_ptr<TQVObject> object = TQVObject::CreateObject(true, nullptr);
    object->SetModified(false);
    EXPECT_FALSE(object->IsModified());
    object->SetLeft(1);
    // Changing a geometry property marks the object modified.
    EXPECT_TRUE(object->IsModified());
    // The modified flag can only be cleared from outside; setting it to true fails an assertion.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { object->SetModified(true); }),
              "Assertion failure (Src\\Common\\QVObject_QV, line 1283)");
    object->SetModified(false);
    EXPECT_FALSE(object->IsModified());

    // Looking a property up by name makes it present even though no value is assigned to it.
    object->Props().ValueByName("ParentIdx"); // present, never assigned
    ASSERT_TRUE(object->Props().IsPresent(object->Props().Descrs()->IndexOfName("ParentIdx")));
    // Removes properties that are present but never assigned, such as the one just looked up.
    object->DropUnassigned();
    EXPECT_FALSE(object->Props().IsPresent(object->Props().Descrs()->IndexOfName("ParentIdx")));
}

TEST(QVObject, AssignObjectCopiesEverythingButTheAnchors)
{
    std::unique_ptr<TQVBorderObject> parent = NewBorder();
    std::unique_ptr<TQVBorderObject> source = NewBorder();
    source->SetParentControl(parent.get());
    source->SetLeft(11);
    source->SetTop(12);
    source->SetWidth(13);
    source->SetHeight(14);
    // The margins are copied by the assignment, as the right size check shows.
    source->SetBorderSizes(5, 6, 7, 8);
    source->SetAnchorLeft(parent.get(), false);
    source->setEnabled(false);
    source->hide();
    int clicks = 0;
    // The handler captures a counter owned by the test, so a call through the copy is still
    // counted here.
    source->OnClick = [&clicks](TQVObject *) { ++clicks; };

    std::unique_ptr<TQVBorderObject> copy = NewBorder();
    // Copies bounds, margins, parent widget, enabled state, visibility and handlers, but no
    // anchors.
    copy->AssignObject(*source);
    EXPECT_EQ(copy->GetLeft(), 11);
    EXPECT_EQ(copy->GetHeight(), 14);
    EXPECT_EQ(copy->GetRightSize(), 6);
    EXPECT_EQ(copy->parentWidget(), parent.get());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_TRUE(copy->AnchorLeft.isNull());
    copy->setEnabled(true);
    ASSERT_TRUE(copy->OnClick);
    // The copied handler is the source's lambda, so it bumps the same counter.
    copy->OnClick(copy.get());
    EXPECT_EQ(clicks, 1);
}

TEST(QVObject, ParentsAreKeptFreeOfLoops)
{
    std::unique_ptr<TQVObject> outer = TQVObject::CreateObject(true, nullptr);
    TQVObject *middle = TQVObject::CreateObject(true, nullptr).release();
    TQVObject *inner = TQVObject::CreateObject(true, nullptr).release();
    // The parent setter returns true when it accepts a parent and false when it refuses one.
    ASSERT_TRUE(middle->SetParentControl(outer.get()));
    ASSERT_TRUE(inner->SetParentControl(middle));
    // Making outer a child of its own grandchild, or middle its own parent, would form a loop.
    // Both are refused and the parents stay as they were.
    EXPECT_FALSE(outer->SetParentControl(inner));
    EXPECT_FALSE(middle->SetParentControl(middle));
    EXPECT_EQ(outer->parentWidget(), nullptr);
    EXPECT_EQ(middle->parentWidget(), outer.get());
    // The check asks whether giving the first object the second as parent would loop.
    EXPECT_TRUE(TQVObject::WouldLoop(outer.get(), inner));
    EXPECT_FALSE(TQVObject::WouldLoop(inner, outer.get()));

    // An object follows its own visibility once it has a parent, and is
    // never a window of its own.
    EXPECT_FALSE(outer->isVisible());
    EXPECT_FALSE(middle->isHidden());
    middle->hide();
    ASSERT_TRUE(middle->SetParentControl(nullptr));
    // An object that was hidden stays hidden after losing its parent.
    EXPECT_TRUE(middle->isHidden());
    middle->ShowObject(false, false);
    EXPECT_TRUE(middle->GetVisible());
    // The object's own visibility is now on, but without a parent the widget stays hidden.
    EXPECT_TRUE(middle->isHidden());
    ASSERT_TRUE(middle->SetParentControl(outer.get()));
    // Once it has a parent again, its own visibility is applied and the widget shows.
    EXPECT_FALSE(middle->isHidden());
}

TEST(QVObject, MouseHandlersAndClicks)
{
    std::unique_ptr<TQVObject> object = TQVObject::CreateObject(true, nullptr);
    QStringList seen;
    object->OnMouseDown = [&](TQVObject *, QMouseEvent *) { seen << "down"; };
    object->OnMouseUp = [&](TQVObject *, QMouseEvent *) { seen << "up"; };
    object->OnClick = [&](TQVObject *) { seen << "click"; };
    const QPointF inside(5, 5);
    const QPointF outside(500, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent away(QEvent::MouseButtonRelease, outside, outside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A press and release inside the object give down, up and click.
    QCoreApplication::sendEvent(object.get(), &press);
    QCoreApplication::sendEvent(object.get(), &release);
    QCoreApplication::sendEvent(object.get(), &press);
    // A release outside the object still reports up but gives no click.
    QCoreApplication::sendEvent(object.get(), &away);
    EXPECT_EQ(seen, QStringList({"down", "up", "click", "down", "up"}));
}
