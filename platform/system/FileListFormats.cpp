/*
 * Encodes and decodes the file-list formats of drag and drop and the clipboard, each as a pair of
 * free functions over raw bytes, with the little-endian number helpers and the bounds-checked
 * item-id list walker kept private to this file. Readers never trust a length or offset from the
 * data: each is checked against the data's size before a byte is read. The clipboard functions sit
 * on top: SetClipboardDropEffect writes one effect into up to three formats, deriving the GNOME
 * list from the uri-list already on the data, and ClipboardDropEffect reads them back in a fixed
 * order of preference.
 */
#include "platform/system/FileListFormats.h"

#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/base/TextCodec.h"
#include "platform/system/ClipboardFormats.h"
#include "platform/system/DragDropTypes.h"

#include <QDir>
#include <QMimeData>
#include <limits>

namespace FileListFormats {

namespace {
// Lowest byte first: 0x01020304 appends the bytes 04 03 02 01.
void AppendU32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
// No bounds check here: callers make sure four bytes lie at `at`, as DecodeDropEffect's size test
// and DecodeIdListArray's header test do.
uint32_t ReadU32(const QByteArray &b, qsizetype at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
// Needs two bytes at `at`; IdListAt checks at + 2 against the size, and DecodeNameMapW rounds its
// size down to even so that at < size covers both bytes.
uint16_t ReadU16(const QByteArray &b, qsizetype at)
{
    return uint16_t(uint8_t(b[at]) | (uint8_t(b[at + 1]) << 8));
}

// The list that starts at an offset of the data: its items up to the
// terminator, all inside the data; nil otherwise.
TItemIdList IdListAt(const QByteArray &data, qsizetype start)
{
    // Each item opens with a 16-bit length that counts itself; a zero length is the terminator.
    // For example, an item of length 5 at offset 0 and then 00 00 gives at 0, then 5, then a stop,
    // and a list of 7 bytes, terminator included. A length of 1 or 2 holds nothing beyond its own
    // field and makes the list nil, as does an item running past the data.
    qsizetype at = start;
    for (;;) {
        if (at < 0 || at + 2 > data.size()) return {};
        const uint16_t len = ReadU16(data, at);
        if (len == 0) break;
        if (len < 3 || at + len > data.size()) return {};
        at += len;
    }
    return TItemIdList::FromBytes(data.mid(start, at + 2 - start));
}

QStringList LinesOf(const QByteArray &data)
{
    QStringList lines;
    // Splitting on LF alone is enough, since trimming drops the CR of a CRLF line.
    for (QByteArray line : data.split('\n')) {
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) {
            const QString path = PathOfUrl(line);
            // Lines that are not local file URLs give an empty path and are dropped.
            if (!path.isEmpty()) lines << path;
        }
    }
    return lines;
}

// Only move without copy counts as cut: effect 3 (copy and move) stays a copy.
bool IsCut(uint32_t effect) { return (effect & DROPEFFECT_MOVE) && !(effect & DROPEFFECT_COPY); }

// An absolute path with its "." and ".." segments resolved and without empty
// ones: what a URL's path names. Taken as it stands, "/t/sub/.." would give
// a transfer the name "..", which names the target's parent.
QByteArray WithoutDotSegments(const QByteArray &path)
{
    // A ".." at the root has nothing to remove and is dropped, so "/../a" gives "/a"; input with
    // no segments gives "/".
    QList<QByteArray> kept;
    for (const QByteArray &segment : path.split('/')) {
        if (segment.isEmpty() || segment == ".") continue;
        if (segment == "..") {
            if (!kept.isEmpty()) kept.removeLast();
            continue;
        }
        kept << segment;
    }
    return '/' + kept.join('/');
}
}

QString UriList() { return QStringLiteral("text/uri-list"); }
QString GnomeCopiedFiles() { return QStringLiteral("x-special/gnome-copied-files"); }
QString KdeCutSelection() { return QStringLiteral("application/x-kde-cutselection"); }
QString PreferredDropEffect() { return ClipboardFormats::Register(QStringLiteral("Preferred DropEffect")); }
QString ShellIdListArray() { return ClipboardFormats::Register(QStringLiteral("Shell IDList Array")); }
QString FileNameMap() { return ClipboardFormats::Register(QStringLiteral("FileNameMap")); }
QString FileNameMapW() { return ClipboardFormats::Register(QStringLiteral("FileNameMapW")); }

QByteArray FileUrl(const QString &path)
{
    const QString absolute = QDir::isAbsolutePath(path) ? path : Paths::Absolute(path);
    // Only '/' is exempt beyond the unreserved characters, so a space becomes %20 and '#' becomes
    // %23.
    return "file://" + NativeNames::Encode(absolute).toPercentEncoding("/");
}

QString PathOfUrl(const QByteArray &url)
{
    // The scheme is compared without case, so "FILE:" is accepted.
    if (!url.left(5).toLower().startsWith("file:")) return {};
    QByteArray rest = url.mid(5);
    // A name's own '#' and '?' come percent-encoded: a URL with a query or
    // fragment names no file as it stands, and cutting it there could name
    // another one.
    if (rest.contains('#') || rest.contains('?')) return {};
    if (rest.startsWith("//")) {
        const qsizetype slash = rest.indexOf('/', 2);
        if (slash < 0) return {};
        const QByteArray host = rest.mid(2, slash - 2).toLower();
        if (!host.isEmpty() && host != "localhost") return {};
        rest = rest.mid(slash);
    }
    if (!rest.startsWith('/')) return {};
    // Decoded first: "%2E%2E" is a dot segment too (no entry has that name).
    const QByteArray bytes = QByteArray::fromPercentEncoding(rest);
    // A decoded zero byte would end the name early in the file system, so such a URL gives
    // nothing.
    if (bytes.contains('\0')) return {};
    return NativeNames::Decode(WithoutDotSegments(bytes));
}

QByteArray EncodeUriList(const QStringList &paths)
{
    QByteArray out;
    // Every URL, the last one too, ends in CRLF.
    for (const QString &p : paths) out += FileUrl(p) + "\r\n";
    return out;
}

QStringList DecodeUriList(const QByteArray &data) { return LinesOf(data); }

QByteArray EncodeDropEffect(uint32_t effect)
{
    QByteArray out;
    AppendU32(out, effect);
    return out;
}

std::optional<uint32_t> DecodeDropEffect(const QByteArray &data)
{
    if (data.size() < 4) return std::nullopt;
    return ReadU32(data, 0);
}

QByteArray EncodeGnomeCopiedFiles(const QStringList &paths, bool cut)
{
    QByteArray out = cut ? "cut" : "copy";
    for (const QString &p : paths) out += "\n" + FileUrl(p);
    return out;
}

std::optional<bool> DecodeGnomeCopiedFiles(const QByteArray &data, QStringList &paths)
{
    paths.clear();
    // A lone "cut" with no newline is accepted: true, with an empty list.
    const qsizetype end = data.indexOf('\n');
    const QByteArray first = (end < 0 ? data : data.left(end)).trimmed();
    if (first != "cut" && first != "copy") return std::nullopt;
    if (end >= 0) paths = LinesOf(data.mid(end + 1));
    return first == "cut";
}

QByteArray EncodeNameMap(const QStringList &names)
{
    QByteArray out;
    // Each name is UTF-8 followed by a zero, with one more zero at the end, so an empty list
    // encodes as a single zero byte.
    for (const QString &n : names) out += n.toUtf8() + '\0';
    return out + '\0';
}

QByteArray EncodeNameMapW(const QStringList &names)
{
    QByteArray out;
    // Low byte first, matching the little-endian reader.
    const auto put = [&out](char16_t c) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    };
    for (const QString &n : names) {
        for (const QChar c : n) put(c.unicode());
        put(0);
    }
    put(0);
    return out;
}

