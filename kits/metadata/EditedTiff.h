#pragma once
// Writing a picture that was edited from a TIFF file and encoded afresh as a
// TIFF of one page, with what the file's first page held besides its
// picture: its descriptive tags (ImageDescription, Make, Model, Artist,
// Copyright, Software, dates, resolution, private tags of plain values), its
// EXIF directory (with the new size) and GPS directory, its XMP packet (with
// the new size, upright), IPTC block and colour profile, so that replacing
// a TIFF with its edit loses none of it. Nothing of how the old picture was
// stored is carried (size, samples, compression, strips, orientation: the
// picture kit applies the orientation when it reads a page, so the new
// picture stands upright), nor its reduced copies (SubIFDs, thumbnails).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Metadata {

// What WriteEditedTiff cannot carry of original into a new picture, as
// texts for the user ("its colour profile", "its layers", "its tag 50001",
// "what follows its picture" for bytes after all that its directories
// reach); empty when it carries all of it or original is no TIFF.
QStringList WhatEditedTiffCannotKeep(const QByteArray &original);

// Writes newTiff (one page, as the picture kit writes it) to path with the
// first page's metadata of original (the bytes of the TIFF file the picture
// was read from), in the original's byte order. The file is replaced only
// when written whole; raises EInvalidGraphic when newTiff is no TIFF whose
// directory can be read, and what the writing raises. An original that is
// no TIFF adds nothing.
void WriteEditedTiff(const QByteArray &original, const QByteArray &newTiff, const QString &path);

} // namespace Metadata
