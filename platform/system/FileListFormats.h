#pragma once
// Lists of files as other programs exchange them by drag and drop and on the
// clipboard, and the kit's own formats beside them:
//  - "text/uri-list": file URLs, percent-encoded, one a line (CRLF); the
//    list every file manager reads and writes;
//  - "Preferred DropEffect": the source's wish (copy 1, move 2) as one
//    32-bit value; on the clipboard it is mirrored into the markers the
//    desktops' file managers read ("x-special/gnome-copied-files": "cut" or
//    "copy", then the URLs; "application/x-kde-cutselection": "1" for cut);
//  - "Shell IDList Array": a folder's item-id list and the items' lists
//    relative to it: a 32-bit count, count + 1 offsets from the block's start
//    (the folder first), then the lists, each with its terminator;
//  - "FileNameMap" / "FileNameMapW": the names the files should get at the
//    target, each zero-terminated (UTF-8, or UTF-16 with a 16-bit zero), and
//    a final zero.
// Every number is little-endian. Readers take data from other programs: they
// never read past its end, and a list without its final zero ends there.
#include "platform/system/ShellIdList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QMimeData;

namespace FileListFormats {
QString UriList();
QString GnomeCopiedFiles();
QString KdeCutSelection();
QString PreferredDropEffect();
QString ShellIdListArray();
QString FileNameMap();
QString FileNameMapW();

// The URL of an absolute path ("/A/b c.txt" gives "file:///A/b%20c.txt"):
// every byte of the path's file-system name but letters, digits, "-._~" and
// "/" percent-encoded.
QByteArray FileUrl(const QString &path);
// The path of a local file URL ("file:" with an empty or "localhost" host,
// or no host at all, and an absolute path); empty for any other URL, and
// for one with a query or fragment or an encoded zero byte. The path comes
// normalised: "." and ".." segments resolved (also when percent-encoded),
// empty segments and a final "/" dropped ("file:///a/b/../c/" gives "/a/c").
QString PathOfUrl(const QByteArray &url);
QByteArray EncodeUriList(const QStringList &paths);
// The local files of a list; comment lines, other schemes, other hosts and
// lines that are no URL are skipped. Lines may end in CRLF or LF.
QStringList DecodeUriList(const QByteArray &data);

QByteArray EncodeDropEffect(uint32_t effect);
// Nothing when the data is shorter than 4 bytes.
std::optional<uint32_t> DecodeDropEffect(const QByteArray &data);

// "cut" (move) or "copy", then the files' URLs, one a line (LF).
QByteArray EncodeGnomeCopiedFiles(const QStringList &paths, bool cut);
// The files and whether they were cut; nothing when the first line is
// neither "cut" nor "copy".
std::optional<bool> DecodeGnomeCopiedFiles(const QByteArray &data, QStringList &paths);

QByteArray EncodeNameMap(const QStringList &names);
QByteArray EncodeNameMapW(const QStringList &names);
// Names up to the first empty one or the data's end; a name that is not
// UTF-8 is read as Windows-1252 (the single-byte text of other programs).
QStringList DecodeNameMap(const QByteArray &data);
QStringList DecodeNameMapW(const QByteArray &data);

// Empty when a list is nil (names nothing) or the block would not fit.
QByteArray EncodeIdListArray(const TItemIdList &folder, const std::vector<TItemIdList> &items);
// False, with both emptied, unless the count, every offset and every list
// lie inside the data and every list is well formed.
bool DecodeIdListArray(const QByteArray &data, TItemIdList &folder, std::vector<TItemIdList> &items);

// The clipboard's side: the effect a file list on it asks for (its
// "Preferred DropEffect", else the desktops' cut or copy marker: move 2,
// copy 1), 0 when it says neither.
uint32_t ClipboardDropEffect(const QMimeData &data);
// Puts the effect on data that holds a uri-list: "Preferred DropEffect",
// the GNOME marker with the same files, and the KDE marker ("1" for move,
// "0" otherwise).
void SetClipboardDropEffect(QMimeData &data, uint32_t effect);
// The files of clipboard data: its uri-list, else the GNOME marker's list.
QStringList ClipboardFiles(const QMimeData &data);
}
