#pragma once
// The one check that a picture tool's write keeps what a file holds: for the
// file before and after a write, every metadata item this check can read in
// the file itself is there after the write as before, or the loss box named
// it before anything was written. The items: the Photoshop resources of a
// JPEG, read whole over its APP13 segments under every signature programs
// write them with, and the IPTC datasets a reader finds first; the pictures
// its multi-picture index names and the bytes of each; a PNG's ancillary
// chunks; the values a maker note points at, in every EXIF block (a TIFF's,
// a JPEG's, a PNG's, a raw profile's), and after a turn an orientation that
// says the picture stands upright, of whatever type it is stored; a JPEG's
// comments, those between its scans too; a BMP's and a Targa's transparency, a
// BMP's colour space, profile and resolution, a Targa's identification text,
// extension area and developer area. The tests add exiv2's tags and values
// and ImageMagick's alpha; the fuzz target of the writers runs this on any
// bytes. Read here on its own, apart from the writers' code.
#include "kits/pictures/PngChunks.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace MetadataOracle {

namespace Detail {

inline uint32_t Number(const QByteArray &b, qsizetype at, int bytes, bool bigEndian)
{
    if (at < 0 || at > b.size() - bytes) return 0;
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint8_t byte = uint8_t(b[at + (bigEndian ? i : bytes - 1 - i)]);
        v = v << 8 | byte;
    }
    return v;
}

struct TSegment {
    uint8_t Marker;
    qsizetype BodyStart;  // its length bytes
    QByteArray Payload;
};

// The segments before the first scan; false when the bytes are no JPEG
// whose header can be walked to its scan.
inline bool Segments(const QByteArray &jpeg, QList<TSegment> &out, qsizetype &scan)
{
    if (!jpeg.startsWith("\xFF\xD8")) return false;
    qsizetype pos = 2;
    while (pos < jpeg.size()) {
        while (pos < jpeg.size() && uint8_t(jpeg[pos]) != 0xFF) ++pos;  // stray bytes, as decoders skip them
        while (pos < jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) ++pos;
        if (pos >= jpeg.size()) return false;
        const uint8_t marker = uint8_t(jpeg[pos]);
        if (marker == 0xDA) {
            scan = pos - 1;
            return true;
        }
        if (marker == 0 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            ++pos;
            continue;
        }
        if (pos + 3 > jpeg.size()) return false;
        const qsizetype length = Number(jpeg, pos + 1, 2, true);
        if (length < 2 || pos + 1 + length > jpeg.size()) return false;
        out.append({marker, pos + 1, jpeg.mid(pos + 3, length - 2)});
        pos += 1 + length;
    }
    return false;
}

