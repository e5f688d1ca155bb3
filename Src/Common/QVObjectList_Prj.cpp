#include "Src/Common/QVObjectList_Prj.h"

#include "Src/Common/QVObject_QV.h"
#include "platform/base/Exceptions.h"

#include <QPointer>
#include <algorithm>

namespace {
constexpr const char *kQVObjectListPrjUnit = "Src\\Common\\QVObjectList_Prj";
// From this many objects on, look-ups go through the index map.
constexpr int kIndexedFrom = 16;

// Objects made by the command under way may still await Qt's request to
// polish them, and each one freed so would search every event waiting in the
// queue: when one of those about to go awaits it, every waiting request is
// let pass first, once for all objects made until now.
template <class Objects>
void PassRequestsBeforeFreeing(const Objects &objects)
{
    for (const TQVObject *object : objects)
        if (object && object->AwaitsPolishRequest()) {
            TQVObject::PassPolishRequests();
            return;
        }
}
}

TQVObjectList::TQVObjectList() = default;

TQVObjectList::~TQVObjectList() { Clear(); }

// The object holds a pointer back rather than a connection to its destroyed
// signal: a show holds thousands of objects, and a connection weighs more
// than the rest of what the list keeps for one.
void TQVObjectList::Watch(TQVObject *object)
{
    // An object sits in one list: a second could not be told when it goes.
    PV_ASSERT(!object->m_list || object->m_list == this, kQVObjectListPrjUnit, 22);
    object->m_list = this;
    Touched(object);
}

void TQVObjectList::Unwatch(TQVObject *object)
{
    object->m_list = nullptr;
    Touched(object);
}

// Another object may be first now: a complex slide's media file is its
// background object's picture.
void TQVObjectList::Touched(const TQVObject *object) { object->Props().NotifyWatcher(); }

void TQVObjectList::Forget(TQVObject *object)
{
    Touched(object);
    const auto it = std::find(m_items.begin(), m_items.end(), object);
    if (it == m_items.end()) return;
    if (it + 1 == m_items.end()) {
        m_indexes.remove(*it);
    } else {
        m_indexes.clear();
        m_indexesValid = false;
    }
    m_items.erase(it);
}

const QHash<const TQVObject *, int> &TQVObjectList::Indexes() const
{
    if (!m_indexesValid) {
        m_indexes.clear();
        m_indexes.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            if (m_items[i]) m_indexes.insert(m_items[i], i);
        m_indexesValid = true;
    }
    return m_indexes;
}

int TQVObjectList::Add(TQVObject *object)
{
    // An object listed twice would be freed twice by Clear.
    PV_ASSERT(object && IndexOf(object) < 0, kQVObjectListPrjUnit, 53);
    m_items.push_back(object);
    if (m_indexesValid) m_indexes.insert(object, Count() - 1);
    Watch(object);
    return Count() - 1;
}

TQVObject *TQVObjectList::GetObject(int index) const
{
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[index];
}

int TQVObjectList::IndexOf(const TQVObject *object) const
{
    if (!object) return -1;
    if (Count() >= kIndexedFrom) return Indexes().value(object, -1);
    const auto it = std::find(m_items.begin(), m_items.end(), object);
    return it == m_items.end() ? -1 : int(it - m_items.begin());
}

void TQVObjectList::DeleteObject(TQVObject *object)
{
    if (object) {
        PassRequestsBeforeFreeing(std::initializer_list<const TQVObject *>{object});
        PassRequestsBeforeFreeing(object->findChildren<TQVObject *>());
    }
    // Their destructors take the object and the objects inside it out.
    delete object;
}

void TQVObjectList::Clear()
{
    PassRequestsBeforeFreeing(m_items);
    while (!m_items.empty()) {
        TQVObject *last = m_items.back();
        // Leaves the list before it goes, so the loop always moves on.
        Unwatch(last);
        m_items.pop_back();
        m_indexes.remove(last);
        delete last;
    }
}

void TQVObjectList::PutObject(int index, TQVObject *object)
{
    if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    PV_ASSERT(!m_items[index], kQVObjectListPrjUnit, 130);
    PV_ASSERT(object && IndexOf(object) < 0, kQVObjectListPrjUnit, 131);
    m_items[index] = object;
    if (m_indexesValid) m_indexes.insert(object, index);
    Watch(object);
}

void TQVObjectList::ReplaceObject(int index, TQVObject *newObject)
{
    TQVObject *old = GetObject(index);
    if (old == newObject) return;
    // Checked before anything changes.
    PV_ASSERT(newObject && IndexOf(newObject) < 0, kQVObjectListPrjUnit, 131);
    struct Child {
        QPointer<QWidget> widget;
        bool shown;
    };
    std::vector<Child> children;
    for (QWidget *w : old->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (auto *object = dynamic_cast<TQVObject *>(w)) {
            children.push_back({w, object->GetVisible()});
            object->SetParentControl(nullptr);
        } else {
            children.push_back({w, !w->isHidden()});
            w->setParent(nullptr);
        }
    }
    Unwatch(old);
    m_items[index] = nullptr;
    m_indexes.remove(old);
    PassRequestsBeforeFreeing(std::initializer_list<const TQVObject *>{old});
    delete old;
    PutObject(index, newObject);
    for (const Child &child : children) {
        QWidget *w = child.widget;
        if (!w || w == newObject || TQVObject::WouldLoop(w, newObject)) continue;
        if (auto *object = dynamic_cast<TQVObject *>(w)) {
            object->SetParentControl(newObject);
        } else {
            w->setParent(newObject);
            w->setVisible(child.shown);
        }
    }
}

bool TQVObjectList::HasNodeLinks() const
{
    for (TQVObject *object : m_items) {
        if (!object) continue;
        // Only media objects have the property.
        TPropValue *link = object->Props().ValueByName(QStringLiteral("NodeRefIdx"), true);
        if (link && link->GetInt() != -1) return true;
    }
    return false;
}

void TQVObjectList::AutoSizeObjects()
{
    for (int i = 0; i < Count(); ++i) m_items[i]->ApplyAutoSize();
}

void TQVObjectList::HideAll()
{
    for (TQVObject *object : m_items)
        if (object) object->hide();
}
