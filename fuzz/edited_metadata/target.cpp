// What the picture tools read of the file an edited picture replaces, from
// any bytes, and what they write of it: an EXIF block and an XMP packet
// edited for a new size, the pictures of a multi-picture index, what the
// writers cannot carry, and the writers themselves, with a small new picture
// and with the bytes as the new picture too; the EXIF dialog's rewrite of a
// JPEG. None may crash or hang, and each write keeps every metadata item
// the one check of the tests reads, or it was named before the write.
#include "kits/metadata/EditedJpeg.h"
#include "kits/metadata/EditedMetadata.h"
#include "kits/metadata/EditedTiff.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/MultiPicture.h"
#include "kits/pictures/EditedBmp.h"
#include "kits/pictures/EditedPcx.h"
#include "kits/pictures/EditedPng.h"
#include "kits/pictures/EditedTga.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/graphics/BmpCodec.h"
#include "tests/support/MetadataOracle.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// New pictures of 8 x 8 (JPEG) and 2 x 2 (PNG, TIFF, BMP, Targa) as encoders write them.
const QByteArray kJpeg = QByteArray::fromHex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a333d3c393338"
    "3740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc0000b080008000801011100ffc40014000100000000000000"
    "000000000000000001ffc40014100100000000000000000000000000000000ffda0008010100003f001fffd9");
const QByteArray kPng = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000164944415408d763acabab63606060626060606060"
    "000011e2017eeaabfe0a0000000049454e44ae426082");
const QByteArray kTiff = QByteArray::fromHex(
    "49492a000c0000007e7e7e7e0d000001030001000000020000000101030001000000020000000201030001000000080000000301030001000000"
    "010000000601030001000000010000000a01030001000000010000001101040001000000080000001201030001000000010000001501030001"
    "000000010000001601030001000000020000001701040001000000040000001c01030001000000010000002901030002000000000001000000"
    "0000");
const QByteArray kBmp = QByteArray::fromHex(
    "424d4600000000000000360000002800000002000000020000000100180000000000100000000000000000000000000000000000000010"
    "20304050600000708090a0b0c00000");
const QByteArray kTga = QByteArray::fromHex("000002000000000000000000020002001800102030405060708090a0b0c0");

// Refusals are fine; anything else is not.
void Refusable(const std::function<void()> &write)
{
    try {
        write();
    } catch (const Exception &) {
    }
}

// The write, when it wrote, kept what the file held or named it: what it
// lost fails the replay as a crash does.
void Kept(const QByteArray &before, const QString &out, const QStringList &named, const MetadataOracle::TWrite &write = {})
{
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QStringList lost = MetadataOracle::Lost(before, file.readAll(), named, write);
    file.close();
    QFile::remove(out);
    if (lost.isEmpty())
        return;
    std::fprintf(stderr, "The write lost what it did not name: %s\n", qPrintable(lost.join(QStringLiteral(", "))));
    std::abort();
}

// What the loss box names of the file before a picture tool writes: what
// loading loses that the writers see (its other pictures; a PNG's, a BMP's
// and a Targa's transparency, which it names when a pixel is translucent)
// and what the writers cannot keep.
QStringList Named(const QByteArray &bytes)
{
    QStringList named = Metadata::WhatEditedJpegCannotKeep(bytes) + WhatEditedPngCannotKeep(bytes) +
                        Metadata::WhatEditedTiffCannotKeep(bytes) + WhatEditedBmpCannotKeep(bytes) + WhatEditedTgaCannotKeep(bytes) +
                        WhatEditedPcxCannotKeep(bytes);
    if (Metadata::JpegPictureCount(bytes) > 1)
        named << QStringLiteral("its other pictures");
    if (bytes.startsWith("\x89PNG") || bytes.startsWith("BM") || IsTargaHeader(bytes))
        named << QStringLiteral("its transparency");
    return named;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The block as a JPEG's EXIF segment holds it, its two length bytes first.
    const int length = int(std::min<size_t>(size + 8, 0xFFFF));
    const QByteArray section = QByteArray(1, char(length >> 8)) + QByteArray(1, char(length & 0xFF)) +
                               QByteArray("Exif\0\0", 6) + bytes.left(length - 8);
    for (const bool upright : {false, true}) {
        Metadata::EditedExifSection(section, 640, 480, upright);
        Metadata::EditedExifBlock(bytes, 640, 480, upright);
        Metadata::EditedXmpPacket(bytes, 640, 480, upright);
    }
    Metadata::JpegPictureCount(bytes);
    Metadata::JpegPicturesEnd(bytes);
    Metadata::MovedMultiPictureIndex(bytes, 0, 20, -20);
    Refusable([&] {
        TMemoryStream stream(bytes);
        BmpCodec::HasTranslucentPixels(stream);
    });

    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList named = Named(bytes);
    for (const bool turned : {false, true}) {
        QFile::remove(out);
        Refusable([&] { Metadata::WriteEditedJpeg(bytes, kJpeg, out, turned); });
        Kept(bytes, out, named);
        Refusable([&] { Metadata::WriteEditedJpeg(bytes, bytes, out, turned); });
        QFile::remove(out);
        Refusable([&] { WriteEditedPng(bytes, kPng, out, turned); });
        Kept(bytes, out, named);
        Refusable([&] { WriteEditedPng(bytes, bytes, out, turned); });
    }
    QFile::remove(out);
    Refusable([&] { Metadata::WriteEditedTiff(bytes, kTiff, out); });
    Kept(bytes, out, named);
    Refusable([&] { Metadata::WriteEditedTiff(bytes, bytes, out); });
    Refusable([&] { Metadata::WriteEditedTiff(kTiff, bytes, out); });
    QFile::remove(out);
    Refusable([&] { WriteEditedBmp(bytes, kBmp, out); });
    Kept(bytes, out, named);
    Refusable([&] { WriteEditedBmp(bytes, bytes, out); });
    QFile::remove(out);
    Refusable([&] { WriteEditedTga(bytes, kTga, out); });
    Kept(bytes, out, named);
    Refusable([&] { WriteEditedTga(bytes, bytes, out); });
    Refusable([&] { WriteEditedPcx(bytes, bytes, out); });
    // The EXIF dialog's OK: the file's own sections written back into it.
    Metadata::TimgData read(Metadata::BuildAll);
    if (read.ReadData(bytes, false)) {
        QFile::remove(out);
        Refusable([&] { read.WriteJpeg(bytes, out, true); });
        Kept(bytes, out, {}, {.MultiPicture = true});
        // An IPTC field through the dialog: the block's other resources stay.
        if (read.IptcObj && read.HasIptc()) {
            read.IptcObj->SetTagByName(QStringLiteral("City"), QStringLiteral("Harbour town"));
            QFile::remove(out);
            Refusable([&] {
                read.SetIptcSection(read.IptcObj->BuildBlock());
                read.WriteJpeg(bytes, out, true);
            });
            Kept(bytes, out, {}, {.IptcEdited = true, .MultiPicture = true});
        }
    }
    return 0;
}