// The application and comment segments of a JPEG, those between its scans
// too, up to its EOI (or the end of a file cut short).
inline QList<TSegment> AllApplicationSegments(const QByteArray &jpeg)
{
    QList<TSegment> header, out;
    qsizetype pos = 0;
    if (!Segments(jpeg, header, pos)) return out;
    auto carried = [](uint8_t m) { return (m >= 0xE0 && m <= 0xEF) || m == 0xFE; };
    for (const TSegment &s : header)
        if (carried(s.Marker)) out << s;
    // Past each scan's data: a 0xFF before anything but a zero (a stuffed
    // byte), a restart, TEM or a fill byte opens the next segment.
    while (pos + 4 <= jpeg.size()) {
        const uint8_t marker = uint8_t(jpeg[pos + 1]);
        if (marker == 0xD9 || marker == 0xD8) break;
        const qsizetype length = Number(jpeg, pos + 2, 2, true);
        if (length < 2 || pos + 2 + length > jpeg.size()) break;
        if (carried(marker)) out.append({marker, pos + 2, jpeg.mid(pos + 4, length - 2)});
        pos += 2 + length;
        while (pos + 1 < jpeg.size()) {
            const uint8_t next = uint8_t(jpeg[pos + 1]);
            if (uint8_t(jpeg[pos]) == 0xFF && next != 0 && next != 0x01 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
            ++pos;
        }
    }
    return out;
}

enum class TFormat { Jpeg, Png, Tiff, Bmp, Targa, Other };

// A Targa's header, of a kind the picture kit reads.
inline bool IsTarga(const QByteArray &b)
{
    if (b.size() < 18 || uint8_t(b[1]) > 1) return false;
    const int type = uint8_t(b[2]), depth = uint8_t(b[16]);
    return ((type == 1 || type == 9 || type == 3 || type == 11) && depth == 8) ||
           ((type == 2 || type == 10) && (depth == 16 || depth == 24 || depth == 32));
}

inline TFormat FormatOf(const QByteArray &b)
{
    if (b.startsWith("\xFF\xD8")) return TFormat::Jpeg;
    if (b.startsWith("\x89PNG")) return TFormat::Png;
    if (b.startsWith("II*") || b.startsWith(QByteArrayView("MM\0*", 4))) return TFormat::Tiff;
    if (b.startsWith("BM")) return TFormat::Bmp;
    return IsTarga(b) ? TFormat::Targa : TFormat::Other;
}

inline bool Zeros(const QByteArray &b, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, b.size());
    to = std::clamp<qsizetype>(to, from, b.size());
    return std::all_of(b.begin() + from, b.begin() + to, [](char c) { return c == 0; });
}

// A PNG text chunk's keyword and text (a zTXt's or compressed iTXt's
// inflated, up to a bound); false when it is damaged.
inline bool PngText(const TPngChunk &c, QByteArray &keyword, QByteArray &text)
{
    const qsizetype end = c.Data.indexOf('\0');
    if (end < 0) return false;
    keyword = c.Data.left(end);
    QByteArray stored;
    bool compressed = false;
    if (c.Type == "tEXt") {
        stored = c.Data.mid(end + 1);
    } else if (c.Type == "zTXt") {
        stored = c.Data.mid(end + 2);
        compressed = true;
    } else if (c.Type == "iTXt") {
        const qsizetype language = c.Data.indexOf('\0', end + 3), translated = language < 0 ? -1 : c.Data.indexOf('\0', language + 1);
        if (translated < 0) return false;
        compressed = c.Data[end + 1] != 0;
        stored = c.Data.mid(translated + 1);
    } else {
        return false;
    }
    if (!compressed) {
        text = stored;
        return true;
    }
    return InflatePngData(stored, text, 16 << 20);
}

// The bytes of a raw profile in a text ("\nexif\n   LENGTH\nHEX..."); empty
// when it is none.
inline QByteArray RawProfile(const QByteArray &text)
{
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() < 3) return {};
    const QByteArray hex = parts.mid(2).join();
    return hex.size() == 2 * parts[1].toLongLong() ? QByteArray::fromHex(hex) : QByteArray();
}

// The EXIF blocks of a file (each from its TIFF header on): a TIFF's own, a
// JPEG's APP1 segments, a PNG's eXIf chunk and raw profiles of EXIF.
inline QList<QByteArray> ExifBlocks(const QByteArray &file)
{
    QList<QByteArray> blocks;
    const QByteArray exif("Exif\0\0", 6);
    if (file.startsWith("II*") || file.startsWith(QByteArrayView("MM\0*", 4))) blocks << file;
    QList<TSegment> segments;
    qsizetype scan = 0;
    if (Segments(file, segments, scan))
        for (const TSegment &s : segments)
            if (s.Marker == 0xE1 && s.Payload.startsWith(exif)) blocks << s.Payload.mid(6);
    for (const TPngChunk &c : ReadPngChunks(file)) {
        QByteArray keyword, text;
        if (c.Type == "eXIf") blocks << c.Data;
        else if (PngText(c, keyword, text) && (keyword == "Raw profile type exif" || keyword == "Raw profile type APP1")) {
            const QByteArray bytes = RawProfile(text);
            if (bytes.startsWith(exif)) blocks << bytes.mid(6);
            else if (bytes.startsWith("II*") || bytes.startsWith(QByteArrayView("MM\0*", 4))) blocks << bytes;
        }
    }
    return blocks;
}

