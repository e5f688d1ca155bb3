#include "kits/pictures/EditedPng.h"

#include "kits/metadata/EditedMetadata.h"
#include "kits/pictures/PngChunks.h"
#include "kits/pictures/PngGraphic.h"
#include "platform/base/AtomicFile.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <cctype>
#include <optional>

#include <zlib.h>

namespace {

// The colour type of the file's header; -1 when it has none.
int HeaderColourType(const std::vector<TPngChunk> &chunks)
{
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    return header && header->Data.size() >= 13 ? uint8_t(header->Data[9]) : -1;
}

// The bit depth of the file's header, 1 to 16; 8 when it has none.
int HeaderBitDepth(const std::vector<TPngChunk> &chunks)
{
    const TPngChunk *header = FindPngChunk(chunks, "IHDR");
    const int depth = header && header->Data.size() >= 13 ? uint8_t(header->Data[8]) : 8;
    return depth >= 1 && depth <= 16 ? depth : 8;
}

bool IsGreyType(int colourType) { return colourType == 0 || colourType == 4; }

// Whether the new picture's samples are of the colours the file's colour
// profile tells: red, green and blue (a palette of them) as stored, which
// the reader corrects only for a file gamma far from the screen's.
bool ColoursKept(const std::vector<TPngChunk> &chunks)
{
    const int colourType = HeaderColourType(chunks);
    if (colourType < 0 || IsGreyType(colourType)) return false;
    if (FindPngChunk(chunks, "sRGB")) return true;
    const TPngChunk *gamma = FindPngChunk(chunks, "gAMA");
    return !PngGammaCorrects(gamma && gamma->Data.size() == 4 ? PngNumber(gamma->Data, 0) / 100000.0 : PngDefaultGamma);
}

bool IsAncillary(const QByteArray &type) { return type.size() == 4 && (type[0] & 0x20); }
bool IsSafeToCopy(const QByteArray &type) { return type.size() == 4 && (type[3] & 0x20); }

// Chunks that the new picture has of its own, that tell of the old
// encoding or old pixels only (its layout for parallel decoding, the
// palette's histogram), or that what loading loses names (transparency,
// animation).
bool OwnOrNamedElsewhere(const QByteArray &type)
{
    static const char *const types[] = {"IHDR", "PLTE", "IDAT", "IEND", "gAMA", "tRNS", "hIST",
                                        "iDOT", "acTL", "fcTL", "fdAT"};
    for (const char *t : types)
        if (type == t) return true;
    return false;
}

// Chunks written again for the new picture (texts, EXIF, XMP, profile,
// resolution, chromaticities, significant bits, background, time), each
// true of it.
bool Carried(const QByteArray &type)
{
    static const char *const types[] = {"tEXt", "zTXt", "iTXt", "eXIf", "iCCP", "pHYs", "cHRM", "sRGB", "sBIT", "bKGD", "tIME"};
    for (const char *t : types)
        if (type == t) return true;
    return false;
}

// The chunks of the file that no writing carries: ancillary chunks not
// known here that hold only for the picture they came with.
QList<QByteArray> Dropped(const std::vector<TPngChunk> &chunks)
{
    QList<QByteArray> dropped;
    for (const TPngChunk &c : chunks)
        if (c.CrcOk && !OwnOrNamedElsewhere(c.Type) && !Carried(c.Type) && !(IsAncillary(c.Type) && IsSafeToCopy(c.Type))
            && !dropped.contains(c.Type))
            dropped << c.Type;
    return dropped;
}

// The channels of a picture of the colour type: grey, or red, green and
// blue (a palette's too); then alpha.
int TypeColourChannels(int colourType) { return IsGreyType(colourType) ? 1 : 3; }
bool TypeHasAlpha(int colourType) { return colourType == 4 || colourType == 6; }

// The significant bits of the old samples for the new picture's: grey's for
// each colour, the most of the colours' for grey, none past its depth.
QByteArray SignificantBits(const QByteArray &data, int from, int to, int depth)
{
    const int colours = TypeColourChannels(from), need = TypeColourChannels(from) + (TypeHasAlpha(from) ? 1 : 0);
    if (data.size() < need) return {};
    auto bits = [&](int v) { return char(std::clamp(v, 1, depth)); };
    QByteArray out;
    int most = 0;
    for (int i = 0; i < colours; ++i) most = std::max(most, int(uint8_t(data[i])));
    for (int i = 0; i < TypeColourChannels(to); ++i) out += bits(colours == 1 || TypeColourChannels(to) == 1 ? most : uint8_t(data[i]));
    if (TypeHasAlpha(to)) out += bits(TypeHasAlpha(from) ? uint8_t(data[colours]) : depth);
    return out;
}

// The background colour as red, green and blue of 16 bits each; false when
// it cannot be read.
bool BackgroundColour(const std::vector<TPngChunk> &chunks, const QByteArray &data, uint16_t rgb[3])
{
    const int type = HeaderColourType(chunks), depth = HeaderBitDepth(chunks);
    auto scaled = [&](int v) { return uint16_t(depth >= 16 ? v : std::min<int64_t>(65535, int64_t(v) * 65535 / ((1 << depth) - 1))); };
    auto be16 = [&](int at) { return int(uint8_t(data[at])) << 8 | uint8_t(data[at + 1]); };
    if (type == 3) {
        const TPngChunk *palette = FindPngChunk(chunks, "PLTE");
        const int index = data.isEmpty() ? -1 : uint8_t(data[0]);
        if (!palette || index < 0 || 3 * index + 3 > palette->Data.size()) return false;
        for (int i = 0; i < 3; ++i) rgb[i] = uint16_t(uint8_t(palette->Data[3 * index + i]) * 257);
        return true;
    }
    if (IsGreyType(type) && data.size() >= 2) {
        rgb[0] = rgb[1] = rgb[2] = scaled(be16(0));
        return true;
    }
    if (data.size() < 6) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = scaled(be16(2 * i));
    return true;
}

// The background for the new picture; empty when its samples cannot tell it
// (a colour a grey picture or a palette does not hold).
QByteArray BackgroundFor(const std::vector<TPngChunk> &chunks, const QByteArray &data, const std::vector<TPngChunk> &fresh)
{
    uint16_t rgb[3];
    if (!BackgroundColour(chunks, data, rgb)) return {};
    const int type = HeaderColourType(fresh), depth = HeaderBitDepth(fresh);
    auto level = [&](uint16_t v) {
        const int value = depth >= 16 ? v : (v * ((1 << depth) - 1) + 32767) / 65535;
        return QByteArray(1, char(value >> 8)) + char(value & 0xFF);
    };
    if (type == 3) {
        const TPngChunk *palette = FindPngChunk(fresh, "PLTE");
        for (qsizetype i = 0; palette && 3 * i + 3 <= palette->Data.size(); ++i)
            if (uint8_t(palette->Data[3 * i]) * 257 == rgb[0] && uint8_t(palette->Data[3 * i + 1]) * 257 == rgb[1]
                && uint8_t(palette->Data[3 * i + 2]) * 257 == rgb[2])
                return QByteArray(1, char(i));
        return {};
    }
    if (IsGreyType(type)) return rgb[0] == rgb[1] && rgb[1] == rgb[2] ? level(rgb[0]) : QByteArray();
    return level(rgb[0]) + level(rgb[1]) + level(rgb[2]);
}

// The time of the last change to the picture, now.
QByteArray TimeNow()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate d = now.date();
    const QTime t = now.time();
    return QByteArray(1, char(d.year() >> 8)) + char(d.year() & 0xFF) + char(d.month()) + char(d.day()) + char(t.hour())
        + char(t.minute()) + char(t.second());
}

