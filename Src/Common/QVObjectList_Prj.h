#pragma once
// The ordered list of a frame's objects, which owns them. Index 0 is the
// frame's root (its background).
//
// An object freed by anyone leaves the list: freeing an object frees the
// objects inside it too (they are its child widgets), and those go from the
// list with it, so the list never holds a freed object.
#include <QHash>
#include <vector>

class TQVObject;

class TQVObjectList {
public:
    TQVObjectList();
    // Frees every object (Clear).
    ~TQVObjectList();
    TQVObjectList(const TQVObjectList &) = delete;
    TQVObjectList &operator=(const TQVObjectList &) = delete;

    // Appends and takes over object; null or an object the list already
    // holds is an assertion failure (Src\Common\QVObjectList_Prj line 53).
    // Returns the index.
    int Add(TQVObject *object);
    // Outside 0 .. Count - 1: EListError.
    TQVObject *GetObject(int index) const;
    // -1 when absent (also for null).
    int IndexOf(const TQVObject *object) const;
    int IndexOfObject(const TQVObject *object) const { return IndexOf(object); }
    int Count() const { return static_cast<int>(m_items.size()); }

    // Frees object (and the objects inside it), which leave the list.
    void DeleteObject(TQVObject *object);
    // DeleteObject of the last object until the list is empty.
    void Clear();
    // Stores object in the empty slot index (assertion, line 130) and takes
    // it over; an object the list already holds is an assertion failure
    // (line 131).
    void PutObject(int index, TQVObject *object);
    // The child widgets of object index move into newObject, the old object
    // is freed and newObject takes its slot. Anchors to the old object are
    // freed with it.
    void ReplaceObject(int index, TQVObject *newObject);

    // True when some object links to a slide (a NodeRefIdx other than -1).
    bool HasNodeLinks() const;
    // ApplyAutoSize of every object, in list order.
    void AutoSizeObjects();
    // Hides every object.
    void HideAll();

private:
    // An object tells the list it is in when it goes (TQVObject's destructor).
    friend class TQVObject;
    void Watch(TQVObject *object);
    // Stops watching object, which stays where it is.
    static void Unwatch(TQVObject *object);
    // The object came or goes: its frame slide hears of it.
    static void Touched(const TQVObject *object);
    void Forget(TQVObject *object);
    // The index map, made again from the items when it was dropped.
    const QHash<const TQVObject *, int> &Indexes() const;

    std::vector<TQVObject *> m_items; // null only inside ReplaceObject
    // Each object's index, so that adding, saving and copying a frame of
    // many objects does not scan the list for every object. Made on the first
    // look-up in a list of many objects (a show holds thousands of lists of
    // two or three, where a scan is as quick and the map would weigh more
    // than the objects' settings). Kept up to date by appending and by the
    // last item going; any other removal drops it.
    mutable QHash<const TQVObject *, int> m_indexes;
    mutable bool m_indexesValid = false;
};
