#pragma once
// The thumbnail cache: one folder of bitmap files (".QVT"), one per picture,
// named after the picture's path, size and last-write time, so that a
// changed picture gets a new name and the next browse of a folder loads its
// thumbnails without decoding the pictures.
//
// Name: the path with "/" as "+" and "." as "'", and as "%" and two
// hexadecimal digits each "%", "+", "'", ":" and "\" (a part of a name here),
// a digit that ends the path and a byte of a name that is no text, so that two
// paths never share a name; then the size in decimal, then the digits of the
// time in the form day.month.year hours:minutes:seconds (the time left out at midnight) with
// every other character a blank, then ".QVT". A name longer than a file name
// may be (255 bytes) starts with the hexadecimal SHA-1 of the mangled path
// and "~" and keeps the end of the name that fits.
//
// Functions that touch no preferences: safe from any thread.
#include "platform/base/FileSystem.h"
#include "platform/graphics/Bitmap.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace ThumbnailCache {
constexpr int MaxNameBytes = 255;

// The folder: Config.dat's [Dirs] RuntimeData taken from the program folder,
// then its Thumbnails folder name (user-interface thread).
QString Folder();
// Makes the folder with its parents.
void MakeFolder();

QString MangledPath(const QString &path);
// "08 12 2026 19 34 04"; an invalid time stands for the zero date
// (30 December 1899, midnight).
QString DateDigits(const QDateTime &time);
QString CacheFileName(const QString &path, qint64 size, const QDateTime &time);

enum class TLookup { Missing, Found, Stale, Unreadable };
// When the source file last changed, its contents or its entry (a time set,
// another file put in its place), in nanoseconds since the epoch.
qint64 LastChanged(const FileSystem::TEntryStatus &source);
// The cached thumbnail of cacheFile when it was written after the source
// file last changed, to the nanosecond the file system keeps: Found with the
// bitmap. A picture written anew at its size within the two-second step of
// its name's time is newer than its entry. A stale or unreadable entry is
// deleted (Stale, Unreadable); no entry is Missing.
TLookup Load(const QString &cacheFile, const FileSystem::TEntryStatus &source, std::unique_ptr<TBitmap> &bitmap);
// Writes the bitmap as a BMP file under the name, whole or not at all;
// raises on failure (the message says why).
void Save(const QString &cacheFile, const TBitmap &bitmap);
}
