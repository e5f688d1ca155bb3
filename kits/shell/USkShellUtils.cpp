/*
 * Implements the shell helpers over the process's shell namespace, each starting from the desktop
 * folder. Paths are parsed to id lists and back, and absolute lists are compared, bound and split.
 * Names and icon indexes are read through a list's parent folder. SplitIdList is the common step:
 * it turns an absolute list into its parent folder and last item, which IdListToPath,
 * AbsoluteDisplayName and IconIndex then query. Shortcuts are read as symbolic links straight from
 * the file system.
 */
#include "kits/shell/USkShellUtils.h"

#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"
#include "platform/system/ShellNamespace.h"
#include "platform/ui/Cursors.h"

#include <QThread>


namespace {
PShellFolder Desktop() { return ShellNamespace::Instance().Desktop(); }

// Indexed by DisplayName's kind 0 to 3; its range check keeps the index inside the array.
constexpr uint32_t kNameFlags[] = {SHGDN_NORMAL, SHGDN_INFOLDER, SHGDN_FORPARSING, SHGDN_FOREDITING | SHGDN_INFOLDER};

// The path of the desktop's own folder; '' for a virtual desktop.
QString DesktopFolderPath()
{
    const PShellFolder desktop = Desktop();
    QString name;
    if (!desktop || FAILED(desktop->GetDisplayNameOf(TItemIdList::Empty(), SHGDN_FORPARSING, name))) return {};
    // A parsing name beginning with "::" is no path, so a virtual desktop gives ''.
    return name.startsWith(QLatin1String("::")) ? QString() : name;
}
}

int CompareAbsoluteIdLists(const TItemIdList &a, const TItemIdList &b)
{
    // Nil and empty are matched separately before the "either missing" rule, so (nil, nil) gives 0
    // but (nil, empty) gives -1.
    const bool noneA = a.IsNil() || a.IsEmpty(), noneB = b.IsNil() || b.IsEmpty();
    if (a.IsNil() && b.IsNil()) return 0;
    if (a.IsEmpty() && b.IsEmpty()) return 0;
    if (noneA || noneB) return -1;
    const PShellFolder desktop = Desktop();
    if (!desktop) return kNotComparable;
    const HRESULT hr = desktop->CompareIDs(0, a, b);
    return FAILED(hr) ? kNotComparable : ShortResult(hr);
}

HRESULT PathToIdList(const QString &path, TItemIdList &list)
{
    // Cleared first, so the early return without a desktop leaves the list nil.
    list = TItemIdList();
    const PShellFolder desktop = Desktop();
    if (!desktop) return E_FAIL;
    return desktop->ParseDisplayName(path, list, nullptr);
}

QString IdListToPath(const TItemIdList &list)
{
    // The desktop has no parent folder to ask, so its path comes from its own parsing name.
    if (list.IsNil() || list.IsEmpty()) return DesktopFolderPath();
    PShellFolder parent;
    TItemIdList parentList, item;
    if (!SplitIdList(list, parent, parentList, item)) return {};
    uint32_t attributes = SFGAO_FILESYSTEM;
    // Only the file-system bit is requested; an item outside the file system gives '' before any
    // name is read.
    if (FAILED(parent->GetAttributesOf({item}, attributes)) || !(attributes & SFGAO_FILESYSTEM)) return {};
    return DisplayName(parent, item, 2);
}

QString ShellDisplayNameToPath(const QString &name)
{
    TItemIdList list;
    if (FAILED(PathToIdList(name, list))) return {};
    return IdListToPath(list);
}

QString SpecialFolderPath(int csidl)
{
    TItemIdList list;
    // The mask drops the flag bits above the 7-bit id.
    if (FAILED(ShellNamespace::Instance().SpecialFolderLocation(csidl & 0x7F, list))) return {};
    return IdListToPath(list);
}

int SpecialFolderOf(const TItemIdList &list)
{
    // Ids are tried in ascending order, so the lowest matching id wins; each one is looked up
    // afresh.
    for (int id = 0; id < CSIDL_NONE; ++id) {
        TItemIdList location;
        if (SUCCEEDED(ShellNamespace::Instance().SpecialFolderLocation(id, location)) &&
            CompareAbsoluteIdLists(location, list) == 0)
            return id;
    }
    return CSIDL_NONE;
}

