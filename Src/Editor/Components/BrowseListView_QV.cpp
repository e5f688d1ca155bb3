/*
 * Keeps the browser grid's tiles in an owned vector in display order, with a tile-to-place hash
 * that each change to the vector marks stale through Changed and that is rebuilt on the next
 * look-up. Tiles enter through InsertTile, InsertTiles or AddTile, which adopt and park them.
 * ShowTilesInView runs on every scroll and resize: it moves tiles near the view onto the content,
 * parks those far from it, and tracks the shown ones in m_shown. RemoveTile, RemoveTiles and
 * DeleteTile delete tiles at once, while Clear hands them to FreeSome, which deletes them in 4 ms
 * slices.
 */
#include "Src/Editor/Components/BrowseListView_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/TextCodec.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

// The parking is built on the viewport; moving either scroll bar picks again which tiles are
// shown.
TQV_BrowseViewScrollBox::TQV_BrowseViewScrollBox(QWidget *parent)
    : TQV_ListViewScrollBox(parent), m_parking(*viewport())
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowTilesInView(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowTilesInView(); });
}

TQV_BrowseViewScrollBox::~TQV_BrowseViewScrollBox()
{
    // Clear frees only one slice; the rest are deleted here, because the queued timer does not run
    // once this object is gone.
    Clear();
    for (TQVNodeIconView *tile : m_freeing) delete tile;
}

TQVNodeIconView *TQV_BrowseViewScrollBox::GetTile(int index) const
{
    PV_ASSERT(index >= 0 && index < GetTileCount(), "Src\\Editor\\Components\\BrowseListView_QV", 88);
    return m_tiles[size_t(index)];
}

int TQV_BrowseViewScrollBox::IndexOfTile(const TQVNodeIconView *tile) const
{
    // The hash is rebuilt in one pass after any Changed; later look-ups cost one hash find. A null
    // or unknown tile gives -1.
    if (!m_indexesValid) {
        m_indexes.clear();
        m_indexes.reserve(qsizetype(m_tiles.size()));
        for (size_t i = 0; i < m_tiles.size(); ++i) m_indexes.insert(m_tiles[i], int(i));
        m_indexesValid = true;
    }
    return tile ? m_indexes.value(tile, -1) : -1;
}

void TQV_BrowseViewScrollBox::Clear()
{
    // Loading makes Relayout do nothing while the list is being emptied.
    Loading = true;
    std::vector<TQVNodeIconView *> tiles;
    // The swap leaves m_tiles empty and keeps the old tiles for freeing.
    tiles.swap(m_tiles);
    for (const QPointer<TQVNodeIconView> &tile : m_shown)
        if (tile) tile->hide();
    m_shown.clear();
    Changed();
    // Freeing the tiles of a folder of tens of thousands of files takes the
    // window thread long: they go a slice at a time, in the order they came
    // (each is found first among its parent's children).
    m_freeing.insert(m_freeing.end(), tiles.begin(), tiles.end());
    FreeSome();
    Loading = false;
    // With no tiles the content becomes 5 wide and 0 high.
    FitContent();
}

void TQV_BrowseViewScrollBox::FreeSome()
{
    QElapsedTimer slice;
    slice.start();
    size_t freed = 0;
    while (freed < m_freeing.size() && slice.elapsed() < kFreeSliceMs) delete m_freeing[freed++];
    m_freeing.erase(m_freeing.begin(), m_freeing.begin() + qsizetype(freed));
    // m_freeingDue keeps a second Clear from queuing a second timer. The timer is tied to this
    // object, so it never runs after the destructor.
    if (m_freeing.empty() || m_freeingDue) return;
    m_freeingDue = true;
    QTimer::singleShot(0, this, [this] {
        m_freeingDue = false;
        FreeSome();
    });
}

// Each cell is TileWidth plus a 10-pixel gap: a 700-wide viewport with 160-wide tiles gives 700 /
// 170 = 4 columns. A viewport narrower than one cell still gives 1.
int TQV_BrowseViewScrollBox::Columns() const { return std::max(1, viewport()->width() / (TileWidth + 10)); }

