#include "kits/metadata/EditedJpeg.h"

#include "kits/metadata/EditedMetadata.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/JpegSegments.h"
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

bool IsApplicationOrComment(uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE; }

TJpegSection Section(uint8_t marker, const QByteArray &bytes)
{
    TJpegSection section;
    section.Marker = marker;
    section.Bytes = bytes;
    return section;
}

QByteArray WithLength(const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) + payload;
}

} // namespace

void WriteEditedJpeg(const QByteArray &original, const QByteArray &newJpeg, const QString &path, bool turned)
{
    JpegLayout layout;
    try {
        layout = ScanJpegSegments(original);
    } catch (const Exception &) {
        // Nothing of it can be carried: the new picture goes as it is.
        ScanJpegSegments(newJpeg);
        AtomicFile::Write(path, newJpeg);
        return;
    }
    const JpegLayout fresh = ScanJpegSegments(newJpeg);
    // The file's first JFIF header takes the place of the new picture's own;
    // every other segment goes in as carried, the EXIF blocks first (readers
    // look for one right after the JFIF header), else in the file's order.
    TimgData header(BuildList);
    QList<TJpegSection> exif, others;
    for (const JpegSegment &s : layout.segments) {
        if (!IsApplicationOrComment(s.marker) || DescribesEncoding(s))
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
            const QByteArray payload = s.payload.left(kXmp.size())
                + EditedXmpPacket(s.payload.mid(kXmp.size()), fresh.width, fresh.height, turned);
            // A packet that no longer fits its segment stays as it was.
            if (payload.size() + 2 <= 0xFFFF)
                bytes = WithLength(payload);
        }
        others.append(Section(s.marker, bytes));
    }
    const QList<TJpegSection> carried = exif + others;
    header.WriteJpeg(newJpeg, path, false, &carried);
}

} // namespace Metadata
