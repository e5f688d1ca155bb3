#pragma once
// What making one tile's thumbnail gave: the picture and how it came about.
#include "platform/graphics/Bitmap.h"

#include <QString>

#include <memory>

struct TThumbnailResult {
    // The thumbnail (a message picture when the file is missing or could not
    // be read); nullptr when nothing was made.
    std::unique_ptr<TBitmap> Bitmap;
    // The picture was decoded now (not taken from the cache, not missing).
    bool Made = false;
    bool FromCache = false;
    bool Missing = false;
    // The thumbnail is smaller than the picture.
    bool Reduced = true;
    // The thumbnail was written into the cache.
    bool Written = false;
    // The picture's decoder ran on a JPEG file (for the scan's counters).
    bool JpegDecoded = false;
    // Why the cache write failed; empty when it did not fail.
    QString WriteError;
};
