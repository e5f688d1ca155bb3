#pragma once
// TPrjListView: the project strip's tile list. It holds the strip's tiles in
// project order without owning them (the document view owns tiles, arrows
// and nodes and keeps the four in step); a tile that goes is reported through
// OnDeleteTile, which removes its node and arrow. A place may hold no tile
// yet: the document makes a slide's tile when it is first needed (OnMakeTile),
// as a large project's strip would otherwise make a widget for every slide
// before showing the first. Tiles and zones far from the view wait off the
// content (TTileParking), in their places.
#include "Src/Editor/Components/quorixObjectListView.h"
#include "Src/Editor/Components/TileParking.h"

#include <unordered_map>
#include <vector>

class TPrjListView : public TQV_ListViewScrollBox {
    Q_OBJECT
public:
    explicit TPrjListView(QWidget *parent = nullptr);

    // Makes the tile when the place holds none yet.
    TQVNodeIconView *GetTile(int index) const override;
    TQVNodeIconView *PeekTile(int index) const override;
    TQVNodeData *TileNode(int index) const override;
    int GetTileCount() const override { return int(m_tiles.size()); }
    bool IsStrip() const override { return true; }
    // Clears focus and selection state and forgets every tile.
    void ResetSelection() override;
    // With deleteFile the tile's file goes to the trash (a missing file is
    // reported and the slide goes all the same); then the tile leaves the
    // list and OnDeleteTile decides the result.
    bool DeleteTile(int index, bool deleteFile, bool keepNode) override;
    // As DeleteTile for each, but the tiles leave the list at once and
    // OnDeleteTiles takes them all in one change.
    int DeleteTiles(const std::vector<int> &indexes, bool deleteFiles) override;
    void Relayout() override;
    void BeginTileDrag(TQVNodeIconView &tile) override;

    void InsertTile(int index, TQVNodeIconView *tile);
    // The tiles go in from index on, in their order (a null one is a place
    // whose tile is made when it is first needed).
    void InsertTiles(int index, const std::vector<TQVNodeIconView *> &tiles);
    // The document made the tile of a place that held none.
    void TileMade(int index, TQVNodeIconView *tile);
    // The document freed the tiles of these places (their slides were
    // replaced): each holds none until it is made again. Focus and anchor
    // stay on their places.
    void TilesFreed(const std::vector<int> &indexes);
    void ReplaceTile(int index, TQVNodeIconView *tile);
    void MoveTile(int from, int to);
    // Every tile to a new place: order[i] is the index of the tile that goes
    // to place i. Focus and anchor stay on their places.
    void ReorderTiles(const std::vector<int> &order);
    // Where a new slide goes: after the focused one, else first.
    int InsertPosition() const { return FocusedIndex + 1; }
    bool PlacesTile(const TQVNodeIconView &tile) const override;
    // Each strip tile paints its number: a walk of the list for each, from
    // the front, was a frame's work for tiles far down a large strip.
    int IndexOfTile(const TQVNodeIconView *tile) const override;
    // Where the strip's widgets far from the view wait.
    TTileParking &Parking() { return m_parking; }

    // The strip's node count after every change (a drop on the background
    // appends there).
    int Tag = 0;
    // Makes the tile of a place that holds none (and reports it through
    // TileMade); a list without it holds no empty places.
    std::function<TQVNodeIconView *(int index)> OnMakeTile;
    // The node of a place whose tile is not made yet.
    std::function<TQVNodeData *(int index)> OnNodeAt;
    // The tiles at these indexes (ascending) went: their nodes and arrows go.
    std::function<void(const std::vector<int> &indexes)> OnDeleteTiles;
    // The document lays the strip out; a list without one does nothing.
    std::function<void()> OnRelayout;
    // The part of the strip in view moved (a scroll, a resize).
    std::function<void()> OnViewMoved;
    // A tile of the strip is dragged (the window runs the drag).
    std::function<void(TQVNodeIconView &)> OnBeginTileDrag;

protected:
    // The window's size changed: the rows follow ("Fit to width").
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tile's file to the trash (a missing file is reported).
    void RecycleSlideFile(const TQVNodeIconView &tile);

    // The list changed: the tiles' places are found afresh when next asked.
    void Changed()
    {
        m_places.clear();
        m_placesFound = false;
    }

    std::vector<TQVNodeIconView *> m_tiles;
    // Each made tile's index.
    mutable std::unordered_map<const TQVNodeIconView *, int> m_places;
    mutable bool m_placesFound = false;
    TTileParking m_parking;
};
