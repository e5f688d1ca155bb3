#pragma once
// File operations that need the operating system's own calls; the layers
// above use these and never the system's interface themselves.
#include "platform/base/NameOwner.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <vector>

class QFile;

namespace FileSystem {

// Opens a file to read it: only a regular file (a pipe or a device never
// ends, a folder has no bytes), and without waiting (opening a pipe waits for
// a writer). Returns the descriptor, which the caller closes. Raises
// EFOpenError "Cannot open file "NAME". REASON", the reason "Not a regular
// file" for a pipe, device or socket.
int OpenForReading(const QString &path);
// The same into a QFile, which owns the descriptor from then on.
void OpenForReading(QFile &file, const QString &path);
// The whole of a regular file; false (and no bytes) when it cannot be opened
// as one, for callers to whom a missing file is no error.
bool ReadWhole(const QString &path, QByteArray &bytes);

// Opens a file to add to its end, made (mode 0666 less the umask) when it is
// missing, into a QFile that owns the descriptor from then on; false when it
// cannot be opened.
bool OpenForAppending(QFile &file, const QString &path);
// The same for a file written anew: emptied when it is there.
bool OpenAnew(QFile &file, const QString &path);

// Copies a file, replacing the destination. The copy is made beside the
// destination and takes its place only when complete, so a failed copy leaves
// the destination as it was; the copy keeps the source's permissions and
// modification time. A destination that is a link takes the copy where the
// link leads, but where the program names the files (OwnNames) the link
// itself is replaced. A destination that is a device takes the bytes itself
// (not where the program names the files: refused there).
// Only a regular file is copied: a pipe, a device or a folder as source, a
// pipe without reader or a folder as destination are refused at once.
// Where no new file can be made beside the destination, the copy is written
// over it in place (AtomicFile::WriteInPlace), but not over a name of the
// program's (owner) whose file has another name too.
// Raises EInOutError "The destination location ran out of free space" (code
// 101) when the disk is full, else EOSError.
void CopyFile(const QString &source, const QString &destination, TNameOwner owner = TNameOwner::Program);

// Creates the file exclusively, empty and readable only by the user. False
// when something already has the name; other failures raise EOSError.
bool CreateExclusive(const QString &path);
// Raises the EOSError of a name that something already has (every name
// tried was taken).
[[noreturn]] void RaiseNameTaken();

// Gives the file at from the name to, replacing what had that name in one
// step (a reader sees the old file or the new one, never none). Raises
// EWriteError "Cannot create file "TO". REASON".
void RenameOver(const QString &from, const QString &to);

// True when the folder is the root of a mounted file system.
bool IsMountPoint(const QString &folder);
// The kind of file system a path lies on, of the kinds the programs tell
// apart: "iso9660" and "udf" (a disc); empty for any other, or when the path
// cannot be reached.
QString FileSystemType(const QString &path);

// Where a file really lies, whatever names and links lead to it: its device
// and inode (through links). Two paths name the same file exactly when their
// identities are equal.
struct FileIdentity {
    quint64 Device = 0;
    quint64 Inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
// False when nothing is there (or it cannot be reached).
bool IdentityOf(const QString &path, FileIdentity &identity);

// The size a folder reports, which grows with its entries (a few dozen bytes
// each); -1 when it is no folder or cannot be searched, that is when the files
// in it cannot be reached through it.
qint64 SearchableFolderSize(const QString &folder);
// The names of the entries of a folder that the folder itself lists as
// regular files: links and entries whose kind the folder does not tell are
// left out. False when the folder cannot be read to its end.
bool RegularFileNames(const QString &folder, QSet<QString> &names);

// An entry of a folder: its name as the file system spells it (NativeNames,
// so a name whose bytes are no text still names the same entry), whether it
// is a symbolic link, and what it is (for a link, what it points to).
struct TFolderEntry {
    QString Name;
    bool Link = false;
    bool Folder = false;
    bool Regular = false;
};
// The entries of a folder, "." and ".." left out, in the folder's order.
// False when the folder cannot be read to its end.
bool FolderEntries(const QString &folder, std::vector<TFolderEntry> &entries);

// What the file system tells of an entry. Paths go by their file-system
// bytes (NativeNames), so names that are no text work too; failures are
// errno values (0 for none), for callers that report them their own way.
struct TEntryStatus {
    bool Folder = false;
    bool Regular = false; // a plain file: no folder, device, pipe or socket
    qint64 Size = 0;
    qint64 Modified = 0;      // seconds since the epoch: the contents' last change
    qint64 ModifiedNanoseconds = 0; // within that second
    qint64 StatusChanged = 0; // seconds since the epoch: the entry's last change
    qint64 StatusChangedNanoseconds = 0; // within that second
    qint64 Born = 0;          // seconds since the epoch: the file's making; 0 where the file system keeps none
    qint64 Names = 1;         // the names the file has (hard links)
    FileIdentity Identity;    // which file it is
};
// The status of what the path names (for a link, of its target).
int EntryStatus(const QString &path, TEntryStatus &status);
// The target a symbolic link holds, as written in it (a relative target is
// relative to the link's folder).
int ReadLink(const QString &link, QString &target);
// Makes one folder (mode 0777 less the umask); EEXIST when the name is taken.
int MakeFolder(const QString &path);
// Makes a folder and the folders above it that are missing; true when the
// folder is there.
bool MakePath(const QString &folder);

// What a path names, through links, asked by its bytes: a regular file, a
// folder, anything at all.
bool IsFile(const QString &path);
bool IsFolder(const QString &path);
bool Exists(const QString &path);
// Whether the path itself is a symbolic link (what it leads to aside).
bool IsLink(const QString &path);
// True for a regular file (through links) that this user may run.
bool IsExecutable(const QString &path);
// When the contents of what a path names last changed, in local time;
// invalid when nothing is there.
QDateTime LastModified(const QString &path);
// The same of a status taken.
QDateTime ModifiedTime(const TEntryStatus &status);
// Removes a file (or a link, not what it leads to); errno, 0 for none.
int Remove(const QString &path);
// Removes a folder with everything in it: links as links, never what they
// lead to, and nothing on another volume mounted inside it. True when the
// folder is gone.
bool RemoveTree(const QString &folder);
// Sets the permission bits (as chmod takes them) of the entry itself: a link
// is refused (EOPNOTSUPP), never followed; errno, 0 for none.
int SetMode(const QString &path, unsigned mode);

}
