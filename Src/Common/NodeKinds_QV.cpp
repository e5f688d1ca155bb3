#include "Src/Common/NodeKinds_QV.h"

#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/FrameNodeData_QV.h"
#include "Src/Common/ImageNodeData_QV.h"
#include "Src/Common/MenuNodeData_QV.h"

#include <typeindex>

namespace {

template <class T>
std::unique_ptr<TQVNodeData> Make(TPropValueList *parentProps)
{
    return std::make_unique<T>(parentProps);
}

struct Row {
    int Code;           // the code read from a file
    TQVNodeClass Class; // the class it makes; Class.Kind is what such a node is written as
};

// Kind codes and their classes. A class's first row holds the code it is
// written as; a code kept only for reading older files (8 and 9 for audio)
// names the same class with the current code.
const Row kNodeKinds[] = {
    {6, {6, &typeid(TImageNodeData), &Make<TImageNodeData>}},
    {10, {10, &typeid(TFrameNodeData), &Make<TFrameNodeData>, true, true}},
    {5, {5, &typeid(TSlideNodeData), &Make<TSlideNodeData>, true, true}},
    {4, {4, &typeid(TMenuNodeData), &Make<TMenuNodeData>, false, true}},
    {13, {13, &typeid(TAudioNode), &Make<TAudioNode>}},
    {8, {13, &typeid(TAudioNode), &Make<TAudioNode>}},
    {9, {13, &typeid(TAudioNode), &Make<TAudioNode>}},
};

}

namespace NodeKinds {

const TQVNodeClass *ByKind(int kind)
{
    for (const Row &row : kNodeKinds)
        if (row.Code == kind) return &row.Class;
    return nullptr;
}

const TQVNodeClass *ByType(const std::type_info &type)
{
    for (const Row &row : kNodeKinds)
        if (std::type_index(*row.Class.Type) == std::type_index(type)) return &row.Class;
    return nullptr;
}

}
