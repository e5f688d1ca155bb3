#pragma once
// The marker segments of a JPEG stream up to its scan data, for rewriting a
// file's metadata without touching the compressed picture.
#include "platform/base/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace Metadata {

// The most markers a walk over a JPEG file's header passes before its
// picture: segments and the markers that stand alone. Cameras and programs
// write a few dozen, a colour profile or a long XMP packet a few hundred
// more; a walk stops at this bound, so that neither its time nor what it
// keeps grows with a file of empty segments by the million.
constexpr int kMostJpegMarkers = 4096;

// Raised for a header beyond that bound: its metadata is neither read whole
// nor written, and the file is left as it is.
PV_DECLARE_EXCEPTION(EJpegMarkers, EInvalidGraphic);

// What such a file holds, in the words the loss box names it with: "more
// than 4096 segments before its picture".
QString JpegMarkersBeyondBound();

struct JpegSegment {
    uint8_t marker = 0;
    int64_t start = 0;   // offset of the 0xFF that opens the segment
    int64_t length = 0;  // bytes from start to the end of the segment
    int64_t bodyStart = 0;  // offset of the two length bytes after the marker
    QByteArray payload;  // the bytes after the two length bytes
};

struct JpegLayout {
    QList<JpegSegment> segments;  // between SOI and SOS
    int64_t scanStart = 0;        // offset of the SOS marker: copied from here on
    int width = 0, height = 0;    // from the frame header
    int components = 0;           // from the frame header: 1 grey, 3 colour, 4 CMYK
};

// Raises EInvalidGraphic when the stream is not a whole JPEG header, and
// EJpegMarkers when it holds more than kMostJpegMarkers markers before its
// scan.
// Between segments it skips what a decoder skips (see NextJpegMarker), so a
// file that opens is never taken for one without metadata.
JpegLayout ScanJpegSegments(const QByteArray &stream);

// The offset of the next marker's code at or after pos, skipping as the
// decoder does stray bytes, the fill bytes (0xFF) before the code and a
// stuffed 0xFF 0x00; -1 when the stream ends first.
int64_t NextJpegMarker(const QByteArray &stream, int64_t pos);

// The offset just past the EOI marker that ends the picture whose scan data
// begins at scanStart (the layout's), past every scan of a progressive one;
// -1 when the stream ends first.
int64_t JpegPictureEnd(const QByteArray &stream, int64_t scanStart);

// The segments between the scans of the picture whose scan data begins at
// scanStart, up to its EOI: what a progressive picture's later scans need
// (tables, scan headers) and what programs put there (comments,
// application data); of a picture cut short or damaged, those before the
// cut. Raises EJpegMarkers beyond kMostJpegMarkers of them, as the header's
// walk does.
QList<JpegSegment> JpegSegmentsBetweenScans(const QByteArray &stream, int64_t scanStart);

// What a file with more than kMostJpegMarkers segments between its scans,
// or with more than that before its picture once those between its scans
// that a new header would carry are counted, holds in the loss box's words.
QString JpegScanMarkersBeyondBound();

// A segment's bytes after its marker: the two length bytes, then payload.
inline QByteArray JpegSegmentBody(const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) + payload;
}

// Whether the marker stands alone, with no length after it (restarts, TEM).
inline bool IsStandaloneJpegMarker(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

} // namespace Metadata
