#include "kits/pictures/EditedPng.h"

#include "kits/metadata/EditedMetadata.h"
#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/AtomicFile.h"

#include <zlib.h>

namespace {

// Whether the new picture's samples are of the colours the file's colour
// profile tells: red, green and blue (a palette of them) as stored, which
// the reader corrects only for a file gamma far from the screen's.
bool ColoursKept(const std::vector<TPngChunk> &chunks)
{
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    if (!header || header->Data.size() < 13) return false;
    const int colourType = uint8_t(header->Data[9]);
    if (colourType == 0 || colourType == 4) return false; // grey
    if (FindPngChunk(chunks, "sRGB")) return true;
    const TPngChunk *gamma = FindPngChunk(chunks, "gAMA");
    return !PngGammaCorrects(gamma && gamma->Data.size() == 4 ? PngNumber(gamma->Data, 0) / 100000.0 : PngDefaultGamma);
}

const QByteArray kXmpKeyword("XML:com.adobe.xmp");

// An iTXt chunk's text with the rest of its data, compressed or not; false
// when it is damaged.
bool SplitInternationalText(const QByteArray &data, QByteArray &head, QByteArray &text, bool &compressed)
{
    const qsizetype keyword = data.indexOf('\0');
    if (keyword < 0 || keyword + 3 > data.size()) return false;
    compressed = data[keyword + 1] != 0;
    const qsizetype language = data.indexOf('\0', keyword + 3);
    const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
    if (translated < 0) return false;
    head = data.left(translated + 1);
    text = data.mid(translated + 1);
    if (!compressed) return true;
    // zlib's stream, inflated up to a bound no packet reaches.
    constexpr qsizetype kLargest = 64 << 20;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    z.avail_in = uInt(text.size());
    int rc = Z_OK;
    while (rc == Z_OK && out.size() < kLargest) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    text = out;
    return true;
}

QByteArray Compressed(const QByteArray &text)
{
    uLongf size = compressBound(uLong(text.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(text.constData()),
                  uLong(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.truncate(qsizetype(size));
    return out;
}

QByteArray EditedXmpChunk(const QByteArray &data, int width, int height, bool turned)
{
    QByteArray head, text;
    bool compressed = false;
    if (!data.startsWith(kXmpKeyword + '\0') || !SplitInternationalText(data, head, text, compressed)) return data;
    const QByteArray edited = Metadata::EditedXmpPacket(text, width, height, turned);
    if (edited == text) return data;
    const QByteArray stored = compressed ? Compressed(edited) : edited;
    return stored.isEmpty() ? data : head + stored;
}

// The EXIF block as a JPEG's segment holds it, so that it is read and
// edited as one; a block too large for a segment stays as it is.
QByteArray EditedExifChunk(const QByteArray &data, int width, int height, bool turned)
{
    const QByteArray payload = QByteArray("Exif\0\0", 6) + data;
    if (payload.size() + 2 > 0xFFFF) return data;
    const int length = int(payload.size()) + 2;
    const QByteArray section = QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) + payload;
    return Metadata::EditedExifSection(section, width, height, turned).mid(8);
}

} // namespace

QStringList WhatEditedPngCannotKeep(const QByteArray &original)
{
    const std::vector<TPngChunk> chunks = ReadPngChunks(original);
    QStringList lost;
    if (FindPngChunk(chunks, "iCCP") && !ColoursKept(chunks)) lost << QStringLiteral("its colour profile");
    // An animated PNG: the edit is of the picture shown without animation.
    if (FindPngChunk(chunks, "acTL")) lost << QStringLiteral("its animation");
    return lost;
}

void WriteEditedPng(const QByteArray &original, const QByteArray &newPng, const QString &path, bool turned)
{
    const std::vector<TPngChunk> fresh = ReadPngChunks(newPng);
    if (fresh.empty() || fresh.front().Type != "IHDR" || fresh.front().Data.size() < 13 || fresh.back().Type != "IEND")
        throw EPNGError(QStringLiteral("The picture data is not a valid PNG stream"));
    const int width = int(PngNumber(fresh.front().Data, 0)), height = int(PngNumber(fresh.front().Data, 4));
    const std::vector<TPngChunk> chunks = ReadPngChunks(original);
    const bool coloursKept = ColoursKept(chunks);
    QByteArray carried;
    const TPngChunk *resolution = nullptr;
    for (const TPngChunk &c : chunks) {
        if (!c.CrcOk) continue;
        if (c.Type == "tEXt" || c.Type == "zTXt") carried += PngChunkBytes(c.Type, c.Data);
        else if (c.Type == "iTXt") carried += PngChunkBytes(c.Type, EditedXmpChunk(c.Data, width, height, turned));
        else if (c.Type == "eXIf") carried += PngChunkBytes(c.Type, EditedExifChunk(c.Data, width, height, turned));
        else if (c.Type == "iCCP" && coloursKept) carried += PngChunkBytes(c.Type, c.Data);
        else if (c.Type == "pHYs" && c.Data.size() == 9) resolution = &c;
    }
    // The resolution in place of the new picture's own, else with the others.
    if (resolution && !FindPngChunk(fresh, "pHYs")) carried += PngChunkBytes("pHYs", resolution->Data);
    QByteArray out = newPng.left(8);
    for (const TPngChunk &c : fresh) {
        out += PngChunkBytes(c.Type, c.Type == "pHYs" && resolution ? resolution->Data : c.Data);
        // Colour profile and EXIF block before the picture data, as PNG
        // asks; the texts with them.
        if (c.Type == "IHDR") out += carried;
    }
    AtomicFile::Write(path, out);
}
