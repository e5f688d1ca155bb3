#pragma once
// File helpers: sizes, volume roots, and copies that report their failures
// with the editor's texts and ask before overwriting.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The entries a path names, as absolute paths sorted by name: the entries
// matching the wildcards * and ? of its file name ("*.*" is every name;
// letter case does not matter), or the path itself when it has none and
// exists. Empty when nothing is found, and for an empty or blank path: that
// would otherwise name the current folder, which nobody asking to delete or
// measure "" means.
QStringList ExpandFileMask(const QString &pathOrMask);

// The size in bytes of the first entry found for the path (its file name may
// hold the wildcards * and ?); a folder counts 0. -1 when there is none.
qint64 GetFileSizeByName(const QString &path);

// True when the path's folder is the root of a volume: "/" or a mount point
// here; for a stored drive-letter path ("C:\a.txt") the drive's root folder.
bool IsDriveRoot(const QString &path);

// Copies a file, replacing the destination. The copy is made beside the
// destination and takes its place only when complete, so a failed copy leaves
// an existing destination as it was; a read-only destination is not replaced.
// A full disk raises EInOutError "The destination location ran out of free
// space" (code 101); every other failure raises EOSError with the system's
// text.
void CopyFileChecked(const QString &source, const QString &destination);

// Copies a file into a folder under its own name. On any failure shows
// "Unable to copy file: <file> to: <folder>." and lets the failure go on.
void CopyFileToFolder(const QString &file, const QString &folder);

// Copies a file. With askBeforeOverwrite and an existing destination it asks
// "The file <destination> exist. Overwrite it?" and does nothing on No. A full
// disk either propagates (raiseOnError) or asks "<message> . Continue?": No
// propagates, Yes goes on without the copy. Other failures always propagate.
void CopyFileConfirmed(const QString &source, const QString &destination, bool raiseOnError, bool askBeforeOverwrite);

// Copies fileName from sourceFolder to destinationFolder with
// CopyFileConfirmed; a relative folder is taken inside the program folder
// (the publishing code copies from its "Elements" folder this way).
void CopyFileBetweenDirs(const QString &fileName, const QString &destinationFolder, const QString &sourceFolder,
                         bool askBeforeOverwrite, bool raiseOnError);
