/*
 * Implements the per-kind descriptor list and the per-owner value list that stores only the values
 * it has touched. A descriptor list copies its parent's descriptors in order, then adds the kind's
 * own, and finds a name through two hashes. A value list keeps its present values sorted by
 * descriptor index and creates each one on first access, found by binary search. Loading, saving
 * and copying walk descriptor indexes, so Descrs must be set before any value is reached.
 */
#include "Src/Editor/System/PersistentPropertyList_Prj.h"

#include "Src/Editor/Entities/Config_QV.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <utility>

namespace {
// The unit name passed to every assertion of this file, so a failure names this source.
constexpr const char *kPersistentPropertyListPrjUnit = "Src\\Editor\\System\\PersistentPropertyList_Prj";
}

#define LIST_ASSERT(cond) PV_ASSERT(cond, kPersistentPropertyListPrjUnit, __LINE__)
#define LIST_ASSERT_MSG(cond, msg) PV_ASSERT_MSG(cond, msg, kPersistentPropertyListPrjUnit, __LINE__)

// ---- TPropDescrList --------------------------------------------------------

TPropDescrList::TPropDescrList(const TPropDescrList *parent)
{
    // Without a parent the list starts empty and holds only what is added later.
    if (!parent) return;
    for (const auto &source : parent->m_descrs) {
        auto copy = std::make_unique<TPropDescr>(*source);
        // A flag must be registered before the descriptors it governs.
        if (source->InheritFlag) copy->InheritFlag = DescrByName(source->InheritFlag->Name);
        // The list starts empty and keeps the parent's order, so Add gives each copy the same
        // index it has in the parent.
        Add(std::move(copy));
    }
}

TPropDescrList::~TPropDescrList() = default;

TPropDescr *TPropDescrList::Add(std::unique_ptr<TPropDescr> descr)
{
    // A value keeps its descriptor's index in 16 bits.
    LIST_ASSERT(Count() <= UINT16_MAX);
    // The index is the position the descriptor is about to take: the third one added gets 2.
    descr->m_index = Count();
    const QString folded = descr->Name.toLower();
    // Only the first descriptor of a folded name is kept: after "color", adding "Color" maps both
    // spellings to the index of "color", and DescrByName("Color") then fails its letter-case
    // assertion.
    if (!m_byName.contains(folded)) m_byName.insert(folded, Count());
    if (!m_bySpelling.contains(descr->Name)) m_bySpelling.insert(descr->Name, m_byName.value(folded));
    m_descrs.push_back(std::move(descr));
    return m_descrs.back().get();
}

TPropDescr *TPropDescrList::AddTyped(const QString &name, TPropType type, bool valueRequired, const QString &iniKey,
                                     TPropDescr *inheritFlag)
{
    return Add(std::make_unique<TPropDescr>(name, type, iniKey, inheritFlag, valueRequired));
}

TPropDescr *TPropDescrList::AddInheritFlag(const QString &name, bool defaultValue)
{
    // ValueRequired is cleared only after the default is set, so the flag ends up optional with
    // its default in place.
    TPropDescr *d = AddTyped(name, ptInheritFlag, true, QString(), nullptr);
    d->SetDefaultBool(defaultValue);
    d->ValueRequired = false;
    return d;
}

TPropDescr *TPropDescrList::AddBool(const QString &name, bool valueRequired, const QString &iniKey,
                                    TPropDescr *inheritFlag)
{
    return AddTyped(name, ptBoolean, valueRequired, iniKey, inheritFlag);
}

TPropDescr *TPropDescrList::AddInt(const QString &name, bool valueRequired, const QString &iniKey,
                                   TPropDescr *inheritFlag)
{
    return AddTyped(name, ptInteger, valueRequired, iniKey, inheritFlag);
}

TPropDescr *TPropDescrList::AddStr(const QString &name, bool valueRequired, const QString &iniKey,
                                   TPropDescr *inheritFlag)
{
    return AddTyped(name, ptString, valueRequired, iniKey, inheritFlag);
}

TPropDescr *TPropDescrList::AddColor(const QString &name, bool valueRequired, const QString &iniKey,
                                     TPropDescr *inheritFlag)
{
    return AddTyped(name, ptColor, valueRequired, iniKey, inheritFlag);
}

