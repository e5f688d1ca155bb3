#include "kits/metadata/MultiPicture.h"

#include "kits/metadata/EndianReader.h"
#include "kits/metadata/JpegSegments.h"

#include <algorithm>

namespace Metadata {

namespace {

// The index's count of pictures: its NumberOfImages entry, else the entries
// of its picture list (16 bytes each); 0 when it has neither.
int CountInIndex(const QByteArray &payload)
{
    // "MPF", a zero byte, then a TIFF header whose offsets count from itself.
    tEndInd r;
    r.Buffer = payload.mid(4);
    const QByteArray order = r.Buffer.left(4);
    if (order != QByteArray("II*\0", 4) && order != QByteArray("MM\0*", 4))
        return 0;
    r.BigEndian = order.startsWith("MM");
    const int64_t directory = int64_t(r.Get32(5)) + 1;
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

} // namespace

int JpegPictureCount(const QByteArray &head)
{
    try {
        for (const JpegSegment &s : ScanJpegSegments(head).segments)
            if (s.marker == 0xE2 && s.payload.startsWith(QByteArrayView("MPF\0", 4)))
                return std::max(1, CountInIndex(s.payload));
    } catch (const Exception &) {
        // No whole header, or an index that ends before its entries.
    }
    return 1;
}

} // namespace Metadata
