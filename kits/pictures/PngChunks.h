#pragma once
// The chunks of a PNG file as they are stored, for the tools and checks that
// report what a file holds (which chunks, interlacing, transparency) without
// decoding it, and for the writers that add chunks to a file.
#include <QByteArray>

#include <cstdint>

#include <vector>

struct TPngChunk {
    QByteArray Type; // four letters, "IHDR", "gAMA", ...
    QByteArray Data;
    bool CrcOk = false;
};

// The chunks from the first to IEND (or to the last whole chunk of a cut
// file); none when the bytes do not start with PNG's signature. With end,
// where the walk stopped: just past IEND or the last whole chunk (0 for no
// PNG); what lies after it is no part of the picture.
std::vector<TPngChunk> ReadPngChunks(const QByteArray &file, qsizetype *end = nullptr);

// The first chunk of the type, or none.
const TPngChunk *FindPngChunk(const std::vector<TPngChunk> &chunks, const char *type);

// The four-byte number at data[at] as PNG stores numbers (big-endian); 0
// when data ends before it.
uint32_t PngNumber(const QByteArray &data, qsizetype at);

// The chunk as a file stores it: its length, type, data and check sum.
QByteArray PngChunkBytes(const QByteArray &type, const QByteArray &data);

// A compressed text's or profile's zlib stream inflated into out, up to
// about `most` bytes; false when it is damaged or holds more.
bool InflatePngData(const QByteArray &stream, QByteArray &out, qsizetype most);