void TQV_BrowseViewScrollBox::PlaceTile(TQVNodeIconView &tile, int i)
{
    const int columns = Columns();
    // Place i goes to column i % columns and row i / columns, after a 5-pixel margin: i = 5 in 4
    // columns lands at x 175 and row 1. The row height is this tile's own height.
    tile.move((i % columns) * (TileWidth + 10) + 5, (i / columns) * (tile.height() + 10) + 5);
}

void TQV_BrowseViewScrollBox::FitContent()
{
    // m_columns is remembered so resizeEvent can tell whether the column count changed.
    m_columns = Columns();
    const int count = GetTileCount();
    // This is a ceiling division: 9 tiles in 4 columns take 3 rows.
    const int rows = (count + m_columns - 1) / m_columns;
    const int tileH = count ? m_tiles.front()->height() : TileHeight;
    // The width counts only the columns in use: 2 tiles in 4 columns give 2 * 170 + 5 = 345.
    SetContentSize(std::min(count, m_columns) * (TileWidth + 10) + 5, rows ? rows * (tileH + 10) + 5 : 0);
}

void TQV_BrowseViewScrollBox::Relayout()
{
    if (Loading) return;
    for (int i = 0; i < GetTileCount(); ++i) PlaceTile(*m_tiles[size_t(i)], i);
    FitContent();
    ShowTilesInView();
}

bool TQV_BrowseViewScrollBox::NearView(const TQVNodeIconView &tile, int views) const
{
    // Content's y is minus the scrolled distance. With views 1, a 500-high view and top 1000, the
    // band is 500..2000, and a tile that overlaps it at all counts.
    const int top = -Content()->y(), height = viewport()->height();
    return tile.y() + tile.height() >= top - views * height && tile.y() <= top + (views + 1) * height;
}

std::pair<int, int> TQV_BrowseViewScrollBox::PlacesNearView() const
{
    const int count = GetTileCount();
    if (count == 0) return {0, 0};
    const int rowHeight = m_tiles.front()->height() + 10;
    const int columns = Columns();
    const int top = -Content()->y(), height = viewport()->height();
    // Rows are taken from the first tile's height. With top 1000, height 500, row height 130 and 4
    // columns this gives 3 * 4 = 12 and (15 + 1) * 4 = 64. Near the top, (top - height) is
    // negative and clamps to 0.
    return {std::clamp((top - height) / rowHeight * columns, 0, count),
            std::clamp(((top + 2 * height) / rowHeight + 1) * columns, 0, count)};
}

void TQV_BrowseViewScrollBox::ShowTilesInView()
{
    // Those the view left far behind leave the content again: a view
    // scrolled through a folder of thousands of files showed them all.
    size_t kept = 0;
    // m_shown is compacted in place. Freed or hidden entries drop out, and tiles beyond two views
    // are parked. Since this band is wider than the one-view band used for showing, a small scroll
    // back and forth does not park and show the same tile again.
    for (const QPointer<TQVNodeIconView> &tile : m_shown) {
        if (!tile || tile->isHidden()) continue;
        if (!NearView(*tile, 2)) {
            m_parking.Park(*tile);
            continue;
        }
        m_shown[kept++] = tile;
    }
    m_shown.resize(kept);
    const auto [first, last] = PlacesNearView();
    // Only tiles that are still hidden are shown, so no tile enters m_shown twice.
    for (int i = first; i < last; ++i)
        if (TQVNodeIconView *tile = m_tiles[size_t(i)]; tile->isHidden()) ShowTile(*tile);
    if (OnViewMoved) OnViewMoved();
}

void TQV_BrowseViewScrollBox::ShowTile(TQVNodeIconView &tile)
{
    // The tile goes back onto the content before it is shown.
    m_parking.Unpark(tile, *Content());
    tile.show();
    m_shown.emplace_back(&tile);
}

