#include "kits/metadata/MultiPicture.h"

#include "kits/metadata/EndianReader.h"
#include "kits/metadata/JpegSegments.h"

#include <algorithm>

namespace Metadata {

namespace {

// The index's TIFF header in r (which it raises on when it cannot read);
// returns the 1-based position of its directory.
int64_t OpenIndex(const QByteArray &payload, tEndInd &r)
{
    // "MPF", a zero byte, then a TIFF header whose offsets count from itself.
    r.Buffer = payload.mid(4);
    const QByteArray order = r.Buffer.left(4);
    if (order != QByteArray("II*\0", 4) && order != QByteArray("MM\0*", 4))
        throw EMetadataRange(QStringLiteral("No multi-picture index"));
    r.BigEndian = order.startsWith("MM");
    return int64_t(r.Get32(5)) + 1;
}

// The index's count of pictures: its NumberOfImages entry, else the entries
// of its picture list (16 bytes each); 0 when it has neither.
int CountInIndex(const QByteArray &payload)
{
    tEndInd r;
    const int64_t directory = OpenIndex(payload, r);
    const int entries = r.Get16(directory);
    int listed = 0;
    for (int i = 0; i < entries; ++i) {
        const int64_t e = directory + 2 + 12 * int64_t(i);
        const uint16_t tag = r.Get16(e);
        if (tag == 0xB001 && r.Get16(e + 2) == 4 && r.Get32(e + 4) == 1)
            return int(std::min<uint32_t>(r.Get32(e + 8), 0xFFFF));
        if (tag == 0xB002)
            listed = int(std::min<uint32_t>(r.Get32(e + 4) / 16, 0xFFFF));
    }
    return listed;
}

struct TPictureList {
    int64_t At = 0;     // 1-based in the index's reader
    int64_t Count = 0;  // pictures listed
};

// The index's list of pictures (attributes, size, offset and two links,
// 16 bytes each), wholly inside it; raises when it has none.
TPictureList OpenPictureList(const QByteArray &payload, tEndInd &r)
{
    const int64_t directory = OpenIndex(payload, r);
    const int entries = r.Get16(directory);
    for (int i = 0; i < entries; ++i) {
        const int64_t e = directory + 2 + 12 * int64_t(i);
        if (r.Get16(e) != 0xB002)
            continue;
        const TPictureList list{int64_t(r.Get32(e + 8)) + 1, int64_t(r.Get32(e + 4) / 16)};
        if (!r.InRange(list.At, list.Count * 16))
            break;
        return list;
    }
    throw EMetadataRange(QStringLiteral("No list of pictures"));
}

} // namespace

int JpegPictureCount(const QByteArray &head)
{
    try {
        for (const JpegSegment &s : ScanJpegSegments(head).segments)
            if (IsMultiPictureIndex(s.marker, s.payload))
                return std::max(1, CountInIndex(s.payload));
    } catch (const Exception &) {
        // No whole header, or an index that ends before its entries.
    }
    return 1;
}

bool IsMultiPictureIndex(uint8_t marker, QByteArrayView payload)
{
    return marker == 0xE2 && payload.startsWith(QByteArrayView("MPF\0", 4));
}

int64_t JpegPicturesEnd(const QByteArray &file)
{
    try {
        for (const JpegSegment &s : ScanJpegSegments(file).segments) {
            if (!IsMultiPictureIndex(s.marker, s.payload))
                continue;
            tEndInd r;
            const TPictureList list = OpenPictureList(s.payload, r);
            const int64_t header = s.bodyStart + 2 + 4;
            int64_t end = 0;
            for (int64_t p = 0; p < list.Count; ++p) {
                const int64_t size = r.Get32(list.At + 16 * p + 4), offset = r.Get32(list.At + 16 * p + 8);
                end = std::max(end, (offset == 0 ? 0 : header + offset) + size);
            }
            return end;
        }
    } catch (const Exception &) {
        // No whole header, or an index that ends before its entries.
    }
    return 0;
}

QByteArray MovedMultiPictureIndex(const QByteArray &payload, int64_t from, int64_t shift, int64_t grown)
{
    if (shift == 0 && grown == 0)
        return payload;
    try {
        tEndInd r;
        const TPictureList list = OpenPictureList(payload, r);
        auto fits = [](int64_t v) { return v > 0 && v <= int64_t(0xFFFFFFFF); };
        for (int64_t p = 0; p < list.Count; ++p) {
            const int64_t at = list.At + 16 * p + 8;
            const int64_t offset = r.Get32(at);
            // The first picture's offset is 0 wherever it lies; it holds the
            // segments that were rewritten.
            if (offset == 0) {
                const int64_t size = int64_t(r.Get32(at - 4)) + grown;
                if (fits(size))
                    r.Put32(uint32_t(size), at - 4);
                continue;
            }
            const int64_t moved = offset + shift;
            if (offset >= from && fits(moved))
                r.Put32(uint32_t(moved), at);
        }
        return payload.left(4) + r.Buffer;
    } catch (const EMetadataRange &) {
        // An index that cannot be read points nowhere either way.
    }
    return payload;
}

} // namespace Metadata