QStringList DecodeNameMap(const QByteArray &data)
{
    QStringList names;
    qsizetype at = 0;
    // Stops at a name that starts with a zero (the final zero) or at the data's end; a last name
    // without its zero runs to the end.
    while (at < data.size() && data[at] != '\0') {
        qsizetype end = data.indexOf('\0', at);
        if (end < 0) end = data.size();
        names << TextCodec::Decode(data.mid(at, end - at));
        at = end + 1;
    }
    return names;
}

QStringList DecodeNameMapW(const QByteArray &data)
{
    QStringList names;
    // An odd trailing byte cannot hold a whole UTF-16 unit and is ignored.
    const qsizetype size = data.size() & ~qsizetype(1);
    qsizetype at = 0;
    while (at < size && ReadU16(data, at) != 0) {
        QString name;
        for (; at < size && ReadU16(data, at) != 0; at += 2) name += QChar(ReadU16(data, at));
        names << name;
        at += 2;
    }
    return names;
}

QByteArray EncodeIdListArray(const TItemIdList &folder, const std::vector<TItemIdList> &items)
{
    if (folder.IsNil()) return {};
    // Header is the count plus items + 1 offsets, 4 * (items + 2) bytes; with 2 items that is 16
    // bytes, and the folder's list begins at offset 16.
    qint64 total = 4 * (qint64(items.size()) + 2) + folder.Size();
    for (const TItemIdList &i : items) {
        if (i.IsNil()) return {};
        total += i.Size();
    }
    // Offsets must fit 32 bits, and the block must fit a QByteArray.
    if (total > qint64(UINT32_MAX) || total > qint64(std::numeric_limits<qsizetype>::max() / 2)) return {};
    QByteArray out;
    out.reserve(total);
    AppendU32(out, uint32_t(items.size()));
    uint32_t offset = uint32_t(4 * (items.size() + 2));
    AppendU32(out, offset);
    offset += uint32_t(folder.Size());
    for (const TItemIdList &i : items) {
        AppendU32(out, offset);
        offset += uint32_t(i.Size());
    }
    out += folder.Bytes();
    for (const TItemIdList &i : items) out += i.Bytes();
    return out;
}

