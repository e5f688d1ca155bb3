#include "Src/Pool/quorixJpegSize.h"

#include "kits/metadata/JpegSegments.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Streams.h"


namespace {

bool ReadByte(TStream &s, uint8_t &b) { return s.Read(&b, 1) == 1; }

bool ReadWordBE(TStream &s, uint16_t &w)
{
    uint8_t b[2];
    if (s.Read(b, 2) != 2) return false;
    w = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return true;
}

}

bool GetJpegStreamSize(TStream &s, uint16_t &width, uint16_t &height)
{
    uint8_t soi[2];
    if (s.Read(soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    uint8_t current = 0;
    if (!ReadByte(s, current)) return false;
    // Every turn reads at least one byte, so the walk ends at the end of the
    // data whatever the file holds, and the bound of markers ends it in a
    // file of empty segments by the million.
    for (int turns = 0; current == 0xFF && turns < Metadata::kMostJpegMarkers; ++turns) {
        uint8_t marker = 0;
        if (!ReadByte(s, marker)) return false;
        if (marker == 0xFF) continue; // fill byte
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // no segment follows
        if (marker == 0xC0 || marker == 0xC1) {
            // Segment length and sample precision, then height and width.
            uint8_t frame[7];
            if (s.Read(frame, 7) != 7) return false;
            height = static_cast<uint16_t>((frame[3] << 8) | frame[4]);
            width = static_cast<uint16_t>((frame[5] << 8) | frame[6]);
            return true;
        }
        uint16_t length = 0;
        if (!ReadWordBE(s, length)) return false;
        // The length counts its own two bytes; a smaller one would send the
        // walk backwards over the same bytes for ever.
        if (length < 2) return false;
        if (s.Seek(length - 2, soCurrent) < 0) return false;
        if (!ReadByte(s, current)) return false;
    }
    return false;
}

bool GetJpegFileSize(const QString &fileName, uint16_t &width, uint16_t &height)
{
    // Opening a pipe for reading would wait for a writer.
    if (FileSystem::Exists(fileName) && !FileSystem::IsFile(fileName)) return false;
    TFileStream stream(fileName, fmOpenRead | fmShareDenyNone);
    return GetJpegStreamSize(stream, width, height);
}
