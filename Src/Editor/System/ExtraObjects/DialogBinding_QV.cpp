// The settings dialogs' binding: property values copied into the same-named
// fields of their one-record dataset and back, and the lookup lists their
// combo boxes show.
#include "Src/Common/WipeGroups_Prj.h"
#include "Src/Common/WipesDefs_Prj.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScopeGuard.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"

#include <functional>

namespace {
// The unit name that every assertion in this file reports, together with the line where it was
// raised.
constexpr const char *kDialogBindingQVUnit = "Src\\Editor\\System\\ExtraObjects\\Utils_QV";

// Adds one row before the current one; filling from the last row down to the
// first leaves the rows in ascending order.
void InsertRow(TDataSet &dataSet, const QString &keyField, int key, const QString &textField, const QString &text)
{
    dataSet.Insert();
    dataSet.FieldByName(keyField)->SetAsInteger(key);
    dataSet.FieldByName(textField)->SetAsString(text);
    dataSet.Post();
}

// Opens the list and fills it with count rows of (key, text(key)), the old
// rows dropped first when asked. The list's controls see the filled list
// once, not every row as it comes.
void FillLookup(TDataSet &dataSet, bool replace, const QString &keyField, const QString &textField, int count,
                const std::function<QString(int)> &text)
{
    dataSet.Open();
    // The scope guard turns the controls back on however the fill ends, even if a Delete or an
    // Insert throws; otherwise the bound combo boxes would stay cut off from the list.
    dataSet.DisableControls();
    const ScopeGuard enable([&dataSet] { dataSet.EnableControls(); });
    // The delete loop has no step of its own, so it ends only when Delete leaves the list at Eof.
    if (replace)
        for (dataSet.First(); !dataSet.Eof();) dataSet.Delete();
    // Keys run from last to first; for count 3 the inserts are 2, then 1 before it, then 0 before
    // that, so the rows read 0, 1, 2.
    for (int key = count - 1; key >= 0; --key) InsertRow(dataSet, keyField, key, textField, text(key));
}

// Each text's position is its Idx key; for the vertical list that gives 0 Top, 1 Middle and 2
// Bottom. Rows already in the list are kept.
void FillAlignLookup(TDataSet &dataSet, const QStringList &texts)
{
    FillLookup(dataSet, false, QStringLiteral("Idx"), QStringLiteral("Text"), int(texts.size()),
               [&texts](int i) { return texts[i]; });
}
}

// The property and the field are found by the same name. An inherit flag is written as a boolean
// and a colour as its integer. Any other property type raises an assertion.
void TQVUtils::PropToField(TPropValueList &list, TDataSet &dataSet, const QString &name)
{
    TPropValue *value = list.ValueByName(name);
    TField *field = dataSet.FieldByName(name);
    switch (value->GetPropType()) {
    case ptInheritFlag:
    case ptBoolean: field->SetAsBoolean(value->GetBool()); break;
    case ptString: field->SetAsString(value->GetStr()); break;
    case ptInteger: field->SetAsInteger(value->GetInt()); break;
    case ptColor: field->SetAsInteger(static_cast<int>(value->GetColor())); break;
    default: RaiseAssertion(QString(), kDialogBindingQVUnit, __LINE__);
    }
}

// This is the reverse of PropToField, by the same type rules; a colour is rebuilt from the field's
// integer.
void TQVUtils::FieldToProp(TPropValueList &list, TDataSet &dataSet, const QString &name)
{
    TPropValue *value = list.ValueByName(name);
    TField *field = dataSet.FieldByName(name);
    switch (value->GetPropType()) {
    case ptInheritFlag:
    case ptBoolean: value->SetBool(field->AsBoolean()); break;
    case ptString: value->SetStr(field->AsString()); break;
    case ptInteger: value->SetInt(field->AsInteger()); break;
    case ptColor: value->SetColor(TColor(field->AsInteger())); break;
    default: RaiseAssertion(QString(), kDialogBindingQVUnit, __LINE__);
    }
}

void TQVUtils::FillVertAlignLookup(TDataSet &dataSet)
{
    FillAlignLookup(dataSet, {QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
}

void TQVUtils::FillHorzAlignLookup(TDataSet &dataSet)
{
    FillAlignLookup(dataSet, {QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
}

void TQVUtils::FillWipeGroupLookup(TDataSet &dataSet)
{
    // Unlike the wipe list below, the group list keeps the rows it already has.
    FillLookup(dataSet, false, QStringLiteral("WipeGroupIdx"), QStringLiteral("WipeGroupIdxText"), TWipeGroups::Count(),
               [](int g) { return TWipeGroups::GetName(g); });
}

void TQVUtils::FillWipeLookup(int group, TDataSet &dataSet)
{
    // The old rows are dropped first, so after a change of group the list holds only that group's
    // entries.
    FillLookup(dataSet, true, QStringLiteral("WipeIdx"), QStringLiteral("WipeIdxText"), TWipeGroups::EntryCount(group),
               [group](int e) { return WipeEntryText(group, e); });
}

// Entry is a position within group; the text comes from the entry stored there.
QString TQVUtils::WipeEntryText(int group, int entry) { return WipeEntryText(TWipeGroups::GetEntry(group, entry)); }

QString TQVUtils::WipeEntryText(const TWipeGroupEntry &entry)
{
    // A fixed wipe shows its definition's name, with a note for a restriction. Random and next get
    // a leading " * ". A sub-group entry names the group it points into with "-->".
    switch (entry.Kind) {
    case weFixed: {
        const TWipeDef def = TWipeDefs::GetDef(TWipeDefs::IndexOfId(entry.Value));
        if (def.Restriction == wrBackgroundsOnly) return def.Name + QStringLiteral(" (backgrounds only)");
        if (def.Restriction == wrObjectsOnly) return def.Name + QStringLiteral(" (objects only)");
        return def.Name;
    }
    case weRandom: return QStringLiteral(" * Select random");
    case weNext: return QStringLiteral(" * Select next");
    case weSubGroup: {
        const TWipeGroupEntry target = TWipeGroups::GetEntry(entry.SubGroup, entry.Value);
        const QString name = TWipeGroups::GetName(entry.SubGroup);
        if (target.Kind == weRandom) return QStringLiteral("--> Select random in group \"%1\"").arg(name);
        if (target.Kind == weNext) return QStringLiteral("--> Select next in group \"%1\"").arg(name);
        break;
    }
    }
    // This is reached for a sub-group entry whose target is neither random nor next, and for any
    // kind not handled above.
    RaiseAssertion(QString(), kDialogBindingQVUnit, __LINE__);
}
