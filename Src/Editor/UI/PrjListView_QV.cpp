/*
 * Keeps the strip's tile pointers in project order, with null entries for places whose tile
 * OnMakeTile makes later. Every change of order calls Changed, which drops the pointer-to-index
 * table that IndexOfTile rebuilds when next asked; TileMade instead adds its tile to a built
 * table, so the table stays valid. Removals and insertions shift FocusedIndex and AnchorIndex so
 * they stay on the same tiles, and the document learns of removals through OnDeleteTile or
 * OnDeleteTiles. Resizes, scrolls and content moves are passed on to the callbacks and to the
 * parking area.
 */
#include "Src/Editor/UI/PrjListView_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/System/ExtraObjects/MsgDlg_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"

#include <QResizeEvent>

#include <algorithm>

namespace {
const char *const kPrjListViewQVUnit = "Src\\Editor\\UI\\PrjListView_QV";
}

// The parking area is given the viewport widget when it is constructed.
TPrjListView::TPrjListView(QWidget *parent) : TQV_ListViewScrollBox(parent), m_parking(*viewport())
{
    setObjectName(QStringLiteral("PrjListView"));
    setBackgroundRole(QPalette::Base);
}

TQVNodeIconView *TPrjListView::GetTile(int index) const
{
    PV_ASSERT(index >= 0 && index < GetTileCount(), kPrjListViewQVUnit, 60);
    TQVNodeIconView *tile = m_tiles[size_t(index)];
    // OnMakeTile has to report its tile through TileMade before it returns; the next assert checks
    // that the place now holds that tile.
    if (!tile && OnMakeTile) tile = OnMakeTile(index);
    PV_ASSERT(tile && tile == m_tiles[size_t(index)], kPrjListViewQVUnit, 61);
    return tile;
}

// This never makes a tile: a null result means the place holds none yet.
TQVNodeIconView *TPrjListView::PeekTile(int index) const
{
    PV_ASSERT(index >= 0 && index < GetTileCount(), kPrjListViewQVUnit, 62);
    return m_tiles[size_t(index)];
}

// A made tile's node is preferred; otherwise OnNodeAt is asked, and only without OnNodeAt is the
// tile made just to read its node.
TQVNodeData *TPrjListView::TileNode(int index) const
{
    if (const TQVNodeIconView *tile = PeekTile(index)) return tile->Node();
    return OnNodeAt ? OnNodeAt(index) : GetTile(index)->Node();
}

void TPrjListView::TileMade(int index, TQVNodeIconView *tile)
{
    // Only an empty place may be filled, and only with a tile.
    PV_ASSERT(index >= 0 && index < GetTileCount() && !m_tiles[size_t(index)] && tile, kPrjListViewQVUnit, 63);
    m_tiles[size_t(index)] = tile;
    // The places table takes the tile in: made afresh, it would walk the
    // whole strip for each tile scrolled into view, and a table kept in order
    // would shift its entries for each of a block of tiles made at once.
    if (m_placesFound) m_places.emplace(tile, index);
}

// The entries become null but keep their places, so focus and anchor need no shift; the table is
// dropped so that freed tiles are no longer found.
void TPrjListView::TilesFreed(const std::vector<int> &indexes)
{
    for (const int index : indexes) {
        PV_ASSERT(index >= 0 && index < GetTileCount(), kPrjListViewQVUnit, __LINE__);
        m_tiles[size_t(index)] = nullptr;
    }
    Changed();
}

void TPrjListView::ResetSelection()
{
    TQV_ListViewScrollBox::ResetSelection();
    // After the base reset the list holds no places at all, so GetTileCount returns 0.
    m_tiles.clear();
    Changed();
}

void TPrjListView::RecycleSlideFile(const TQVNodeIconView &tile)
{
    // The file name is resolved against the tile node's project, or against none when the tile has
    // no node.
    const QString file = TQVNodeData::LocalPath(tile.GetFileName(), tile.Node() ? tile.Node()->GetProject() : nullptr);
    // A file that stays is named in the delete's box; the slide goes all the
    // same.
    if (FileSystem::Exists(file)) RecycleTileFile(file);
    else
        GetPrjMsgViewer().ShowError(
            QStringLiteral("The file associated with the slide could not be found and was not deleted"));
}

int TPrjListView::DeleteTiles(const std::vector<int> &indexes, bool deleteFiles)
{
    // Without OnDeleteTiles the base class does the work. The indexes must be sorted ascending for
    // the binary searches below.
    if (!OnDeleteTiles) return TQV_ListViewScrollBox::DeleteTiles(indexes, deleteFiles);
    if (indexes.empty()) return 0;
    // Files are recycled while every tile still sits at its old index.
    if (deleteFiles)
        for (const int index : indexes) RecycleSlideFile(*GetTile(index));
    // One pass: each tile taken out on its own would shift all after it.
    const auto gone = [&indexes](int index) { return std::binary_search(indexes.begin(), indexes.end(), index); };
    // This counts the removed indexes below a place: with indexes {1,3}, focus at 4 moves to 2 and
    // focus at 3 becomes -1.
    const auto before = [&indexes](int index) {
        return int(std::lower_bound(indexes.begin(), indexes.end(), index) - indexes.begin());
    };
    // The list is compacted in place, keeping the order of the tiles that remain.
    size_t kept = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (!gone(int(i))) m_tiles[kept++] = m_tiles[i];
    m_tiles.resize(kept);
    Changed();
    // Focus and anchor stay on their tiles.
    FocusedIndex = FocusedIndex < 0 || gone(FocusedIndex) ? -1 : FocusedIndex - before(FocusedIndex);
    AnchorIndex = AnchorIndex < 0 || gone(AnchorIndex) ? -1 : AnchorIndex - before(AnchorIndex);
    // The callback runs after the list, focus and anchor are updated, and it gets the original
    // indexes.
    OnDeleteTiles(indexes);
    return int(indexes.size());
}

