#pragma once
// A photo as a camera and a photo manager leave it, made by ImageMagick and
// exiv2: EXIF (make, model, dates, orientation, sizes, GPS, copyright) with a
// thumbnail, IPTC keywords and city, XMP, a comment and an ICC profile
// segment; the same laid out as other programs leave it (the orientation and
// size in the XMP too, the profile over four segments ahead of the EXIF
// block, the block twice); a camera's file of several pictures; and what
// exiv2 reads of a file, to compare before and after.
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace CameraJpeg {

// bytes with an application segment (marker, payload) after the SOI and the
// first segment.
inline QByteArray WithSegment(const QByteArray &jpeg, uint8_t marker, const QByteArray &payload)
{
    const int firstLength = uint8_t(jpeg[4]) << 8 | uint8_t(jpeg[5]);
    const int at = 4 + firstLength;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF", 1);
    segment += char(marker);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    return jpeg.left(at) + segment + jpeg.mid(at);
}

// The ICC segment the photos carry: a profile header's worth of bytes.
inline QByteArray IccPayload()
{
    QByteArray profile(128, '\0');
    profile[3] = char(128);
    profile.replace(36, 4, "acsp");
    for (int i = 40; i < 128; ++i) profile[i] = char(i * 7);
    return QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
}

// A width x height photo (a gradient with a white block top left, so that
// turns and cuts show) at path, with everything listed above.
inline QString Make(const QString &path, int width, int height, int orientation = 1, int quality = 90)
{
    RunProgram("convert", {"-size", QString("%1x%2").arg(width).arg(height), "gradient:navy-orange", "-fill", "white",
                           "-draw", QString("rectangle 0,0 %1,%2").arg(width / 4).arg(height / 5), "-quality",
                           QString::number(quality), path});
    const QString thumb = path.left(path.lastIndexOf(u'.')) + "-thumb.jpg";
    RunProgram("convert", {path, "-resize", "160x120", thumb});
    RunProgram("exiv2", {"-M", "set Exif.Image.Make CamMaker", "-M", "set Exif.Image.Model Cam 5", "-M",
                         "set Exif.Image.DateTime 2026:01:02 03:04:05", "-M", "set Exif.Image.Copyright Jo Photographer",
                         "-M", QString("set Exif.Image.Orientation %1").arg(orientation), "-M",
                         "set Exif.Photo.DateTimeOriginal 2026:01:02 03:04:05", "-M",
                         QString("set Exif.Photo.PixelXDimension %1").arg(width), "-M",
                         QString("set Exif.Photo.PixelYDimension %1").arg(height), "-M", "set Exif.GPSInfo.GPSLatitudeRef N",
                         "-M", "set Exif.GPSInfo.GPSLatitude 51/1 30/1 0/1", "-M", "set Exif.GPSInfo.GPSLongitudeRef W", "-M",
                         "set Exif.GPSInfo.GPSLongitude 0/1 7/1 0/1", "-M", "add Iptc.Application2.Keywords String harbour",
                         "-M", "add Iptc.Application2.Keywords String boats", "-M",
                         "set Iptc.Application2.City String Springfield", "-M", "set Xmp.dc.subject harbour", "-c",
                         "Taken at the harbour", path});
    RunProgram("exiv2", {"-it", path});
    QFile::remove(thumb);
    TestEnv::WriteFile(path, WithSegment(TestEnv::ReadFile(path), 0xE2, IccPayload()));
    return path;
}

// A colour profile segment for grey samples: a profile's header.
inline QByteArray GreyProfilePayload()
{
    QByteArray profile(132, '\0');
    profile[3] = char(132);
    profile.replace(8, 4, QByteArray("\x02\x10\0\0", 4));
    profile.replace(12, 12, "mntrGRAYXYZ ");
    profile.replace(36, 4, "acsp");
    return QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
}

// A short video as a phone's motion photo holds it after its picture.
inline QByteArray Video() { return QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0mp42isom", 24) + QByteArray(3000, 'v'); }

// The JPEG as a phone's motion photo: its XMP tells of the video after it.
inline QByteArray MotionPhoto(const QByteArray &jpeg)
{
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) +
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:GCamera=\"http://ns.google.com/photos/1.0/camera/\" "
        "GCamera:MicroVideo=\"1\" GCamera:MicroVideoOffset=\"" + QByteArray::number(Video().size()) +
        "\"/></rdf:RDF></x:xmpmeta>";
    return WithSegment(jpeg, 0xE1, xmp) + Video();
}

// The segments of a JPEG between its SOI and its first segment that is no
// application or comment segment, each whole (marker and length included).
inline QList<QByteArray> LeadingSegments(const QByteArray &jpeg, int *end)
{
    QList<QByteArray> segments;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) {
        const uint8_t marker = uint8_t(jpeg[pos + 1]);
        if (!((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE)) break;
        const int length = uint8_t(jpeg[pos + 2]) << 8 | uint8_t(jpeg[pos + 3]);
        segments << jpeg.mid(pos, 2 + length);
        pos += 2 + length;
    }
    *end = pos;
    return segments;
}

inline QByteArray Segment(uint8_t marker, const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF", 1);
    segment += char(marker);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return segment + payload;
}

// The photo at path rewritten as some programs lay a photo out: its
// orientation and size in its XMP too (as photo managers copy them), its
// JFIF header, its ICC profile over four segments, then its EXIF block, its
// other segments, and the EXIF block once more (a second copy, thumbnail and
// all).
inline QString WithLateExif(const QString &path)
{
    RunProgram("exiv2", {"-M", "set Xmp.tiff.Orientation " + RunProgram("exiv2", {"-Pv", "-K", "Exif.Image.Orientation", path}).trimmed(),
                         "-M", "set Xmp.exif.PixelXDimension " + RunProgram("exiv2", {"-Pv", "-K", "Exif.Photo.PixelXDimension", path}).trimmed(),
                         "-M", "set Xmp.exif.PixelYDimension " + RunProgram("exiv2", {"-Pv", "-K", "Exif.Photo.PixelYDimension", path}).trimmed(),
                         path});
    const QByteArray jpeg = TestEnv::ReadFile(path);
    int end = 0;
    QByteArray jfif, exif, others;
    for (const QByteArray &s : LeadingSegments(jpeg, &end)) {
        const QByteArray payload = s.mid(4);
        if (uint8_t(s[1]) == 0xE0 && payload.startsWith("JFIF")) jfif = s;
        else if (uint8_t(s[1]) == 0xE1 && payload.startsWith("Exif")) exif = s;
        else if (!payload.startsWith("ICC_PROFILE")) others += s;
    }
    const QByteArray profile = IccPayload().mid(14);
    QByteArray icc;
    for (int i = 0; i < 4; ++i)
        icc += Segment(0xE2, QByteArray("ICC_PROFILE\0", 12) + char(i + 1) + char(4) + profile.mid(i * 32, 32));
    TestEnv::WriteFile(path, jpeg.left(2) + jfif + icc + exif + others + exif + jpeg.mid(end));
    return path;
}

// A camera's file of several pictures at path: pictures of width x height in
// the colours given, one after the other, the first with the index of them
// all (an MPF segment after its JFIF header) that exiv2 reads; the segments
// given (whole, marker and length included) before and after the index.
inline QString MultiPicture(const QString &path, int width, int height, const QStringList &colours,
                            const QByteArray &beforeIndex = {}, const QByteArray &afterIndex = {})
{
    QList<QByteArray> pictures;
    for (const QString &colour : colours) {
        const QString one = path + ".one.jpg";
        RunProgram("convert", {"-size", QString("%1x%2").arg(width).arg(height), "xc:" + colour, one});
        pictures << TestEnv::ReadFile(one);
        QFile::remove(one);
    }
    auto le = [](uint32_t v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    const int count = int(pictures.size());
    // "MPF", a zero byte, a TIFF header, the index (version, count, list)
    // and the list: attributes, size and offset (from the TIFF header) of each.
    auto index = [&](const QList<uint32_t> &sizes, const QList<uint32_t> &offsets) {
        const uint32_t listAt = 8 + 2 + 12 * 3 + 4;
        QByteArray tiff = QByteArray("II*\0", 4) + le(8, 4) + le(3, 2);
        tiff += le(0xB000, 2) + le(7, 2) + le(4, 4) + "0100";
        tiff += le(0xB001, 2) + le(4, 2) + le(1, 4) + le(uint32_t(count), 4);
        tiff += le(0xB002, 2) + le(7, 2) + le(16 * uint32_t(count), 4) + le(listAt, 4) + le(0, 4);
        for (int i = 0; i < count; ++i)
            tiff += le(i == 0 ? 0x20030000 : 0, 4) + le(sizes.value(i), 4) + le(offsets.value(i), 4) + le(0, 4);
        return Segment(0xE2, QByteArray("MPF\0", 4) + tiff);
    };
    int end = 0;
    const QList<QByteArray> leading = LeadingSegments(pictures[0], &end);
    const int jfifEnd = 2 + int(leading.value(0).size());
    const int segmentSize = int(index({}, {}).size());
    const uint32_t header = uint32_t(jfifEnd + beforeIndex.size() + 8);  // where the index's TIFF header lies
    QList<uint32_t> sizes{uint32_t(pictures[0].size() + segmentSize + beforeIndex.size() + afterIndex.size())}, offsets{0};
    uint32_t at = sizes[0];
    for (int i = 1; i < count; ++i) {
        sizes << uint32_t(pictures[i].size());
        offsets << at - header;
        at += uint32_t(pictures[i].size());
    }
    QByteArray file = pictures[0].left(jfifEnd) + beforeIndex + index(sizes, offsets) + afterIndex + pictures[0].mid(jfifEnd);
    for (int i = 1; i < count; ++i) file += pictures[i];
    TestEnv::WriteFile(path, file);
    return path;
}

inline bool IsTagLine(const QString &line) { return line.startsWith("Exif.") || line.startsWith("Iptc.") || line.startsWith("Xmp."); }

// exiv2's EXIF, IPTC and XMP entries, one "key type count value" line each.
inline QStringList Tags(const QString &path)
{
    QStringList tags;
    for (const QString &line : RunProgram("exiv2", {"-pa", path}).split(u'\n', Qt::SkipEmptyParts))
        if (IsTagLine(line))
            tags << line.simplified();
    return tags;
}

// The tags of each file as Tags gives them, read in one run of exiv2 (which
// puts each file's name in front of its lines).
inline QList<QStringList> TagsOf(const QStringList &paths)
{
    if (paths.size() == 1) return {Tags(paths[0])};
    QList<QStringList> tags(paths.size());
    for (const QString &line : RunProgram("exiv2", QStringList{"-pa"} + paths).split(u'\n', Qt::SkipEmptyParts)) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (!line.startsWith(paths[i] + ' ')) continue;
            const QString entry = line.mid(paths[i].size()).trimmed();
            if (IsTagLine(entry)) tags[i] << entry.simplified();
            break;
        }
    }
    return tags;
}

