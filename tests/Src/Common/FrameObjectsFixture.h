#pragma once
// What the frame object tests need of a frame node before the frame node
// exists: a node holding an object list, and the two steps the frame node
// runs over its objects (linking parents and anchors from their indexes, and
// the anchor layout passes).
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/QVObjectList_Prj.h"
#include "Src/Common/QVObject_QV.h"

class TestFrameNode : public TQVNodeData, public IFrameObjectHost {
public:
    TestFrameNode() : TQVNodeData(nullptr) {}
    TQVObjectList &FrameObjects() override { return Objects; }
    // Appends an object made from its type code and bound to this node.
    TQVObject *Add(int type, QWidget *parent = nullptr)
    {
        TQVObject *object = TQVObject::CreateMediaObjectType(type, this).release();
        Objects.Add(object);
        if (parent) object->SetParentControl(parent);
        return object;
    }
    TQVObjectList Objects;
};

// Parents and anchors from the index properties; a parent link that would
// close a loop is refused and counted.
inline int LinkFromIndexes(TQVObjectList &objects)
{
    int refused = 0;
    auto at = [&objects](int index) -> TQVObject * {
        return index >= 0 && index < objects.Count() ? objects.GetObject(index) : nullptr;
    };
    for (int i = 0; i < objects.Count(); ++i) {
        TQVObject *object = objects.GetObject(i);
        TPropValueList &p = object->Props();
        if (!object->SetParentControl(at(p.ValueByName("ParentIdx")->GetInt()))) ++refused;
        object->AnchorLeft = at(p.ValueByName("AnchorLeftObjectIdx")->GetInt());
        object->AnchorRight = at(p.ValueByName("AnchorRightObjectIdx")->GetInt());
        object->AnchorTop = at(p.ValueByName("AnchorTopObjectIdx")->GetInt());
        object->AnchorBottom = at(p.ValueByName("AnchorBottomObjectIdx")->GetInt());
    }
    return refused;
}

// The frame's layout: the root's sides resolved, then one pass per object.
inline void LayOut(TQVObjectList &objects)
{
    for (int i = 0; i < objects.Count(); ++i) objects.GetObject(i)->ClearResolvedSides();
    if (objects.Count() > 0) objects.GetObject(0)->MarkSidesResolved();
    for (int pass = 0; pass < objects.Count(); ++pass) {
        for (int i = 0; i < objects.Count(); ++i) {
            TQVObject *object = objects.GetObject(i);
            object->ResolveLeft();
            object->ResolveRight();
            object->ResolveTop();
            object->ResolveBottom();
        }
    }
}
