/*
 * Implements typed property descriptors and the values that resolve against them. A TPropValue
 * keeps only its slot index and finds its descriptor through the owner's descriptor list, so every
 * accessor goes through Descr(). Getters run Resolve, which can recurse into the parent list's
 * value of the same name. Setters report changes to the owner through ValueChanged and
 * NotifyWatcher, and assigning a governed value clears its Inherit flag, which then materializes
 * its siblings. ReadFromIni and WriteToIni move own values to and from sections named by
 * SectionName, with strings passing through PropStringEncoding.
 */
#include "Src/Editor/System/PersistentProperty_Prj.h"

#include "Src/Editor/System/PersistentPropertyList_Prj.h"
#include "Src/Editor/System/PropStringEncoding.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace {
constexpr const char *kPersistentPropertyPrjUnit = "Src\\Editor\\System\\PersistentProperty_Prj";
}

// Both macros pass this unit's name and the current line to the platform assertion, so a failure
// reports where in this file it fired.
#define PROP_ASSERT(cond) PV_ASSERT(cond, kPersistentPropertyPrjUnit, __LINE__)
#define PROP_ASSERT_MSG(cond, msg) PV_ASSERT_MSG(cond, msg, kPersistentPropertyPrjUnit, __LINE__)

// ---- TPropDescr ------------------------------------------------------------

TPropDescr::TPropDescr(const QString &name, TPropType propType, const QString &iniKey, TPropDescr *inheritFlag,
                       bool valueRequired)
    : Name(name), IniKey(iniKey.isEmpty() ? name : iniKey), PropType(propType), ValueRequired(valueRequired),
      InheritFlag(inheritFlag)
{
    // ptColor is the highest enum value, so this rejects any type byte outside the five known
    // types.
    PROP_ASSERT(propType <= ptColor);
    // With ValueRequired no default is stored and DefaultSet stays false, so CheckDefault fails
    // until a caller sets one.
    if (valueRequired) return;
    switch (propType) {
    case ptString: SetDefaultStr(QString()); break;
    case ptInteger: SetDefaultInt(0); break;
    case ptBoolean: SetDefaultBool(false); break;
    case ptColor: SetDefaultColor(TColor(0)); break;
    case ptInheritFlag: break; // a flag's default is set by its adder
    }
}

void TPropDescr::SetDefaultBool(bool value)
{
    // An Inherit flag is stored as a boolean, which is why both types take a boolean default.
    PROP_ASSERT_MSG(PropType == ptInheritFlag || PropType == ptBoolean, Name);
    DefaultBool = value;
    DefaultSet = true;
}

void TPropDescr::SetDefaultInt(int value)
{
    PROP_ASSERT_MSG(PropType == ptInteger, Name);
    DefaultInt = value;
    DefaultSet = true;
}

void TPropDescr::SetDefaultStr(const QString &value)
{
    PROP_ASSERT_MSG(PropType == ptString, Name);
    DefaultStr = value;
    DefaultSet = true;
}

void TPropDescr::SetDefaultColor(TColor value)
{
    PROP_ASSERT_MSG(PropType == ptColor, Name);
    DefaultColor = value;
    DefaultSet = true;
}

void TPropDescr::CheckDefault() const
{
    // This passes whenever ValueRequired is false, even for an Inherit flag whose default was
    // never set; such a flag then reads as the member initializer false.
    PROP_ASSERT_MSG(!ValueRequired || DefaultSet,
                    QStringLiteral("Property description \"%1\". No default value set").arg(Name));
}

bool TPropDescr::GetDefaultBool() const
{
    PROP_ASSERT(PropType == ptInheritFlag || PropType == ptBoolean);
    CheckDefault();
    return DefaultBool;
}

int TPropDescr::GetDefaultInt() const
{
    PROP_ASSERT(PropType == ptInteger);
    CheckDefault();
    return DefaultInt;
}

QString TPropDescr::GetDefaultStr() const
{
    PROP_ASSERT(PropType == ptString);
    CheckDefault();
    return DefaultStr;
}

TColor TPropDescr::GetDefaultColor() const
{
    PROP_ASSERT(PropType == ptColor);
    CheckDefault();
    return DefaultColor;
}

