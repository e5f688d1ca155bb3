// The object list: ownership, order of freeing, replacing and the frame-wide
// operations.
#include "Src/Common/QVObjectList_Prj.h"
#include "Src/Common/QVObject_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/Src/Common/FrameObjectsFixture.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

// An object with a slide link, as media objects have.
class Linking : public TQVObject {
public:
    Linking() : TQVObject(Descriptors()) {}
    // Builds the descriptor list once, on first call, as an extension of the object descriptors
    // with NodeRefIdx defaulting to -1; the immediately called lambda makes that one-time AddInt
    // run however many Linking objects are made.
    static TPropDescrList &Descriptors()
    {
        static TPropDescrList descrs(&ObjectDescriptors());
        static const bool built = [] {
            descrs.AddInt("NodeRefIdx", false, "NodeRef")->SetDefaultInt(-1);
            return true;
        }();
        (void)built;
        return descrs;
    }
    // Counts ApplyAutoSize calls; Log, when set, also records the object's name so the order
    // across objects can be checked.
    int AutoSized = 0;
    QStringList *Log = nullptr;
    void ApplyAutoSize() override
    {
        ++AutoSized;
        if (Log) *Log << objectName();
    }
};

TQVObject *Named(TQVObject *object, const char *name)
{
    object->setObjectName(name);
    return object;
}

// Released from its unique_ptr because the list takes the object and frees it itself.
TQVObject *NewPlain() { return TQVObject::CreateObject(true, nullptr).release(); }

}

TEST(QVObjectList, AddGetAndIndexes)
{
    TQVObjectList list;
    TQVObject *a = NewPlain();
    TQVObject *b = NewPlain();
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(b), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetObject(1), b);
    EXPECT_EQ(list.IndexOf(b), 1);
    EXPECT_EQ(list.IndexOfObject(a), 0);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    std::unique_ptr<TQVObject> stranger = TQVObject::CreateObject(true, nullptr);
    // An object never added is not found, the same as null.
    EXPECT_EQ(list.IndexOf(stranger.get()), -1);
    EXPECT_EQ(MessageOf<EListError>([&] { list.GetObject(2); }), "List index out of bounds (2)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.GetObject(-1); }), "List index out of bounds (-1)");
    // Both a null and an object already listed fail the same assertion, and the list keeps its two
    // entries.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { list.Add(nullptr); }),
              "Assertion failure (Src\\Common\\QVObjectList_Prj, line 53)");
    // Listed twice, the object would be freed twice when the list goes.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { list.Add(b); }),
              "Assertion failure (Src\\Common\\QVObjectList_Prj, line 53)");
    EXPECT_EQ(list.Count(), 2);
}

TEST(QVObjectList, ClearFreesTheLastFirstAndTheListFreesWhatItHolds)
{
    QStringList freed;
    QPointer<TQVObject> kept;
    {
        TQVObjectList list;
        for (const char *name : {"a", "b", "c"}) {
            TQVObject *object = Named(NewPlain(), name);
            QObject::connect(object, &QObject::destroyed, [&freed, name] { freed << name; });
            list.Add(object);
        }
        // Clear frees from the end backwards, hence c, b, a, and leaves the list empty but still
        // usable.
        list.Clear();
        EXPECT_EQ(freed, QStringList({"c", "b", "a"}));
        EXPECT_EQ(list.Count(), 0);
        kept = NewPlain();
        list.Add(kept);
    }
    EXPECT_TRUE(kept.isNull());
}

