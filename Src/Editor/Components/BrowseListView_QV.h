#pragma once
// TQV_BrowseViewScrollBox: the grid of tiles behind each browser tab (Files,
// Templates, Repository). It owns its tiles in display order and places them
// in rows of as many columns as the width takes (at least one). Adding a
// tile places only that tile; all tiles move only when the column count
// changes. Only the tiles near the view are shown and stand on the content;
// the others wait hidden off it (TTileParking), come onto it when scrolling
// brings them near and leave it again when it takes them far.
#include "Src/Editor/Components/TileParking.h"
#include "Src/Editor/Components/quorixObjectListView.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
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
    // A look-up: a folder's watch asks for each tile that stays, a click for
    // its own.
    int IndexOfTile(const TQVNodeIconView *tile) const override;
    bool DeleteTile(int index, bool deleteFile, bool keepNode) override;
    void Relayout() override;
    bool PlacesTile(const TQVNodeIconView &tile) const override;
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
    // The tiles at these places (ascending, each once) go as RemoveTile each
    // would without relayout, in one pass.
    void RemoveTiles(const std::vector<int> &indexes);
    // Each tile goes before the one now at its place (0 .. count: the end;
    // places ascending, tiles of one place in their order), in one pass and
    // without relayout: the caller lays the view out. Focus and anchor stay
    // on their tiles.
    void InsertTiles(std::vector<std::pair<int, std::unique_ptr<TQVNodeIconView>>> tiles);
    // The same tiles (each once) in this order, in one pass and without
    // relayout. Focus and anchor stay on their tiles.
    void ArrangeTiles(std::vector<TQVNodeIconView *> order);
    TQVNodeIconView *AddNode(std::unique_ptr<TQVNodeData> node);
    // Takes every tile out of the list; they are freed a slice at a time
    // from the events.
    void Clear();
    // Tiles taken out by Clear and not yet freed.
    int TilesToFree() const { return int(m_freeing.size()); }
    // Puts the tile at the grid place of index i.
    void PlaceTile(TQVNodeIconView &tile, int i);
    int Columns() const;
    // Marks the tiles of those files (the same name as TextCodec::SameName
    // says) as used: the files are gathered once, and each tile is looked up
    // among them.
    void MarkUsed(const QStringList &paths);
    void ClearUsed();
    // A tile for the file (a node file's node, or a node of the file's kind),
    // owning its node.
    static std::unique_ptr<TQVNodeIconView> CreateTileForFileName(const QString &path);

    bool Loading = false;
    int TileWidth = 160;
    int TileHeight = 120;

    // Tiles are shown (made real widgets on the screen) when they come near
    // the view: the view and `views` times its height above and below it.
    bool NearView(const TQVNodeIconView &tile, int views = 1) const;
    // The places of the tiles near the view (one view's height above and
    // below it): first and one past the last.
    std::pair<int, int> PlacesNearView() const;
    // The part of the view the tiles near it are taken from moved (a
    // scroll, a resize, a new layout).
    std::function<void()> OnViewMoved;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The files that go to the trash with a deleted tile: its media file
    // unless the node is a shortcut, and a node file of its own. False when
    // the tile must stay.
    virtual bool RecycleTileFiles(TQVNodeIconView &tile, bool deleteFile);
    // Moves a tile's own node file to the trash; a failure is a program
    // error.
    static void RecycleNodeFile(const QString &nodeFile);

private:
    void FitContent();
    // A folder of thousands of files costs only what is seen.
    void ShowTilesInView();
    // Onto the content and shown.
    void ShowTile(TQVNodeIconView &tile);
    // A tile that comes into the list: it opens and refreshes through the
    // window and opens TilePopupMenu on a right click.
    void Adopt(TQVNodeIconView &tile);
    // Takes the tiles at the first count of indexes (ascending) out of the
    // list in one pass; the caller frees them.
    std::vector<TQVNodeIconView *> TakeTiles(const std::vector<int> &indexes, size_t count);
    // Frees the tiles Clear took out for a few milliseconds, and again from
    // the events until none is left.
    void FreeSome();
    // The list of tiles changed: their places are found again when asked.
    void Changed() { m_indexesValid = false; }

    TTileParking m_parking;
    std::vector<TQVNodeIconView *> m_tiles;
    // The tiles shown for being near the view (hidden again when it leaves
    // them far behind).
    std::vector<QPointer<TQVNodeIconView>> m_shown;
    // Each tile's place, while m_indexesValid.
    mutable QHash<const TQVNodeIconView *, int> m_indexes;
    mutable bool m_indexesValid = false;
    int m_columns = 0;
    // Hidden tiles Clear took out, freed in slices of this many milliseconds.
    std::vector<TQVNodeIconView *> m_freeing;
    bool m_freeingDue = false;
    static constexpr qint64 kFreeSliceMs = 4;
};
