#pragma once
// TQV_BrowseViewScrollBox: the grid of tiles behind each browser tab (Files,
// Templates, Repository). It owns its tiles in display order and places them
// in rows of as many columns as the width takes (at least one). Adding a
// tile places only that tile; all tiles move only when the column count
// changes. Only the tiles near the view are shown; the others show when
// scrolling brings them near.
#include "Src/Editor/Components/quorixObjectListView.h"

#include <QPointer>

#include <memory>
#include <vector>

class QMenu;
class TQVNodeData;

class TQV_BrowseViewScrollBox : public TQV_ListViewScrollBox {
    Q_OBJECT
public:
    explicit TQV_BrowseViewScrollBox(QWidget *parent = nullptr);
    ~TQV_BrowseViewScrollBox() override;

    TQVNodeIconView *GetTile(int index) const override;
    int GetTileCount() const override { return int(m_tiles.size()); }
    bool DeleteTile(int index, bool deleteFile, bool keepNode) override;
    void Relayout() override;
    // Starts the desktop's file drag of the selected tiles (the main window
    // runs it).
    void BeginTileDrag(TQVNodeIconView &tile) override;

    // The menu a tile's right click opens (the window's tile menu).
    QPointer<QMenu> TilePopupMenu;

    // Takes the tile: it opens and refreshes through the window, opens
    // TilePopupMenu on a right click, shows, and is placed after the others.
    // Returns it.
    virtual TQVNodeIconView *AddTile(std::unique_ptr<TQVNodeIconView> tile);
    // The same at place index (0 .. count); the tiles from there move on
    // (without relayout, once the caller lays the view out). Focus and anchor
    // stay on their tiles.
    TQVNodeIconView *InsertTile(int index, std::unique_ptr<TQVNodeIconView> tile, bool relayout = true);
    // Frees tile index and closes the gap (at the next layout without
    // relayout); no file is touched. Focus and anchor stay on their tiles (a
    // focused tile that goes leaves none).
    void RemoveTile(int index, bool relayout = true);
    TQVNodeIconView *AddNode(std::unique_ptr<TQVNodeData> node);
    // Frees every tile.
    void Clear();
    // Puts the tile at the grid place of index i.
    void PlaceTile(TQVNodeIconView &tile, int i);
    int Columns() const;
    // Marks the tiles of those files (compared in any letter case) as used:
    // the files are gathered once, and each tile is looked up among them.
    void MarkUsed(const QStringList &paths);
    void ClearUsed();
    // A tile for the file (a node file's node, or a node of the file's kind),
    // owning its node.
    static std::unique_ptr<TQVNodeIconView> CreateTileForFileName(const QString &path);

    bool Loading = false;
    int TileWidth = 160;
    int TileHeight = 120;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The files that go to the trash with a deleted tile: its media file
    // unless the node is a shortcut, and a node file of its own. False when
    // the tile must stay.
    virtual bool RecycleTileFiles(TQVNodeIconView &tile, bool deleteFile);
    // Moves a tile's own node file to the trash; a failure is a program
    // error.
    static void RecycleNodeFile(const QString &nodeFile);

private:
    void FitContent();
    // Tiles are shown (made real widgets on the screen) when they come near
    // the view: a folder of thousands of files costs only what is seen.
    bool NearView(const TQVNodeIconView &tile) const;
    void ShowTilesInView();

    std::vector<TQVNodeIconView *> m_tiles;
    int m_columns = 0;
};
