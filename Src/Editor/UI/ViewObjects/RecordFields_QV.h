#pragma once
// Filling a settings dialog's record from a property list when the list may
// come from a damaged or foreign project file: a number outside the range its
// control can show is brought to the nearest end of that range, so that the
// dialog opens with a value the user can see and keep, instead of failing.
#include <QString>

class TDataSet;
class TPropValueList;

namespace RecordFields {
// TQVUtils::PropToField, except that an integer field with a range
// (MinValue/MaxValue) takes the property's value clamped into it.
void Load(TPropValueList &list, TDataSet &record, const QString &name);
// Each name in turn.
void Load(TPropValueList &list, TDataSet &record, std::initializer_list<const char *> names);
// The integer property's value clamped into lo..hi, written into the field.
void LoadInRange(TPropValueList &list, TDataSet &record, const QString &name, int lo, int hi);
// TQVUtils::FieldToProp for each name.
void Store(TPropValueList &list, TDataSet &record, std::initializer_list<const char *> names);
// Gives the integer field of the record the range lo..hi.
void SetRange(TDataSet &record, const QString &name, int lo, int hi);
}