int TPropDescrList::IndexOfName(const QString &name) const
{
    const auto it = m_bySpelling.constFind(name);
    // A name spelled as added costs one hash lookup. Otherwise it is folded: with "Width" added,
    // "WIDTH" misses the spelling map, and "width" finds the index.
    return it != m_bySpelling.cend() ? *it : m_byName.value(name.toLower(), -1);
}

TPropDescr *TPropDescrList::DescrByName(const QString &name) const
{
    const int i = IndexOfName(name);
    LIST_ASSERT_MSG(i >= 0, QStringLiteral("PropDescr \"%1\" not found").arg(name));
    TPropDescr *d = m_descrs[i].get();
    LIST_ASSERT(d->Name == name);
    return d;
}

TPropDescr *TPropDescrList::GetDescr(int index) const
{
    LIST_ASSERT(index >= 0 && index < Count());
    return m_descrs[index].get();
}

int TPropDescrList::IndexOfDescr(const TPropDescr *descr) const
{
    // A linear scan by pointer identity, so a descriptor of another list (such as the parent's
    // original of a copy) gives -1.
    for (int i = 0; i < Count(); ++i)
        if (m_descrs[i].get() == descr) return i;
    return -1;
}

// ---- TPropValueList --------------------------------------------------------

TPropValueList::TPropValueList() = default;
TPropValueList::~TPropValueList() = default;

std::unique_ptr<TPropValueList> TPropValueList::CreateCopy(const TPropValueList &source)
{
    auto copy = std::make_unique<TPropValueList>();
    // Descrs and Parent are shared pointers, not copied lists; Watcher, Loading and Notify keep
    // their defaults.
    copy->m_descrs = source.m_descrs;
    copy->m_parent = source.m_parent;
    copy->m_modified = source.m_modified;
    copy->m_count = source.m_count;
    copy->m_values.reserve(source.m_values.size());
    // Each value is copied with the new list as its owner.
    for (const auto &value : source.m_values) copy->m_values.push_back(std::make_unique<TPropValue>(*value, copy.get()));
    return copy;
}

TPropValue *TPropValueList::ValueByName(const QString &name, bool allowMissing)
{
    LIST_ASSERT(m_descrs);
    const int i = m_descrs->IndexOfName(name);
    if (i >= 0) return GetValueAt(i);
    LIST_ASSERT_MSG(allowMissing, QStringLiteral("Property \"%1\" not found").arg(name));
    return nullptr;
}

TPropValue *TPropValueList::GetValueAt(int index)
{
    // Every slot stands for a descriptor: a slot beyond them would have none.
    LIST_ASSERT(m_descrs && index >= 0 && index < m_descrs->Count());
    // Count grows to cover the slot even when the slots below stay absent: on an empty list
    // GetValueAt(5) makes Count 6 with one value present.
    m_count = std::max(m_count, index + 1);
    // Find gives the first value whose index is not below index, so inserting there keeps the
    // vector sorted.
    const auto at = Find(index);
    if (at != m_values.end() && (*at)->Index() == index) return at->get();
    return m_values.insert(at, std::make_unique<TPropValue>(this, index))->get();
}

std::vector<std::unique_ptr<TPropValue>>::const_iterator TPropValueList::Find(int index) const
{
    return std::lower_bound(m_values.begin(), m_values.end(), index,
                            [](const std::unique_ptr<TPropValue> &value, int i) { return value->Index() < i; });
}

std::vector<std::unique_ptr<TPropValue>>::iterator TPropValueList::Find(int index)
{
    // The const search is reused, and its iterator is turned into a mutable one by its distance
    // from the start.
    const auto at = std::as_const(*this).Find(index);
    return m_values.begin() + (at - m_values.cbegin());
}

int TPropValueList::IndexOfValue(const TPropValue *value) const
{
    if (!value) return -1;
    const auto at = Find(value->Index());
    // Pointer identity is checked, so a value of another list with the same index gives -1.
    return at != m_values.end() && at->get() == value ? value->Index() : -1;
}

