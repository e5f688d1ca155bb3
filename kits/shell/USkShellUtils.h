#pragma once
// The shell kit's helpers over the process's namespace (ShellNamespace.h):
// paths and lists, display names, special folders, icons, shortcuts, new
// folders, detail texts and context menus.
#include "platform/system/ShellFolder.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QMenu;

// Both nil or both empty: 0; one of them nil or empty: -1 (either way);
// else the desktop's order of the two (low 16 bits, signed); 0x7FFFFFFF
// when they cannot be compared.
int CompareAbsoluteIdLists(const TItemIdList &a, const TItemIdList &b);
constexpr int kNotComparable = 0x7FFFFFFF;

// The list of a path (the desktop parses it); nil on failure.
HRESULT PathToIdList(const QString &path, TItemIdList &list);
// The file-system path of an absolute list; '' when it names no place of the
// file system; nil means the desktop.
QString IdListToPath(const TItemIdList &list);
// A display name parsed by the desktop, as a path ('' on failure).
QString ShellDisplayNameToPath(const QString &name);
// The path of a special folder (id masked to 7 bits); '' when it has none.
QString SpecialFolderPath(int csidl);
// The first special folder from 0 to 50 whose location is the list; 50 when none.
int SpecialFolderOf(const TItemIdList &list);
// The folder of an absolute list (the desktop for nil and empty); nullptr
// when it cannot be bound.
PShellFolder BindFolder(const TItemIdList &list);
// The parent folder, its absolute list and the last item of a list. The
// desktop itself is first replaced by the list of its folder's path (the
// desktop again on this system when it parses to the desktop).
bool SplitIdList(const TItemIdList &list, PShellFolder &parent, TItemIdList &parentList, TItemIdList &item);
// The name of a relative list in a folder (nullptr: the desktop), kind 0
// normal, 1 in folder, 2 for parsing, 3 for editing in the folder; '' on failure.
QString DisplayName(const PShellFolder &folder, const TItemIdList &relative, int kind);
// The in-folder name of the last item in its parent folder.
QString AbsoluteDisplayName(const TItemIdList &list);
// The icon index (ShellIcons) of an absolute list; 0 on any failure.
int IconIndex(const TItemIdList &list, uint32_t flags);

// A shortcut's fields; a shortcut here is a symbolic link.
struct TLinkData {
    QString Path;         // the target, absolute
    QString Arguments, Description, IconPath, WorkingFolder;
    int IconIndex = 0;
    int ShowCommand = 0;  // 1: normal
    int HotKey = 0;
    qint64 TargetSize = 0;
    QDateTime TargetModified;
    bool TargetIsFolder = false;
    uint32_t ValidMask = 0; // 63 when every field was read
    bool NoUserInterface = false;
    TItemIdList IdList;     // when asked for
};
// Reads a shortcut: the link's target (relative targets taken from the
// link's folder), which must exist. Returns the first failure and leaves
// the later fields empty.
HRESULT ReadShortcut(const QString &file, TLinkData &data, bool wantIdList);

// Raises an exception with the system's text for the code.
[[noreturn]] void RaiseSystemError(HRESULT code);
void SleepWithHourglass(int ms);
// False for "/" and the mount points of volumes, which have no size or date.
bool PathIsNotDriveRoot(const QString &path);
QString IncludeTrailingChar(const QString &text, QChar c);

// Makes a new folder in the folder (the current folder when empty): "New
// Folder", "New Folder (2)" ... "(50)", then "fldr", "fldr2" ... "fldr50".
// A failure other than "name taken" shows the warning naming the folder
// tried and ends the search; when every name is taken, the warning names
// "New Folder". The name made, or nothing.
std::optional<QString> CreateUniqueFolder(const QString &path);

// The list's texts of a file or folder: size ("%sKB", folders none), date
// (short date and time, local) and type (the file type, or "System Folder"
// outside the file system); roots of volumes get no size or date.
struct TFileDetailTexts {
    QString Size, Date, Type;
};
TFileDetailTexts FileDetailTexts(const QString &path, bool fileSystem);

// Context menus: the items' commands put into the menu with ids from firstId
// to lastId; raises the failure's text when the folder offers none.
std::unique_ptr<IContextMenu> BuildContextMenu(const PShellFolder &folder, const std::vector<TItemIdList> &items,
                                               QMenu *menu, int firstId, int lastId, uint32_t flags);
// The offset of a command by its verb (without case); -1 when none has it.
int FindVerbCommand(IContextMenu &menu, const QString &verb);
HRESULT InvokeContextCommand(IContextMenu &menu, int offset);
// A verb runs nothing (E_INVALIDARG) when the items have no such command.
HRESULT InvokeContextCommand(IContextMenu &menu, const QString &verb);
