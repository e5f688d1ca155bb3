#pragma once
// Named, typed properties: the descriptor of a property (type, INI key,
// default, flags) and one property value of an owner.
//
// A value's effective value comes from, in this order: the parent list when
// its Inherit flag is on; its own value when assigned; its descriptor's
// default; the parent list when it has an Inherit flag (which is off).
// Assigning a value turns its Inherit flag off (except while its list loads
// from a file), and turning a flag off gives every unassigned property it
// governs its current effective value as its own.
#include "platform/base/Colors.h"

#include <QString>
#include <cstdint>

class TFastMemIniFile;
class TPropDescrList;
class TPropValueList;

// The property types, stored as a byte.
enum TPropType : uint8_t {
    ptInheritFlag = 0, // a boolean that switches inheritance of the properties it governs
    ptString = 1,
    ptInteger = 2,     // signed 32-bit
    ptBoolean = 3,
    ptColor = 4,       // a TColor; system colours are negative
};

class TPropDescr {
public:
    // Without ValueRequired the descriptor gets the empty default of its type
    // ('', 0, false, colour 0; an Inherit flag none). An empty iniKey means
    // the name.
    TPropDescr(const QString &name, TPropType propType, const QString &iniKey, TPropDescr *inheritFlag,
               bool valueRequired);
    TPropDescr(const TPropDescr &) = default;
    TPropDescr &operator=(const TPropDescr &) = delete;

    QString Name;
    QString IniKey;
    TPropType PropType;
    // True: no default until one is set.
    bool ValueRequired;
    // The section of a value stored at owner level (node and object index
    // both -1); empty means the section with the empty name.
    QString Section;
    bool NotSaved = false;
    // Written even when equal to the default.
    bool AlwaysSave = false;
    // TPropValueList::CopyFrom skips it.
    bool NotCopied = false;
    // The Inherit flag governing this property, a descriptor of the same list.
    TPropDescr *InheritFlag;
    bool DefaultSet = false;
    QString DefaultStr;
    int DefaultInt = 0;
    bool DefaultBool = false;
    TColor DefaultColor = TColor(0);

    void SetDefaultBool(bool value);   // types 0 and 3
    void SetDefaultInt(int value);     // type 2
    void SetDefaultStr(const QString &value);
    void SetDefaultColor(TColor value);
    // The default, after CheckDefault.
    bool GetDefaultBool() const;
    int GetDefaultInt() const;
    QString GetDefaultStr() const;
    TColor GetDefaultColor() const;
    // Assertion failure "Property description "Name". No default value set"
    // when the descriptor needs a default and has none.
    void CheckDefault() const;

    // Where a value of this descriptor is stored: its own Section at owner
    // level (both indexes -1), else the node or object section; a fixed
    // Section used with a node or object index is an assertion failure.
    QString GetSectionName(int nodeIdx, int objIdx) const;

    // The position in its descriptor list, set when the list registers it.
    int Index() const { return m_index; }

private:
    friend class TPropDescrList;
    int m_index = -1;
};

// The root of persistent properties; it holds nothing itself. Values are
// never freed through it: it adds no bytes to them.
class TSuperPersistentProperty {
protected:
    ~TSuperPersistentProperty() = default;
};

class TPropValue : public TSuperPersistentProperty {
public:
    // A new unassigned value in slot index of owner.
    TPropValue(TPropValueList *owner, int index);
    // An exact copy of source's stored state (Assigned, StrValue, Scalar) for
    // another owner.
    TPropValue(const TPropValue &source, TPropValueList *owner);
    TPropValue(const TPropValue &) = delete;
    TPropValue &operator=(const TPropValue &) = delete;

    // Effective values.
    bool GetBool();   // types 0 and 3
    int GetInt();     // type 2
    QString GetStr(); // type 1
    TColor GetColor(); // type 4
    // Own values: assigning marks the list modified when the value is new or
    // differs, and turns the Inherit flag off.
    void SetBool(bool value);
    void SetInt(int value);
    void SetStr(const QString &value);
    void SetColor(TColor value);

    // Back to inheriting: a flag is set on; a governed property sets its flag
    // on and becomes unassigned (its own value is kept but no longer read). A
    // property without a flag is an assertion failure unless allowNoFlag,
    // which makes this do nothing.
    void ResetToInherited(bool allowNoFlag);
    // True when the governing Inherit flag is on.
    bool IsInherited();
    // Takes source's effective value as own value, unless source inherits.
    void CopyValue(TPropValue &source);
    // Takes source's stored state (Assigned, StrValue, Scalar) as it is; the
    // owner becomes modified when that changes anything.
    void CopyStored(const TPropValue &source);
    // Makes the current effective value the own value.
    void Materialize();
    // The same-named value of the owner's parent list.
    TPropValue *GetParentValue();
    // Turns this Inherit flag off and, in a list with a parent, materializes
    // every unassigned property it governs.
    void ClearInheritFlag();

    QString GetName() const;
    TPropType GetPropType() const;
    const TPropDescr *GetDescr() const;
    bool IsAssigned() const { return m_assigned; }
    // Turning Assigned on clears the Inherit flag unless the owner is loading.
    void SetAssigned(bool flag);
    TPropValueList *Owner() const { return m_owner; }
    int Index() const { return m_index; }

    // Reads the value of the descriptor's key from section.
    void ReadFromIni(TFastMemIniFile &ini, const QString &section);
    // Writes the own value into the descriptor's section for the indexes;
    // nothing for NotSaved, nor for a value equal to its default unless the
    // descriptor is AlwaysSave or governed by a flag.
    void WriteToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx);

    // "Nodes" + node index, and " Object" + object index when that is not -1;
    // node index -1 gives "Nodes0" and ignores the object index.
    static QString SectionName(int nodeIdx, int objIdx);

private:
    const TPropDescr &Descr() const;
    bool OwnBool() const { return (m_scalar & 0xFF) != 0; }
    // The effective value: the parent's (through getter) when inherited, the
    // own value when assigned, the default when set, else the parent's.
    template <typename T>
    T Resolve(T (TPropValue::*getter)(), const T &own, const T &def);

    // In this order the value packs into 40 bytes, the most the allocator
    // hands out in a 48-byte block: a show holds tens of values for each
    // slide. A descriptor list has fewer than 65,536 descriptors.
    QString m_strValue;
    TPropValueList *m_owner;
    int32_t m_scalar = 0; // the integer, the colour, or the boolean in its low byte
    uint16_t m_index;
    bool m_assigned = false;
};
