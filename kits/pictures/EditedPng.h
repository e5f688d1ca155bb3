#pragma once
// Writing a picture that was edited from a PNG file and encoded afresh as a
// PNG, with what the file held besides its picture, so that replacing a PNG
// with its edit loses none of it: its texts (tEXt, zTXt, iTXt), its XMP
// packet (an iTXt) and EXIF block (eXIf, of any length), and the EXIF block or XMP packet
// a program put into a text as a raw profile ("Raw profile type exif",
// "APP1", "xmp", as ImageMagick writes them), each with the new size, the
// EXIF block without its thumbnail and all upright when the picture was
// turned, its
// resolution (pHYs), its colour profile (iCCP) while the new samples are
// of the colours the profile tells (red, green and blue as the file stored
// them, not corrected for the screen when read), its chromaticities (cHRM)
// and sRGB chunk, its significant bits (sBIT) and background (bKGD) told
// for the new samples, its time (tIME) as the time of the edit, and the
// ancillary chunks PNG lets any editor carry (safe to copy), on their side
// of the picture data.
#include <QByteArray>
#include <QString>
#include <QStringList>

// What WriteEditedPng cannot carry of original into a new picture, as texts
// for the user ("its colour profile", "its animation", "its chunk prVT" for
// chunks not known here that hold only for the old picture, "its text "Raw
// profile type exif"" for a raw profile that tells of the picture but
// cannot be read, and for a text read whole, an XMP packet or a raw profile,
// once the texts read before it hold more than the 32 MB of text an edit
// reads, both left out; "what follows its picture" for bytes after its IEND,
// chunks there too); empty when it carries all of it or original is no PNG.
QStringList WhatEditedPngCannotKeep(const QByteArray &original);

// Writes newPng (as the picture kit writes it) to path with what original
// (the bytes of the PNG file the picture was read from) held besides its
// picture, right after the header. The file is replaced only when written
// whole; raises EPNGError when newPng is no PNG, and what the writing
// raises. An original that is no PNG adds nothing.
void WriteEditedPng(const QByteArray &original, const QByteArray &newPng, const QString &path, bool turned);
