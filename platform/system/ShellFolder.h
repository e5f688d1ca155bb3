#pragma once
// The shell namespace: every place the user can reach (the desktop, home,
// the volumes, folders and files) is named by an item-id list and reached
// through folder objects of one interface, whether the file system stands
// behind it (TLinuxNamespace) or a test's table (FakeNamespace). Calls
// return result codes (ShellResults.h) and never raise; callers decide.
//
// Lists handed to a folder are relative to it: one item names a child, more
// items a place further down. The constants keep the shell's numbers, so the
// masks the controls were designed with keep their meaning.
#include "platform/system/ShellIdList.h"
#include "platform/system/ShellResults.h"

#include <QString>
#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class QPoint;

// Attributes (GetAttributesOf).
constexpr uint32_t SFGAO_CANCOPY = 0x1;
constexpr uint32_t SFGAO_CANMOVE = 0x2;
constexpr uint32_t SFGAO_CANLINK = 0x4;
constexpr uint32_t SFGAO_STORAGE = 0x8;
constexpr uint32_t SFGAO_CANRENAME = 0x10;
constexpr uint32_t SFGAO_CANDELETE = 0x20;
constexpr uint32_t SFGAO_HASPROPSHEET = 0x40;
constexpr uint32_t SFGAO_DROPTARGET = 0x100;
constexpr uint32_t SFGAO_GHOSTED = 0x8000;
constexpr uint32_t SFGAO_LINK = 0x10000;
constexpr uint32_t SFGAO_SHARE = 0x20000;
constexpr uint32_t SFGAO_READONLY = 0x40000;
constexpr uint32_t SFGAO_HIDDEN = 0x80000;
constexpr uint32_t SFGAO_STREAM = 0x400000;
constexpr uint32_t SFGAO_VALIDATE = 0x1000000;
constexpr uint32_t SFGAO_REMOVABLE = 0x2000000;
constexpr uint32_t SFGAO_BROWSABLE = 0x8000000;
constexpr uint32_t SFGAO_FILESYSANCESTOR = 0x10000000;
constexpr uint32_t SFGAO_FOLDER = 0x20000000;
constexpr uint32_t SFGAO_FILESYSTEM = 0x40000000;
constexpr uint32_t SFGAO_HASSUBFOLDER = 0x80000000;

// What an enumeration lists (EnumObjects).
constexpr uint32_t SHCONTF_FOLDERS = 0x20;
constexpr uint32_t SHCONTF_NONFOLDERS = 0x40;
constexpr uint32_t SHCONTF_INCLUDEHIDDEN = 0x80;

// Kinds of display name (GetDisplayNameOf, SetNameOf).
constexpr uint32_t SHGDN_NORMAL = 0;
constexpr uint32_t SHGDN_INFOLDER = 0x1;
constexpr uint32_t SHGDN_FOREDITING = 0x1000;
constexpr uint32_t SHGDN_FORPARSING = 0x8000;

// Special folders (IShellNamespace::SpecialFolderLocation).
constexpr int CSIDL_DESKTOP = 0;
constexpr int CSIDL_PERSONAL = 5; // documents
constexpr int CSIDL_SENDTO = 9;
constexpr int CSIDL_MYMUSIC = 13;
constexpr int CSIDL_MYVIDEO = 14;
constexpr int CSIDL_DESKTOPDIRECTORY = 16;
constexpr int CSIDL_DRIVES = 17; // Computer
constexpr int CSIDL_NETWORK = 18;
constexpr int CSIDL_MYPICTURES = 39;
constexpr int CSIDL_PROFILE = 40; // home
constexpr int CSIDL_NONE = 50;   // "no special folder"

// Detail columns (GetDetailsOf, GetDefaultColumnState).
constexpr uint32_t SHCOLSTATE_TYPE_STR = 0x1;
constexpr uint32_t SHCOLSTATE_TYPE_INT = 0x2;
constexpr uint32_t SHCOLSTATE_ONBYDEFAULT = 0x10;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;

// Icons (GetIconOf).
constexpr uint32_t SHGFI_SMALLICON = 0x1;
constexpr uint32_t SHGFI_OPENICON = 0x2;

// Context menus.
constexpr uint32_t CMF_NORMAL = 0;
constexpr uint32_t CMF_DEFAULTONLY = 0x1;
constexpr uint32_t CMF_EXPLORE = 0x4;
constexpr uint32_t CMF_CANRENAME = 0x10;
constexpr uint32_t GCS_VERB = 0x4;
constexpr uint32_t GCS_HELPTEXT = 0x5;