// A directory's entries (tag, type, count, where the value or its offset
// lies); false when no directory can lie at `at` in that order.
struct TEntry {
    int Tag, Type;
    qsizetype Count, ValueAt;
};
inline int TypeSize(int type)
{
    static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type >= 1 && type <= 13 ? sizes[type] : 0;
}
inline bool Directory(const QByteArray &b, qsizetype at, bool be, QList<TEntry> &out)
{
    const qsizetype count = Number(b, at, 2, be);
    if (count == 0 || count > 512 || at + 2 + 12 * count > b.size()) return false;
    out.clear();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype e = at + 2 + 12 * i;
        const int type = int(Number(b, e + 2, 2, be));
        if (TypeSize(type) == 0) return false;
        out.append({int(Number(b, e, 2, be)), type, qsizetype(Number(b, e + 4, 4, be)), e + 8});
    }
    return true;
}

// The maker note of an EXIF block: where it lies and how long it is; false
// when it has none that can be found.
inline bool MakerNote(const QByteArray &block, qsizetype &at, qsizetype &size)
{
    const bool be = block.startsWith("MM");
    QList<TEntry> first, exif;
    if (!Directory(block, Number(block, 4, 4, be), be, first)) return false;
    for (const TEntry &e : std::as_const(first))
        if (e.Tag == 0x8769 && Directory(block, Number(block, e.ValueAt, 4, be), be, exif))
            for (const TEntry &x : std::as_const(exif))
                if (x.Tag == 0x927C && x.Count > 4) {
                    at = Number(block, x.ValueAt, 4, be);
                    size = x.Count;
                    return at >= 8 && at + size <= block.size();
                }
    return false;
}

// How a maker note is read: its directory where it lies in the note, in a
// byte order, with offsets from the block's TIFF header or from the note.
struct TNoteReading {
    qsizetype Directory;
    bool BigEndian, FromNote;
};

// The note's entries with their values under the reading: one text each;
// empty when the reading does not fit the note (a value outside it).
inline QStringList NoteValues(const QByteArray &block, qsizetype note, qsizetype size, const TNoteReading &r)
{
    QList<TEntry> entries;
    const QByteArray bytes = block.mid(note, size);
    if (!Directory(bytes, r.Directory, r.BigEndian, entries)) return {};
    QStringList values;
    for (const TEntry &e : std::as_const(entries)) {
        const qsizetype length = e.Count * TypeSize(e.Type);
        QByteArray value = bytes.mid(e.ValueAt, 4);
        // One LONG that reads as a place inside the note may point there (at
        // a thumbnail): it holds as that place, wherever the note lies.
        const qsizetype place = Number(bytes, e.ValueAt, 4, r.BigEndian) - (r.FromNote ? 0 : note);
        if (e.Type == 4 && e.Count == 1 && place >= r.Directory && place < size) value = "at " + QByteArray::number(place);
        if (length > 4) {
            const qsizetype offset = Number(bytes, e.ValueAt, 4, r.BigEndian) - (r.FromNote ? 0 : note);
            if (offset < r.Directory || offset + length > size) return {};
            value = bytes.mid(offset, length);
        }
        values << QString("%1 %2 %3").arg(e.Tag).arg(e.Type).arg(QString::fromLatin1(value.toHex()));
    }
    return values;
}