QString TPropDescr::GetSectionName(int nodeIdx, int objIdx) const
{
    // At owner level the descriptor's own Section is used as it is; with an empty Section, (-1,
    // -1) gives the section with the empty name.
    if (nodeIdx == -1 && objIdx == -1) return Section;
    PROP_ASSERT(Section.isEmpty());
    return TPropValue::SectionName(nodeIdx, objIdx);
}

// ---- TPropValue ------------------------------------------------------------

static_assert(sizeof(TPropValue) <= 40, "a value outgrows its 48-byte block");

// The index is narrowed to 16 bits to fit the packed layout, so it must stay below 65,536.
TPropValue::TPropValue(TPropValueList *owner, int index) : m_owner(owner), m_index(static_cast<uint16_t>(index)) {}

TPropValue::TPropValue(const TPropValue &source, TPropValueList *owner)
    : m_strValue(source.m_strValue), m_owner(owner), m_scalar(source.m_scalar), m_index(source.m_index),
      m_assigned(source.m_assigned)
{
}

// Descriptors are not stored per value but looked up by index on every call, so a value without an
// owner, or whose owner has no descriptors, cannot answer any query.
const TPropDescr &TPropValue::Descr() const
{
    PROP_ASSERT(m_owner && m_owner->Descrs());
    return *m_owner->Descrs()->GetDescr(m_index);
}

const TPropDescr *TPropValue::GetDescr() const { return &Descr(); }
QString TPropValue::GetName() const { return Descr().Name; }
TPropType TPropValue::GetPropType() const { return Descr().PropType; }

TPropValue *TPropValue::GetParentValue()
{
    PROP_ASSERT(m_owner);
    // A list that can inherit must have a parent; without one this is a
    // programming error, not a crash.
    PROP_ASSERT(m_owner->Parent());
    // The lookup goes by name, not by index, so the parent list may order its descriptors
    // differently.
    return m_owner->Parent()->ValueByName(GetName(), false);
}

bool TPropValue::IsInherited()
{
    const TPropDescr *flag = Descr().InheritFlag;
    // The flag is read through GetBool, which means its effective value and not its stored byte.
    return flag && m_owner->GetValueAt(flag->Index())->GetBool();
}

template <typename T>
T TPropValue::Resolve(T (TPropValue::*getter)(), const T &own, const T &def)
{
    const TPropDescr &d = Descr();
    // Order matters: a flag that is on overrides even an assigned own value, which lets
    // ResetToInherited leave the old value in place.
    if (IsInherited()) return (GetParentValue()->*getter)();
    if (m_assigned) return own;
    if (d.DefaultSet) return def;
    // Without own value and default only inheritance is left.
    PROP_ASSERT(d.InheritFlag);
    return (GetParentValue()->*getter)();
}

bool TPropValue::GetBool()
{
    const TPropDescr &d = Descr();
    PROP_ASSERT(d.PropType == ptInheritFlag || d.PropType == ptBoolean);
    return Resolve(&TPropValue::GetBool, OwnBool(), d.DefaultBool);
}

int TPropValue::GetInt()
{
    const TPropDescr &d = Descr();
    PROP_ASSERT(d.PropType == ptInteger);
    return Resolve<int>(&TPropValue::GetInt, m_scalar, d.DefaultInt);
}

QString TPropValue::GetStr()
{
    const TPropDescr &d = Descr();
    PROP_ASSERT(d.PropType == ptString);
    return Resolve(&TPropValue::GetStr, m_strValue, d.DefaultStr);
}

TColor TPropValue::GetColor()
{
    const TPropDescr &d = Descr();
    PROP_ASSERT(d.PropType == ptColor);
    // The colour is rebuilt from the signed scalar, so negative system colours survive the int32_t
    // round trip.
    return Resolve(&TPropValue::GetColor, TColor(m_scalar), d.DefaultColor);
}