bool TQV_BrowseViewScrollBox::PlacesTile(const TQVNodeIconView &tile) const
{
    // Parked tiles stand off the content but still belong to this list.
    return TQV_ListViewScrollBox::PlacesTile(tile) || m_parking.Holds(tile);
}

bool TQV_BrowseViewScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    // The content moves on each scroll, and the parking follows its position before the base
    // filter runs.
    if (watched == Content() && event->type() == QEvent::Move) m_parking.Follow(Content()->pos());
    return TQV_ListViewScrollBox::eventFilter(watched, event);
}

void TQV_BrowseViewScrollBox::resizeEvent(QResizeEvent *event)
{
    TQV_ListViewScrollBox::resizeEvent(event);
    // Tiles move only when the column count changed; otherwise only the shown set is picked again
    // for the new view size.
    if (Columns() != m_columns) Relayout();
    else ShowTilesInView();
}

TQVNodeIconView *TQV_BrowseViewScrollBox::AddTile(std::unique_ptr<TQVNodeIconView> tile)
{
    return InsertTile(GetTileCount(), std::move(tile));
}

void TQV_BrowseViewScrollBox::Adopt(TQVNodeIconView &tile)
{
    TQVNodeIconView *t = &tile;
    t->OnDblClick = [](TQVNodeIconView &opened) { TileHost().TileOpened(opened); };
    t->OnOpened = [](TQVNodeIconView &opened) { opened.RefreshThumbnail(); };
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu pointer is copied when the tile is adopted, so a menu set later does not reach this
    // tile, and a destroyed menu leaves the pointer null and opens nothing.
    connect(t, &QWidget::customContextMenuRequested, t, [t, menu = TilePopupMenu](const QPoint &p) {
        if (menu) menu->popup(t->mapToGlobal(p));
    });
    // It waits off the content until it is near the view.
    m_parking.Park(*t);
    // The focus proxy sends keyboard focus on a tile to the list.
    t->setFocusProxy(this);
}

TQVNodeIconView *TQV_BrowseViewScrollBox::InsertTile(int index, std::unique_ptr<TQVNodeIconView> tile, bool relayout)
{
    PV_ASSERT(index >= 0 && index <= GetTileCount(), "Src\\Editor\\Components\\BrowseListView_QV", 120);
    // From here the list owns the raw pointer until RemoveTile, RemoveTiles, DeleteTile or the
    // freeing deletes it.
    TQVNodeIconView *t = tile.release();
    const bool last = index == GetTileCount();
    Loading = true;
    PlaceTile(*t, index);
    Adopt(*t);
    m_tiles.insert(m_tiles.begin() + index, t);
    // A folder's search appends: the places known stay as they are.
    if (last && m_indexesValid) m_indexes.insert(t, index);
    else Changed();
    Loading = false;
    // Focus and anchor at or after the place move on by one, so they keep their tiles; -1 stays
    // -1.
    if (FocusedIndex >= index) ++FocusedIndex;
    if (AnchorIndex >= index) ++AnchorIndex;
    // Showing a widget costs more than making it: a tile far from the view
    // shows once it comes near.
    if (NearView(*t)) ShowTile(*t);
    // Only a new row changes the content's size; a tile among the others
    // moves those after it.
    if (!relayout) return t;
    // A tile inserted among the others moves those after it, and a changed column count moves all
    // of them; appending a tile only refits the content.
    if (!last || Columns() != m_columns) Relayout();
    else FitContent();
    return t;
}