// What of a maker note holds wherever it lies: under each reading that fits
// it (its directory behind a header of any even length up to 32 bytes), its
// values; where none does, the note's bytes themselves.
inline QList<QPair<TNoteReading, QStringList>> NoteReadings(const QByteArray &block, qsizetype note, qsizetype size)
{
    QList<QPair<TNoteReading, QStringList>> readings;
    for (qsizetype d = 0; d <= 32; d += 2)
        for (const bool be : {false, true})
            for (const bool fromNote : {false, true}) {
                const TNoteReading r{d, be, fromNote};
                const QStringList values = NoteValues(block, note, size, r);
                if (!values.isEmpty()) readings.append({r, values});
            }
    return readings;
}

// The orientations an EXIF block's first directory and an XMP packet tell:
// one SHORT, LONG or SLONG value each; 0 for an entry of another type or
// count, whose value a reader may take in any way.
inline QList<int> Orientations(const QByteArray &file)
{
    QList<int> out;
    for (const QByteArray &block : ExifBlocks(file)) {
        const bool be = block.startsWith("MM");
        const qsizetype at = Number(block, 4, 4, be);
        const qsizetype count = Number(block, at, 2, be);
        // Entries of any type, as they stand.
        for (qsizetype i = 0; i < count && at + 2 + 12 * (i + 1) <= block.size(); ++i) {
            const qsizetype e = at + 2 + 12 * i;
            if (Number(block, e, 2, be) != 0x0112) continue;
            const int type = int(Number(block, e + 2, 2, be));
            const bool one = Number(block, e + 4, 4, be) == 1;
            out << (one && type == 3 ? int(Number(block, e + 8, 2, be)) : one && (type == 4 || type == 9) ? int(Number(block, e + 8, 4, be)) : 0);
        }
    }
    static const QRegularExpression xmp("tiff:Orientation\\s*(?:=\\s*[\"']|>)\\s*(\\d+)");
    for (auto it = xmp.globalMatch(QString::fromLatin1(file)); it.hasNext();) out << it.next().captured(1).toInt();
    return out;
}

// The alpha of each pixel of a BMP with bit fields that give alpha a mask,
// or of a Targa whose pixels give alpha bits, as 0..255; empty when the
// file has no alpha or it cannot be read.
inline QByteArray BmpAlpha(const QByteArray &b)
{
    if (!b.startsWith("BM")) return {};
    const qsizetype info = 14, size = Number(b, info, 4, false);
    const int bits = int(Number(b, info + 14, 2, false));
    const uint32_t compression = Number(b, info + 16, 4, false);
    uint32_t mask = 0;
    if (size >= 56 && (compression == 3 || compression == 6)) mask = Number(b, info + 52, 4, false);
    if (size == 40 && compression == 6) mask = Number(b, info + 40 + 12, 4, false);
    const int64_t width = int32_t(Number(b, info + 4, 4, false)), height = std::abs(int64_t(int32_t(Number(b, info + 8, 4, false))));
    if (mask == 0 || (bits != 16 && bits != 32) || width <= 0) return {};
    const qsizetype row = ((width * bits + 31) / 32) * 4, at = Number(b, 10, 4, false);
    if (height > (b.size() - at) / row) return {};
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t most = mask >> shift;
    QByteArray alpha;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x) {
            const uint32_t px = Number(b, at + y * row + x * bits / 8, bits / 8, false);
            alpha += char(((px & mask) >> shift) * 255 / most);
        }
    return alpha;
}

