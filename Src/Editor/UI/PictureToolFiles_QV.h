#pragma once
// What the picture tools (crop, adjust) share about the file they edit: the
// JPEG quality it was taken with, what it holds that the edited picture
// cannot keep, and writing the edited picture back or beside it, without the
// publishing logo and with what the file held besides its picture.
#include "platform/base/FileSnapshot.h"

#include <QByteArray>
#include <QString>

#include <functional>

class TGfxMachine;
class TBitmap32;
class TInBitmap;

namespace PictureToolFiles {

// The file a tool edits, as the tool read it on opening: its bytes (what the
// edited picture keeps besides its pixels comes from them, never from what
// the name holds later) and the snapshot that tells whether the name still
// stands for that file.
struct TOriginal {
    QString Path;
    QByteArray Bytes;  // empty when the file could not be read, or is too long
    // A file longer than one decode's budget is not held: its picture is read
    // within the budget by its reader, but what it holds besides cannot be
    // carried, and the loss box says so with its length.
    bool TooLong = false;
    qint64 Length = 0;  // of a file too long
    TFileSnapshot Snapshot;
};
// Reads the file (a regular file only: a pipe or a device gives none), never
// more of it than PictureLimits::DecodeBudget.
TOriginal ReadOriginal(const QString &path);

// The quality to save the picture just loaded into gfx from path with: the
// image service forgets it once another bitmap is assigned, and what it
// knows of a JPEG is its decoder's default, so the file's own tables are
// read; -1 when no quality is known.
int LoadedJpegQuality(const TGfxMachine &gfx, const QString &path);

// Writes picture to path in the format of its extension, with the quality
// (-1: the service's default) and never with the logo the last publishing
// run left in the image service. A JPEG, PNG, TIFF, BMP, Targa or PCX written from
// a source of its own format keeps what the source held besides its picture
// (a JPEG's EXIF, XMP, IPTC, comments and other application segments; a
// PNG's texts, XMP, EXIF, resolution and colour profile; a TIFF's
// descriptive tags, EXIF, GPS, XMP, IPTC and colour profile; a BMP's and a
// PCX's resolution; a Targa's identification text; the EXIF and XMP with the new size, the
// EXIF without its thumbnail, upright when turned: the picture was turned or
// mirrored since it was read). False when the service failed (the user was
// told).
bool SavePicture(const TBitmap32 &picture, const QString &path, int jpegQuality, const TOriginal &source, bool turned);

// Save as Copy: SavePicture into path, unless path names the original itself
// (its name, a link to it, another name of the same file), which a copy would
// replace without the checks and the loss box that replacing it goes through:
// then the user is told so and nothing is written. False when nothing was
// written.
bool SaveCopy(const TBitmap32 &picture, const QString &path, int jpegQuality, const TOriginal &source, bool turned);

// What replacing the original with its edit would lose, as the loss box
// names it: what loading a picture loses (transparency, more pages or
// pictures, more than 8 bits per sample) and whatever of the file its
// format's writer is not known to carry (all it holds besides its picture
// when the file is too long to be held); empty when the edit keeps it all.
QStringList WhatReplacingLoses(const TOriginal &original);

// Before the original is replaced:
// when it is no longer the file read (removed, replaced, changed, a link made
// in its place), the user is told why and nothing is written; when it holds
// what the edited picture cannot keep (transparency, more pages or pictures,
// more than 8 bits per sample, data its format's writer cannot carry), the
// user is told what would be lost and offered a copy instead (Yes runs
// saveCopy) or nothing; otherwise the warning that the original is
// overwritten, and the file checked once more after the answer. True when
// the original may be replaced.
bool ConfirmReplacement(const TOriginal &original, const std::function<void()> &saveCopy);

// path without its extension: the name offered for a copy.
QString WithoutExtension(const QString &path);

// After a copy was written into the original's folder: the hint that the
// browser shows it after a refresh (a message the user may switch off),
// unless the Files view follows that folder's changes by itself.
void HintRefreshWhenBeside(const QString &copy, const QString &original);

} // namespace PictureToolFiles