void TQV_BrowseViewScrollBox::InsertTiles(std::vector<std::pair<int, std::unique_ptr<TQVNodeIconView>>> tiles)
{
    if (tiles.empty()) return;
    const int count = GetTileCount();
    std::vector<TQVNodeIconView *> merged;
    merged.reserve(m_tiles.size() + tiles.size());
    size_t next = 0;
    int focused = FocusedIndex, anchor = AnchorIndex;
    // Each old place i first takes the new tiles for i, then old tile i; i == count takes the
    // tiles for the end. For example, [A, B] with (0, X) and (2, Y) gives [X, A, B, Y], and a
    // focus on B (1) becomes 2. These tiles are not placed or shown until the caller lays the view
    // out.
    for (int i = 0; i <= count; ++i) {
        for (; next < tiles.size() && tiles[next].first == i; ++next) {
            PV_ASSERT(tiles[next].second, "Src\\Editor\\Components\\BrowseListView_QV", 121);
            TQVNodeIconView *t = tiles[next].second.release();
            Adopt(*t);
            merged.push_back(t);
            if (FocusedIndex >= i) ++focused;
            if (AnchorIndex >= i) ++anchor;
        }
        if (i < count) merged.push_back(m_tiles[size_t(i)]);
    }
    // A place out of order or beyond the end would lose a tile.
    PV_ASSERT(next == tiles.size(), "Src\\Editor\\Components\\BrowseListView_QV", 122);
    m_tiles = std::move(merged);
    FocusedIndex = focused;
    AnchorIndex = anchor;
    Changed();
}

void TQV_BrowseViewScrollBox::ArrangeTiles(std::vector<TQVNodeIconView *> order)
{
    // Focus and anchor are remembered as tiles, then found in the new order through the rebuilt
    // hash.
    TQVNodeIconView *const focused = FocusedIndex >= 0 ? m_tiles[size_t(FocusedIndex)] : nullptr;
    TQVNodeIconView *const anchor = AnchorIndex >= 0 ? m_tiles[size_t(AnchorIndex)] : nullptr;
    const size_t count = m_tiles.size();
    m_tiles = std::move(order);
    Changed();
    FocusedIndex = IndexOfTile(focused);
    AnchorIndex = IndexOfTile(anchor);
    // The hash is rebuilt even without focus or anchor. A tile listed twice takes one key, so the
    // hash comes out smaller than count.
    IndexOfTile(m_tiles.empty() ? nullptr : m_tiles.front());
    // Another set of tiles would lose one or hold one twice.
    PV_ASSERT(m_tiles.size() == count && size_t(m_indexes.size()) == count && (!focused || FocusedIndex >= 0) &&
                  (!anchor || AnchorIndex >= 0),
              "Src\\Editor\\Components\\BrowseListView_QV", 124);
}

void TQV_BrowseViewScrollBox::RemoveTiles(const std::vector<int> &indexes)
{
    if (indexes.empty()) return;
    for (size_t i = 0; i < indexes.size(); ++i)
        PV_ASSERT(indexes[i] >= 0 && indexes[i] < GetTileCount() && (i == 0 || indexes[i - 1] < indexes[i]),
                  "Src\\Editor\\Components\\BrowseListView_QV", 123);
    // For a removal of {1, 3}: a focus on 4 becomes 4 - 2 = 2, and a focus on 3 becomes -1.
    const auto before = [&indexes](int index) {
        return int(std::lower_bound(indexes.begin(), indexes.end(), index) - indexes.begin());
    };
    const auto gone = [&indexes](int index) { return std::binary_search(indexes.begin(), indexes.end(), index); };
    FocusedIndex = FocusedIndex < 0 || gone(FocusedIndex) ? -1 : FocusedIndex - before(FocusedIndex);
    AnchorIndex = AnchorIndex < 0 || gone(AnchorIndex) ? -1 : AnchorIndex - before(AnchorIndex);
    for (TQVNodeIconView *tile : TakeTiles(indexes, indexes.size())) {
        tile->setFocusProxy(nullptr);
        delete tile;
    }
}

std::vector<TQVNodeIconView *> TQV_BrowseViewScrollBox::TakeTiles(const std::vector<int> &indexes, size_t count)
{
    std::vector<TQVNodeIconView *> taken;
    taken.reserve(count);
    size_t kept = 0, next = 0;
    // The single pass matches indexes in order, so indexes out of order would leave some tiles in
    // the list.
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (next < count && indexes[next] == int(i)) {
            ++next;
            taken.push_back(m_tiles[i]);
            continue;
        }
        m_tiles[kept++] = m_tiles[i];
    }
    m_tiles.resize(kept);
    Changed();
    return taken;
}