inline QByteArray TargaAlpha(const QByteArray &b)
{
    if (b.size() < 18) return {};
    const int type = uint8_t(b[2]), depth = uint8_t(b[16]), alphaBits = uint8_t(b[17]) & 0x0F;
    if ((type != 2 && type != 10) || (depth != 16 && depth != 32) || alphaBits == 0) return {};
    const int64_t pixels = int64_t(Number(b, 12, 2, false)) * Number(b, 14, 2, false);
    const qsizetype bytes = depth / 8;
    qsizetype at = 18 + uint8_t(b[0]) + (b[1] ? qsizetype(Number(b, 5, 2, false)) * ((uint8_t(b[7]) + 7) / 8) : 0);
    auto alphaOf = [&](qsizetype p) { return depth == 32 ? char(b[p + 3]) : char((uint8_t(b[p + 1]) & 0x80) ? 255 : 0); };
    QByteArray alpha;
    while (alpha.size() < pixels && at < b.size()) {
        if (type == 2) {
            if (at + bytes > b.size()) return {};
            alpha += alphaOf(at);
            at += bytes;
            continue;
        }
        const int packet = uint8_t(b[at++]), count = (packet & 0x7F) + 1;
        for (int i = 0; i < count && at + bytes <= b.size(); ++i) {
            alpha += alphaOf(at);
            if (!(packet & 0x80) || i == count - 1) at += bytes;
        }
    }
    return alpha.size() == pixels ? alpha : QByteArray();
}

inline bool Translucent(const QByteArray &alpha) { return std::any_of(alpha.begin(), alpha.end(), [](char a) { return uint8_t(a) != 255; }); }

// A BMP's colour space and profile: the 124-byte header's fields from the
// colour space on and the profile's bytes; empty when it tells sRGB.
inline QByteArray BmpColours(const QByteArray &b)
{
    const qsizetype info = 14, size = Number(b, info, 4, false);
    if (!b.startsWith("BM") || size < 108) return {};
    const uint32_t space = Number(b, info + 56, 4, false);
    if (space == 0x73524742 || space == 0x57696E20) return {};
    QByteArray out = b.mid(info + 56, size >= 124 ? 56 : 52);
    if (size >= 124 && (space == 0x4D424544 || space == 0x4C494E4B))
        out += b.mid(info + qsizetype(Number(b, info + 112, 4, false)), Number(b, info + 116, 4, false));
    return Zeros(out, 0, out.size()) ? QByteArray() : out;
}

// A Targa's extension area (author to gamma, and the colour correction
// table) and its developer area's fields, when its footer points at them.
inline QByteArray TargaExtension(const QByteArray &b, bool developer)
{
    if (b.size() < 18 + 26 || !b.endsWith(QByteArray("TRUEVISION-XFILE.\0", 18))) return {};
    const qsizetype at = Number(b, b.size() - 26 + (developer ? 4 : 0), 4, false);
    if (at == 0) return {};
    if (developer) {
        QByteArray out;
        for (qsizetype i = 0, n = Number(b, at, 2, false); i < n && i < 4096; ++i) {
            const qsizetype e = at + 2 + 10 * i;
            out += b.mid(e, 2) + b.mid(Number(b, e + 2, 4, false), Number(b, e + 6, 4, false));
        }
        return out;
    }
    const qsizetype correction = Number(b, at + 482, 4, false);
    const QByteArray out = b.mid(at + 2, 480) + (correction ? b.mid(correction, 2048) : QByteArray());
    return Zeros(out, 0, out.size()) ? QByteArray() : out;
}

// The datasets of an IPTC resource's data (record, dataset, value), read as
// exiv2 reads them: a byte that starts no dataset (a stray byte, a broken
// marker) is passed to the next marker, and the reading ends at a length
// that reaches past the data.
inline QStringList Datasets(const QByteArray &data)
{
    QStringList out;
    qsizetype pos = 0;
    while (pos + 6 <= data.size()) {
        if (uint8_t(data[pos]) != 0x1C) {
            ++pos;
            continue;
        }
        qsizetype length = Number(data, pos + 3, 2, true), at = pos + 5;
        if (length & 0x8000) {
            const int count = int(length & 0x7FFF);
            if (count > 4) break;
            length = count == 0 ? 0 : Number(data, at, count, true);
            at += count;
        }
        if (length > data.size() - at) break;
        out << QString("%1:%2 %3").arg(uint8_t(data[pos + 1])).arg(uint8_t(data[pos + 2])).arg(QString::fromLatin1(data.mid(at, length).toHex()));
        pos = at + length;
    }
    return out;
}

} // namespace Detail