const QByteArray kXmpKeyword("XML:com.adobe.xmp");

// The most bytes of text the texts a write reads whole (the XMP packet and
// the raw profiles, inflated) hold together: far more than any camera's or
// program's metadata, and few enough that editing them stays within what a
// decode may hold. Past it a text is named and left out, not read: a small
// file may inflate to gigabytes, in any number of texts.
constexpr qsizetype kMostTextBytes = qsizetype(32) << 20;

// What the texts read so far took of kMostTextBytes. The loss check and the
// writer read the texts in the file's order against one each, so that both
// take the same texts for too long. Once one text is too long every text
// after it is too: no more is inflated than the bound and a buffer a text,
// whatever the number of texts.
struct TTextBudget {
    qsizetype Left = kMostTextBytes;
};

enum class TTextRead { Read, Damaged, TooLong };

// A text of size bytes against the budget.
TTextRead TakenText(qsizetype size, TTextBudget &budget)
{
    if (size > budget.Left) {
        budget.Left = 0;
        return TTextRead::TooLong;
    }
    budget.Left -= size;
    return TTextRead::Read;
}

// zlib's stream inflated, never past what the budget has left.
TTextRead Inflated(const QByteArray &stream, QByteArray &out, TTextBudget &budget)
{
    const bool whole = InflatePngData(stream, out, budget.Left + 1);
    if (out.size() > budget.Left) {
        out.clear();
        budget.Left = 0;
        return TTextRead::TooLong;
    }
    return whole ? TakenText(out.size(), budget) : TTextRead::Damaged;
}