void TQV_BrowseViewScrollBox::RemoveTile(int index, bool relayout)
{
    TQVNodeIconView *tile = GetTile(index);
    m_tiles.erase(m_tiles.begin() + index);
    Changed();
    // A focus on the removed tile is lost; one after it moves back by one.
    if (FocusedIndex == index) FocusedIndex = -1;
    else if (FocusedIndex > index) --FocusedIndex;
    if (AnchorIndex == index) AnchorIndex = -1;
    else if (AnchorIndex > index) --AnchorIndex;
    tile->setFocusProxy(nullptr);
    delete tile;
    if (relayout) Relayout();
}

TQVNodeIconView *TQV_BrowseViewScrollBox::AddNode(std::unique_ptr<TQVNodeData> node)
{
    return AddTile(TQVNodeIconView::CreateTileForNode(std::move(node)));
}

void TQV_BrowseViewScrollBox::MarkUsed(const QStringList &paths)
{
    if (paths.isEmpty()) return;
    QSet<QString> used;
    used.reserve(paths.size());
    // Each name is folded by NameKey, so the set is built once and each tile needs one look-up.
    // Tiles not named keep their mark until ClearUsed.
    for (const QString &path : paths) used.insert(TextCodec::NameKey(path));
    for (TQVNodeIconView *tile : m_tiles)
        if (used.contains(TextCodec::NameKey(tile->GetFileName()))) {
            tile->Used = true;
            tile->update();
        }
}

void TQV_BrowseViewScrollBox::ClearUsed()
{
    // Only tiles whose mark changes are repainted.
    for (TQVNodeIconView *tile : m_tiles)
        if (tile->Used) {
            tile->Used = false;
            tile->update();
        }
}

std::unique_ptr<TQVNodeIconView> TQV_BrowseViewScrollBox::CreateTileForFileName(const QString &path)
{
    return TQVNodeIconView::CreateTileForNode(
        TQVNodeData::CreateFromFile(path, &TDefaultPrjProperties::Instance(), nullptr));
}

bool TQV_BrowseViewScrollBox::DeleteTile(int index, bool deleteFile, bool)
{
    TQVNodeIconView *tile = GetTile(index);
    // A tile whose files could not go to the trash stays in the list.
    if (!RecycleTileFiles(*tile, deleteFile)) return false;
    m_tiles.erase(m_tiles.begin() + index);
    Changed();
    delete tile;
    return true;
}

bool TQV_BrowseViewScrollBox::RecycleTileFiles(TQVNodeIconView &tile, bool deleteFile)
{
    TQVNodeData *node = tile.Node();
    const QString media = node->GetMediaFilePath();
    bool recycled = false;
    // A shortcut's media file is never touched, and a missing media file is skipped without
    // failing.
    if (!node->GetShortCut() && FileSystem::Exists(media)) {
        if (!RecycleTileFile(media)) return false;
        recycled = true;
    }
    // A node file of its own (a repository node) goes too; the media file
    // that already went is not asked for again.
    const QString nodeFile = node->FileName();
    // A node file that is also the media file goes only when deleteFile asks for it and it did not
    // already go. A failure here is reported, but the tile still goes.
    if (!nodeFile.isEmpty() && ((nodeFile != media) || (deleteFile && !recycled))) RecycleNodeFile(nodeFile);
    return true;
}

void TQV_BrowseViewScrollBox::RecycleNodeFile(const QString &nodeFile)
{
    if (!RecycleFile(nodeFile, false))
        GetQxError().ProgramError(QStringLiteral("Could'nt delete thumbnail file."),
                                  QStringLiteral("TQV_BrowseViewScrollBox.DeleteItem"));
}

void TQV_BrowseViewScrollBox::BeginTileDrag(TQVNodeIconView &) { TileHost().StartFileDrag(*this); }