bool DecodeIdListArray(const QByteArray &data, TItemIdList &folder, std::vector<TItemIdList> &items)
{
    folder = TItemIdList();
    items.clear();
    if (data.size() < 4) return false;
    // Kept as qint64 so that 4 * (count + 2) cannot overflow for a count near UINT32_MAX.
    const qint64 count = ReadU32(data, 0);
    // This guarantees that all count + 1 offsets, up to byte 4 * count + 8, can be read.
    if (4 * (count + 2) > data.size()) return false;
    std::vector<TItemIdList> lists;
    lists.reserve(size_t(count) + 1);
    // n = 0 is the folder's offset, and the item offsets follow it.
    for (qint64 n = 0; n <= count; ++n) {
        TItemIdList l = IdListAt(data, qsizetype(ReadU32(data, 4 + 4 * n)));
        if (l.IsNil()) return false;
        lists.push_back(std::move(l));
    }
    folder = lists.front();
    items.assign(lists.begin() + 1, lists.end());
    return true;
}

uint32_t ClipboardDropEffect(const QMimeData &data)
{
    // A format that is present but cannot be decoded falls through to the next one rather than
    // deciding the effect.
    if (data.hasFormat(PreferredDropEffect())) {
        if (const auto effect = DecodeDropEffect(data.data(PreferredDropEffect()))) return *effect;
    }
    if (data.hasFormat(GnomeCopiedFiles())) {
        // Only the cut flag is wanted; the list is filled because the decoder requires somewhere
        // to put it.
        QStringList paths;
        if (const auto cut = DecodeGnomeCopiedFiles(data.data(GnomeCopiedFiles()), paths))
            return *cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    }
    if (data.hasFormat(KdeCutSelection())) {
        const QByteArray mark = data.data(KdeCutSelection()).trimmed();
        if (mark == "1") return DROPEFFECT_MOVE;
        if (mark == "0") return DROPEFFECT_COPY;
    }
    return DROPEFFECT_NONE;
}

void SetClipboardDropEffect(QMimeData &data, uint32_t effect)
{
    data.setData(PreferredDropEffect(), EncodeDropEffect(effect));
    // The effect is always written, but the desktop markers only when a uri-list exists, because
    // the GNOME format repeats its paths.
    if (!data.hasFormat(UriList())) return;
    const QStringList paths = DecodeUriList(data.data(UriList()));
    data.setData(GnomeCopiedFiles(), EncodeGnomeCopiedFiles(paths, IsCut(effect)));
    data.setData(KdeCutSelection(), IsCut(effect) ? "1" : "0");
}

QStringList ClipboardFiles(const QMimeData &data)
{
    // A uri-list wins even when none of its lines is a local file and the result is empty.
    if (data.hasFormat(UriList())) return DecodeUriList(data.data(UriList()));
    QStringList paths;
    if (data.hasFormat(GnomeCopiedFiles())) DecodeGnomeCopiedFiles(data.data(GnomeCopiedFiles()), paths);
    return paths;
}

}
