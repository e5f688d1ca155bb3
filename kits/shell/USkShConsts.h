#pragma once
// The shell kit's texts, kept in one table so that a program can translate
// them (every text passes the translation hook; this program's hook returns
// it unchanged), its private window messages and positional formatting.
#include "platform/ui/Messages.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace SkShConsts {
enum : int {
    sSkDelete = 65040,
    sSkDeleteHint = 65041,
    sSkBrowseForFolder = 65042,
    sSkKeySelectAll = 65043,
    sSkKeyDelete = 65044,
    sSkKeyCopy = 65045,
    sSkKeyCut = 65046,
    sSkKeyPaste = 65047,
    sSkKeyRefresh = 65048,
    sSkKeyRename = 65049,
    sSkDialogFont = 65050,
    sSkCancel = 65060,
    sSkOK = 65061,
    sSkCreateFolder = 65062,
    sSkCreateFolderHint = 65063,
    sSkSizeKB = 65064,
    sSkNewFolder = 65065,
    sSkCannotCreateFolder = 65066,
    sSkColumnName = 65067,
    sSkColumnSize = 65068,
    sSkColumnType = 65069,
    sSkColumnModified = 65070,
    sSkSystemFolder = 65071,
};

// The text of an id after the translation hook; empty for unknown ids.
QString Text(int id);
// A speed button's hint: first part, "|", second part.
QString Hint(int firstId, int secondId);
// The hook every text passes; an empty function restores the identity.
void SetTranslationHook(std::function<QString(int id, const QString &text)> hook);
}

// The kit's private messages.
constexpr uint32_t SKM_DEVICECHANGE = WM_USER + 100;     // the device relay to its registrations
constexpr uint32_t SKM_APPLYHEADERFORMATS = WM_USER + 100; // a list view base to itself
constexpr uint32_t SKM_FOLDERCHANGED = WM_USER + 101;    // a change watcher to its control; wParam = slot
constexpr uint32_t SKM_RENAMENEWFOLDER = WM_USER + 102;  // the shell list to itself
constexpr uint32_t SKM_FILLIFEMPTY = WM_USER + 103;      // tree and list to themselves
constexpr uint32_t SKM_SUBFOLDERS = WM_USER + 104;       // the subfolder thread to its tree: answers wait
constexpr uint32_t SKM_GETSHELLBROWSER = WM_USER + 7;

// Replaces "%1", "%2", ... by the strings in order, in one pass (an inserted
// string is not read again); "%%" is a percent sign, a number without a
// string stays as it is. Raises EConvertError "FormatStrPos: Too many
// substitution strings" for more than 50 strings.
QString FormatStrPos(const QString &format, const QStringList &strings);