TPropValue *TPropValueList::PresentValueAt(int index) const
{
    const auto at = Find(index);
    return at != m_values.end() && (*at)->Index() == index ? at->get() : nullptr;
}

TPropDescr *TPropValueList::DescrOfValue(const TPropValue *value) const
{
    LIST_ASSERT(m_descrs);
    // A value not in this list gives -1, which GetDescr's range assertion rejects.
    return m_descrs->GetDescr(IndexOfValue(value));
}

bool TPropValueList::IsPresent(int index) const { return PresentValueAt(index) != nullptr; }

void TPropValueList::SetModified(bool flag)
{
    // Nothing is saved in the replayer, so nothing there becomes modified.
    if (flag && RunMode::IsReplayer()) return;
    m_modified = flag;
    if (flag && m_notify) TQVUtils::NotifyModified();
}

void TPropValueList::LoadFromIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    LIST_ASSERT(m_descrs);
    // The guard clears m_loading on leaving, including when reading throws.
    struct LoadingScope {
        bool &flag;
        explicit LoadingScope(bool &f) : flag(f) { flag = true; }
        ~LoadingScope() { flag = false; }
    } loading(m_loading);
    // A node's or object's values all live in one section: its name is made
    // once, not once per property.
    const bool ownSections = nodeIdx == -1 && objIdx == -1;
    // With both indexes -1 every descriptor uses its own section.
    const QString nodeSection = ownSections ? QString() : TPropValue::SectionName(nodeIdx, objIdx);
    for (int i = 0; i < m_descrs->Count(); ++i) {
        const TPropDescr *d = m_descrs->GetDescr(i);
        // The descriptor's own rule decides where it has a section of its own
        // (and refuses one inside a node).
        const QString section = ownSections || !d->Section.isEmpty() ? d->GetSectionName(nodeIdx, objIdx) : nodeSection;
        // Only keys found create values; a property missing from the file stays absent or
        // unchanged.
        if (ini.ValueExists(section, d->IniKey)) GetValueAt(i)->ReadFromIni(ini, section);
    }
}

void TPropValueList::SaveToIni(TFastMemIniFile &ini, int nodeIdx, int objIdx)
{
    LIST_ASSERT(m_descrs);
    const bool saveAll = GetPrjConfig().GetSaveAllProps();
    for (int i = 0; i < m_descrs->Count(); ++i)
        if (saveAll || m_descrs->GetDescr(i)->AlwaysSave) GetValueAt(i);
    for (int i = 0; i < Count(); ++i) {
        // GetValueAt makes every slot below Count present; a slot that was absent becomes
        // unassigned and is not written.
        TPropValue *v = GetValueAt(i);
        if (v->IsAssigned() && !v->IsInherited()) v->WriteToIni(ini, nodeIdx, objIdx);
    }
}

void TPropValueList::CopyFrom(TPropValueList &source, TCopyValues how)
{
    // Copying a list into itself is skipped; otherwise the erase below would remove values that
    // are still to be read.
    if (&source == this) return;
    LIST_ASSERT(source.m_descrs);
    for (int i = 0; i < source.Count(); ++i) {
        const TPropDescr *d = source.m_descrs->GetDescr(i);
        // Matching by name lets the two lists differ in order. This call creates the target when
        // it is absent, and a name this list lacks is skipped.
        TPropValue *target = ValueByName(d->Name, true);
        if (!target || d->NotCopied) continue;
        TPropValue *from = source.PresentValueAt(i);
        if (!from) {
            // The target was just made present, so erasing it leaves an absent source property
            // absent here. The watcher is told, but the list is not marked modified.
            NotifyWatcher();
            m_values.erase(Find(target->Index()));
            continue;
        }
        if (how == TCopyValues::Stored) target->CopyStored(*from);
        else target->CopyValue(*from);
    }
}

void TPropValueList::DropUnassigned()
{
    // erase_if keeps the order of the rest, so the vector stays sorted for Find.
    std::erase_if(m_values, [](const std::unique_ptr<TPropValue> &value) { return !value->IsAssigned(); });
    // A loaded list drops what was only read: it keeps no room for more.
    m_values.shrink_to_fit();
}