void TPropValue::SetBool(bool value)
{
    const TPropType t = Descr().PropType;
    PROP_ASSERT(t == ptInheritFlag || t == ptBoolean);
    // ValueChanged also fires on the first assignment of an equal value, so the list is marked
    // modified whenever Assigned turns on.
    if (!m_assigned || OwnBool() != value) m_owner->ValueChanged();
    m_scalar = value ? 1 : 0;
    // SetAssigned runs after the store and sets m_assigned before clearing the flag, so
    // ClearInheritFlag skips this value and materializes only its unassigned siblings.
    SetAssigned(true);
}

void TPropValue::SetInt(int value)
{
    PROP_ASSERT(Descr().PropType == ptInteger);
    if (!m_assigned || m_scalar != value) m_owner->ValueChanged();
    m_scalar = value;
    SetAssigned(true);
}

void TPropValue::SetStr(const QString &value)
{
    PROP_ASSERT(Descr().PropType == ptString);
    if (!m_assigned || m_strValue != value) m_owner->ValueChanged();
    m_strValue = value;
    SetAssigned(true);
}

void TPropValue::SetColor(TColor value)
{
    PROP_ASSERT_MSG(Descr().PropType == ptColor, GetName());
    if (!m_assigned || m_scalar != static_cast<int32_t>(value)) m_owner->ValueChanged();
    m_scalar = static_cast<int32_t>(value);
    SetAssigned(true);
}

void TPropValue::SetAssigned(bool flag)
{
    // The watcher hears only changes of the Assigned state; changes of the value itself go to
    // ValueChanged.
    if (m_assigned != flag) m_owner->NotifyWatcher();
    m_assigned = flag;
    const TPropDescr *inheritFlag = Descr().InheritFlag;
    // While the list loads, assigning leaves the flag alone, so a flag read from the file keeps
    // the state the file gives it, whatever the read order.
    if (flag && inheritFlag && !m_owner->IsLoading()) m_owner->GetValueAt(inheritFlag->Index())->ClearInheritFlag();
}

void TPropValue::ClearInheritFlag()
{
    PROP_ASSERT(Descr().PropType == ptInheritFlag);
    SetBool(false);
    // Without a parent there is nothing to inherit, so governed values keep reading their own or
    // default values.
    if (!m_owner->Parent()) return;
    // With the flag off, a materialized property takes its own default when
    // it has one, else the parent's value.
    const TPropDescrList *descrs = m_owner->Descrs();
    const TPropDescr *self = &Descr();
    for (int i = 0; i < descrs->Count(); ++i) {
        if (descrs->GetDescr(i)->InheritFlag != self) continue;
        TPropValue *v = m_owner->GetValueAt(i);
        // Each materialization re-enters ClearInheritFlag through SetAssigned, but every pass
        // assigns one more value first, so the recursion ends.
        if (!v->m_assigned) v->Materialize();
    }
}

void TPropValue::Materialize()
{
    switch (Descr().PropType) {
    case ptBoolean: SetBool(GetBool()); break;
    case ptInteger: SetInt(GetInt()); break;
    case ptString: SetStr(GetStr()); break;
    case ptColor: SetColor(GetColor()); break;
    // An Inherit flag has no governed value to freeze, so reaching this case is an assertion
    // failure.
    case ptInheritFlag: PROP_ASSERT(false);
    }
}

void TPropValue::ResetToInherited(bool allowNoFlag)
{
    const TPropDescr &d = Descr();
    if (d.PropType == ptInheritFlag) {
        SetBool(true);
        return;
    }
    if (!d.InheritFlag) {
        PROP_ASSERT(allowNoFlag);
        return;
    }
    // The flag is turned on through SetBool, which marks the list changed; the governed value only
    // drops Assigned and notifies the watcher when that changes.
    m_owner->GetValueAt(d.InheritFlag->Index())->ResetToInherited(allowNoFlag);
    if (m_assigned) m_owner->NotifyWatcher();
    m_assigned = false;
}

void TPropValue::CopyValue(TPropValue &source)
{
    // An inheriting source is skipped entirely, so this value keeps its own state rather than
    // taking the parent's value.
    if (source.IsInherited()) return;
    switch (Descr().PropType) {
    case ptInheritFlag:
    // Copying through the setters marks the list changed as needed and clears this value's Inherit
    // flag.
    case ptBoolean: SetBool(source.GetBool()); break;
    case ptString: SetStr(source.GetStr()); break;
    case ptInteger: SetInt(source.GetInt()); break;
    case ptColor: SetColor(source.GetColor()); break;
    default: PROP_ASSERT_MSG(false, GetName());
    }
}

