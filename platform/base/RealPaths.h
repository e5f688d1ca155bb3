#pragma once
// Where a path really leads, found as the system finds it: on bytes (a name
// that is no text names the same file), and each ".." and each relative link
// target taken from the folder a link really lies in, not from the folder
// as the path names it. "album/../x" with "album" a link to "deep/album"
// is "deep/x" to the system, never "x".
#include <QByteArray>

namespace RealPaths {
// The path made absolute from the current folder, its "." and ".." left
// for the system, which takes them after the links before them.
QByteArray Absolute(const QByteArray &path);
// The path with every link, "." and ".." resolved by the system; empty
// (errno set) when some part of it cannot be followed.
QByteArray Real(const QByteArray &path);
// The entry's path through its real folder: the folder resolved by the
// system, the last name kept as it is (a link there is not followed, and
// "." or ".." stays a name). Empty
// (errno set) when the folder cannot be resolved.
QByteArray ThroughRealFolder(const QByteArray &path);
// The target a symbolic link holds, as written in it; 0 or the errno of
// the failure (EINVAL: no link).
int ReadLink(const QByteArray &link, QByteArray &target);
// The file the path stands for: its links followed one by one, each
// relative target from the real folder of its link. A link to nothing gives
// the path it points at through its real folder; a folder that cannot be
// resolved ends the walk where it is (the caller's own call on the path
// then tells why). 0, or ELOOP when the links do not end.
int FollowLinks(const QByteArray &path, QByteArray &file);
}