bool TPrjListView::DeleteTile(int index, bool deleteFile, bool keepNode)
{
    PV_ASSERT(index >= 0 && index < GetTileCount(), kPrjListViewQVUnit, 64);
    // Example: with focus at 5, deleting place 2 moves focus to 4.
    if (deleteFile) RecycleSlideFile(*GetTile(index));
    m_tiles.erase(m_tiles.begin() + index);
    Changed();
    // Focus and anchor stay on their tiles.
    if (FocusedIndex == index) FocusedIndex = -1;
    else if (FocusedIndex > index) --FocusedIndex;
    if (AnchorIndex == index) AnchorIndex = -1;
    else if (AnchorIndex > index) --AnchorIndex;
    // keepNode only reaches OnDeleteTile; without that callback the tile just leaves the list and
    // true is returned.
    return OnDeleteTile ? OnDeleteTile(*this, index, keepNode) : true;
}

void TPrjListView::Relayout()
{
    if (OnRelayout) OnRelayout();
}

void TPrjListView::resizeEvent(QResizeEvent *event)
{
    TQV_ListViewScrollBox::resizeEvent(event);
    // A width change lays the strip out again; otherwise, including a height-only change, the view
    // is only reported as moved.
    if (event->oldSize().width() != event->size().width()) Relayout();
    else if (OnViewMoved) OnViewMoved();
}

void TPrjListView::scrollContentsBy(int dx, int dy)
{
    TQV_ListViewScrollBox::scrollContentsBy(dx, dy);
    if (OnViewMoved) OnViewMoved();
}

bool TPrjListView::PlacesTile(const TQVNodeIconView &tile) const
{
    // A parked tile counts as placed, although it sits off the content.
    return TQV_ListViewScrollBox::PlacesTile(tile) || m_parking.Holds(tile);
}

bool TPrjListView::eventFilter(QObject *watched, QEvent *event)
{
    // The parking is told the content's new position on each of its moves, and the event still
    // goes on to the base filter.
    if (watched == Content() && event->type() == QEvent::Move) m_parking.Follow(Content()->pos());
    return TQV_ListViewScrollBox::eventFilter(watched, event);
}

void TPrjListView::BeginTileDrag(TQVNodeIconView &tile)
{
    if (OnBeginTileDrag) OnBeginTileDrag(tile);
}

void TPrjListView::InsertTile(int index, TQVNodeIconView *tile) { InsertTiles(index, {tile}); }

void TPrjListView::InsertTiles(int index, const std::vector<TQVNodeIconView *> &tiles)
{
    // An index equal to the count appends. Focus and anchor at or after the index shift by the
    // number inserted: with focus 3, inserting two tiles at 3 gives 5.
    PV_ASSERT(index >= 0 && index <= GetTileCount(), kPrjListViewQVUnit, 120);
    m_tiles.insert(m_tiles.begin() + index, tiles.begin(), tiles.end());
    Changed();
    const int count = int(tiles.size());
    if (FocusedIndex >= index) FocusedIndex += count;
    if (AnchorIndex >= index) AnchorIndex += count;
}

void TPrjListView::ReplaceTile(int index, TQVNodeIconView *tile)
{
    // DeleteTile clears focus on the replaced place and the insert leaves it at -1, so it is put
    // back here; an anchor on that place stays cleared. OnDeleteTile runs with keepNode false.
    const int focused = FocusedIndex;
    DeleteTile(index, false, false);
    InsertTile(index, tile);
    if (focused == index) FocusedIndex = index;
}

void TPrjListView::MoveTile(int from, int to)
{
    // Focus and anchor keep their indexes and do not move with the tile.
    PV_ASSERT(from >= 0 && from < GetTileCount() && to >= 0 && to < GetTileCount(), kPrjListViewQVUnit, 140);
    TQVNodeIconView *tile = m_tiles[size_t(from)];
    m_tiles.erase(m_tiles.begin() + from);
    m_tiles.insert(m_tiles.begin() + to, tile);
    Changed();
}

void TPrjListView::ReorderTiles(const std::vector<int> &order)
{
    // Each index should appear once in order; for example {2,0,1} puts tile 2 first.
    PV_ASSERT(int(order.size()) == GetTileCount(), kPrjListViewQVUnit, 150);
    std::vector<TQVNodeIconView *> tiles;
    tiles.reserve(order.size());
    for (const int from : order) tiles.push_back(m_tiles[size_t(from)]);
    m_tiles = std::move(tiles);
    Changed();
}

int TPrjListView::IndexOfTile(const TQVNodeIconView *tile) const
{
    // The table is built on the first call after a change and covers made tiles only; a tile not
    // in the list, or null, gives -1.
    if (!m_placesFound) {
        m_placesFound = true;
        m_places.reserve(m_tiles.size());
        for (size_t i = 0; i < m_tiles.size(); ++i)
            if (m_tiles[i]) m_places.emplace(m_tiles[i], int(i));
    }
    const auto at = m_places.find(tile);
    return at == m_places.end() ? -1 : at->second;
}
