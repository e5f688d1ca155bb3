#pragma once
// Where the places of the Linux namespace are on the file system, and the
// mapping between absolute item-id lists and paths both ways.
//
// The desktop (the empty list) holds "Home", the pictures folder, "Computer"
// and the items of the desktop folder (when there is one; else the desktop
// is virtual). "Computer" holds the volumes of the mount table. Below a
// place every item is one entry name as the file system gives it.
#include "platform/system/MountTable.h"
#include "platform/system/ShellIdList.h"
#include "platform/system/ShellResults.h"

#include <functional>
#include <vector>

struct TLinuxPlaces {
    QByteArray Home;
    QByteArray Desktop;  // empty: the desktop is virtual
    QByteArray Pictures; // empty: none, or the same as home
    QByteArray Documents, Music, Videos; // empty where missing
    // The user's places (the XDG user folders that exist).
    static TLinuxPlaces System();
};

class TLinuxLocations {
public:
    using VolumeSource = std::function<std::vector<MountTable::TVolume>()>;
    TLinuxLocations(TLinuxPlaces places, VolumeSource volumes);

    const TLinuxPlaces &Places() const { return m_places; }
    std::vector<MountTable::TVolume> Volumes() const { return m_volumes ? m_volumes() : std::vector<MountTable::TVolume>{}; }

    // The path of an absolute list; false when the list names no place of
    // the file system (Computer, a virtual desktop) or is not a list this
    // namespace makes (a name with "/", ".." or a volume path that is not
    // clean cannot lead anywhere else).
    bool PathOf(const TItemIdList &absolute, QByteArray &path) const;
    // The list of a clean absolute path whose every part exists: under the
    // longest of the desktop folder, the pictures folder and home, else
    // under Computer and the volume with the longest mount path.
    HRESULT Parse(const QByteArray &path, TItemIdList &list) const;
    // The list of the entries of a clean relative path below a folder.
    static HRESULT ParseBelow(const QByteArray &folder, const QByteArray &relative, TItemIdList &list);

    static bool IsEntryName(const QByteArray &name);
    static bool IsCleanAbsolute(const QByteArray &path);
    static bool IsEntry(uint8_t kind) { return kind == TItemIdList::kEntryFile || kind == TItemIdList::kEntryFolder; }
    // folder + "/" + name, without doubling the root's slash.
    static QByteArray Join(const QByteArray &folder, const QByteArray &name);

private:
    TLinuxPlaces m_places;
    VolumeSource m_volumes;
};
