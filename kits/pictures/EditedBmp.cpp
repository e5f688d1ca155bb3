#include "kits/pictures/EditedBmp.h"

#include "kits/pictures/FileBytes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

constexpr qsizetype kInfo = 14;  // where the info header starts
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// The colour spaces of the 108- and 124-byte headers.
constexpr uint32_t kCalibrated = 0, kSrgb = 0x73524742, kWindows = 0x57696E20, kLinked = 0x4C494E4B,
                   kEmbedded = 0x4D424544;

// The info header's size when the bytes are a BMP file whose header can be
// read; 0 otherwise.
uint32_t InfoSize(const TFileBytes &b)
{
    if (!b.Bytes.startsWith("BM")) return 0;
    const uint32_t size = b.U32(kInfo);
    return (size == 12 || size >= 16) && b.Has(kInfo, size) ? size : 0;
}

// Where run-length pixels end: after the code that ends the picture, or
// the file's end.
qsizetype RunLengthEnd(const TFileBytes &b, qsizetype at, bool four)
{
    const QByteArray &bytes = b.Bytes;
    while (b.Has(at, 2)) {
        const uint8_t count = uint8_t(bytes[at]), code = uint8_t(bytes[at + 1]);
        at += 2;
        if (count > 0 || code == 0) continue;
        if (code == 1) return at;
        if (code == 2) {
            at += 2;
            continue;
        }
        const qsizetype literal = four ? (qsizetype(code) + 1) / 2 : code;
        at += literal + (literal & 1);
    }
    return bytes.size();
}

// Whether the 108- or 124-byte header tells colours otherwise than the
// new picture's (plain sRGB): a profile, linked or embedded, or calibrated
// primaries and gamma.
bool TellsColours(const TFileBytes &b, uint32_t size)
{
    if (size < 108) return false;
    const uint32_t space = b.U32(kInfo + 56);
    if (space == kSrgb || space == kWindows) return false;
    return space != kCalibrated || !b.Zeros(kInfo + 60, kInfo + 108);
}

} // namespace

QStringList WhatEditedBmpCannotKeep(const QByteArray &original)
{
    const TFileBytes b{original};
    const uint32_t size = InfoSize(b);
    if (size == 0) return {};
    QStringList lost;
    if (TellsColours(b, size)) lost << QStringLiteral("its colour profile");
    // An OS/2 header's own fields (units, halftoning, colour encoding, an
    // application's identifier) past the 40 bytes all headers share.
    const bool windows = size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
    if (!windows && !b.Zeros(kInfo + 40, kInfo + size)) lost << QStringLiteral("the fields of its %1-byte header").arg(size);

    // Every byte lies in the headers, the colour table, the pixels or a
    // profile; any other that holds data is named.
    const bool os2 = size == 12;
    const int bits = int(os2 ? b.U16(kInfo + 10) : b.U16(kInfo + 14));
    const uint32_t compression = os2 || size < 20 ? kRgb : b.U32(kInfo + 16);
    const int64_t width = os2 ? b.U16(kInfo + 4) : int32_t(b.U32(kInfo + 4));
    int64_t height = os2 ? b.U16(kInfo + 6) : int32_t(b.U32(kInfo + 8));
    height = height < 0 ? -height : height;
    qsizetype structure = kInfo + size;
    if (size == 40 && (compression == kBitFields || compression == kAlphaBitFields))
        structure += compression == kAlphaBitFields ? 16 : 12;
    const uint32_t used = size >= 36 ? b.U32(kInfo + 32) : 0;
    const qsizetype colours = bits <= 8 ? (used == 0 || used > (1u << bits) ? qsizetype(1) << bits : qsizetype(used)) : qsizetype(used);
    structure += std::min<qsizetype>(colours, 1 << 16) * (os2 ? 3 : 4);
    // A profile (or a linked one's name) lies where its header says.
    qsizetype profile = 0, profileEnd = 0;
    const uint32_t space = size >= 124 ? b.U32(kInfo + 56) : 0;
    if (space == kEmbedded || space == kLinked) {
        profile = kInfo + qsizetype(b.U32(kInfo + 112));
        profileEnd = profile + qsizetype(b.U32(kInfo + 116));
    }
    auto holdsData = [&](qsizetype from, qsizetype to) {
        return !b.Zeros(from, std::min(to, std::max(from, profile))) || !b.Zeros(std::max(from, profileEnd), to);
    };
    const qsizetype pixels = b.U32(10);
    if (pixels > structure && holdsData(structure, pixels)) lost << QStringLiteral("data between its header and its picture");
    const qsizetype start = std::max(pixels, structure);
    qsizetype end = original.size();
    if (compression == kRle8 || compression == kRle4) {
        end = RunLengthEnd(b, start, compression == kRle4);
    } else if (width > 0 && bits > 0) {
        const int64_t row = ((width * bits + 31) / 32) * 4;
        if (height <= (original.size() - start) / std::max<int64_t>(row, 1)) end = start + row * height;
    }
    if (holdsData(end, original.size())) lost << QStringLiteral("what follows its picture");
    return lost;
}

void WriteEditedBmp(const QByteArray &original, const QByteArray &newBmp, const QString &path)
{
    const TFileBytes fresh{newBmp}, read{original};
    if (InfoSize(fresh) != 40) throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    QByteArray out = newBmp;
    // The resolution, where the original's header has one (at 24 and 28
    // in the Windows headers and OS/2's of 32 bytes and more).
    const uint32_t size = InfoSize(read);
    if (size >= 32) out.replace(kInfo + 24, 8, original.mid(kInfo + 24, 8));
    AtomicFile::Write(path, out, TNameOwner::User);
}
