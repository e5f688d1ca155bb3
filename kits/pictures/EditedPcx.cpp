#include "kits/pictures/EditedPcx.h"

#include "kits/pictures/FileBytes.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

constexpr qsizetype kPcxHeader = 128, kPcxTrailer = 769;
constexpr qsizetype kPcxResolution = 12;  // horizontal and vertical dots per inch, 16 bits each

// Where the run-length pixels end: once every plane line of every row is
// decoded (a run may go on into the next line), or at the file's end.
qsizetype PcxPixelsEnd(const TFileBytes &b)
{
    const int64_t rows = int64_t(b.U16(10)) - int64_t(b.U16(6)) + 1;
    const int64_t needed = std::max<int64_t>(rows, 0) * b.U8(65) * b.U16(66);
    qsizetype at = kPcxHeader;
    for (int64_t done = 0; done < needed && b.Has(at, 1);) {
        const uint32_t c = b.U8(at++);
        if ((c & 0xC0) == 0xC0) {
            done += c & 0x3F;
            ++at;
        } else {
            ++done;
        }
    }
    return std::min(at, b.Bytes.size());
}

} // namespace

bool IsPcxHeader(const QByteArray &bytes)
{
    return bytes.size() >= kPcxHeader && uint8_t(bytes[0]) == 10 && uint8_t(bytes[2]) == 1;
}

QStringList WhatEditedPcxCannotKeep(const QByteArray &original)
{
    if (!IsPcxHeader(original)) return {};
    const TFileBytes b{original};
    const qsizetype end = PcxPixelsEnd(b);
    // A picture of 256 colours ends with its palette, where its reader looks.
    qsizetype last = original.size();
    if (b.U8(3) == 8 && b.U8(65) == 1 && last - kPcxTrailer >= end && b.U8(last - kPcxTrailer) == 12) last -= kPcxTrailer;
    return b.Zeros(end, last) ? QStringList() : QStringList{QStringLiteral("what follows its picture")};
}

void WriteEditedPcx(const QByteArray &original, const QByteArray &newPcx, const QString &path)
{
    if (!IsPcxHeader(newPcx)) throw EInvalidGraphic(QStringLiteral("The picture data is not a valid PCX stream"));
    QByteArray out = newPcx;
    if (IsPcxHeader(original)) out.replace(kPcxResolution, 4, original.mid(kPcxResolution, 4));
    AtomicFile::Write(path, out);
}
