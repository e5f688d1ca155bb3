#pragma once
// A photo as a camera and a photo manager leave it, made by ImageMagick and
// exiv2: EXIF (make, model, dates, orientation, sizes, GPS, copyright) with a
// thumbnail, IPTC keywords and city, XMP, a comment and an ICC profile
// segment; and what exiv2 reads of a file, to compare before and after.
#include "tests/support/TestEnv.h"

#include <QByteArray>
#include <QFile>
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

// exiv2's EXIF, IPTC and XMP entries, one "key type count value" line each.
inline QStringList Tags(const QString &path)
{
    QStringList tags;
    for (const QString &line : RunProgram("exiv2", {"-pa", path}).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith("Exif.") || line.startsWith("Iptc.") || line.startsWith("Xmp."))
            tags << line.simplified();
    return tags;
}

// The tags without those whose key matches pattern.
inline QStringList TagsBut(const QString &path, const QString &pattern)
{
    return Tags(path).filter(QRegularExpression("^(?!" + pattern + ")"));
}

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
