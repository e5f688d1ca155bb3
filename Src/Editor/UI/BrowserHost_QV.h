#pragma once
// What the tiles and tile lists get from the editor: the preferences'
// thumbnail size, style and icons, the command update after a focus change,
// the automatic preview, the preview on a double click (WM_USER+1 or +2 to
// the main window), a tile's picture in the preview window, the Settings command on a caption's double click,
// the file drag of the browser tiles through the window's drag source, and
// the editors of complex and template slides.
#include "Src/Editor/Components/TileHost.h"

#include <QObject>

class TDropFileSource;
class TMainForm;

class TBrowserHost : public QObject, public ITileHost {
    Q_OBJECT
public:
    // Installs itself as the tiles' host until it goes.
    explicit TBrowserHost(TMainForm &form);
    ~TBrowserHost() override;

    // The browser tiles' drag source (moves and links).
    TDropFileSource &FilesViewDropFileSource() const { return *m_dropSource; }

    QSize ThumbnailSize() override;
    int ThumbnailStyle() override;
    bool ShowAssociatedIcons() override;
    int StripTilesPerRow() override;
    void SelectionChanged() override;
    void AutoPreview() override;
    void TileOpened(TQVNodeIconView &tile) override;
    void ViewTile(TQVNodeIconView &tile) override;
    bool PreviewVisible() override;
    void EditTileSettings(TQVNodeIconView &tile) override;
    void StartFileDrag(TQV_ListViewScrollBox &list) override;
    void TileDragEnded() override;
    bool RealGfxInThumbnails() override;
    void PlayMedia(const QString &file, int volume) override;
    bool EditComplexSlide(TQVNodeIconView &tile) override;
    bool EditTemplateSlide(TQVNodeIconView &tile) override;
    void MarkUsed(const QStringList &files) override;

    // The status text of a drag's result (empty for a plain cancel).
    static QString DragResultText(int result);
    // A drag's result stays in the status bar until the next command or for
    // this long, whichever comes first.
    static constexpr int kDragResultMs = 4000;
    // Shows a drag's result in the status bar.
    void ShowDragResult(int result);
    // The next command: a drag's result still shown goes.
    void ForgetDragResult();

private:
    void Trigger(const char *action);

    TMainForm &m_form;
    TDropFileSource *m_dropSource;
    ITileHost *m_before;
    QString m_dragResult;
    int m_dragResults = 0; // results shown so far: a later one has its own time
};
