/*
 * Wraps TQVUtils' property/field copying. On loading, an integer field that has a range gets its
 * value clamped, so out-of-range values from the list still open in the dialog. SetRange gives a
 * field the range that Load later honours.
 */
#include "Src/Editor/UI/ViewObjects/RecordFields_QV.h"

#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"

#include <algorithm>

void RecordFields::Load(TPropValueList &list, TDataSet &record, const QString &name)
{
    auto *field = dynamic_cast<TIntegerField *>(record.FieldByName(name));
    // A range of 0..0 means no range was set; with 0..99, a stored 150 loads as 99 and -5 loads as
    // 0.
    if (field && (field->MinValue != 0 || field->MaxValue != 0))
        LoadInRange(list, record, name, int(field->MinValue), int(field->MaxValue));
    else
        TQVUtils::PropToField(list, record, name);
}

void RecordFields::Load(TPropValueList &list, TDataSet &record, std::initializer_list<const char *> names)
{
    for (const char *name : names) Load(list, record, QString::fromLatin1(name));
}

void RecordFields::LoadInRange(TPropValueList &list, TDataSet &record, const QString &name, int lo, int hi)
{
    const int value = list.ValueByName(name)->GetInt();
    // std::max keeps clamp's requirement lo <= hi; with lo 5 and hi 2, every value becomes 5.
    record.FieldByName(name)->SetAsInteger(std::clamp(value, lo, std::max(lo, hi)));
}

void RecordFields::Store(TPropValueList &list, TDataSet &record, std::initializer_list<const char *> names)
{
    for (const char *name : names) TQVUtils::FieldToProp(list, record, QString::fromLatin1(name));
}

void RecordFields::SetRange(TDataSet &record, const QString &name, int lo, int hi)
{
    auto *field = dynamic_cast<TIntegerField *>(record.FieldByName(name));
    if (!field) return;
    field->MinValue = lo;
    field->MaxValue = hi;
}
