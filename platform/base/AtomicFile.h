#pragma once
// Writing a file so that it is never left half-written: the bytes go to a
// temp file beside the target, which replaces the target only when complete.
//
// The temp file takes the target's mode and extended attributes (tags,
// comments, ratings, access lists) and reaches the disk before it replaces
// the target.
//
// A symbolic link is followed to the file it names, which is then replaced:
// the link stays a link; but in a folder where the program names the files
// (OwnNames: a publishing run's destination) the link itself is replaced and
// nothing outside the folder is written. Paths go by their file-system bytes (NativeNames),
// so a name that is no text names the same file. When the target's folder takes no new file (a
// read-only folder holding a writable file) the target is overwritten in
// place from the complete bytes instead (WriteInPlace). A failure is raised
// with the system's reason ("No space left on device").
#include <QByteArrayView>
#include <QByteArray>
#include <QString>

namespace AtomicFile {
// Raises EFCreateError when no file can be written at all (also "Not a
// regular file" for a pipe, a device or a socket, which is never replaced)
// and EWriteError when writing or replacing fails; a failed replacement
// leaves the old file untouched. A writer killed half-way leaves nothing: the
// new file has no name until it is complete (WriterTemps).
void Write(const QString &path, const QByteArray &bytes);

// The file a path stands for: its symbolic links followed to the last one's
// target, relative targets (and their "..") taken from the link's real
// folder, as the system takes them (RealPaths::FollowLinks). A link to nothing
// gives the path it points at; a loop of links raises EFCreateError.
QString ResolveLinks(const QString &path);

// True when a file could be written in place although no file can be made
// beside it: an existing, writable regular file (never a link where the
// program names the files).
bool CanWriteInPlace(const QString &path);

// Overwrites an existing file with the bytes, keeping the file itself (its
// inode, owner and mode). The space the new bytes need is taken before the
// file changes, and any later failure puts the old bytes back, so the file
// holds the old bytes or the new ones, never fewer or a mix (but where the
// file can be written and not read: its old bytes cannot be kept). Until the
// new bytes are on disk the old ones are also kept in a TKeptCopy, which a
// crash or kill leaves behind. Raises EWriteError "Cannot write file "NAME".
// REASON" on any failure (with " Its earlier bytes are kept in "COPY"." when
// they could not be put back), or the TKeptCopy's error before the file
// changes. The file is locked from the reading of its old bytes until the new
// ones are on disk: a second writer in place waits for the first (10 seconds
// at most, then raises "Another write of it did not end"), unless this
// program holds the file's lock already (TFileLock, FileLock.h).
void WriteInPlace(const QString &path, const QByteArray &bytes);

// Writes all bytes at the offset; 0 or the errno of the failure.
int WriteAt(int fd, const char *data, qint64 size, qint64 offset);
}
