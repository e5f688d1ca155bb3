/*
 * Splits a JPEG stream into its marker segments so that metadata can be rewritten without touching
 * the compressed picture. ScanJpegSegments walks from the SOI to the first SOS. For each segment
 * it keeps the offset, length and payload, and it takes the picture size and component count from
 * the frame header. WalkScans then carries on from that SOS through the scan data to the EOI,
 * serving JpegPictureEnd and JpegSegmentsBetweenScans. Every walk finds markers through
 * NextJpegMarker. The header walk and JpegSegmentsBetweenScans raise EJpegMarkers past
 * kMostJpegMarkers.
 */
#include "kits/metadata/JpegSegments.h"

#include "platform/base/Exceptions.h"

#include <functional>

namespace Metadata {

namespace {
[[noreturn]] void NotJpeg()
{
    throw EInvalidGraphic(QStringLiteral("The picture data is not a valid JPEG stream"));
}

[[noreturn]] void BeyondBound()
{
    throw EJpegMarkers(QStringLiteral("The file holds %1, more than are read: nothing was written").arg(JpegMarkersBeyondBound()));
}

// Start-of-frame codes hold the picture size: 0xC0 to 0xCF, except 0xC4, 0xC8 and 0xCC, which
// share that range but carry no frame header.
bool IsFrameHeader(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
}

QString JpegMarkersBeyondBound()
{
    return QStringLiteral("more than %1 segments before its picture").arg(kMostJpegMarkers);
}

int64_t NextJpegMarker(const QByteArray &stream, int64_t pos)
{
    const int64_t size = stream.size();
    for (;;) {
        while (pos < size && uint8_t(stream[qsizetype(pos)]) != 0xFF)
            ++pos;
        // A run of 0xFF is fill before one code, and a 0x00 after it is a stuffed byte, so the
        // search goes on. For bytes 12 FF FF 00 FF E1 from 0, it passes to 3, sees 00, moves to 4,
        // then passes to 5 and returns 5.
        while (pos < size && uint8_t(stream[qsizetype(pos)]) == 0xFF)
            ++pos;
        if (pos >= size)
            return -1;
        if (stream[qsizetype(pos)] != 0)
            return pos;
        ++pos;
    }
}

namespace {

// Walks from the scan data at scanStart to the EOI that ends the picture,
// handing each segment between its scans (marker, the offset of its code,
// its length) to `segment`. The compressed data holds no marker but
// restarts: the next one that has a length is a segment between scans (a
// table, the next scan, a comment). Returns the offset just past the EOI;
// -1 when the stream ends first.
int64_t WalkScans(const QByteArray &stream, int64_t scanStart,
                  const std::function<void(uint8_t marker, int64_t code, int64_t length)> &segment)
{
    const int64_t size = stream.size();
    int64_t pos = scanStart;
    for (;;) {
        const int64_t code = NextJpegMarker(stream, pos);
        if (code < 0)
            return -1;
        const uint8_t marker = uint8_t(stream[qsizetype(code)]);
        pos = code + 1;
        // The EOI ends the picture, and the result is the offset just past its code.
        if (marker == 0xD9)
            return pos;
        if (IsStandaloneJpegMarker(marker))
            continue;
        // An SOI inside the picture, or length bytes cut off by the end, is treated as a stream
        // that ends first.
        if (marker == 0xD8 || pos + 2 > size)
            return -1;
        const int64_t length = uint8_t(stream[qsizetype(pos)]) << 8 | uint8_t(stream[qsizetype(pos + 1)]);
        // Only a segment whose length fits in the stream reaches the callback, and JpegPictureEnd
        // passes none.
        if (length >= 2 && pos + length <= size && segment)
            segment(marker, code, length);
        pos += length;
    }
}

} // namespace

// With no callback the walk only looks for the end.
int64_t JpegPictureEnd(const QByteArray &stream, int64_t scanStart) { return WalkScans(stream, scanStart, {}); }

QString JpegScanMarkersBeyondBound()
{
    return QStringLiteral("more than %1 segments before its picture and between its scans").arg(kMostJpegMarkers);
}

QList<JpegSegment> JpegSegmentsBetweenScans(const QByteArray &stream, int64_t scanStart)
{
    QList<JpegSegment> segments;
    bool firstScan = true;
    // A file cut short or damaged: the segments before the cut.
    WalkScans(stream, scanStart, [&](uint8_t marker, int64_t code, int64_t length) {
        // The first scan's own header is the layout's.
        if (firstScan && marker == 0xDA) {
            firstScan = false;
            return;
        }
        // Only kept segments are counted, not restarts. The throw leaves the walk, so nothing is
        // returned.
        if (segments.size() >= kMostJpegMarkers)
            throw EJpegMarkers(QStringLiteral("The file holds %1, more than are read: nothing was written").arg(JpegScanMarkersBeyondBound()));
        JpegSegment seg;
        seg.marker = marker;
        // For a code at 100 with length 16, start is 99, bodyStart 101, length 18 and the payload
        // is the 14 bytes from 103. Unlike in the header's walk, start takes only the single 0xFF
        // before the code.
        seg.start = code - 1;
        seg.bodyStart = code + 1;
        seg.length = seg.bodyStart + length - seg.start;
        seg.payload = stream.mid(seg.bodyStart + 2, length - 2);
        segments.append(seg);
    });
    return segments;
}

JpegLayout ScanJpegSegments(const QByteArray &stream)
{
    const int64_t size = stream.size();
    // The stream needs room for SOI plus a marker's two bytes, with FF D8 at the very start.
    if (size < 4 || uint8_t(stream[0]) != 0xFF || uint8_t(stream[1]) != 0xD8)
        NotJpeg();
    auto byte = [&](int64_t i) { return uint8_t(stream[qsizetype(i)]); };
    JpegLayout layout;
    int64_t pos = 2;
    for (int markers = 0;;) {
        const int64_t code = NextJpegMarker(stream, pos);
        if (code < 0)
            NotJpeg();
        int64_t start = code - 1;
        // Fill 0xFF bytes before the code belong to the segment, but start never goes back past
        // pos, the end of the previous segment, so stray bytes stay outside every segment.
        while (start > pos && byte(start - 1) == 0xFF)
            --start;
        const uint8_t marker = byte(code);
        pos = code + 1;
        // The SOS is neither kept nor counted, and scanStart is its first fill byte, where the
        // copy from the source begins.
        if (marker == 0xDA) {
            layout.scanStart = start;
            return layout;
        }
        // Standalone markers count toward the bound as well.
        if (++markers > kMostJpegMarkers)
            BeyondBound();
        if (IsStandaloneJpegMarker(marker))
            continue;
        if (marker == 0xD9 || marker == 0xD8 || pos + 2 > size)
            NotJpeg();
        const int64_t length = byte(pos) << 8 | byte(pos + 1);
        if (length < 2 || pos + length > size)
            NotJpeg();
        JpegSegment seg;
        seg.marker = marker;
        seg.start = start;
        // With fill at 20 and 21, a code at 22 and length 17, pos is 23 and seg.length is 23 + 17
        // − 20 = 20.
        seg.length = pos + length - start;
        seg.bodyStart = pos;
        seg.payload = stream.mid(pos + 2, length - 2);
        // Payload byte 0 is the precision, followed by height, width and component count, all
        // big-endian. A later frame header overwrites an earlier one.
        if (IsFrameHeader(marker) && seg.payload.size() >= 5) {
            layout.height = uint8_t(seg.payload[1]) << 8 | uint8_t(seg.payload[2]);
            layout.width = uint8_t(seg.payload[3]) << 8 | uint8_t(seg.payload[4]);
            layout.components = seg.payload.size() >= 6 ? uint8_t(seg.payload[5]) : 0;
        }
        layout.segments.append(seg);
        pos += length;
    }
}

} // namespace Metadata
