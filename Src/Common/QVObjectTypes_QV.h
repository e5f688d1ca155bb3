#pragma once
// Which frame-object class stands for which type code: the one table the
// object factory goes through. An object class joins the model by adding its
// row in QVObjectTypes_QV.cpp. Code 2 (the media object base) never gets one:
// it is never made from a file.
#include <memory>
#include <typeinfo>

class TPropValueList;
class TQVObject;

struct TQVObjectClass {
    int Type;                   // the code written for objects of the class
    const std::type_info *Class; // the exact class
    // The class's CreateObject (allowed, parent list).
    std::unique_ptr<TQVObject> (*Create)(bool allowed, TPropValueList *parentList);
};

namespace QVObjectTypes {
// The class of a type code, or nullptr when no class has it.
const TQVObjectClass *ByType(int type);
}
