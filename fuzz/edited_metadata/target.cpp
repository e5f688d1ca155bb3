// What the picture tools read of the file an edited picture replaces, from
// any bytes: an EXIF block and an XMP packet edited for a new size, the
// pictures of a multi-picture index, what a TIFF's or a PNG's writer cannot
// carry. None may crash or hang.
#include "kits/metadata/EditedMetadata.h"
#include "kits/metadata/EditedTiff.h"
#include "kits/metadata/MultiPicture.h"
#include "kits/pictures/EditedPng.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The block as a JPEG's EXIF segment holds it, its two length bytes first.
    const int length = int(std::min<size_t>(size + 8, 0xFFFF));
    const QByteArray section = QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) +
                               QByteArray("Exif\0\0", 6) + bytes.left(length - 8);
    for (const bool upright : {false, true}) {
        Metadata::EditedExifSection(section, 640, 480, upright);
        Metadata::EditedXmpPacket(bytes, 640, 480, upright);
    }
    Metadata::JpegPictureCount(bytes);
    Metadata::WhatEditedTiffCannotKeep(bytes);
    WhatEditedPngCannotKeep(bytes);
    return 0;
}