struct TShellDetails {
    int Format = LVCFMT_LEFT; // alignment
    int CharWidth = 0;        // width in characters
    QString Text;
};

// Items of one enumeration, one at a time.
class IEnumIdList {
public:
    virtual ~IEnumIdList() = default;
    // S_OK with the next item (relative), S_FALSE at the end, or a failure.
    virtual HRESULT Next(TItemIdList &item) = 0;
};

// The commands (verbs) of one or more items. Commands are numbered by their
// offset from 0; in a menu their ids are the first id plus the offset.
class IContextMenu {
public:
    virtual ~IContextMenu() = default;
    // Adds the commands to the menu as actions whose data() is the id, ids
    // from firstId to lastId; the success code is the number of ids used.
    virtual HRESULT QueryContextMenu(QMenu *menu, int firstId, int lastId, uint32_t flags) = 0;
    // The verb ("open", "delete", ...) or help text of a command.
    virtual HRESULT GetCommandString(int offset, uint32_t kind, QString &text) = 0;
    virtual HRESULT InvokeCommand(int offset) = 0;
};

// What a drop onto one place does: effects in and out (DROPEFFECT_*, the
// source's allowed effects on the way in), key states of MK_* bits.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual HRESULT DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t &effect) = 0;
    virtual HRESULT DragOver(uint32_t keyState, QPoint point, uint32_t &effect) = 0;
    virtual HRESULT DragLeave() = 0;
    // Carries out the drop; effect out is what was done (none when nothing).
    virtual HRESULT Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t &effect) = 0;
};

class IShellFolder;
using PShellFolder = std::shared_ptr<IShellFolder>;

class IShellFolder {
public:
    virtual ~IShellFolder() = default;

    // A name relative to this folder (the desktop takes absolute paths and
    // virtual names) to a relative list; with attributes, also the
    // attributes of the place, asked with the mask it holds.
    virtual HRESULT ParseDisplayName(const QString &name, TItemIdList &list, uint32_t *attributes) = 0;
    virtual HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIdList> &items) = 0;
    // The folder of a place below this one.
    virtual HRESULT BindToObject(const TItemIdList &relative, PShellFolder &folder) = 0;
    // The order of two places below this folder by a column (0 = name) in
    // the low 16 bits of the success code (OrderResult / ShortResult).
    virtual HRESULT CompareIDs(int column, const TItemIdList &a, const TItemIdList &b) = 0;
    // The attributes all items share, within the mask the caller passes in.
    virtual HRESULT GetAttributesOf(const std::vector<TItemIdList> &items, uint32_t &mask) = 0;
    virtual HRESULT GetDisplayNameOf(const TItemIdList &relative, uint32_t flags, QString &name) = 0;
    // Renames a child; the child's new list, when asked for. A name that is
    // taken is refused, never replaced.
    virtual HRESULT SetNameOf(const TItemIdList &relative, const QString &name, uint32_t flags, TItemIdList *renamed) = 0;
    virtual HRESULT GetContextMenu(const std::vector<TItemIdList> &items, std::unique_ptr<IContextMenu> &menu) = 0;
    // What a drop onto a child (or, with the empty list, this folder) does;
    // a failure for a place that takes no drops.
    virtual HRESULT GetDropTarget(const TItemIdList &, std::unique_ptr<IDropTarget> &target)
    {
        target.reset();
        return E_NOTIMPL;
    }
    // The index of the item's icon in the process's icon list (ShellIcons).
    virtual HRESULT GetIconOf(const TItemIdList &relative, uint32_t flags, int &index) = 0;
    // The folder's own detail columns: a heading with a nil item, a text
    // with an item. E_NOTIMPL for a folder that has none of its own (a
    // file-system folder: its list shows the four file columns).
    virtual HRESULT GetDetailsOf(const TItemIdList &relative, int column, TShellDetails &details) = 0;
    virtual HRESULT GetDefaultColumnState(int column, uint32_t &state) = 0;
};

// The whole namespace: the desktop and the special folders.
class IShellNamespace {
public:
    virtual ~IShellNamespace() = default;
    virtual PShellFolder Desktop() = 0;
    // The absolute list of a special folder; a failure when this system has
    // no such place.
    virtual HRESULT SpecialFolderLocation(int csidl, TItemIdList &list) = 0;
};