TEST(QVObjectList, ObjectsFreedInsideAnotherLeaveTheList)
{
    TQVObjectList list;
    TQVObject *root = Named(NewPlain(), "root");
    TQVObject *box = Named(NewPlain(), "box");
    TQVObject *inside = Named(NewPlain(), "inside");
    TQVObject *after = Named(NewPlain(), "after");
    for (TQVObject *o : {root, box, inside, after}) list.Add(o);
    box->SetParentControl(root);
    inside->SetParentControl(box);
    after->SetParentControl(root);
    // after is anchored to inside, an object that DeleteObject(box) will free along with box.
    after->SetAnchorLeft(inside, false);

    // Freeing box also frees inside, its child. Both leave the list, root and after move up to 0
    // and 1, and the anchor to inside is cleared.
    list.DeleteObject(box);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetObject(0), root);
    EXPECT_EQ(list.GetObject(1), after);
    EXPECT_TRUE(after->AnchorLeft.isNull());

    // Freed from outside (as when the view holding the root goes).
    QWidget *view = new QWidget;
    root->SetParentControl(view);
    // Deleting the view frees root and, through it, every remaining object; the list drops each
    // one and ends empty.
    delete view;
    EXPECT_EQ(list.Count(), 0);
}

// Small lists are scanned, long ones looked up in a map: both give the same
// indexes as objects come and go, from the end, the middle and inside others.
TEST(QVObjectList, IndexesHoldInShortAndLongListsAsObjectsComeAndGo)
{
    for (const int count : {3, 15, 16, 40}) {
        TQVObjectList list;
        std::vector<TQVObject *> expected;
        for (int i = 0; i < count; ++i) {
            expected.push_back(NewPlain());
            EXPECT_EQ(list.Add(expected.back()), i);
        }
        // Every expected object must sit at its position in expected, in both count and order.
        const auto check = [&](const char *when) {
            ASSERT_EQ(list.Count(), int(expected.size())) << count << " " << when;
            for (int i = 0; i < int(expected.size()); ++i)
                EXPECT_EQ(list.IndexOf(expected[size_t(i)]), i) << count << " " << when << " " << i;
        };
        check("added");
        const auto drop = [&](TQVObject *object) {
            expected.erase(std::find(expected.begin(), expected.end(), object));
        };
        // The last goes, then one from the middle with the object inside it.
        TQVObject *last = expected.back();
        drop(last);
        list.DeleteObject(last);
        check("last freed");
        TQVObject *middle = expected[expected.size() / 2];
        TQVObject *inside = expected[expected.size() / 2 - 1];
        // inside is the entry just before middle; made its child, it goes with middle, so the
        // indexes after them shift down by two.
        inside->SetParentControl(middle);
        drop(middle);
        drop(inside);
        list.DeleteObject(middle);
        check("middle freed");
        std::unique_ptr<TQVObject> stranger = TQVObject::CreateObject(true, nullptr);
        EXPECT_EQ(list.IndexOf(stranger.get()), -1);
        // One more at the end, and one put in the place of the first.
        expected.push_back(NewPlain());
        // A fresh Add after deletions still returns the next index at the end.
        EXPECT_EQ(list.Add(expected.back()), int(expected.size()) - 1);
        TQVObject *replacement = NewPlain();
        // ReplaceObject keeps the slot, so the replacement takes index 0 and the others keep
        // theirs.
        list.ReplaceObject(0, replacement);
        expected[0] = replacement;
        check("added and replaced");
    }
}

TEST(QVObjectList, PutObjectNeedsAnEmptySlotAndANewObject)
{
    TQVObjectList list;
    TQVObject *a = NewPlain();
    list.Add(a);
    std::unique_ptr<TQVObject> b = TQVObject::CreateObject(true, nullptr);
    // Slot 0 already holds a, so PutObject refuses to overwrite it; slot 1 is past the end and
    // gives the list error instead.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { list.PutObject(0, b.get()); }),
              "Assertion failure (Src\\Common\\QVObjectList_Prj, line 130)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.PutObject(1, b.get()); }), "List index out of bounds (1)");
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { list.ReplaceObject(0, nullptr); }),
              "Assertion failure (Src\\Common\\QVObjectList_Prj, line 131)");
    list.Add(b.release());
    // Replacing with an object already listed fails like replacing with null, and a stays in slot
    // 0.
    EXPECT_EQ(MessageOf<EAssertionFailed>([&] { list.ReplaceObject(0, list.GetObject(1)); }),
              "Assertion failure (Src\\Common\\QVObjectList_Prj, line 131)");
    EXPECT_EQ(list.GetObject(0), a);
}

