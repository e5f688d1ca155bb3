/*
 * Maps between absolute item-id lists and native byte paths, both ways. PathOf walks a list from
 * its first item: a place (home, pictures, the desktop folder) or Computer plus a volume gives a
 * base path, and each following entry name is joined onto it. Parse goes the other way. It picks
 * the longest place the path is at or under, or else Computer and the mount-table volume that
 * holds it. AppendEntries then stats each remaining part, so every item records whether it is a
 * file or a folder. The places and the volume source are fixed when the object is built.
 */
#include "platform/system/LinuxLocations.h"

#include "platform/base/FileSystem.h"
#include "platform/base/Folders.h"
#include "platform/base/NativeNames.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace {
// Empty when the XDG location is not an existing folder, which is the value the places use for
// none. The path is cleaned before encoding so that Parse can compare it byte for byte.
QByteArray ExistingFolder(QStandardPaths::StandardLocation where)
{
    const QString p = QStandardPaths::writableLocation(where);
    if (!FileSystem::IsFolder(p)) return {};
    return NativeNames::Encode(QDir::cleanPath(p));
}

// True when path is base itself or lies below it at a '/' boundary: base /home/a holds /home/a/x
// but not /home/ab. The root holds every absolute path, and an empty base (a missing place) holds
// nothing.
bool AtOrUnder(const QByteArray &path, const QByteArray &base)
{
    if (base.isEmpty()) return false;
    if (base == "/") return path.startsWith('/');
    return path == base || (path.startsWith(base) && path.size() > base.size() && path[base.size()] == '/');
}

// Appends the entries of the parts of a relative path, each found on the
// file system below the folder.
HRESULT AppendEntries(QByteArray folder, const QByteArray &relative, TItemIdList &list)
{
    // An empty rest means the path is the base itself, so the list stays as given.
    if (relative.isEmpty()) return S_OK;
    const QList<QByteArray> parts = relative.split('/');
    for (int i = 0; i < parts.size(); ++i) {
        // Each part must be a plain name, so a '.', '..' or empty part (from '//') cannot step
        // anywhere else.
        if (!TLinuxLocations::IsEntryName(parts[i])) return E_INVALIDARG;
        folder = TLinuxLocations::Join(folder, parts[i]);
        struct stat st {};
        if (::stat(folder.constData(), &st) != 0) {
            // A dangling link is still an entry (a file) when it is the last part.
            if (i + 1 < parts.size() || ::lstat(folder.constData(), &st) != 0) return HResultFromErrno(errno);
        }
        // stat follows links, so a link to a folder is recorded as a folder entry.
        const bool isFolder = S_ISDIR(st.st_mode);
        // Only the last part may be a file; a file in the middle fails as ENOTDIR.
        if (!isFolder && i + 1 < parts.size()) return HResultFromErrno(ENOTDIR);
        list = list + TItemIdList::MakeItem(isFolder ? TItemIdList::kEntryFolder : TItemIdList::kEntryFile, parts[i]);
    }
    return S_OK;
}
}

TLinuxPlaces TLinuxPlaces::System()
{
    TLinuxPlaces p;
    // Home is taken as is, without the existence check the other places get.
    p.Home = NativeNames::Encode(QDir::cleanPath(Folders::HomeDir()));
    p.Desktop = ExistingFolder(QStandardPaths::DesktopLocation);
    p.Pictures = ExistingFolder(QStandardPaths::PicturesLocation);
    // Pictures equal to home is cleared to the 'none' value.
    if (p.Pictures == p.Home) p.Pictures.clear();
    p.Documents = ExistingFolder(QStandardPaths::DocumentsLocation);
    p.Music = ExistingFolder(QStandardPaths::MusicLocation);
    p.Videos = ExistingFolder(QStandardPaths::MoviesLocation);
    return p;
}

TLinuxLocations::TLinuxLocations(TLinuxPlaces places, VolumeSource volumes)
    : m_places(std::move(places)), m_volumes(std::move(volumes))
{
}

bool TLinuxLocations::IsEntryName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

bool TLinuxLocations::IsCleanAbsolute(const QByteArray &path)
{
    // Clean means absolute, no NUL, no trailing slash except for the root, and no empty, '.' or
    // '..' part: /a/b passes, while /a//b, /a/./b and /a/ fail.
    if (!path.startsWith('/') || path.contains('\0')) return false;
    if (path == "/") return true;
    if (path.endsWith('/')) return false;
    const QList<QByteArray> parts = path.mid(1).split('/');
    return std::all_of(parts.begin(), parts.end(), IsEntryName);
}