void TPropValue::CopyStored(const TPropValue &source)
{
    // All three fields are compared, including a string a scalar value never reads. Unlike the
    // setters, this bypasses SetAssigned, so there is no watcher notice and no flag clearing.
    if (m_assigned != source.m_assigned || m_scalar != source.m_scalar || m_strValue != source.m_strValue)
        m_owner->ValueChanged();
    m_assigned = source.m_assigned;
    m_scalar = source.m_scalar;
    m_strValue = source.m_strValue;
}

void TPropValue::ReadFromIni(TFastMemIniFile &ini, const QString &section)
{
    const TPropDescr &d = Descr();
    switch (d.PropType) {
    case ptInheritFlag:
    // Missing keys read as false, -1 or an empty string and still become assigned, so every read
    // value counts as an own value.
    case ptBoolean: SetBool(ini.ReadBool(section, d.IniKey, false)); break;
    case ptInteger: SetInt(ini.ReadInteger(section, d.IniKey, -1)); break;
    case ptColor: SetColor(TColor(ini.ReadInteger(section, d.IniKey, -1))); break;
    case ptString: SetStr(PropStringEncoding::Decode(ini.ReadString(section, d.IniKey, QString()))); break;
    default: PROP_ASSERT(false);
    }
}

void TPropValue::WriteToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    const TPropDescr &d = Descr();
    if (d.NotSaved) return;
    // Only assigned values hold an own value worth writing, so callers must not pass unassigned
    // ones.
    PROP_ASSERT(m_assigned);
    // For example, an ungoverned integer whose default is 0 and whose own value is 0 writes
    // nothing, while the same value under an Inherit flag is written.
    if (!d.AlwaysSave && !d.InheritFlag) {
        bool isDefault = false;
        switch (d.PropType) {
        case ptInheritFlag:
        case ptBoolean: isDefault = OwnBool() == d.GetDefaultBool(); break;
        case ptInteger: isDefault = m_scalar == d.GetDefaultInt(); break;
        case ptString: isDefault = m_strValue == d.GetDefaultStr(); break;
        case ptColor: isDefault = m_scalar == static_cast<int32_t>(d.GetDefaultColor()); break;
        }
        if (isDefault) return;
    }
    const QString section = d.GetSectionName(nodeIdx, objIdx);
    switch (d.PropType) {
    case ptInheritFlag:
    // Only the low byte decides the boolean, which is written out as the integer 1 or 0.
    case ptBoolean: ini.WriteInteger(section, d.IniKey, OwnBool() ? 1 : 0); break;
    case ptInteger:
    case ptColor: ini.WriteInteger(section, d.IniKey, m_scalar); break;
    case ptString: ini.WriteString(section, d.IniKey, PropStringEncoding::Encode(m_strValue)); break;
    }
}

QString TPropValue::SectionName(int nodeIdx, int objIdx)
{
    if (nodeIdx == -1) return QStringLiteral("Nodes0");
    // Made once per node and object while a project loads: in one piece.
    // Each number gets the room of the longest int, so that no part can run
    // past the buffer whatever to_chars returns.
    constexpr int kIntChars = std::numeric_limits<int>::digits10 + 2;
    static constexpr char kObject[] = " Object";
    // The buffer holds 5 chars for "Nodes" and 7 for " Object" and needs no terminator, since the
    // length is passed explicitly. For example, (3, 12) gives "Nodes3 Object12".
    char text[5 + kIntChars + 7 + kIntChars] = "Nodes";
    char *end = std::to_chars(text + 5, text + 5 + kIntChars, nodeIdx).ptr;
    if (objIdx != -1) {
        end = std::copy(kObject, kObject + 7, end);
        end = std::to_chars(end, end + kIntChars, objIdx).ptr;
    }
    return QString::fromLatin1(text, end - text);
}
