#pragma once
// The one check that a picture tool's write keeps what a file holds: for the
// file before and after a write, every metadata item this check can read in
// the file itself (the Photoshop resources of a JPEG, read whole over its
// APP13 segments; the pictures its multi-picture index names and the bytes
// of each; a PNG's ancillary chunks) is there after the write as before, or
// the loss box named it before anything was written. The tests add exiv2's
// tags and values; the fuzz target of the writers runs this on any bytes.
// Read here on its own, apart from the writers' code.
#include "kits/pictures/PngChunks.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace MetadataOracle {

namespace Detail {

inline uint32_t Number(const QByteArray &b, qsizetype at, int bytes, bool bigEndian)
{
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

} // namespace Detail

// The Photoshop resources of a JPEG (id, all its bytes), from its APP13
// segments joined each after its signature; an empty list when it has none
// or they do not read as resources.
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
    qsizetype pos = 0;
    while (pos + 12 <= block.size() && block.mid(pos, 4) == "8BIM") {
        const int id = int(Detail::Number(block, pos + 4, 2, true));
        const qsizetype name = uint8_t(block[pos + 6]);
        const qsizetype sizeAt = pos + 6 + ((name + 2) & ~1);
        if (sizeAt + 4 > block.size()) break;
        const qsizetype size = Detail::Number(block, sizeAt, 4, true);
        if (size > block.size() - sizeAt - 4) break;
        const qsizetype end = std::min(block.size(), sizeAt + 4 + size + (size & 1));
        out.append({id, block.mid(pos, end - pos)});
        pos = end;
    }
    return out;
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
// new encoding writes of its own or that tell of the old encoding only.
inline QStringList PngChunkTypes(const QByteArray &png)
{
    QStringList types;
    for (const TPngChunk &c : ReadPngChunks(png)) {
        const QString type = QString::fromLatin1(c.Type);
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
    return type;
}

// What of before's items after lacks and named does not name, one line
// each; empty when the write kept everything. iptcEdited: the write is the
// EXIF dialog's, whose IPTC resource is the new one; multiPicture: the write
// keeps the other pictures of a multi-picture file (the dialog's rewrite).
inline QStringList Lost(const QByteArray &before, const QByteArray &after, const QStringList &named, bool iptcEdited,
                        bool multiPicture)
{
    QStringList lost;
    const QString names = named.join('\n');
    if (before.startsWith("\xFF\xD8") && after.startsWith("\xFF\xD8")) {
        auto without = [&](QList<QPair<int, QByteArray>> resources) {
            if (iptcEdited) resources.removeIf([](const QPair<int, QByteArray> &r) { return r.first == 0x0404 || r.first == 0x040B; });
            return resources;
        };
        const auto was = without(PhotoshopResources(before)), is = without(PhotoshopResources(after));
        for (const auto &r : was)
            if (!is.contains(r)) lost << QString("Photoshop resource %1").arg(r.first, 4, 16, QLatin1Char('0'));
        const QList<QByteArray> pictures = IndexedPictures(before), now = IndexedPictures(after);
        if (pictures.size() > 1 && !(names.contains("other picture") || names.contains("second picture"))) {
            if (!multiPicture || now.size() != pictures.size()) {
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
    return lost;
}

} // namespace MetadataOracle