QByteArray TLinuxLocations::Join(const QByteArray &folder, const QByteArray &name)
{
    // Join("/", "x") gives /x, and Join("/home", "x") gives /home/x.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool TLinuxLocations::PathOf(const TItemIdList &absolute, QByteArray &path) const
{
    if (absolute.IsNil()) return false;
    const int n = absolute.Count();
    int first = 1;
    // The empty list is the desktop, which has a path only when a desktop folder exists.
    if (n == 0) {
        path = m_places.Desktop;
        return !path.isEmpty();
    }
    switch (absolute.Kind(0)) {
    case TItemIdList::kHome: path = m_places.Home; break;
    case TItemIdList::kPictures: path = m_places.Pictures; break;
    // Computer alone has no path. Computer followed by a volume uses the mount path stored as the
    // volume's name, which must itself be clean.
    case TItemIdList::kComputer:
        if (n < 2 || absolute.Kind(1) != TItemIdList::kVolume) return false;
        path = absolute.Name(1);
        if (!IsCleanAbsolute(path)) return false;
        first = 2;
        break;
    // A first item that is an entry belongs to the desktop folder, so joining starts at index 0.
    case TItemIdList::kEntryFile:
    case TItemIdList::kEntryFolder:
        path = m_places.Desktop;
        first = 0;
        break;
    default: return false;
    }
    // A place with an empty path names nothing. For example, [Home, "a", "b"] with home /home/u
    // gives /home/u/a/b.
    if (path.isEmpty()) return false;
    for (int i = first; i < n; ++i) {
        const QByteArray name = absolute.Name(i);
        if (!IsEntry(absolute.Kind(i)) || !IsEntryName(name)) return false;
        path = Join(path, name);
    }
    return true;
}

HRESULT TLinuxLocations::Parse(const QByteArray &path, TItemIdList &list) const
{
    // Starts nil, so a failure leaves no partial list.
    list = TItemIdList();
    if (!IsCleanAbsolute(path)) return E_INVALIDARG;
    struct stat st {};
    // The path must exist; lstat is the fallback so that a dangling link is still found.
    if (::stat(path.constData(), &st) != 0 && ::lstat(path.constData(), &st) != 0) return HResultFromErrno(errno);
    const struct {
        const QByteArray &Base;
        TItemIdList List;
    } places[] = {{m_places.Desktop, TItemIdList::Empty()},
                  {m_places.Pictures, TItemIdList::MakeItem(TItemIdList::kPictures, {})},
                  {m_places.Home, TItemIdList::MakeItem(TItemIdList::kHome, {})}};
    QByteArray base;
    TItemIdList result;
    for (const auto &p : places) {
        // The longest matching base wins. With home /home/u and desktop /home/u/Desktop, the path
        // /home/u/Desktop/x goes under the desktop (the empty list) rather than under Home.
        if (AtOrUnder(path, p.Base) && p.Base.size() > base.size()) {
            base = p.Base;
            result = p.List;
        }
    }
    // When no place holds the path, it goes under Computer and the volume with the longest mount
    // path; if the mount table has none, the result is ENOENT.
    if (result.IsNil()) {
        const std::vector<MountTable::TVolume> volumes = Volumes();
        const MountTable::TVolume *v = MountTable::VolumeOf(path, volumes);
        if (!v) return HResultFromErrno(ENOENT);
        base = v->MountPath;
        result = TItemIdList::MakeItem(TItemIdList::kComputer, {}) + TItemIdList::MakeItem(TItemIdList::kVolume, base);
    }
    // rest is what follows the base, without the separating slash. Base /home/u with path
    // /home/u/a/b gives a/b. For base / the slash belongs to the base, so /etc/x gives etc/x. A
    // path equal to its base gives an empty rest.
    const QByteArray rest = path.mid(base.size()).mid(path.size() > base.size() && base != "/" ? 1 : 0);
    if (const HRESULT hr = AppendEntries(base, rest, result); FAILED(hr)) return hr;
    list = result;
    return S_OK;
}

HRESULT TLinuxLocations::ParseBelow(const QByteArray &folder, const QByteArray &relative, TItemIdList &list)
{
    // Starts from the empty list so the result is relative to the folder; on failure it is reset
    // to nil.
    list = TItemIdList::Empty();
    if (relative.isEmpty() || relative.startsWith('/')) return E_INVALIDARG;
    const HRESULT hr = AppendEntries(folder, relative, list);
    if (FAILED(hr)) list = TItemIdList();
    return hr;
}