TEST(QVObjectList, ReplaceObjectMovesTheChildrenIntoTheNewObject)
{
    TQVObjectList list;
    QWidget view;
    TQVObject *root = NewPlain();
    list.Add(root);
    root->SetParentControl(&view);
    TQVObject *old = NewPlain();
    list.Add(old);
    old->SetParentControl(root);
    TQVObject *shown = Named(NewPlain(), "shown");
    TQVObject *hidden = Named(NewPlain(), "hidden");
    for (TQVObject *o : {shown, hidden}) {
        list.Add(o);
        o->SetParentControl(old);
    }
    hidden->hide();
    QWidget *plain = new QWidget(old);
    shown->SetAnchorTop(old, false);

    // Watches old, which ReplaceObject must free once its children have moved.
    QPointer<TQVObject> oldGuard = old;
    TQVObject *border = TQVBorderObject::CreateObject(true, nullptr).release();
    // The border takes old's slot. Old's listed children and the plain widget move into it with
    // their shown or hidden state kept, the anchor pointing at old is cleared, and the count stays
    // 4.
    list.ReplaceObject(1, border);
    EXPECT_TRUE(oldGuard.isNull());
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetObject(1), border);
    EXPECT_EQ(list.GetObject(2), shown);
    EXPECT_EQ(shown->parentWidget(), border);
    EXPECT_EQ(hidden->parentWidget(), border);
    EXPECT_EQ(plain->parentWidget(), border);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(plain->isHidden());
    EXPECT_TRUE(shown->AnchorTop.isNull());
    // The new object is not placed anywhere by the list.
    EXPECT_EQ(border->parentWidget(), nullptr);

    // A loose object inside the replaced one takes its place and the others.
    TQVObject *loose = NewPlain();
    loose->SetParentControl(border);
    // loose is not listed, so the count stays 4; it is taken out of border and then receives
    // border's children.
    list.ReplaceObject(1, loose);
    EXPECT_EQ(list.GetObject(1), loose);
    EXPECT_EQ(loose->parentWidget(), nullptr);
    EXPECT_EQ(shown->parentWidget(), loose);
    EXPECT_EQ(list.Count(), 4);
}

TEST(QVObjectList, FrameWideOperations)
{
    TQVObjectList list;
    QStringList order;
    Linking *first = new Linking;
    Linking *second = new Linking;
    first->setObjectName("first");
    second->setObjectName("second");
    first->Log = second->Log = &order;
    list.Add(NewPlain());
    list.Add(first);
    list.Add(second);
    // The plain first object has no NodeRefIdx, and both Linking objects still hold the default
    // -1.
    EXPECT_FALSE(list.HasNodeLinks());
    second->Props().ValueByName("NodeRefIdx")->SetInt(3);
    // Setting one object's NodeRefIdx to 3 is enough to make the frame report links.
    EXPECT_TRUE(list.HasNodeLinks());

    // AutoSizeObjects goes through the list in order; only the Linking objects log, so the order
    // reads first, second.
    list.AutoSizeObjects();
    EXPECT_EQ(order, QStringList({"first", "second"}));

    QWidget view;
    for (int i = 0; i < list.Count(); ++i) list.GetObject(i)->SetParentControl(&view);
    EXPECT_FALSE(first->isHidden());
    // HideAll hides every listed object, and GetVisible agrees with isHidden for each.
    list.HideAll();
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_TRUE(list.GetObject(i)->isHidden());
        EXPECT_FALSE(list.GetObject(i)->GetVisible());
    }
}
