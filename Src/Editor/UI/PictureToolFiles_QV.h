#pragma once
// What the picture tools (crop, adjust) share about the file they edit: the
// JPEG quality it was taken with, what it holds that the edited picture
// cannot keep, and writing the edited picture back or beside it, without the
// publishing logo and with what the file held besides its picture.
#include <QString>

#include <functional>

class TGfxMachine;
class TInBitmap;

namespace PictureToolFiles {

// The quality to save the picture just loaded into gfx from path with: the
// image service forgets it once another bitmap is assigned, and what it
// knows of a JPEG is its decoder's default, so the file's own tables are
// read; -1 when no quality is known.
int LoadedJpegQuality(const TGfxMachine &gfx, const QString &path);

// Writes picture to path in the format of its extension, with the quality
// (-1: the service's default) and never with the logo the last publishing
// run left in the image service. A JPEG written from a JPEG source keeps
// what the source held besides its picture (EXIF, IPTC, comments, other
// application segments; the EXIF with the new size, without its thumbnail,
// upright when turned: the picture was turned or mirrored since it was
// read). False when the service failed (the user was told).
bool SavePicture(const TInBitmap &picture, const QString &path, int jpegQuality, const QString &source, bool turned);

// Before the original is replaced: when it holds what the edited picture
// cannot keep (transparency, more pages, more than 8 bits per sample), the
// user is told what would be lost and offered a copy instead (Yes runs
// saveCopy) or nothing; otherwise the warning that the original is
// overwritten. True when the original may be replaced.
bool ConfirmReplacement(const QString &original, const std::function<void()> &saveCopy);

// path without its extension: the name offered for a copy.
QString WithoutExtension(const QString &path);

// After a copy was written into the original's folder: the hint that the
// browser shows it after a refresh (a message the user may switch off),
// unless the Files view follows that folder's changes by itself.
void HintRefreshWhenBeside(const QString &copy, const QString &original);

} // namespace PictureToolFiles
