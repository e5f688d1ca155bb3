#include "kits/metadata/EditedJpeg.h"

#include "kits/metadata/ExifData.h"
#include "kits/metadata/JpegSegments.h"
#include "platform/base/AtomicFile.h"

namespace Metadata {

namespace {

bool StartsWith(const JpegSegment &s, QByteArrayView signature) { return s.payload.startsWith(signature); }

// Whether the segment tells about the compressed data it came with (so a new
// encoding must not carry it).
bool DescribesEncoding(const JpegSegment &s)
{
    return (s.marker == 0xEE && StartsWith(s, "Adobe")) || (s.marker == 0xE0 && StartsWith(s, QByteArrayView("JFXX\0", 5)))
        || (s.marker == 0xE2 && StartsWith(s, QByteArrayView("MPF\0", 4)));
}

bool IsApplicationOrComment(uint8_t marker) { return (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE; }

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
    // The entries are kept: the sizes and the orientation are found by them.
    TimgData data(BuildList);
    data.ReadData(original, false);
    if (data.HasExif() && data.ExifObj) {
        data.ExifObj->DropThumbnail();
        if (turned)
            data.ExifObj->SetOrientation(1);
    }
    // The sections the writer puts in from what it read, by where they lay.
    QList<int64_t> written;
    for (int index : {data.JfifSection, data.ExifSection, data.IptcSection, data.CommentSection})
        if (index >= 0)
            written.append(data.Sections[index].ReadOffset);
    QList<TJpegSection> carried;
    for (const JpegSegment &s : layout.segments) {
        if (!IsApplicationOrComment(s.marker) || written.contains(s.bodyStart) || DescribesEncoding(s))
            continue;
        // One JFIF header: the file's first, else the new picture's own.
        if (s.marker == 0xE0 && StartsWith(s, QByteArrayView("JFIF\0", 5)))
            continue;
        TJpegSection section;
        section.Marker = s.marker;
        section.Bytes = original.mid(s.bodyStart, s.start + s.length - s.bodyStart);
        carried.append(section);
    }
    data.WriteJpeg(newJpeg, path, true, &carried);
}

} // namespace Metadata
