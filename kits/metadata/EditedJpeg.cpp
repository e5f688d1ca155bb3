#include "kits/metadata/EditedJpeg.h"

#include "kits/metadata/EditedMetadata.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/JpegSegments.h"
#include "kits/metadata/MultiPicture.h"
#include "platform/base/AtomicFile.h"

#include <algorithm>

namespace Metadata {

namespace {

bool StartsWith(const JpegSegment &s, QByteArrayView signature) { return s.payload.startsWith(signature); }

bool IsJfifSegment(const JpegSegment &s) { return s.marker == 0xE0 && StartsWith(s, QByteArrayView("JFIF\0", 5)); }
bool IsExifSegment(const JpegSegment &s) { return s.marker == 0xE1 && StartsWith(s, QByteArrayView("Exif\0\0", 6)); }
const QByteArrayView kXmp("http://ns.adobe.com/xap/1.0/\0", 29);
bool IsXmp(const JpegSegment &s) { return s.marker == 0xE1 && StartsWith(s, kXmp); }

// Whether the segment tells about the compressed data it came with (so a new
// encoding must not carry it).
bool DescribesEncoding(const JpegSegment &s)
{
    return (s.marker == 0xEE && StartsWith(s, "Adobe")) || (s.marker == 0xE0 && StartsWith(s, QByteArrayView("JFXX\0", 5)))
        || (s.marker == 0xE2 && StartsWith(s, QByteArrayView("MPF\0", 4)));
}

bool IsProfile(const JpegSegment &s) { return s.marker == 0xE2 && StartsWith(s, QByteArrayView("ICC_PROFILE\0", 12)); }

// Whether the file's colour profile (if any) may tell the colours of
// samples of that many components. One of grey, red-green-blue or CMYK
// samples fits only samples of as many components; a profile of another
// kind, or whose header cannot be read, is taken to fit.
bool ProfileFits(const QList<JpegSegment> &segments, int components)
{
    static const QByteArray spaces[] = {"GRAY", "RGB ", "CMYK"};
    static const int counts[] = {1, 3, 4};
    for (const JpegSegment &s : segments) {
        // Its first part ("ICC_PROFILE", a zero, its number and the count) holds the profile's header.
        if (!IsProfile(s) || s.payload.size() < 14 + 20 || s.payload[12] != 1)
            continue;
        const QByteArray space = s.payload.mid(14 + 16, 4);
        for (int i = 0; i < 3; ++i)
            if (space == spaces[i])
                return components == 0 || components == counts[i];
        return true;
    }
    return true;
}

// Whether the bytes hold more than padding (a run of zeros or of 0xFF).
bool HoldsData(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    const char fill = bytes.front();
    return (fill != 0 && uint8_t(fill) != 0xFF) || std::any_of(bytes.begin(), bytes.end(), [&](char c) { return c != fill; });
}

bool IsApplicationOrComment(uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE; }

// The application segments and comments between the picture's scans, which
// a new picture's header carries with its own; raises EJpegMarkers when
// that header would hold more segments than a walk reads.
QList<JpegSegment> CarriedBetweenScans(const QByteArray &original, const JpegLayout &layout)
{
    QList<JpegSegment> carried;
    for (const JpegSegment &s : JpegSegmentsBetweenScans(original, layout.scanStart))
        if (IsApplicationOrComment(s.marker))
            carried << s;
    if (!carried.isEmpty() && layout.segments.size() + carried.size() > kMostJpegMarkers)
        throw EJpegMarkers(QStringLiteral("The file holds %1, more than are read: nothing was written").arg(JpegScanMarkersBeyondBound()));
    return carried;
}

TJpegSection Section(uint8_t marker, const QByteArray &bytes)
{
    TJpegSection section;
    section.Marker = marker;
    section.Bytes = bytes;
    return section;
}

} // namespace

QStringList WhatEditedJpegCannotKeep(const QByteArray &original)
{
    JpegLayout layout;
    try {
        layout = ScanJpegSegments(original);
    } catch (const EJpegMarkers &) {
        return {JpegMarkersBeyondBound()};
    } catch (const Exception &) {
        return {};
    }
    QStringList lost;
    try {
        CarriedBetweenScans(original, layout);
    } catch (const EJpegMarkers &) {
        lost << JpegScanMarkersBeyondBound();
    }
    // The edited picture is written in colour.
    if (!ProfileFits(layout.segments, 3))
        lost << QStringLiteral("its colour profile");
    const int64_t end = std::max(JpegPictureEnd(original, layout.scanStart), JpegPicturesEnd(original));
    const QByteArray after = end > 0 ? original.mid(qsizetype(end)) : QByteArray();
    if (HoldsData(after)) {
        // A motion photo's XMP tells of the video after its picture.
        bool video = after.left(16).contains("ftyp");
        for (const JpegSegment &s : layout.segments)
            video = video || (IsXmp(s) && (s.payload.contains("MicroVideo") || s.payload.contains("MotionPhoto")));
        lost << (video ? QStringLiteral("its video") : QStringLiteral("what follows its picture"));
    }
    return lost;
}

void WriteEditedJpeg(const QByteArray &original, const QByteArray &newJpeg, const QString &path, bool turned)
{
    JpegLayout layout;
    try {
        layout = ScanJpegSegments(original);
    } catch (const EJpegMarkers &) {
        // Its segments are not all read: nothing is written that would lose them.
        throw;
    } catch (const Exception &) {
        // Nothing of it can be carried: the new picture goes as it is.
        ScanJpegSegments(newJpeg);
        AtomicFile::Write(path, newJpeg);
        return;
    }
    const JpegLayout fresh = ScanJpegSegments(newJpeg);
    const bool profileFits = ProfileFits(layout.segments, fresh.components);
    // What a program put between the scans of a progressive picture goes
    // into the header of the new one, after the header's own.
    const QList<JpegSegment> segments = layout.segments + CarriedBetweenScans(original, layout);
    // The file's first JFIF header takes the place of the new picture's own;
    // every other segment goes in as carried, the EXIF blocks first (readers
    // look for one right after the JFIF header), else in the file's order.
    TimgData header(BuildList);
    QList<TJpegSection> exif, others;
    for (const JpegSegment &s : segments) {
        if (!IsApplicationOrComment(s.marker) || DescribesEncoding(s) || (IsProfile(s) && !profileFits))
            continue;
        QByteArray bytes = original.mid(s.bodyStart, s.start + s.length - s.bodyStart);
        if (IsJfifSegment(s)) {
            if (header.JfifSection < 0) {
                header.Sections.append(Section(s.marker, bytes));
                header.JfifSection = 0;
            }
            continue;
        }
        if (IsExifSegment(s)) {
            // Every EXIF block, wherever it lies: a second one would tell
            // the old size and show the old thumbnail as much as the first.
            exif.append(Section(s.marker, EditedExifSection(bytes, fresh.width, fresh.height, turned)));
            continue;
        }
        if (IsXmp(s)) {
            // What followed the pictures stays behind: so does the packet's claim of a video there.
            const QByteArray payload = s.payload.left(kXmp.size())
                + XmpPacketWithoutVideo(EditedXmpPacket(s.payload.mid(kXmp.size()), fresh.width, fresh.height, turned));
            // A packet that no longer fits its segment stays as it was.
            if (payload.size() + 2 <= 0xFFFF)
                bytes = JpegSegmentBody(payload);
        }
        others.append(Section(s.marker, bytes));
    }
    const QList<TJpegSection> carried = exif + others;
    header.WriteJpeg(newJpeg, path, false, &carried);
}

} // namespace Metadata