// An iTXt chunk's text with the rest of its data, compressed or not.
TTextRead SplitInternationalText(const QByteArray &data, QByteArray &head, QByteArray &text, bool &compressed, TTextBudget &budget)
{
    const qsizetype keyword = data.indexOf('\0');
    if (keyword < 0 || keyword + 3 > data.size()) return TTextRead::Damaged;
    compressed = data[keyword + 1] != 0;
    const qsizetype language = data.indexOf('\0', keyword + 3);
    const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
    if (translated < 0) return TTextRead::Damaged;
    head = data.left(translated + 1);
    if (!compressed) {
        text = data.mid(translated + 1);
        return TakenText(text.size(), budget);
    }
    return Inflated(data.mid(translated + 1), text, budget);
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

// A text chunk (tEXt, zTXt, iTXt): its keyword, its text as read, and what
// goes before the text in the chunk.
struct TTextChunk {
    QByteArray Keyword, Head, Text;
    bool Compressed = false;
};

bool IsTextChunk(const QByteArray &type) { return type == "tEXt" || type == "zTXt" || type == "iTXt"; }

TTextRead ReadTextChunk(const QByteArray &type, const QByteArray &data, TTextChunk &out, TTextBudget &budget)
{
    const qsizetype keyword = data.indexOf('\0');
    if (keyword < 0) return TTextRead::Damaged;
    out.Keyword = data.left(keyword);
    if (type == "tEXt") {
        out.Head = data.left(keyword + 1);
        out.Text = data.mid(keyword + 1);
        return TakenText(out.Text.size(), budget);
    }
    if (type == "zTXt") {
        if (keyword + 2 > data.size() || data[keyword + 1] != 0) return TTextRead::Damaged;
        out.Head = data.left(keyword + 2);
        out.Compressed = true;
        return Inflated(data.mid(keyword + 2), out.Text, budget);
    }
    if (type != "iTXt") return TTextRead::Damaged;
    return SplitInternationalText(data, out.Head, out.Text, out.Compressed, budget);
}

// The chunk's data with a new text, stored as the old one was; empty when it
// cannot be.
QByteArray TextChunkWith(const TTextChunk &chunk, const QByteArray &text)
{
    const QByteArray stored = chunk.Compressed ? Compressed(text) : text;
    return stored.isEmpty() && !text.isEmpty() ? QByteArray() : chunk.Head + stored;
}

// The EXIF block, XMP packet or colour profile a program put into a text
// chunk as ImageMagick does ("Raw profile type exif", "APP1", "xmp", "icc"),
// which tells of the picture as the chunks of their own do.
const QByteArray kRawProfile("Raw profile type ");
enum class TRawProfile { None, Exif, Xmp, Profile };

TRawProfile RawProfileKind(const QByteArray &keyword)
{
    if (!keyword.startsWith(kRawProfile)) return TRawProfile::None;
    const QByteArray kind = keyword.mid(kRawProfile.size());
    if (kind == "exif" || kind == "APP1") return TRawProfile::Exif;
    if (kind == "xmp") return TRawProfile::Xmp;
    if (kind == "icc" || kind == "icm") return TRawProfile::Profile;
    return TRawProfile::None;
}

// The bytes of a raw profile's text: a line with its kind, one with its
// length, then its bytes in hexadecimal over lines; false when the text is
// not one.
bool ReadRawProfile(const QByteArray &text, QByteArray &kind, QByteArray &bytes)
{
    qsizetype at = 0;
    auto blanks = [&] {
        while (at < text.size() && std::isspace(uint8_t(text[at]))) ++at;
    };
    auto word = [&] {
        blanks();
        const qsizetype from = at;
        while (at < text.size() && !std::isspace(uint8_t(text[at]))) ++at;
        return text.mid(from, at - from);
    };
    kind = word();
    bool number = false;
    const qsizetype length = word().toLongLong(&number);
    // Two digits a byte: a length the text cannot hold is no profile's.
    if (!number || length < 0 || length > text.size() / 2) return false;
    bytes.clear();
    bytes.reserve(length);
    for (blanks(); bytes.size() < length; blanks()) {
        if (at + 1 >= text.size() || !std::isxdigit(uint8_t(text[at])) || !std::isxdigit(uint8_t(text[at + 1]))) return false;
        auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
        bytes += char(digit(text[at]) << 4 | digit(text[at + 1]));
        at += 2;
    }
    return at == text.size();
}

QByteArray RawProfileText(const QByteArray &kind, const QByteArray &bytes)
{
    QByteArray text = '\n' + kind + '\n' + QByteArray::number(bytes.size()).rightJustified(8, ' ') + '\n';
    const QByteArray hex = bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 72) text += hex.mid(at, 72) + '\n';
    return text;
}

