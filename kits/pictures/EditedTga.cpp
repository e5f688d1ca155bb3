#include "kits/pictures/EditedTga.h"

#include "kits/pictures/FileBytes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace {

constexpr qsizetype kHeader = 18, kFooter = 26, kExtension = 495;
const QByteArray kFooterSignature("TRUEVISION-XFILE.\0", 18);

// Where the pixels end: after width x height of them, plain or in packets
// of a run-length picture; the file's end when they do not all come.
qsizetype PixelsEnd(const TFileBytes &b, qsizetype at)
{
    const int64_t pixels = int64_t(b.U16(12)) * b.U16(14), bytes = (b.U8(16) + 7) / 8;
    if (b.U8(2) < 9) return b.Has(at, pixels * bytes) ? at + pixels * bytes : b.Bytes.size();
    for (int64_t done = 0; done < pixels;) {
        if (!b.Has(at, 1)) return b.Bytes.size();
        const uint32_t packet = b.U8(at);
        const int64_t count = (packet & 0x7F) + 1;
        at += 1 + ((packet & 0x80) ? 1 : count) * bytes;
        done += count;
    }
    return std::min<qsizetype>(at, b.Bytes.size());
}

} // namespace

bool IsTargaHeader(const QByteArray &bytes)
{
    if (bytes.size() < kHeader) return false;
    const int type = uint8_t(bytes[2]), mapType = uint8_t(bytes[1]), depth = uint8_t(bytes[16]);
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11, colour = type == 2 || type == 10;
    return mapType <= 1 && ((mapped && depth == 8) || (grey && depth == 8) || (colour && (depth == 16 || depth == 24 || depth == 32)));
}

QStringList WhatEditedTgaCannotKeep(const QByteArray &original)
{
    if (!IsTargaHeader(original)) return {};
    const TFileBytes b{original};
    const qsizetype size = original.size();
    qsizetype at = kHeader + b.U8(0);
    if (b.U8(1) != 0) at += qsizetype(b.U16(5)) * ((b.U8(7) + 7) / 8);
    const qsizetype end = PixelsEnd(b, at);

    QStringList lost;
    // A colour map of a picture whose pixels are not indices into it: a
    // palette its program made for the picture, which no new picture has.
    if (b.U8(1) != 0 && b.U8(2) != 1 && b.U8(2) != 9 && b.U16(5) > 0) lost << QStringLiteral("its colour map");
    // A version 2 file's footer, and the areas it points at: what they hold
    // of the photo is named, the old picture's own (its postage stamp, its
    // rows' offsets) goes with it.
    QList<QPair<qsizetype, qsizetype>> known;
    if (size - kFooter >= end && original.endsWith(kFooterSignature)) {
        known.append({size - kFooter, size});
        const qsizetype extension = b.U32(size - kFooter), developer = b.U32(size - kFooter + 4);
        if (extension != 0) {
            known.append({extension, extension + kExtension});
            // Author, comments, dates, job, software, key colour, aspect ratio and gamma.
            const qsizetype correction = b.U32(extension + 482);
            if (!b.Zeros(extension + 2, extension + 482) || correction != 0) lost << QStringLiteral("its extension area");
            if (correction != 0) known.append({correction, correction + 2048});
            if (const qsizetype stamp = b.U32(extension + 486))
                known.append({stamp, stamp + 2 + qsizetype(b.U8(stamp)) * b.U8(stamp + 1) * ((b.U8(16) + 7) / 8)});
            if (const qsizetype rows = b.U32(extension + 490)) known.append({rows, rows + 4 * qsizetype(b.U16(14))});
        }
        if (developer != 0) {
            lost << QStringLiteral("its developer area");
            const qsizetype fields = b.U16(developer);
            known.append({developer, developer + 2 + 10 * fields});
            for (qsizetype i = 0; i < fields; ++i) {
                const qsizetype entry = developer + 2 + 10 * i, offset = b.U32(entry + 2);
                known.append({offset, offset + qsizetype(b.U32(entry + 6))});
            }
        }
    }
    // Any other byte after the pixels that holds data.
    std::sort(known.begin(), known.end());
    qsizetype from = end;
    bool more = false;
    for (const auto &[start, stop] : std::as_const(known)) {
        if (start > from) more = more || !b.Zeros(from, start);
        from = std::max(from, stop);
    }
    if (more || !b.Zeros(from, size)) lost << QStringLiteral("what follows its picture");
    return lost;
}

void WriteEditedTga(const QByteArray &original, const QByteArray &newTga, const QString &path)
{
    if (!IsTargaHeader(newTga) || newTga[0] != 0) throw EInvalidGraphic(QStringLiteral("The picture data is not a valid Targa stream"));
    QByteArray out = newTga;
    if (IsTargaHeader(original) && original[0] != 0) {
        const qsizetype length = uint8_t(original[0]);
        out[0] = original[0];
        out.insert(kHeader, original.mid(kHeader, length).leftJustified(length, '\0'));
    }
    AtomicFile::Write(path, out);
}