PShellFolder BindFolder(const TItemIdList &list)
{
    const PShellFolder desktop = Desktop();
    // Nil and empty both mean the desktop itself, returned without binding.
    if (list.IsNil() || list.IsEmpty() || !desktop) return desktop;
    PShellFolder folder;
    return SUCCEEDED(desktop->BindToObject(list, folder)) ? folder : nullptr;
}

bool SplitIdList(const TItemIdList &list, PShellFolder &parent, TItemIdList &parentList, TItemIdList &item)
{
    parent.reset();
    parentList = item = TItemIdList();
    TItemIdList whole = list;
    // The desktop is swapped for the list of its folder's path so that it has a parent; when that
    // path is '' or fails to parse, the list stays empty and the parent becomes the desktop.
    if (whole.IsNil() || whole.IsEmpty()) {
        whole = TItemIdList::Empty();
        const QString desktopPath = DesktopFolderPath();
        TItemIdList parsed;
        if (!desktopPath.isEmpty() && SUCCEEDED(PathToIdList(desktopPath, parsed))) whole = parsed;
    }
    parentList = whole.ParentList();
    // Keeps the parent of an empty list the desktop, whatever ParentList gives for it.
    if (whole.IsEmpty()) parentList = TItemIdList::Empty();
    parent = BindFolder(parentList);
    item = whole.IsEmpty() ? TItemIdList::Empty() : whole.Last();
    return parent != nullptr;
}

QString DisplayName(const PShellFolder &folder, const TItemIdList &relative, int kind)
{
    const PShellFolder f = folder ? folder : Desktop();
    if (!f || kind < 0 || kind > 3) return {};
    QString name;
    return SUCCEEDED(f->GetDisplayNameOf(relative, kNameFlags[kind], name)) ? name : QString();
}

QString AbsoluteDisplayName(const TItemIdList &list)
{
    PShellFolder parent;
    TItemIdList parentList, item;
    if (!SplitIdList(list, parent, parentList, item)) return {};
    return DisplayName(parent, item, 1);
}

int IconIndex(const TItemIdList &list, uint32_t flags)
{
    PShellFolder parent;
    TItemIdList parentList, item;
    if (!SplitIdList(list, parent, parentList, item)) return 0;
    int index = 0;
    return SUCCEEDED(parent->GetIconOf(item, flags, index)) ? index : 0;
}

HRESULT ReadShortcut(const QString &file, TLinkData &data, bool wantIdList)
{
    // NoUserInterface is the one field the caller sets, so it survives the reset.
    const bool noUserInterface = data.NoUserInterface;
    data = TLinkData();
    data.NoUserInterface = noUserInterface;
    QString target;
    if (const int error = FileSystem::ReadLink(file, target)) return HResultFromErrno(error);
    // A relative target is joined to the link's folder; for example, link "/a/b/l" with target "t"
    // becomes "/a/b/t".
    if (!target.startsWith(QLatin1Char('/'))) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        target = (slash < 0 ? QStringLiteral(".") : file.left(std::max<qsizetype>(slash, 1))) + QLatin1Char('/') + target;
    }
    const QString path = Paths::Absolute(target);
    FileSystem::TEntryStatus status;
    // The target must exist; its status failure is returned, leaving the later fields empty.
    if (const int error = FileSystem::EntryStatus(path, status)) return HResultFromErrno(error);
    data.Path = path;
    data.TargetSize = status.Size;
    data.TargetModified = QDateTime::fromSecsSinceEpoch(status.Modified);
    data.TargetIsFolder = status.Folder;
    data.ShowCommand = 1;
    data.ValidMask = 63;
    if (wantIdList) return PathToIdList(path, data.IdList);
    return S_OK;
}

void RaiseSystemError(HRESULT code) { throw EOSError(ResultText(code), code); }

void SleepWithHourglass(int ms)
{
    Cursors::Push(Qt::WaitCursor);
    // A negative time is treated as 0.
    QThread::msleep(ulong(std::max(ms, 0)));
    Cursors::Pop();
}

bool PathIsNotDriveRoot(const QString &path)
{
    return !path.isEmpty() && path != QLatin1String("/") && !FileSystem::IsMountPoint(path);
}

QString IncludeTrailingChar(const QString &text, QChar c) { return text.endsWith(c) ? text : text + c; }
