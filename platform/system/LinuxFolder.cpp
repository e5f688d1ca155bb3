/*
 * Serves shell folders over the Linux file system, plus two virtual places. The desktop holds
 * home, pictures when configured, the computer, and the entries of its own path when it has one.
 * The computer holds one item per mounted volume. Make turns an absolute item list into a folder;
 * BindToObject, Below and the multi-item forms of the name, attribute and icon calls go through it
 * to reach the folder holding the last item. Holds admits single items; ChildPath maps one to a
 * byte path that stat, access and statvfs then read. TLinuxEnum yields the fixed items first, then
 * the directory entries.
 */
#include "platform/system/LinuxFolder.h"

#include "platform/base/NativeNames.h"
#include "platform/system/FileTypes.h"
#include "platform/system/LinuxContextMenu.h"
#include "platform/system/LinuxDropTarget.h"
#include "platform/system/ShellIcons.h"

#include <QCollator>
#include <QLocale>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const TItemIdList &ComputerItem()
{
    // Built once. The computer item carries an empty name, matching what Holds requires of desktop
    // items.
    static const TItemIdList item = TItemIdList::MakeItem(TItemIdList::kComputer, {});
    return item;
}

bool IsHiddenName(const QByteArray &name) { return name.startsWith('.'); }

// An entry of an open folder is a folder when it is one or links to one.
bool EntryIsFolder(int dirFd, const dirent *e)
{
    // DT_LNK, and DT_UNKNOWN from file systems that report no type, are settled by fstatat
    // relative to the open directory. With flags 0 it follows links, so a link to a folder counts
    // as a folder, while a dangling link fails and counts as a file.
    if (e->d_type == DT_DIR) return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool HasSubfolder(const QByteArray &path)
{
    // An unreadable path reports no subfolder. The scan stops at the first folder found, so large
    // directories are only read as far as needed.
    DIR *d = ::opendir(path.constData());
    if (!d) return false;
    bool found = false;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..") continue;
        if (EntryIsFolder(::dirfd(d), e)) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Owns the DIR it is given and closes it either when readdir runs out or in the destructor. A null
// DIR enumerates only the fixed items.
class TLinuxEnum : public IEnumIdList {
public:
    TLinuxEnum(std::vector<TItemIdList> fixed, DIR *dir, uint32_t flags) : m_fixed(std::move(fixed)), m_dir(dir), m_flags(flags) {}
    ~TLinuxEnum() override
    {
        if (m_dir) ::closedir(m_dir);
    }
    HRESULT Next(TItemIdList &item) override
    {
        if (m_next < m_fixed.size()) {
            item = m_fixed[m_next++];
            return S_OK;
        }
        while (m_dir) {
            // readdir returns null both at the end and on error, and only errno tells them apart.
            // The directory is closed either way, so later calls return S_FALSE.
            errno = 0;
            const dirent *e = ::readdir(m_dir);
            if (!e) {
                const int error = errno;
                ::closedir(m_dir);
                m_dir = nullptr;
                return error ? HResultFromErrno(error) : S_FALSE;
            }
            const QByteArray name(e->d_name);
            if (name == "." || name == "..") continue;
            // Names starting with a dot are skipped unless hidden items are requested. The folder
            // and non-folder flags then filter by what EntryIsFolder found.
            if (IsHiddenName(name) && !(m_flags & SHCONTF_INCLUDEHIDDEN)) continue;
            const bool folder = EntryIsFolder(::dirfd(m_dir), e);
            if (!(m_flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS))) continue;
            item = TItemIdList::MakeItem(folder ? TItemIdList::kEntryFolder : TItemIdList::kEntryFile, name);
            return S_OK;
        }
        return S_FALSE;
    }

private:
    std::vector<TItemIdList> m_fixed;
    size_t m_next = 0;
    DIR *m_dir;
    uint32_t m_flags;
};

QCollator &NameCollator()
{
    // One collator per thread, built on first use with the current locale and ignoring case. A
    // later locale change does not reach a thread's existing collator.
    thread_local QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

int Sign(qint64 v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Desktop items first in their fixed order, then the entries.
int KindRank(uint8_t kind)
{
    // Home, pictures, computer and volumes come in that order, then folder entries, then
    // everything else (file entries). So with any column, folders sort before files.
    switch (kind) {
    case TItemIdList::kHome: return 0;
    case TItemIdList::kPictures: return 1;
    case TItemIdList::kComputer: return 2;
    case TItemIdList::kVolume: return 3;
    case TItemIdList::kEntryFolder: return 4;
    default: return 5;
    }
}

QString SizeText(qint64 bytes)
{
    // Divides by 1024 until the value is below 1024 or the unit is TB. For example, 1536 gives
    // "1.5 KB", 1023 gives "1023 bytes", and values past 1024 TB stay in TB. Byte counts print as
    // exact integers; other units print with one decimal in the current locale.
    static const char *const units[] = {"bytes", "KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int u = 0;
    while (v >= 1024.0 && u < 4) v /= 1024.0, ++u;
    return u == 0 ? QStringLiteral("%1 bytes").arg(bytes)
                  : QStringLiteral("%1 %2").arg(QLocale().toString(v, 'f', 1), QString::fromLatin1(units[u]));
}

struct TColumn {
    const char *Heading;
    int Format, CharWidth;
    uint32_t State;
};
// GetDetailsOf relies on this order: 0 name, 1 type, 2 total size, 3 free space, 4 file system.
// The last one is not shown by default.
constexpr TColumn kComputerColumns[] = {
    {"Name", LVCFMT_LEFT, 25, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Type", LVCFMT_LEFT, 15, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Total Size", LVCFMT_RIGHT, 12, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {"Free Space", LVCFMT_RIGHT, 12, SHCOLSTATE_TYPE_INT | SHCOLSTATE_ONBYDEFAULT},
    {"File System", LVCFMT_LEFT, 10, SHCOLSTATE_TYPE_STR},
};
constexpr TColumn kVirtualDesktopColumns[] = {
    {"Name", LVCFMT_LEFT, 25, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
    {"Type", LVCFMT_LEFT, 15, SHCOLSTATE_TYPE_STR | SHCOLSTATE_ONBYDEFAULT},
};
}

TLinuxFolder::TLinuxFolder(std::shared_ptr<const TLinuxLocations> locations, TItemIdList absolute, TPlace place,
                           QByteArray path)
    : m_locations(std::move(locations)), m_absolute(std::move(absolute)), m_place(place), m_path(std::move(path))
{
}

bool TLinuxFolder::IsLocal() const
{
    // The volume lookup runs once and is cached in m_local. A path that belongs to no listed
    // volume counts as local.
    if (!m_local) {
        const std::vector<MountTable::TVolume> volumes = m_locations->Volumes();
        const MountTable::TVolume *v = MountTable::VolumeOf(m_path, volumes);
        m_local = !v || MountTable::IsLocal(*v);
    }
    return *m_local;
}

HRESULT TLinuxFolder::Make(std::shared_ptr<const TLinuxLocations> locations, const TItemIdList &absolute,
                           PShellFolder &folder)
{
    // folder is cleared first, so every failing return leaves it empty. A nil list is rejected and
    // an empty list is the desktop. A lone computer item is the computer; anything else must
    // resolve to a path. The desktop keeps its path when PathOf gives one, which makes it list
    // those entries too.
    folder.reset();
    if (absolute.IsNil()) return E_INVALIDARG;
    QByteArray path;
    const bool hasPath = locations->PathOf(absolute, path);
    TPlace place = TPlace::Directory;
    if (absolute.IsEmpty()) place = TPlace::Desktop;
    else if (absolute.Count() == 1 && absolute.Kind(0) == TItemIdList::kComputer) place = TPlace::Computer;
    else if (!hasPath) return E_INVALIDARG;
    if (place == TPlace::Directory) {
        struct stat st {};
        // stat follows links, so a link to a directory is accepted as a directory. Anything else
        // that is not a directory fails with ENOTDIR.
        if (::stat(path.constData(), &st) != 0) return HResultFromErrno(errno);
        if (!S_ISDIR(st.st_mode)) return HResultFromErrno(ENOTDIR);
    }
    folder.reset(new TLinuxFolder(std::move(locations), absolute, place, hasPath ? path : QByteArray()));
    return S_OK;
}

bool TLinuxFolder::Holds(const TItemIdList &item) const
{
    // Only single items are held. Entries need a path, a place other than the computer, and a
    // valid entry name, so a desktop with a path holds entries too. Desktop items must carry empty
    // names, and pictures count only when configured. A directory holds only entries.
    if (item.Count() != 1) return false;
    const uint8_t kind = item.Kind(0);
    if (TLinuxLocations::IsEntry(kind))
        return !m_path.isEmpty() && m_place != TPlace::Computer && TLinuxLocations::IsEntryName(item.Name(0));
    switch (m_place) {
    case TPlace::Desktop:
        if (!item.Name(0).isEmpty()) return false;
        return kind == TItemIdList::kHome || kind == TItemIdList::kComputer ||
               (kind == TItemIdList::kPictures && !m_locations->Places().Pictures.isEmpty());
    case TPlace::Computer: return kind == TItemIdList::kVolume && TLinuxLocations::IsCleanAbsolute(item.Name(0));
    case TPlace::Directory: break;
    }
    return false;
}

QByteArray TLinuxFolder::ChildPath(const TItemIdList &item) const
{
    // Items this folder does not hold, and the computer item, get an empty path.
    if (!Holds(item)) return {};
    switch (item.Kind(0)) {
    case TItemIdList::kHome: return m_locations->Places().Home;
    case TItemIdList::kPictures: return m_locations->Places().Pictures;
    case TItemIdList::kVolume: return item.Name(0);
    case TItemIdList::kComputer: return {};
    default: return TLinuxLocations::Join(m_path, item.Name(0));
    }
}

HRESULT TLinuxFolder::Below(const TItemIdList &relative, PShellFolder &folder)
{
    // Binds to every item but the last, giving the folder that directly holds the last item.
    return BindToObject(relative.ParentList(), folder);
}

HRESULT TLinuxFolder::ParseDisplayName(const QString &name, TItemIdList &list, uint32_t *attributes)
{
    list = TItemIdList();
    const QByteArray bytes = NativeNames::Encode(name);
    HRESULT hr = E_INVALIDARG;
    if (m_place == TPlace::Desktop) {
        // The desktop accepts its two special names before trying a path parse.
        if (name == QLatin1String("::Computer")) list = ComputerItem(), hr = S_OK;
        else if (name == QLatin1String("::Desktop")) list = TItemIdList::Empty(), hr = S_OK;
        else hr = m_locations->Parse(bytes, list);
    } else if (m_place == TPlace::Computer) {
        // A path below a volume, as the desktop parses it, without "Computer".
        TItemIdList absolute;
        // The text is parsed as the desktop would parse it, and the result is kept only when it
        // starts with the computer and names at least a volume. For example, a result of computer,
        // volume, file becomes volume, file; a path outside any volume is rejected.
        hr = m_locations->Parse(bytes, absolute);
        if (SUCCEEDED(hr) && absolute.Count() >= 2 && absolute.Kind(0) == TItemIdList::kComputer) list = absolute.Skip(1);
        else if (SUCCEEDED(hr)) hr = E_INVALIDARG;
    } else {
        hr = TLinuxLocations::ParseBelow(m_path, bytes, list);
    }
    if (FAILED(hr)) {
        list = TItemIdList();
        return hr;
    }
    // attributes is an in/out mask. For the folder itself it is narrowed to folder bits; otherwise
    // the folder holding the last item narrows it. A failure there also clears the parsed list.
    if (attributes) {
        if (list.IsEmpty()) {
            *attributes &= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER |
                           (m_path.isEmpty() ? 0 : SFGAO_FILESYSTEM);
        } else {
            PShellFolder parent;
            hr = Below(list, parent);
            if (SUCCEEDED(hr)) hr = parent->GetAttributesOf({list.Last()}, *attributes);
            if (FAILED(hr)) list = TItemIdList();
        }
    }
    return hr;
}

HRESULT TLinuxFolder::EnumObjects(uint32_t flags, std::unique_ptr<IEnumIdList> &items)
{
    items.reset();
    std::vector<TItemIdList> fixed;
    // Fixed items are added only when folders are requested, since desktop places and volumes are
    // all folders.
    if (flags & SHCONTF_FOLDERS) {
        if (m_place == TPlace::Desktop) {
            fixed.push_back(TItemIdList::MakeItem(TItemIdList::kHome, {}));
            if (!m_locations->Places().Pictures.isEmpty())
                fixed.push_back(TItemIdList::MakeItem(TItemIdList::kPictures, {}));
            fixed.push_back(ComputerItem());
        } else if (m_place == TPlace::Computer) {
            for (const MountTable::TVolume &v : m_locations->Volumes())
                fixed.push_back(TItemIdList::MakeItem(TItemIdList::kVolume, v.MountPath));
        }
    }
    DIR *dir = nullptr;
    if (!m_path.isEmpty()) {
        dir = ::opendir(m_path.constData());
        // A directory that cannot be opened fails the call. The desktop or computer with a path
        // still enumerates its fixed items.
        if (!dir && m_place == TPlace::Directory) return HResultFromErrno(errno);
    }
    items = std::make_unique<TLinuxEnum>(std::move(fixed), dir, flags);
    return S_OK;
}

HRESULT TLinuxFolder::BindToObject(const TItemIdList &relative, PShellFolder &folder)
{
    folder.reset();
    // Only the first item is checked here; deeper items are left to PathOf and stat in Make. An
    // empty relative list rebinds this same folder.
    if (relative.IsNil() || (!relative.IsEmpty() && !Holds(relative.Item(0)))) return E_INVALIDARG;
    return Make(m_locations, m_absolute + relative, folder);
}

int TLinuxFolder::CompareItems(int column, const TItemIdList &a, const TItemIdList &b) const
{
    const uint8_t ka = a.Kind(0), kb = b.Kind(0);
    // The rank difference lies between -5 and 5 and is reduced to its sign.
    if (const int r = KindRank(ka) - KindRank(kb)) return Sign(r);
    const QByteArrayView na = a.NameView(0), nb = b.NameView(0);
    if (ka == TItemIdList::kVolume) {
        // The root volume "/" sorts first, and other volumes follow in byte order of their mount
        // paths.
        if ((na == "/") != (nb == "/")) return na == "/" ? -1 : 1;
        return Sign(na.compare(nb));
    }
    // Places of the same non-entry kind compare equal here, and CompareIDs then orders them by
    // bytes.
    if (!TLinuxLocations::IsEntry(ka)) return 0;
    // Column 1 orders files by size, but folders fall through to the name. Column 2 compares
    // collated type names. Column 3 compares modification time by seconds, then nanoseconds. A
    // failed stat leaves r at 0, so the name decides.
    if (column >= 1 && column <= 3 && !m_path.isEmpty()) {
        const QByteArray pa = TLinuxLocations::Join(m_path, na.toByteArray()), pb = TLinuxLocations::Join(m_path, nb.toByteArray());
        struct stat sa {}, sb {};
        const bool oka = ::stat(pa.constData(), &sa) == 0, okb = ::stat(pb.constData(), &sb) == 0;
        const bool folder = ka == TItemIdList::kEntryFolder;
        int r = 0;
        if (column == 1 && !folder && oka && okb) r = Sign(qint64(sa.st_size) - qint64(sb.st_size));
        else if (column == 2)
            r = NameCollator().compare(FileTypes::TypeName(NativeNames::Decode(pa), folder),
                                       FileTypes::TypeName(NativeNames::Decode(pb), folder));
        else if (column == 3 && oka && okb)
            r = sa.st_mtim.tv_sec != sb.st_mtim.tv_sec ? Sign(qint64(sa.st_mtim.tv_sec) - qint64(sb.st_mtim.tv_sec))
                                                       : Sign(qint64(sa.st_mtim.tv_nsec) - qint64(sb.st_mtim.tv_nsec));
        if (r) return r;
    }
    // Names that collate equal, such as "a" and "A", are finally ordered by their raw bytes.
    if (const int r = NameCollator().compare(NativeNames::Decode(na), NativeNames::Decode(nb))) return Sign(r);
    // Only identical names are equal.
    return Sign(na.compare(nb));
}

HRESULT TLinuxFolder::CompareIDs(int column, const TItemIdList &a, const TItemIdList &b)
{
    if (a.IsNil() || b.IsNil()) return E_INVALIDARG;
    // A nil list is invalid. An empty list sorts before any non-empty one, and two empty lists are
    // equal.
    if (a.IsEmpty() || b.IsEmpty()) return OrderResult(a.IsEmpty() == b.IsEmpty() ? 0 : a.IsEmpty() ? -1 : 1);
    const bool single = a.Count() == 1 && b.Count() == 1;
    // When both lists are single items they are compared whole; otherwise only their first items
    // are compared.
    const TItemIdList ia = single ? a : a.Item(0), ib = single ? b : b.Item(0);
    if (const int r = CompareItems(column, ia, ib)) return OrderResult(r);
    // Distinct items that CompareItems treats as equal are still kept apart by a byte comparison.
    if (ia != ib) return OrderResult(TItemIdList::CompareBytes(ia, ib));
    const bool moreA = a.Count() > 1, moreB = b.Count() > 1;
    // When the first items match, the shorter list sorts first. When both go deeper, the
    // comparison continues in the first item's folder with the remaining items.
    if (!moreA || !moreB) return OrderResult(int(moreA) - int(moreB));
    PShellFolder sub;
    if (const HRESULT hr = BindToObject(ia, sub); FAILED(hr)) return hr;
    return sub->CompareIDs(column, a.Skip(1), b.Skip(1));
}

// The computer item has fixed attributes. For other items, lstat detects a link and stat checks
// its target, so a dangling link is neither a folder nor an error; it gets SFGAO_STREAM.
HRESULT TLinuxFolder::ChildAttributes(const TItemIdList &item, uint32_t mask, uint32_t &attributes) const
{
    if (!Holds(item)) return E_INVALIDARG;
    const uint8_t kind = item.Kind(0);
    if (kind == TItemIdList::kComputer) {
        attributes = SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_BROWSABLE;
        return S_OK;
    }
    const QByteArray path = ChildPath(item);
    struct stat lst {}, st {};
    if (::lstat(path.constData(), &lst) != 0) return HResultFromErrno(errno);
    const bool isLink = S_ISLNK(lst.st_mode);
    const bool target = !isLink || ::stat(path.constData(), &st) == 0;
    const bool folder = S_ISDIR(isLink ? st.st_mode : lst.st_mode) && target;
    attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK;
    attributes |= folder ? SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_DROPTARGET | SFGAO_BROWSABLE : SFGAO_STREAM;
    if (TLinuxLocations::IsEntry(kind)) {
        if (isLink) attributes |= SFGAO_LINK;
        if (IsHiddenName(item.Name(0))) attributes |= SFGAO_HIDDEN | SFGAO_GHOSTED;
        // The access check on this folder runs only when the caller asks for rename, delete or
        // move. Writing to the holding directory is what those three require.
        if ((mask & (SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE)) && ::access(m_path.constData(), W_OK) == 0)
            attributes |= SFGAO_CANRENAME | SFGAO_CANDELETE | SFGAO_CANMOVE;
    }
    if (kind == TItemIdList::kVolume) {
        const std::vector<MountTable::TVolume> volumes = m_locations->Volumes();
        for (const MountTable::TVolume &v : volumes)
            if (v.MountPath == path && (v.Type == MountTable::TVolumeType::Removable || v.Type == MountTable::TVolumeType::CdRom))
                attributes |= SFGAO_REMOVABLE;
    }
    // SFGAO_READONLY is added only when asked for and the item itself is not writable by this
    // process.
    if ((mask & SFGAO_READONLY) && ::access(path.constData(), W_OK) != 0) attributes |= SFGAO_READONLY;
    if (folder && (mask & SFGAO_HASSUBFOLDER)) {
        // Entries share this folder's volume; home, pictures and a volume
        // are looked up by their own path.
        bool local = true;
        if (TLinuxLocations::IsEntry(kind)) {
            local = IsLocal();
        } else {
            const std::vector<MountTable::TVolume> volumes = m_locations->Volumes();
            const MountTable::TVolume *v = MountTable::VolumeOf(path, volumes);
            local = !v || MountTable::IsLocal(*v);
        }
        // Items on volumes that are not local are marked as having subfolders without being
        // listed. Local folders are scanned up to their first subfolder.
        if (!local || HasSubfolder(path)) attributes |= SFGAO_HASSUBFOLDER;
    }
    return S_OK;
}

HRESULT TLinuxFolder::GetAttributesOf(const std::vector<TItemIdList> &items, uint32_t &mask)
{
    // The attributes of all items are ANDed, so the mask keeps only bits every item shares. A
    // multi-level item is answered by the folder holding its last item, and the first failure ends
    // the call.
    if (items.empty()) return E_INVALIDARG;
    uint32_t all = ~0u;
    for (const TItemIdList &item : items) {
        if (item.Count() > 1) {
            PShellFolder parent;
            if (const HRESULT hr = Below(item, parent); FAILED(hr)) return hr;
            // one starts from the caller's mask because the parent narrows it in place.
            uint32_t one = mask;
            if (const HRESULT hr = parent->GetAttributesOf({item.Last()}, one); FAILED(hr)) return hr;
            all &= one;
            continue;
        }
        uint32_t one = 0;
        if (const HRESULT hr = ChildAttributes(item, mask, one); FAILED(hr)) return hr;
        all &= one;
    }
    mask &= all;
    return S_OK;
}

QString TLinuxFolder::ChildName(const TItemIdList &item, uint32_t flags) const
{
    // In parsing form, home, pictures and volumes give their full paths; in normal form, home and
    // computer give fixed words. Pictures in normal form shows its last path segment, for example
    // "/home/u/Pictures" gives "Pictures".
    const bool parsing = flags & SHGDN_FORPARSING;
    const QByteArray path = ChildPath(item);
    switch (item.Kind(0)) {
    case TItemIdList::kHome: return parsing ? NativeNames::Decode(path) : QStringLiteral("Home");
    case TItemIdList::kComputer: return parsing ? QStringLiteral("::Computer") : QStringLiteral("Computer");
    case TItemIdList::kPictures:
        return NativeNames::Decode(parsing ? path : path.mid(path.lastIndexOf('/') + 1));
    case TItemIdList::kVolume: {
        if (parsing) return NativeNames::Decode(path);
        for (const MountTable::TVolume &v : m_locations->Volumes())
            if (v.MountPath == path) return MountTable::DisplayName(v);
        // A volume no longer in the mount table is named from its path alone.
        MountTable::TVolume gone;
        gone.MountPath = path;
        return MountTable::DisplayName(gone);
    }
    default: break;
    }
    // Entries give the full path when parsed outside the folder, and the bare entry name
    // otherwise.
    if (parsing && !(flags & SHGDN_INFOLDER)) return NativeNames::Decode(path);
    return NativeNames::Decode(item.Name(0));
}

HRESULT TLinuxFolder::GetDisplayNameOf(const TItemIdList &relative, uint32_t flags, QString &name)
{
    name.clear();
    if (relative.IsNil()) return E_INVALIDARG;
    // A desktop without a path parses as "::Desktop". A directory's normal name is its last
    // segment, for example "/home/u/docs" gives "docs".
    if (relative.IsEmpty()) {
        // The folder itself.
        if (m_place == TPlace::Desktop && (flags & SHGDN_FORPARSING))
            name = m_path.isEmpty() ? QStringLiteral("::Desktop") : NativeNames::Decode(m_path);
        else if (m_place == TPlace::Desktop) name = QStringLiteral("Desktop");
        else if (m_place == TPlace::Computer) name = flags & SHGDN_FORPARSING ? QStringLiteral("::Computer") : QStringLiteral("Computer");
        else name = NativeNames::Decode(flags & SHGDN_FORPARSING ? m_path : m_path.mid(m_path.lastIndexOf('/') + 1));
        return S_OK;
    }
    if (relative.Count() > 1) {
        PShellFolder parent;
        if (const HRESULT hr = Below(relative, parent); FAILED(hr)) return hr;
        return parent->GetDisplayNameOf(relative.Last(), flags, name);
    }
    if (!Holds(relative)) return E_INVALIDARG;
    name = ChildName(relative, flags);
    return S_OK;
}

HRESULT TLinuxFolder::SetNameOf(const TItemIdList &relative, const QString &name, uint32_t, TItemIdList *renamed)
{
    if (renamed) *renamed = TItemIdList();
    // Deeper items are renamed by the folder holding their last item. Only entries held here can
    // be renamed, and the new name must pass the same name check as Holds.
    if (relative.Count() > 1) {
        PShellFolder parent;
        if (const HRESULT hr = Below(relative, parent); FAILED(hr)) return hr;
        return parent->SetNameOf(relative.Last(), name, 0, renamed);
    }
    if (!Holds(relative) || !TLinuxLocations::IsEntry(relative.Kind(0))) return E_INVALIDARG;
    const QByteArray newName = NativeNames::Encode(name);
    if (!TLinuxLocations::IsEntryName(newName)) return HResultFromErrno(EINVAL);
    const QByteArray from = ChildPath(relative), to = TLinuxLocations::Join(m_path, newName);
    // RENAME_NOREPLACE makes an existing target fail with EEXIST instead of being replaced. EINVAL
    // and ENOSYS mean the flag is not supported, so existence is checked with lstat before a plain
    // rename.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) return HResultFromErrno(errno);
        // A file system without the no-replace rename: look first.
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0) return HResultFromErrno(EEXIST);
        if (::rename(from.constData(), to.constData()) != 0) return HResultFromErrno(errno);
    }
    // The renamed item keeps its kind, so a folder entry stays a folder entry.
    if (renamed) *renamed = TItemIdList::MakeItem(relative.Kind(0), newName);
    return S_OK;
}

HRESULT TLinuxFolder::GetContextMenu(const std::vector<TItemIdList> &items, std::unique_ptr<IContextMenu> &menu)
{
    menu.reset();
    QStringList paths;
    bool entries = true;
    QByteArray path;
    // Each item is resolved through its absolute list; an empty item or one without a path rejects
    // the whole call. entries holds only when every item ends in an entry.
    for (const TItemIdList &item : items) {
        if (item.IsEmpty() || !m_locations->PathOf(m_absolute + item, path)) return E_INVALIDARG;
        paths << NativeNames::Decode(path);
        entries = entries && TLinuxLocations::IsEntry(item.Kind(item.Count() - 1));
    }
    if (paths.isEmpty()) return E_INVALIDARG;
    struct stat st {};
    // After the loop, path is the last item's path, which is the only item's path when the size is
    // 1.
    const bool oneFolder = paths.size() == 1 && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    menu = std::make_unique<TLinuxContextMenu>(paths, m_absolute, items, entries, oneFolder);
    return S_OK;
}

HRESULT TLinuxFolder::GetDropTarget(const TItemIdList &relative, std::unique_ptr<IDropTarget> &target)
{
    target.reset();
    QByteArray path;
    // A nil list is rejected, and an empty one targets this folder itself. Only directories take
    // drops, with links followed by stat.
    if (relative.IsNil() || !m_locations->PathOf(m_absolute + relative, path)) return E_INVALIDARG;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return HResultFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return E_NOTIMPL; // files take no drops
    target = std::make_unique<TLinuxDropTarget>(NativeNames::Decode(path));
    return S_OK;
}

HRESULT TLinuxFolder::GetIconOf(const TItemIdList &relative, uint32_t flags, int &index)
{
    index = 0;
    using P = QAbstractFileIconProvider;
    // Only the desktop answers for itself. Any other empty list fails in Holds, since it has no
    // item.
    if (relative.IsEmpty() && m_place == TPlace::Desktop) {
        index = ShellIcons::IndexOf({QStringLiteral("user-desktop")}, P::Desktop);
        return S_OK;
    }
    if (relative.Count() > 1) {
        PShellFolder parent;
        if (const HRESULT hr = Below(relative, parent); FAILED(hr)) return hr;
        return parent->GetIconOf(relative.Last(), flags, index);
    }
    if (!Holds(relative)) return E_INVALIDARG;
    switch (relative.Kind(0)) {
    case TItemIdList::kHome: index = ShellIcons::IndexOf({QStringLiteral("user-home")}, P::Folder); break;
    case TItemIdList::kPictures: index = ShellIcons::IndexOf({QStringLiteral("folder-pictures")}, P::Folder); break;
    case TItemIdList::kComputer: index = ShellIcons::IndexOf({QStringLiteral("computer")}, P::Computer); break;
    case TItemIdList::kVolume: {
        QString name = QStringLiteral("drive-harddisk");
        // The volume icon follows the mount table's type and defaults to a hard disk for volumes
        // not listed there.
        for (const MountTable::TVolume &v : m_locations->Volumes()) {
            if (v.MountPath != relative.Name(0)) continue;
            if (v.Type == MountTable::TVolumeType::Removable) name = QStringLiteral("drive-removable-media");
            else if (v.Type == MountTable::TVolumeType::CdRom) name = QStringLiteral("media-optical");
            else if (v.Type == MountTable::TVolumeType::Remote) name = QStringLiteral("folder-remote");
        }
        index = ShellIcons::IndexOf({name}, P::Drive);
        break;
    }
    default:
        // Entries get an icon by path; the open form is used when SHGFI_OPENICON is set.
        index = ShellIcons::IndexOfPath(NativeNames::Decode(ChildPath(relative)),
                                        relative.Kind(0) == TItemIdList::kEntryFolder, flags & SHGFI_OPENICON);
    }
    return S_OK;
}

HRESULT TLinuxFolder::GetDetailsOf(const TItemIdList &relative, int column, TShellDetails &details)
{
    const bool computer = m_place == TPlace::Computer;
    // Details exist only for the computer and for a desktop without a path; other folders return
    // E_NOTIMPL. A nil list asks for the column heading.
    if (!computer && !(m_place == TPlace::Desktop && m_path.isEmpty())) return E_NOTIMPL;
    const int count = computer ? int(std::size(kComputerColumns)) : int(std::size(kVirtualDesktopColumns));
    if (column < 0 || column >= count) return E_INVALIDARG;
    const TColumn &c = computer ? kComputerColumns[column] : kVirtualDesktopColumns[column];
    details.Format = c.Format;
    details.CharWidth = c.CharWidth;
    if (relative.IsNil()) {
        details.Text = QString::fromLatin1(c.Heading);
        return S_OK;
    }
    if (!Holds(relative)) return E_INVALIDARG;
    if (column == 0) {
        details.Text = ChildName(relative, SHGDN_NORMAL);
        return S_OK;
    }
    // On the desktop, every column after the name reads "System Folder".
    if (!computer) {
        details.Text = QStringLiteral("System Folder");
        return S_OK;
    }
    const QByteArray path = relative.Name(0);
    MountTable::TVolume volume;
    volume.MountPath = path;
    // A volume missing from the table keeps only its path, so its type and file system come from a
    // default volume.
    for (const MountTable::TVolume &v : m_locations->Volumes())
        if (v.MountPath == path) volume = v;
    struct statvfs fs {};
    const bool sized = ::statvfs(path.constData(), &fs) == 0;
    switch (column) {
    case 1: details.Text = MountTable::TypeText(volume.Type); break;
    // Sizes are block counts times the fragment size, and free space uses f_bavail, the blocks
    // available to unprivileged users. For example, 1000 blocks of 4096 bytes give 4096000 bytes,
    // shown as "3.9 MB". A failed statvfs leaves the text empty.
    case 2: details.Text = sized ? SizeText(qint64(fs.f_blocks) * qint64(fs.f_frsize)) : QString(); break;
    case 3: details.Text = sized ? SizeText(qint64(fs.f_bavail) * qint64(fs.f_frsize)) : QString(); break;
    default: details.Text = QString::fromLatin1(volume.FsType); break;
    }
    return S_OK;
}

HRESULT TLinuxFolder::GetDefaultColumnState(int column, uint32_t &state)
{
    state = 0;
    // The states come from the same tables as GetDetailsOf, so the two agree on the column count
    // and order.
    if (m_place == TPlace::Computer) {
        if (column < 0 || column >= int(std::size(kComputerColumns))) return E_INVALIDARG;
        state = kComputerColumns[column].State;
        return S_OK;
    }
    if (m_place == TPlace::Desktop && m_path.isEmpty()) {
        if (column < 0 || column >= int(std::size(kVirtualDesktopColumns))) return E_INVALIDARG;
        state = kVirtualDesktopColumns[column].State;
        return S_OK;
    }
    return E_NOTIMPL;
}