// The image resources of a JPEG's Photoshop block (signature, id, name and
// data each), from its APP13 segments joined each after Photoshop's
// signature: read under every signature programs write them with, past the
// zeros that fill a segment up, and a resource of odd size with or without
// its pad byte; what cannot be read after them is one item of its own.
inline QList<QPair<int, QByteArray>> PhotoshopResources(const QByteArray &jpeg)
{
    QList<Detail::TSegment> segments;
    qsizetype scan = 0;
    QList<QPair<int, QByteArray>> out;
    if (!Detail::Segments(jpeg, segments, scan)) return out;
    const QByteArray signature("Photoshop 3.0\0", 14);
    QByteArray block;
    for (const Detail::TSegment &s : segments)
        if (s.Marker == 0xED && s.Payload.startsWith(signature)) block += s.Payload.mid(14);
    static const QList<QByteArray> signatures{"8BIM", "MeSa", "PHUT", "AgHg", "DCSR"};
    auto signatureAt = [&](qsizetype p) { return signatures.contains(block.mid(p, 4)); };
    qsizetype pos = 0;
    for (;;) {
        while (pos < block.size() && block[pos] == 0) ++pos;
        if (pos + 12 > block.size() || !signatureAt(pos)) break;
        const int id = int(Detail::Number(block, pos + 4, 2, true));
        const qsizetype name = uint8_t(block[pos + 6]);
        const qsizetype sizeAt = pos + 6 + ((name + 2) & ~1);
        if (sizeAt + 4 > block.size()) break;
        const qsizetype size = Detail::Number(block, sizeAt, 4, true);
        if (size > block.size() - sizeAt - 4) break;
        out.append({id, block.mid(pos, sizeAt + 4 + size - pos)});
        pos = sizeAt + 4 + size;
        if ((size & 1) && !signatureAt(pos)) ++pos;
    }
    if (pos < block.size() - 1) out.append({-1, block.mid(pos)});
    return out;
}

// The IPTC datasets a reader finds: those of the first IPTC resource.
inline QStringList IptcDatasets(const QByteArray &jpeg)
{
    for (const auto &[id, bytes] : PhotoshopResources(jpeg))
        if (id == 0x0404 && bytes.startsWith("8BIM")) {
            const qsizetype data = 6 + ((uint8_t(bytes[6]) + 2) & ~1) + 4;
            return Detail::Datasets(bytes.mid(data));
        }
    return {};
}

// The pictures a JPEG's multi-picture index names, each its bytes as the
// index cuts them (the first from the file's start); empty without an index.
inline QList<QByteArray> IndexedPictures(const QByteArray &jpeg)
{
    QList<Detail::TSegment> segments;
    qsizetype scan = 0;
    QList<QByteArray> out;
    if (!Detail::Segments(jpeg, segments, scan)) return out;
    for (const Detail::TSegment &s : segments) {
        if (s.Marker != 0xE2 || !s.Payload.startsWith(QByteArray("MPF\0", 4)) || s.Payload.size() < 16) continue;
        const QByteArray tiff = s.Payload.mid(4);
        const qsizetype header = s.BodyStart + 2 + 4;
        const bool be = tiff.startsWith("MM");
        const qsizetype directory = Detail::Number(tiff, 4, 4, be);
        if (directory + 2 > tiff.size()) return out;
        const int entries = int(Detail::Number(tiff, directory, 2, be));
        for (int i = 0; i < entries && directory + 2 + 12 * (i + 1) <= tiff.size(); ++i) {
            const qsizetype e = directory + 2 + 12 * i;
            if (Detail::Number(tiff, e, 2, be) != 0xB002) continue;
            const qsizetype count = Detail::Number(tiff, e + 4, 4, be) / 16, list = Detail::Number(tiff, e + 8, 4, be);
            for (qsizetype p = 0; p < count && list + 16 * (p + 1) <= tiff.size(); ++p) {
                const qsizetype size = Detail::Number(tiff, list + 16 * p + 4, 4, be);
                const qsizetype offset = Detail::Number(tiff, list + 16 * p + 8, 4, be);
                out << jpeg.mid(offset == 0 ? 0 : header + offset, size);
            }
        }
        return out;
    }
    return out;
}

