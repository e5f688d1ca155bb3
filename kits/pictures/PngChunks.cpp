/*
 * Walks a PNG's chunks as stored, without decoding them, builds a chunk's bytes for writers and
 * inflates a chunk's zlib stream. ReadPngChunks reads each length with PngNumber and checks each
 * check sum with zlib's crc32; PngChunkBytes lays a chunk out in the same length, type, data and
 * check sum order that the walk reads.
 */
#include "kits/pictures/PngChunks.h"

#include <zlib.h>

#include <cstring>

uint32_t PngNumber(const QByteArray &data, qsizetype at)
{
    if (at < 0 || data.size() - at < 4) return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData() + at);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

std::vector<TPngChunk> ReadPngChunks(const QByteArray &file, qsizetype *end)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    std::vector<TPngChunk> chunks;
    if (end) *end = 0;
    if (file.size() < 8 || std::memcmp(file.constData(), signature, 8) != 0) return chunks;
    qsizetype pos = 8;
    while (file.size() - pos >= 12) {
        const uint32_t length = PngNumber(file, pos);
        // Each chunk takes 12 bytes besides its data (length, type, check sum): with 20 bytes
        // left, a length of 8 fits exactly and 9 ends the walk before this chunk.
        if (length > uint32_t(file.size() - pos - 12)) break;
        TPngChunk c;
        c.Type = file.mid(pos + 4, 4);
        c.Data = file.mid(pos + 8, length);
        // The check sum covers the type and data, not the length before them.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(file.constData() + pos + 4), length + 4);
        c.CrcOk = crc == PngNumber(file, pos + 8 + qsizetype(length));
        pos += 12 + qsizetype(length);
        const bool last = c.Type == "IEND";
        chunks.push_back(std::move(c));
        if (last) break;
    }
    if (end) *end = pos;
    return chunks;
}

const TPngChunk *FindPngChunk(const std::vector<TPngChunk> &chunks, const char *type)
{
    for (const TPngChunk &c : chunks)
        if (c.Type == type) return &c;
    return nullptr;
}

QByteArray PngChunkBytes(const QByteArray &type, const QByteArray &data)
{
    QByteArray out;
    auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
    };
    put32(uint32_t(data.size()));
    out += type + data;
    // From offset 4: the sum skips the length just put.
    put32(uint32_t(crc32(0, reinterpret_cast<const Bytef *>(out.constData() + 4), uInt(type.size() + data.size()))));
    return out;
}

bool InflatePngData(const QByteArray &stream, QByteArray &out, qsizetype most)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    out.clear();
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(stream.constData()));
    z.avail_in = uInt(stream.size());
    int rc = Z_OK;
    // The cap is checked only between blocks, so out can pass most by up to one 16384-byte block;
    // stopping there leaves rc at Z_OK, so the call fails.
    while (rc == Z_OK && out.size() < most) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        // All input used without reaching the stream's end means a cut stream, which fails.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}
