/*
 * Gives an image tile its thumbnail. A job naming the source path, the file's size and time, the
 * tile size, the cache folder and a threshold goes to MakeTileThumbnail; the tile applies the
 * result, then shows any cache write error. The cache entry's name is made from the path, size and
 * time; LoadFromThumbnailCache and SaveToThumbnailCache read and write that entry directly.
 */
#include "Src/Editor/Components/ImageNodeView_QV.h"

#include "Src/Common/GfxMachine_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/ThumbnailCache.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"


QString TImageNodeIconView::SourcePath() const
{
    TQVNodeData *node = Node();
    return node ? TQVNodeData::LocalPath(node->GetMediaFilePath(), node->GetProject()) : QString();
}

TThumbnailJob TImageNodeIconView::ThumbnailJob() const
{
    TThumbnailJob job;
    job.Path = SourcePath();
    job.Size = FileSize;
    job.Time = FileTime;
    job.Tile = size();
    job.CacheFolder = ThumbnailCache::Folder();
    job.CacheThresholdMs = CacheThresholdMs();
    return job;
}

QString TImageNodeIconView::CacheWriteFailedText(const QString &reason)
{
    return QStringLiteral("Unable to save image thumbnail into the thumbnail cache for fast loading. (Windows "
                          "System Message: %1)")
        .arg(reason);
}

bool TImageNodeIconView::MakeThumbnail()
{
    TThumbnailResult result = MakeTileThumbnail(GetGfxMachine(), ThumbnailJob());
    const bool made = result.Made;
    // Made and the error are read before ApplyThumbnail takes the result.
    const QString failure = result.WriteError;
    ApplyThumbnail(result);
    if (!failure.isEmpty()) GetPrjMsgViewer().ShowError(CacheWriteFailedText(failure));
    return made;
}

void TImageNodeIconView::Preview()
{
    const QString file = SourcePath();
    // Only a file that exists is opened for viewing; otherwise the user gets a message naming the
    // path.
    if (FileSystem::Exists(file)) TileHost().ViewTile(*this);
    else GetPrjMsgViewer().ShowMessage(QStringLiteral("Can not view file \"%1\" - it does not exist").arg(file));
}

QString TImageNodeIconView::GetCacheFileName(const QString &sourcePath) const
{
    return ThumbnailCache::CacheFileName(sourcePath, FileSize, FileTime);
}

bool TImageNodeIconView::LoadFromThumbnailCache(const QString &sourcePath)
{
    std::unique_ptr<TBitmap> bitmap;
    const QString file = ThumbnailCache::Folder() + u'/' + GetCacheFileName(sourcePath);
    FileSystem::TEntryStatus source;
    // The cache counts only when the source's status can be read and the look-up reports Found;
    // otherwise the caller must make the thumbnail.
    if (FileSystem::EntryStatus(sourcePath, source) != 0 ||
        ThumbnailCache::Load(file, source, bitmap) != ThumbnailCache::TLookup::Found)
        return false;
    SetThumbnail(std::move(bitmap));
    return true;
}

void TImageNodeIconView::SaveToThumbnailCache(const QString &sourcePath)
{
    // Without a thumbnail nothing is saved, and a failed write is shown to the user instead of
    // passed on.
    if (!Thumbnail()) return;
    try {
        ThumbnailCache::Save(ThumbnailCache::Folder() + u'/' + GetCacheFileName(sourcePath), *Thumbnail());
    } catch (const Exception &e) {
        GetPrjMsgViewer().ShowError(CacheWriteFailedText(e.Message()));
    }
}