const QByteArray kExifHeader("Exif\0\0", 6);
const QByteArray kXmpNamespace("http://ns.adobe.com/xap/1.0/\0", 29);

// A raw profile as it holds for the new picture: its EXIF block (of any
// length: a PNG's text has no segment's bound) or XMP packet with the new
// size, upright when turned; the rest as it was.
QByteArray EditedRawProfile(const QByteArray &bytes, int width, int height, bool turned)
{
    if (bytes.startsWith(kExifHeader))
        return kExifHeader + Metadata::EditedExifBlock(bytes.mid(kExifHeader.size()), width, height, turned);
    if (bytes.startsWith("II*") || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        return Metadata::EditedExifBlock(bytes, width, height, turned);
    const qsizetype packet = bytes.startsWith(kXmpNamespace) ? kXmpNamespace.size() : 0;
    return bytes.left(packet) + Metadata::EditedXmpPacket(bytes.mid(packet), width, height, turned);
}

// A text chunk as the edit reads it: only an XMP packet and a raw profile
// are read whole (a compressed one inflated, once), against the budget.
struct TEditedText {
    bool Xmp = false;
    TRawProfile Kind = TRawProfile::None;
    TTextRead How = TTextRead::Read;
    TTextChunk Chunk;
    QByteArray ProfileName, ProfileBytes;  // a raw profile's, read
};

TEditedText ReadEditedText(const QByteArray &type, const QByteArray &data, TTextBudget &budget)
{
    TEditedText read;
    const QByteArray keyword = data.left(data.indexOf('\0'));
    read.Xmp = type == "iTXt" && keyword == kXmpKeyword;
    read.Kind = RawProfileKind(keyword);
    read.Chunk.Keyword = keyword;
    if (!read.Xmp && read.Kind == TRawProfile::None) return read;
    read.How = ReadTextChunk(type, data, read.Chunk, budget);
    if (read.How == TTextRead::Read && read.Kind != TRawProfile::None
        && !ReadRawProfile(read.Chunk.Text, read.ProfileName, read.ProfileBytes))
        read.How = TTextRead::Damaged;
    return read;
}

// What the loss box names of a text that does not go with the edit; empty
// for one that goes (a damaged XMP packet goes as it was).
QString TextNotKept(const TEditedText &read, bool coloursKept)
{
    const QString name = QStringLiteral("its text \"%1\"").arg(QString::fromLatin1(read.Chunk.Keyword));
    if (read.How == TTextRead::TooLong)
        return name + QStringLiteral(", too long to be read (more than %1 MB of text)").arg(kMostTextBytes >> 20);
    if (read.Xmp || read.Kind == TRawProfile::None) return {};
    if (read.How == TTextRead::Damaged) return name;
    return read.Kind == TRawProfile::Profile && !coloursKept ? QStringLiteral("its colour profile") : QString();
}

// A text chunk's data as it goes with the new picture: an XMP packet or a
// raw profile of EXIF or XMP edited for it; nothing for what TextNotKept
// names (a raw profile that tells of the picture but cannot be read, a
// colour profile that does not fit the colours, a text too long to be read).
std::optional<QByteArray> EditedTextChunk(const QByteArray &type, const QByteArray &data, int width, int height, bool turned,
                                          bool coloursKept, TTextBudget &budget)
{
    const TEditedText read = ReadEditedText(type, data, budget);
    if (!TextNotKept(read, coloursKept).isEmpty()) return std::nullopt;
    if (read.How != TTextRead::Read || read.Kind == TRawProfile::Profile) return data;
    if (read.Xmp) {
        const QByteArray edited = Metadata::EditedXmpPacket(read.Chunk.Text, width, height, turned);
        const QByteArray rebuilt = edited == read.Chunk.Text ? QByteArray() : TextChunkWith(read.Chunk, edited);
        return rebuilt.isEmpty() ? data : rebuilt;
    }
    if (read.Kind == TRawProfile::None) return data;
    const QByteArray edited = EditedRawProfile(read.ProfileBytes, width, height, turned);
    if (edited == read.ProfileBytes) return data;
    const QByteArray rebuilt = TextChunkWith(read.Chunk, RawProfileText(read.ProfileName, edited));
    return rebuilt.isEmpty() ? std::nullopt : std::optional<QByteArray>(rebuilt);
}

} // namespace

