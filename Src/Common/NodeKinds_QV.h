#pragma once
// Which node class stands for which kind code: the one table the node
// factories, the project loader and the node file reader go through. A node
// kind joins the model by adding its rows to the table in NodeKinds_QV.cpp.
#include <memory>
#include <typeinfo>

class TPropValueList;
class TQVNodeData;

// A node class as the factories know it: how to recognise a node of it and
// how to make one (the class's constructor taking the parent list).
struct TQVNodeClass {
    int Kind;                   // the code written for nodes of the class
    const std::type_info *Type; // the exact class
    std::unique_ptr<TQVNodeData> (*Create)(TPropValueList *parentProps);
    // A slide made of the objects its file holds, which cannot be shown or
    // edited without one (a menu slide makes its own).
    bool NeedsObjects = false;
    // A slide whose objects its file holds in sections of their own, as many
    // as its "ObjectCount" names (frame, template and menu slides).
    bool HoldsObjects = false;
};

namespace NodeKinds {
// The class that reads the kind code, or nullptr when none does.
const TQVNodeClass *ByKind(int kind);
// The class of that exact type, or nullptr for a class without kind.
const TQVNodeClass *ByType(const std::type_info &type);
}
