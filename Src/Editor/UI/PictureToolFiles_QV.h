#pragma once
// What the picture tools (crop, adjust) share about the file they edit: the
// JPEG quality it was taken with, and writing the edited picture back or
// beside it without the publishing logo.
#include <QString>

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
// run left in the image service. False when the service failed (the user
// was told).
bool SavePicture(const TInBitmap &picture, const QString &path, int jpegQuality);

// The warning before the original file is overwritten; true for Yes.
bool ConfirmReplaceOriginal();

// path without its extension: the name offered for a copy.
QString WithoutExtension(const QString &path);

// After a copy was written into the original's folder: the hint that the
// browser shows it after a refresh (a message the user may switch off).
void HintRefreshWhenBeside(const QString &copy, const QString &original);

} // namespace PictureToolFiles
