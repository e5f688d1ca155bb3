#pragma once
// The property lists: the descriptor list of one owner kind, and the value
// list of one owner.
//
// A descriptor list is built once per owner kind, as copies of its parent
// kind's descriptors (same order, so an inherited descriptor has the same
// index) followed by the kind's own; all owners of the kind share it. A value
// list holds only the values that were touched: reading or writing a property
// creates its value (present, unassigned) on first access.
#include "Src/Editor/System/PersistentProperty_Prj.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class TFastMemIniFile;

class TPropDescrList {
public:
    // Copies of every descriptor of parent (when given), in order, each
    // governed by the same-named flag of this list.
    explicit TPropDescrList(const TPropDescrList *parent = nullptr);
    virtual ~TPropDescrList();
    TPropDescrList(const TPropDescrList &) = delete;
    TPropDescrList &operator=(const TPropDescrList &) = delete;

    TPropDescr *AddInheritFlag(const QString &name, bool defaultValue);
    TPropDescr *AddBool(const QString &name, bool valueRequired, const QString &iniKey = QString(),
                        TPropDescr *inheritFlag = nullptr);
    TPropDescr *AddInt(const QString &name, bool valueRequired, const QString &iniKey = QString(),
                       TPropDescr *inheritFlag = nullptr);
    TPropDescr *AddStr(const QString &name, bool valueRequired, const QString &iniKey = QString(),
                       TPropDescr *inheritFlag = nullptr);
    TPropDescr *AddColor(const QString &name, bool valueRequired, const QString &iniKey = QString(),
                         TPropDescr *inheritFlag = nullptr);

    // Letter case ignored, first match; -1 when missing.
    int IndexOfName(const QString &name) const;
    // Assertion failure "PropDescr "name" not found" when missing, and when
    // the name found differs in letter case.
    TPropDescr *DescrByName(const QString &name) const;
    TPropDescr *GetDescr(int index) const;
    int IndexOfDescr(const TPropDescr *descr) const;
    int Count() const { return static_cast<int>(m_descrs.size()); }

private:
    TPropDescr *Add(std::unique_ptr<TPropDescr> descr);
    TPropDescr *AddTyped(const QString &name, TPropType type, bool valueRequired, const QString &iniKey,
                         TPropDescr *inheritFlag);

    std::vector<std::unique_ptr<TPropDescr>> m_descrs;
    // Every property read or written looks its descriptor up by name: the
    // lower-cased name, and each spelling added, lead to the first descriptor
    // of that name, so the usual lookup (the name as added) folds nothing.
    QHash<QString, int> m_byName;
    QHash<QString, int> m_bySpelling;
};

// How a copy takes the values of its source.
enum class TCopyValues {
    // Each as it reads, assigned even when the source only had it by default
    // or through its parent: a copy that keeps what the source meant, wherever
    // it goes.
    Effective,
    // As the source holds them, unassigned ones unassigned: a copy that is the
    // source (a snapshot to restore, a slide pasted as it was read).
    Stored,
};

// Told when a value of the list it watches may read otherwise than before
// (set, copied, taken away): whoever keeps something made from the values
// (the names of a project's media files) makes it again when next asked.
class TPropListWatcher {
public:
    virtual void PropValuesChanged() = 0;

protected:
    ~TPropListWatcher() = default;
};

class TPropValueList {
public:
    // An empty list; the owner then sets Descrs and Parent.
    TPropValueList();
    virtual ~TPropValueList();
    TPropValueList(const TPropValueList &) = delete;
    TPropValueList &operator=(const TPropValueList &) = delete;

    // An exact copy of source's stored state: the same Descrs, Parent and
    // Modified, every present value copied as it is (assigned or not), absent
    // values absent; Loading and Notify off. Unlike CopyFrom, which copies
    // effective values.
    static std::unique_ptr<TPropValueList> CreateCopy(const TPropValueList &source);

    TPropDescrList *Descrs() const { return m_descrs; }
    void SetDescrs(TPropDescrList *descrs) { m_descrs = descrs; }
    TPropValueList *Parent() const { return m_parent; }
    void SetParent(TPropValueList *parent) { m_parent = parent; }

    // The named property's value, created on first access. A name unknown to
    // the descriptors gives nullptr when allowMissing, else the assertion
    // failure "Property "name" not found".
    TPropValue *ValueByName(const QString &name, bool allowMissing = false);
    // The value in slot index, created on first access.
    TPropValue *GetValueAt(int index);
    // Number of slots: one past the highest index a value was ever created
    // at.
    int Count() const { return m_count; }
    // The slot of value, or -1.
    int IndexOfValue(const TPropValue *value) const;
    TPropDescr *DescrOfValue(const TPropValue *value) const;
    // True when the slot holds a value (present, assigned or not).
    bool IsPresent(int index) const;
    // The value in slot index when present, else null (nothing is made).
    TPropValue *PresentValueAt(int index) const;

    // Reads every descriptor's key that the container holds, from the section
    // its descriptor gives for the indexes; missing keys leave their values as
    // they are. Inherit flags stay as they are while reading.
    void LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx);
    // Writes every assigned value that is not inherited. AlwaysSave values,
    // and all values when the configuration's SaveAllProps is on, are made
    // present first (unassigned ones are still not written).
    void SaveToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx);

    // Takes the values of source (a list with the same descriptors) as how
    // says: a property absent there becomes absent here; NotCopied ones are
    // skipped.
    void CopyFrom(TPropValueList &source, TCopyValues how = TCopyValues::Effective);
    // Present but unassigned values become absent.
    void DropUnassigned();

    bool IsModified() const { return m_modified; }
    // Marking modified a list with Notify on tells the editor
    // (TQVUtils::NotifyModified). In the replayer a list never becomes modified.
    void SetModified(bool flag);
    bool IsLoading() const { return m_loading; }
    bool GetNotify() const { return m_notify; }
    void SetNotify(bool flag) { m_notify = flag; }
    // Who is told of changes of the values (none: nobody). Not copied with
    // the list.
    TPropListWatcher *Watcher() const { return m_watcher; }
    void SetWatcher(TPropListWatcher *watcher) { m_watcher = watcher; }
    void NotifyWatcher()
    {
        if (m_watcher) m_watcher->PropValuesChanged();
    }
    // A value of the list changes: the watcher is told and the list marked.
    void ValueChanged()
    {
        NotifyWatcher();
        SetModified(true);
    }

private:
    std::vector<std::unique_ptr<TPropValue>>::const_iterator Find(int index) const;
    std::vector<std::unique_ptr<TPropValue>>::iterator Find(int index);

    // The present values in the order of their indexes: a list holds few of
    // its descriptors' values, and a slot for each would cost more than they.
    std::vector<std::unique_ptr<TPropValue>> m_values;
    TPropDescrList *m_descrs = nullptr;
    TPropValueList *m_parent = nullptr;
    TPropListWatcher *m_watcher = nullptr;
    int m_count = 0;
    bool m_modified = false;
    bool m_loading = false;
    bool m_notify = false;
};