// The tags without those whose key matches pattern.
inline QStringList Without(const QStringList &tags, const QString &pattern)
{
    return tags.filter(QRegularExpression("^(?!" + pattern + ")"));
}
inline QStringList TagsBut(const QString &path, const QString &pattern) { return Without(Tags(path), pattern); }

// The application and comment segments, as exiv2 lists the file's structure:
// "APP2 ICC_PROFILE", "COM Taken at..."; their payload's first 12 bytes.
inline QStringList Segments(const QByteArray &jpeg)
{
    QStringList out;
    int pos = 2;
    while (pos + 4 <= jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) {
        const uint8_t marker = uint8_t(jpeg[pos + 1]);
        if (marker == 0xDA) break;
        const int length = uint8_t(jpeg[pos + 2]) << 8 | uint8_t(jpeg[pos + 3]);
        const QByteArray payload = jpeg.mid(pos + 4, std::min(12, length - 2));
        if (marker >= 0xE0 && marker <= 0xEF)
            out << QString("APP%1 %2").arg(marker - 0xE0).arg(QString::fromLatin1(payload.left(payload.indexOf('\0'))));
        else if (marker == 0xFE)
            out << "COM " + QString::fromLatin1(payload);
        pos += 2 + length;
    }
    return out;
}

} // namespace CameraJpeg
