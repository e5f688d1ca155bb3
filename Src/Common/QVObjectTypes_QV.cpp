/*
 * Maps object type codes to frame-object classes and their factory functions through one fixed
 * table.
 */
#include "Src/Common/QVObjectTypes_QV.h"

#include "Src/Common/MediaObject_QV.h"
#include "Src/Common/QVObject_QV.h"

namespace {
const TQVObjectClass kClasses[] = {
    {otSimple, &typeid(TQVObject), &TQVObject::CreateObject},
    {otBorder, &typeid(TQVBorderObject), &TQVBorderObject::CreateObject},
    {otImage, &typeid(TQVImageObject), &TQVImageObject::CreateObject},
    {otText, &typeid(TQVTextObject), &TQVTextObject::CreateObject},
};
}

namespace QVObjectTypes {

const TQVObjectClass *ByType(int type)
{
    // A linear scan of the table; a code without a row yields nullptr, which CreateMediaObjectType
    // reports as an error.
    for (const TQVObjectClass &cls : kClasses)
        if (cls.Type == type) return &cls;
    return nullptr;
}

}
