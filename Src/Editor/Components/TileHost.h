#pragma once
// What the tiles and tile lists need of the editor's main window and its
// preferences, as one interface the window installs when it is made. The
// tiles never reach the window's classes themselves; a program without the
// window (a test, the probe) gets the default host: 160 x 120 tiles in the
// Flat style, no associated icons, no preview and no commands.
#include <QSize>
#include <QString>

class TQVNodeIconView;
class TQV_ListViewScrollBox;

// The tile sizes the preferences offer, smallest first. A picture a tile
// keeps is made no larger than the largest, so painting never enlarges it.
inline constexpr QSize kTileSizes[] = {{80, 60}, {160, 120}, {320, 240}};
inline constexpr QSize kLargestTileSize = kTileSizes[2];

class ITileHost {
public:
    virtual ~ITileHost() = default;

    // The preferences the tiles read.
    virtual QSize ThumbnailSize() { return {160, 120}; }
    // 0 "Flat", 1 "Scratched", 2 "3 D", 3 "None".
    virtual int ThumbnailStyle() { return 0; }
    virtual bool ShowAssociatedIcons() { return false; }
    // Tiles in one row of the project strip; 0 fits as many as the width
    // takes.
    virtual int StripTilesPerRow() { return 150; }

    // A list's focus changed: the window brings its commands up to date.
    virtual void SelectionChanged() {}
    // A focus change that asks for the automatic preview: the window runs
    // View/Play when its preference "Auto show selected thumbnail in Preview
    // Window." is on.
    virtual void AutoPreview() {}
    // The preview window exists and shows: a list that focuses a tile then
    // leaves the keyboard focus where it is.
    virtual bool PreviewVisible() { return false; }
    // A tile of a browser view was double-clicked on its picture (or got
    // Enter): the window previews it, full screen or not as the preferences say.
    virtual void TileOpened(TQVNodeIconView &tile) { (void)tile; }
    // The tile's picture is shown in the preview window.
    virtual void ViewTile(TQVNodeIconView &tile) { (void)tile; }
    // A double click on a tile's caption: the window's Settings command.
    virtual void EditTileSettings(TQVNodeIconView &tile) { (void)tile; }
    // A file drag of the selected tiles of list begins: the window runs it
    // through its drag source and reports the outcome.
    virtual void StartFileDrag(TQV_ListViewScrollBox &list) { (void)list; }
    // A drag of a tile ended (dropped or not): the strip's edge scrolling stops.
    virtual void TileDragEnded() {}

    // The preference "Show real graphics in Complex Slide thumbnails.".
    virtual bool RealGfxInThumbnails() { return false; }
    // Plays a sound as a preview at volume (percent), stopping the one
    // playing.
    virtual void PlayMedia(const QString &file, int volume) { (void)file, (void)volume; }
    // Opens the complex-slide editor (the preview window closed first) or
    // the template-slide editor modally on the tile's node; false when the
    // program has no such editor.
    virtual bool EditComplexSlide(TQVNodeIconView &tile) { (void)tile; return false; }
    virtual bool EditTemplateSlide(TQVNodeIconView &tile) { (void)tile; return false; }
    // Files became slides of the open project: the active browser view
    // marks their tiles used.
    virtual void MarkUsed(const QStringList &files) { (void)files; }
};

// The installed host (the default one when none is).
ITileHost &TileHost();
// Installs host (nullptr: the default one again); returns the one before.
ITileHost *SetTileHost(ITileHost *host);
