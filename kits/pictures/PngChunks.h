#pragma once
// The chunks of a PNG file as they are stored, for the tools and checks that
// report what a file holds (which chunks, interlacing, transparency) without
// decoding it.
#include <QByteArray>

#include <vector>

struct TPngChunk {
    QByteArray Type; // four letters, "IHDR", "gAMA", ...
    QByteArray Data;
    bool CrcOk = false;
};

// The chunks from the first to IEND (or to the last whole chunk of a cut
// file); none when the bytes do not start with PNG's signature.
std::vector<TPngChunk> ReadPngChunks(const QByteArray &file);

// The first chunk of the type, or none.
const TPngChunk *FindPngChunk(const std::vector<TPngChunk> &chunks, const char *type);
