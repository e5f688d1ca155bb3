#pragma once
// Making one Files tile's thumbnail: the cache lookup, the decode at a
// reduced scale, the resampling to the tile and the cache write of
// thumbnails that were slow to make. Runs on any thread with that thread's
// own image service.
#include "Src/Editor/Components/ThumbnailResult.h"

#include <QDateTime>
#include <QSize>
#include <QString>

class TGfxMachine;

struct TThumbnailJob {
    QString Path;        // the picture
    qint64 Size = 0;     // its size and last-write time as the file search gave them
    QDateTime Time;
    QSize Tile{160, 120};
    QString CacheFolder; // empty: no cache
    // Thumbnails that took longer than this are written into the cache.
    int CacheThresholdMs = 30;
};

// The thumbnail as the tile shows it:
//  - a missing picture: the message "The file "PATH" was not found", Missing;
//  - an entry of the cache: FromCache (Reduced);
//  - else the picture decoded (JPEG files at a reduced scale) and resampled
//    to fit the tile when larger; Reduced when the thumbnail is smaller than
//    the picture (a JPEG's real size from its header), and written into the
//    cache when reduced and slower than the threshold.
TThumbnailResult MakeTileThumbnail(TGfxMachine &gfx, const TThumbnailJob &job);

// The threshold of the cache writes: PICTAVIO_THUMBNAIL_CACHE_MS when set
// to a number, else 30.
int CacheThresholdMs();
