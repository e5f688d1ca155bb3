/*
 * Makes one tile's thumbnail on a worker's graphics machine. It reads the source's status, tries
 * the cache under a name built from the job's path, size and time, and only on a miss decodes the
 * picture in thumbnail mode and resamples it to fit the tile. It then writes the result to the
 * cache when the work was slow and the file did not change while it was read. ThumbnailMode and
 * ShownSize are set only around LoadImage and are cleared on every way out, including a throw, so
 * the next job on the same machine starts plain.
 */
#include "Src/Editor/Components/ThumbnailMaker.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/PictureReservations.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Pool/quorixGfxUtils.h"
#include "kits/pictures/LibraryEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/Paths.h"

#include <QDateTime>
#include <QElapsedTimer>

TThumbnailResult MakeTileThumbnail(TGfxMachine &gfx, const TThumbnailJob &job)
{
    TThumbnailResult result;
    // Asked by the name's own bytes, which need not be text.
    FileSystem::TEntryStatus source;
    // A nonzero status means the entry could not be read: the tile gets a message picture instead
    // of an exception, and no cache lookup runs.
    if (FileSystem::EntryStatus(job.Path, source) != 0) {
        result.Bitmap = TGfxMachine::InBitmapToBitmap(
            *TGfxMachine::MakeLoadErrorBitmap(QStringLiteral("The file \"%1\" was not found").arg(job.Path), job.Tile));
        result.Missing = true;
        return result;
    }
    // An empty CacheFolder leaves cacheFile empty, which turns off both the lookup and the write
    // below.
    const QString cacheFile = job.CacheFolder.isEmpty()
                                  ? QString()
                                  : job.CacheFolder + u'/' + ThumbnailCache::CacheFileName(job.Path, job.Size, job.Time);
    // Missing, Stale and Unreadable all fall through to a fresh decode.
    if (!cacheFile.isEmpty() &&
        ThumbnailCache::Load(cacheFile, source, result.Bitmap) == ThumbnailCache::TLookup::Found) {
        result.FromCache = true;
        return result;
    }

    // Only the decode and resample are timed, the work a cache entry would save.
    QElapsedTimer clock;
    clock.start();
    gfx.TileSize = job.Tile;
    const QString ext = Paths::Suffix(job.Path).toUpper();
    const bool jpeg = ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
    // The picture is read as far as the tile shows it: a large one never
    // whole.
    gfx.ThumbnailMode = true;
    gfx.ShownSize = TPictureReservations::AsTile(job.Tile).Shown;
    // The error still goes on to the caller, but only after the machine's thumbnail state is
    // cleared.
    try {
        const KitLibraries::TUnseenWarnings unseen;
        gfx.LoadImage(job.Path);
    } catch (...) {
        gfx.ThumbnailMode = false;
        gfx.ShownSize = nullptr;
        throw;
    }
    gfx.ThumbnailMode = false;
    gfx.ShownSize = nullptr;
    result.JpegDecoded = jpeg;
    if (!gfx.WorkBitmap() || gfx.WorkBitmap()->Empty()) {
        // A file that holds no pixels at all (an empty bitmap file).
        result.Bitmap = TGfxMachine::InBitmapToBitmap(
            *TGfxMachine::MakeLoadErrorBitmap(QStringLiteral("The picture is empty"), job.Tile));
        result.Made = true;
        result.Reduced = false;
        return result;
    }
    const TInBitmap &work = *gfx.WorkBitmap();
    QSize target(work.Width(), work.Height());
    // There is a two-pixel margin each way: with a 160 x 120 tile, 156 x 116 stays as it is, while
    // 157 x 100 is fitted.
    if (target.width() > job.Tile.width() - 4 || target.height() > job.Tile.height() - 4)
        target = FitSizeKeepAspect(job.Tile.width(), job.Tile.height(), target.width(), target.height());
    // A picture read small has its real size in its file.
    const QSize real = gfx.PictureSize.isEmpty() ? QSize(work.Width(), work.Height()) : gfx.PictureSize;
    // This compares against the real size, so a JPEG read small enough to fit needs no resample
    // yet still counts as reduced.
    result.Reduced = target != real;
    if (target != QSize(work.Width(), work.Height())) gfx.ResizeWorkBitmap(target.width(), target.height(), false);
    result.Bitmap = TGfxMachine::InBitmapToBitmap(*gfx.WorkBitmap());
    // The result already holds its own bitmap, so the working bitmap is reset before the status
    // check and the write.
    gfx.ResetWorkBitmap();
    result.Made = true;
    // A picture written anew while it was read gives no entry: the entry
    // would be newer than what it shows.
    FileSystem::TEntryStatus after;
    // Identity, size and last change must all match the status taken before the read.
    const bool unchanged = FileSystem::EntryStatus(job.Path, after) == 0 && after.Identity == source.Identity &&
                           after.Size == source.Size &&
                           ThumbnailCache::LastChanged(after) == ThumbnailCache::LastChanged(source);
    // Only reduced thumbnails are written. A failed write is kept in WriteError, and the thumbnail
    // is still handed out.
    if (result.Reduced && unchanged && !cacheFile.isEmpty() && clock.elapsed() > job.CacheThresholdMs) {
        try {
            ThumbnailCache::Save(cacheFile, *result.Bitmap);
            result.Written = true;
        } catch (const Exception &e) {
            result.WriteError = e.Message();
        }
    }
    return result;
}

int CacheThresholdMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("PICTAVIO_THUMBNAIL_CACHE_MS", &ok);
    // An unset, non-numeric or negative value gives 30. A value of 0 writes any reduced thumbnail
    // that took at least a millisecond.
    return ok && ms >= 0 ? ms : 30;
}
