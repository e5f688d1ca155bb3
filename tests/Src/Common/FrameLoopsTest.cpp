// Parents and anchors come from files, where they may loop: such a frame
// loads, links and lays out, and every walk over it ends.
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/Src/Common/FrameObjectsFixture.h"

#include <gtest/gtest.h>

namespace {

// Object 1 and 2 are each other's parent, 4 is its own parent and anchors its
// bottom to itself; 1 and 3 anchor their left sides to each other, 3 its top
// to 4 and 4 its top to 3; 2 anchors its right side to itself.
const char *const kLoopingFrame = "[Nodes0 Object0]\nType=0\nWidth=400\nHeight=300\n"
                                  "[Nodes0 Object1]\nType=1\nParentIdx=2\nLeft=5\nTop=6\nWidth=50\nHeight=40\n"
                                  "AnchorLeftObjectIdx=3\nLeftSize=4\n"
                                  "[Nodes0 Object2]\nType=0\nParentIdx=1\nLeft=7\nWidth=20\nHeight=20\n"
                                  "AnchorRigthObjectIdx=2\n"
                                  "[Nodes0 Object3]\nType=0\nParentIdx=0\nLeft=9\nTop=11\nWidth=30\nHeight=30\n"
                                  "AnchorLeftObjectIdx=1\nAnchorTopObjectIdx=4\nAnchorRigthObjectIdx=1\n"
                                  "[Nodes0 Object4]\nType=0\nParentIdx=4\nTop=13\nWidth=10\nHeight=10\n"
                                  "AnchorTopObjectIdx=3\nAnchorBottomObjectIdx=4\n";

}

TEST(FrameLoops, AFrameWhoseAnchorsAndParentsLoopLoadsAndLaysOut)
{
    TFastMemIniFile ini{QString(), QByteArray(kLoopingFrame)};
    TestFrameNode node;
    for (int j = 0; j < 5; ++j) {
        TQVObject *object = TQVObject::CreateMediaObjectType(TQVObject::ReadObjectType(ini, 0, j), &node).release();
        node.Objects.Add(object);
        object->LoadFromIni(ini, 0, j);
    }
    // The parent links that would close a loop are refused: 2 into 1 (already
    // inside 2) and 4 into itself.
    EXPECT_EQ(LinkFromIndexes(node.Objects), 2);
    TQVObjectList &objects = node.Objects;
    EXPECT_EQ(objects.GetObject(1)->parentWidget(), objects.GetObject(2));
    EXPECT_EQ(objects.GetObject(2)->parentWidget(), nullptr);
    EXPECT_EQ(objects.GetObject(4)->parentWidget(), nullptr);
    EXPECT_EQ(objects.GetObject(3)->parentWidget(), objects.GetObject(0));

    // Every dependency question ends, whatever loop it meets.
    const bool expected[5][5] = {
        // other:  0      1      2      3      4        (this depends on other)
        {false, false, false, false, false},
        {false, true, false, true, true},
        {false, false, true, false, false},
        {false, true, false, true, true},
        {false, true, false, true, true},
    };
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(objects.GetObject(i)->DependsOn(objects.GetObject(k)), expected[i][k]) << i << " on " << k;

    LayOut(objects);
    // Sides in a loop never resolve and keep their places.
    EXPECT_FALSE(objects.GetObject(1)->IsSideResolved(TQVObject::sdLeft));
    EXPECT_EQ(objects.GetObject(1)->GetLeft(), 5);
    EXPECT_EQ(objects.GetObject(3)->GetLeft(), 9);
    EXPECT_EQ(objects.GetObject(3)->GetTop(), 11);
    EXPECT_EQ(objects.GetObject(4)->GetTop(), 13);
    EXPECT_FALSE(objects.GetObject(2)->IsSideResolved(TQVObject::sdRight));
    EXPECT_TRUE(objects.GetObject(2)->IsSideResolved(TQVObject::sdLeft));

    // An anchor closing a loop is still refused when set by hand.
    EXPECT_THROW(objects.GetObject(4)->SetAnchorLeft(objects.GetObject(1), false), EAssertionFailed);

    // And the frame saves again.
    TFastMemIniFile out{QString()};
    for (int j = 0; j < objects.Count(); ++j) objects.GetObject(j)->SaveToIni(out, 0, j);
    EXPECT_EQ(out.ReadInteger("Nodes0 Object1", "AnchorLeftObjectIdx", -9), 3);
    EXPECT_EQ(out.ReadInteger("Nodes0 Object1", "ParentIdx", -9), 2);
    EXPECT_EQ(out.ReadInteger("Nodes0 Object2", "ParentIdx", -9), -9); // none: the default is not written
}
