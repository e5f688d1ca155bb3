#pragma once
// The one path module. Stored paths (in project files, node files, settings)
// may come from the original Windows program: they may use '\' and may name a
// drive ("C:\pics\a.jpg") or a network share ("\\server\share\a.jpg"). Such
// paths are foreign here: only their file name is meaningful, and it is looked
// for beside the project. Native paths inside the program always use '/'.
// Never hand a stored string to the file system before it went through this
// module. Paths of this system go by their file-system bytes (NativeNames):
// the parts below work on any name, one that is no text too.
#include <QString>
#include <QStringList>

namespace Paths {

// Splits a stored path on both separators; empty parts are dropped.
QStringList SplitStored(const QString &stored);

// True for drive-letter ("C:...") and UNC ("\\host\..." or "//host/...") paths.
bool IsForeign(const QString &stored);
bool IsDriveLetterPath(const QString &stored);
bool IsUncPath(const QString &stored);

// The last part of a stored path, whichever separator it uses.
QString FileName(const QString &stored);
// The last part of a path of this system, after its last '/' (a '\' is a
// part of a name here).
QString NativeFileName(const QString &nativePath);

// The extension of a native path's file name: what follows its last '.'
// (empty when it has none).
QString Suffix(const QString &nativePath);
// The folder part of a native path: what comes before its last '/' ("/" for
// a name in the root, "." for a bare name).
QString FolderPart(const QString &nativePath);
// The folder processes of this program start relative paths in, by its bytes.
QString CurrentFolder();
// A native path made absolute from the current folder, its "." and ".."
// taken away as text (the framework's absolute paths are made the same way).
QString Absolute(const QString &nativePath);
// FolderPart(Absolute(nativePath)).
QString AbsoluteFolder(const QString &nativePath);
// The path with every link, "." and ".." resolved by the system; empty when
// some part of it cannot be followed (nothing there, a loop).
QString Canonical(const QString &nativePath);
// The folder of the file a path stands for: the folder the path names, or,
// for a symbolic link, the folder of the file the link leads to (its links
// followed as the system follows them), where a file saved through the link
// lands and so where the names stored beside it lie. In a folder where the
// program names the files (OwnNames) a save replaces the link itself, so the
// file lies in the folder the path names.
QString FolderOfFile(const QString &nativePath);
// The folders the names stored in a file are looked for in, in turn: the
// folder of the file the path stands for (FolderOfFile, where a save through
// the path lands and this program stores names beside), then, when the path
// is a link that leads to another folder, the folder the path names. A
// project opened through a link may keep its pictures beside the file it
// leads to, or beside the link (a project moved away with a link left in its
// place, or linked into a folder of pictures): both are found.
QStringList FoldersOfFile(const QString &nativePath);
// Where a stored path points (Resolve) from the first of the folders in
// which it names something; from the first folder when it names nothing in
// any. An absolute path needs no folder.
QString ResolveIn(const QString &stored, const QStringList &baseDirs);

// The stored path with '\' turned into '/' (foreign paths keep their drive).
QString ToSlashes(const QString &stored);

// True for a native absolute path ("/home/..").
bool IsAbsoluteNative(const QString &stored);

// Where a stored path points on this machine, given the folder of the file
// that stored it. The path as this system reads it ('\' and ':' parts of
// names) when that names something; else a foreign path becomes its file
// name inside baseDir, and a path with '\' is read with them as separators;
// a relative one is taken inside baseDir, a native absolute one stays.
QString Resolve(const QString &stored, const QString &baseDir);

// How a native path is stored by a file in baseDir: a file directly inside
// baseDir by its bare name, so that a published show can move; anything else
// by its absolute path.
QString ToStored(const QString &nativePath, const QString &baseDir);

// Looks for a fixed file name in a folder: the exact name first, then a name
// that differs only in case. Returns the full path found, or an empty string.
QString FindFixedName(const QString &dir, const QString &name);
// FindFixedName's second step in parts, for a caller that looks for several
// names in one folder: the entries of dir (the current folder when empty)
// but "." and "..", in the order they are compared, and the first of them
// that differs from name only in case, joined to dir (empty when none does).
QStringList FolderEntries(const QString &dir);
QString FindNameAmong(const QString &dir, const QString &name, const QStringList &entries);

// Joins a folder and a name with exactly one '/'.
QString Join(const QString &dir, const QString &name);

}
