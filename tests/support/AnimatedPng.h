#pragma once
// An animated PNG made of a still one: the picture as its first frame, then
// the same picture once more as a second frame, each shown a tenth of a second.
#include "kits/pictures/PngChunks.h"

#include <QByteArray>

namespace AnimatedPng {

inline QByteArray Be32(uint32_t v)
{
    return QByteArray(1, char(v >> 24)) + char((v >> 16) & 0xFF) + char((v >> 8) & 0xFF) + char(v & 0xFF);
}

inline QByteArray Of(const QByteArray &png)
{
    const std::vector<TPngChunk> chunks = ReadPngChunks(png);
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    if (!header || header->Data.size() < 13) return {};
    QByteArray pictureData;
    for (const TPngChunk &c : chunks)
        if (c.Type == "IDAT") pictureData += c.Data;
    // Sequence number, size, place, a delay of 1/10 s, no disposal, no blending.
    auto frame = [&](uint32_t sequence) {
        return PngChunkBytes("fcTL", Be32(sequence) + header->Data.left(8) + Be32(0) + Be32(0) + QByteArray("\0\x01\0\x0A\0\0", 6));
    };
    QByteArray animated("\x89PNG\r\n\x1A\n", 8);
    bool first = true;
    for (const TPngChunk &c : chunks) {
        if (c.Type == "IDAT" && first) animated += frame(0);
        if (c.Type == "IDAT") first = false;
        if (c.Type == "IEND") animated += frame(1) + PngChunkBytes("fdAT", Be32(2) + pictureData);
        animated += PngChunkBytes(c.Type, c.Data);
        if (c.Type == "IHDR") animated += PngChunkBytes("acTL", Be32(2) + Be32(0));
    }
    return animated;
}

} // namespace AnimatedPng