QStringList WhatEditedPngCannotKeep(const QByteArray &original)
{
    qsizetype end = 0;
    const std::vector<TPngChunk> chunks = ReadPngChunks(original, &end);
    if (end == 0) return {};
    QStringList lost;
    const bool coloursKept = ColoursKept(chunks);
    bool profile = FindPngChunk(chunks, "iCCP") != nullptr && !coloursKept;
    QStringList texts;
    TTextBudget budget;
    for (const TPngChunk &c : chunks) {
        if (!c.CrcOk || !IsTextChunk(c.Type)) continue;
        const QString notKept = TextNotKept(ReadEditedText(c.Type, c.Data, budget), coloursKept);
        if (notKept == QLatin1String("its colour profile")) profile = true;
        else if (!notKept.isEmpty()) texts << notKept;
    }
    if (profile) lost << QStringLiteral("its colour profile");
    texts.removeDuplicates();
    lost << texts;
    // An animated PNG: the edit is of the picture shown without animation.
    if (FindPngChunk(chunks, "acTL")) lost << QStringLiteral("its animation");
    const QList<QByteArray> dropped = Dropped(chunks);
    if (!dropped.isEmpty())
        lost << (dropped.size() == 1 ? QStringLiteral("its chunk ") : QStringLiteral("its chunks "))
                + QString::fromLatin1(dropped.join(", "));
    // Bytes after the picture's end (IEND), chunks among them: no PNG reader
    // looks there, and the new file ends with its own IEND.
    if (std::any_of(original.begin() + std::min(end, original.size()), original.end(), [](char c) { return c != 0; }))
        lost << QStringLiteral("what follows its picture");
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
    const int freshType = HeaderColourType(fresh);
    // Chunks that go before the palette, between it and the picture data,
    // and after the picture data, as PNG orders them.
    QByteArray early, beforeData, late;
    const TPngChunk *resolution = nullptr;
    bool afterData = false;
    TTextBudget budget;
    for (const TPngChunk &c : chunks) {
        afterData = afterData || c.Type == "IDAT";
        if (!c.CrcOk) continue;
        if (IsTextChunk(c.Type)) {
            if (const auto text = EditedTextChunk(c.Type, c.Data, width, height, turned, coloursKept, budget))
                early += PngChunkBytes(c.Type, *text);
        } else if (c.Type == "eXIf") {
            // Of any length: unlike a JPEG's, a PNG's EXIF block has no segment to fit.
            early += PngChunkBytes(c.Type, Metadata::EditedExifBlock(c.Data, width, height, turned));
        } else if (c.Type == "iCCP" && coloursKept) early += PngChunkBytes(c.Type, c.Data);
        else if (c.Type == "pHYs" && c.Data.size() == 9) resolution = &c;
        // The chromaticities hold whatever gamma the samples were corrected
        // for; sRGB samples are kept as stored.
        else if ((c.Type == "cHRM" || c.Type == "sRGB") && !FindPngChunk(fresh, c.Type)) early += PngChunkBytes(c.Type, c.Data);
        else if (c.Type == "sBIT" && !FindPngChunk(fresh, "sBIT")) {
            const QByteArray bits = SignificantBits(c.Data, HeaderColourType(chunks), freshType, HeaderBitDepth(fresh));
            if (!bits.isEmpty()) early += PngChunkBytes(c.Type, bits);
        } else if (c.Type == "bKGD" && !FindPngChunk(fresh, "bKGD")) {
            const QByteArray background = BackgroundFor(chunks, c.Data, fresh);
            if (!background.isEmpty()) beforeData += PngChunkBytes(c.Type, background);
        } else if (c.Type == "tIME") {
            // The picture changed now.
            late += PngChunkBytes(c.Type, TimeNow());
        } else if (!OwnOrNamedElsewhere(c.Type) && !Carried(c.Type) && IsAncillary(c.Type) && IsSafeToCopy(c.Type)) {
            // Chunks that PNG lets any editor carry, on their side of the picture data.
            (afterData ? late : beforeData) += PngChunkBytes(c.Type, c.Data);
        }
    }
    // The resolution in place of the new picture's own, else with the others.
    if (resolution && !FindPngChunk(fresh, "pHYs")) early += PngChunkBytes("pHYs", resolution->Data);
    QByteArray out = newPng.left(8);
    bool dataCame = false;
    for (const TPngChunk &c : fresh) {
        if (c.Type == "IDAT" && !dataCame) {
            out += beforeData;
            dataCame = true;
        }
        if (c.Type == "IEND") out += late;
        out += PngChunkBytes(c.Type, c.Type == "pHYs" && resolution ? resolution->Data : c.Data);
        // Colour profile and EXIF block before the palette and picture
        // data, as PNG asks; the texts with them.
        if (c.Type == "IHDR") out += early;
    }
    AtomicFile::Write(path, out);
}
