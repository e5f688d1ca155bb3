#pragma once
// TImageNodeIconView: the tile of an image node and of every picture file in
// the browser. Its thumbnail comes from the thumbnail cache when an entry
// matches the picture's path, size and time, else from the picture through
// the image service (ThumbnailMaker.h); thumbnails that were slow to make
// are cached.
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/ThumbnailMaker.h"

class TImageNodeIconView : public TQVNodeIconView {
    Q_OBJECT
public:
    using TQVNodeIconView::TQVNodeIconView;

    // Made on the user-interface thread with its image service; true when
    // the picture was decoded (not taken from the cache, not missing). A
    // failed cache write shows its box.
    bool MakeThumbnail() override;
    // The file is shown in the preview window; a missing one is reported.
    void Preview() override;
    void SaveToThumbnailCache(const QString &sourcePath) override;
    std::unique_ptr<QWidget> CreateSettingsForm() override { return MakeSettingsForm("TEditImageThumbnailForm"); }

    // The picture's path: a bare name of a project's node lies beside the
    // project file.
    QString SourcePath() const;
    QString GetCacheFileName(const QString &sourcePath) const;
    bool LoadFromThumbnailCache(const QString &sourcePath);
    // What the thumbnail workers need to make this tile's thumbnail.
    TThumbnailJob ThumbnailJob() const;
    // The text of the box a failed cache write shows.
    static QString CacheWriteFailedText(const QString &reason);
};