// A PNG's ancillary chunks that tell about the picture: all but those the
// new encoding writes of its own or that tell of the old encoding only; a
// text by its keyword ("text:Comment").
inline QStringList PngChunkTypes(const QByteArray &png)
{
    QStringList types;
    for (const TPngChunk &c : ReadPngChunks(png)) {
        QString type = QString::fromLatin1(c.Type);
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") type = "text:" + QString::fromLatin1(c.Data.left(c.Data.indexOf('\0')));
        if (c.Type.size() == 4 && (c.Type[0] & 0x20) && c.CrcOk && type != "gAMA" && type != "iDOT" && type != "hIST" &&
            !types.contains(type))
            types << type;
    }
    return types;
}

// The text the loss box names a PNG chunk with.
inline QString PngChunkName(const QString &type)
{
    if (type == "iCCP") return "its colour profile";
    if (type == "tRNS") return "its transparency";
    if (type == "acTL" || type == "fcTL" || type == "fdAT") return "its animation";
    if (type == "text:Raw profile type icc" || type == "text:Raw profile type icm") return "its colour profile";
    if (type.startsWith("text:")) return "its text \"" + type.mid(5) + '"';
    return type;
}

// What a write was.
struct TWrite {
    bool IptcEdited = false;    // the EXIF dialog's, which sets the City (2:90) and writes its IPTC resource anew
    bool MultiPicture = false;  // keeps the other pictures of a multi-picture file (the dialog's rewrite)
    bool Turned = false;        // of a picture turned or mirrored, which stands upright now
};

