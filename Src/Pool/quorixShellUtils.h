#pragma once
// Opening documents and addresses with their associated programs, and
// deleting files, to the trash or for good.
#include <QString>

class TTrashReport;

// The shell's result numbers: above 32 is success.
constexpr int SE_ERR_FNF = 2;          // no such file
constexpr int SE_ERR_ACCESSDENIED = 5; // the program could not be started
constexpr int SE_ERR_NOASSOC = 31;     // nothing opens this kind of document
constexpr int SE_OK = 33;

// Opens the file (or address) with its associated program; a program file is
// started itself with the parameters, in the folder. Returns one of the
// numbers above.
int ShellExecuteFile(const QString &file, const QString &parameters, const QString &folder);

// ShellExecuteFile without parameters or folder; true on success.
bool ShellOpenDocument(const QString &file);

// Opens "http://" + address in the browser, asking the desktop off the
// window's thread; when that fails, an information box names the address
// once the desktop's verdict is in.
void OpenUrlInBrowser(const QString &address);

// Deletes the file or folder at the path, or every entry matching the
// wildcards of its file name ("*.bmp"), for callers that pass a mask on
// purpose: to the freedesktop trash (platform/system/Trash) when
// toRecycleBin, else for good. With confirm the user is asked first. An entry
// that cannot go to the trash stays where it is (it is never deleted for good
// instead). True when everything named went; false when nothing matched, the
// user said No, or an entry stayed.
bool ShellDeleteFiles(const QString &pathOrMask, bool toRecycleBin, bool confirm, bool showProgress);

// Moves the file (or folder, or link itself) at exactly that path to the
// freedesktop trash, whatever characters its name holds; asks first when
// confirm. True on success; false when nothing is there, the user said No, or
// the entry stayed where it was, and then, with stayed given, it is named
// there with the reason, for the box that command shows.
bool RecycleFile(const QString &path, bool confirm, TTrashReport *stayed = nullptr);