// What of before's items after lacks and named does not name, one line
// each; empty when the write kept everything.
inline QStringList Lost(const QByteArray &before, const QByteArray &after, const QStringList &named, const TWrite &write)
{
    QStringList lost;
    const QString names = named.join('\n');
    if (before.startsWith("\xFF\xD8") && after.startsWith("\xFF\xD8")) {
        auto without = [&](QList<QPair<int, QByteArray>> resources) {
            if (write.IptcEdited) {
                // Its first IPTC resource is the dialog's; the list of addresses a block without one gets.
                const auto first = std::find_if(resources.begin(), resources.end(), [](const auto &r) { return r.first == 0x0404; });
                if (first != resources.end()) resources.erase(first);
                resources.removeIf([](const QPair<int, QByteArray> &r) { return r.first == 0x040B && r.second.size() == 12; });
            }
            return resources;
        };
        const auto was = without(PhotoshopResources(before)), is = without(PhotoshopResources(after));
        for (const auto &r : was)
            if (!is.contains(r)) lost << QString("Photoshop resource %1").arg(r.first, 4, 16, QLatin1Char('0'));
        if (write.IptcEdited) {
            QStringList now = IptcDatasets(after);
            for (const QString &d : IptcDatasets(before))
                if (!d.startsWith("2:0 ") && !d.startsWith("2:90 ") && !now.removeOne(d)) lost << "IPTC dataset " + d.section(' ', 0, 0);
        }
        // Comments, wherever they lie: in the header or between the scans.
        QStringList comments;
        for (const Detail::TSegment &s : Detail::AllApplicationSegments(after))
            if (s.Marker == 0xFE) comments << QString::fromLatin1(s.Payload.toHex());
        for (const Detail::TSegment &s : Detail::AllApplicationSegments(before))
            if (s.Marker == 0xFE && !comments.removeOne(QString::fromLatin1(s.Payload.toHex())))
                lost << "comment " + QString::fromLatin1(s.Payload.left(24));
        const QList<QByteArray> pictures = IndexedPictures(before), now = IndexedPictures(after);
        if (pictures.size() > 1 && !(names.contains("other picture") || names.contains("second picture"))) {
            if (!write.MultiPicture || now.size() != pictures.size()) {
                lost << QString("%1 pictures of the index").arg(pictures.size() - 1);
            } else {
                for (qsizetype i = 1; i < pictures.size(); ++i)
                    if (now[i] != pictures[i]) lost << QString("picture %1 of the index").arg(i + 1);
                // The first grew or shrank by its segments: its scan data ends where its size says.
                QList<Detail::TSegment> a, b;
                qsizetype scanA = 0, scanB = 0;
                if (!Detail::Segments(pictures[0], a, scanA) || !Detail::Segments(now[0], b, scanB) ||
                    pictures[0].mid(scanA) != now[0].mid(scanB))
                    lost << "picture 1 of the index";
            }
        }
    }
    if (before.startsWith("\x89PNG") && after.startsWith("\x89PNG")) {
        const QStringList now = PngChunkTypes(after);
        for (const QString &type : PngChunkTypes(before))
            if (!now.contains(type) && !names.contains(PngChunkName(type))) lost << "PNG chunk " + type;
    }
    if (write.Turned)
        for (const int orientation : Detail::Orientations(after))
            if (orientation != 1) lost << QString("orientation %1 of a picture turned upright").arg(orientation);
    // What is read the same way in files of one format: the maker notes,
    // block by block; bitmaps' and Targas' own.
    const Detail::TFormat format = Detail::FormatOf(before);
    if (format != Detail::FormatOf(after)) return lost;
    const QList<QByteArray> blocks = Detail::ExifBlocks(before), written = Detail::ExifBlocks(after);
    for (qsizetype i = 0; i < blocks.size() && !names.contains("maker note"); ++i) {
        qsizetype at = 0, size = 0, newAt = 0, newSize = 0;
        if (!Detail::MakerNote(blocks[i], at, size)) continue;
        if (i >= written.size() || !Detail::MakerNote(written[i], newAt, newSize)) {
            lost << QString("maker note %1").arg(i + 1);
            continue;
        }
        const auto readings = Detail::NoteReadings(blocks[i], at, size);
        bool kept = readings.isEmpty() && blocks[i].mid(at, size) == written[i].mid(newAt, newSize);
        for (const auto &[reading, values] : readings)
            kept = kept || Detail::NoteValues(written[i], newAt, newSize, reading) == values;
        if (!kept) lost << QString("maker note %1").arg(i + 1);
    }
    if (format == Detail::TFormat::Bmp || format == Detail::TFormat::Targa) {
        const bool bmp = format == Detail::TFormat::Bmp;
        const QByteArray alpha = bmp ? Detail::BmpAlpha(before) : Detail::TargaAlpha(before);
        if (Detail::Translucent(alpha) && alpha != (bmp ? Detail::BmpAlpha(after) : Detail::TargaAlpha(after)) &&
            !names.contains("its transparency"))
            lost << "transparency";
    }
    if (format == Detail::TFormat::Bmp) {
        if (Detail::BmpColours(before) != Detail::BmpColours(after) && !names.contains("its colour profile")) lost << "colour space";
        if (Detail::Number(before, 14, 4, false) >= 40 && before.mid(14 + 24, 8) != after.mid(14 + 24, 8)) lost << "resolution";
    }
    if (format == Detail::TFormat::Targa) {
        if (before.mid(18, uint8_t(before[0])) != after.mid(18, uint8_t(after[0]))) lost << "identification text";
        if (Detail::TargaExtension(before, false) != Detail::TargaExtension(after, false) && !names.contains("its extension area"))
            lost << "extension area";
        if (Detail::TargaExtension(before, true) != Detail::TargaExtension(after, true) && !names.contains("its developer area"))
            lost << "developer area";
    }
    return lost;
}

} // namespace MetadataOracle
