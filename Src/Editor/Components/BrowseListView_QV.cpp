#include "Src/Editor/Components/BrowseListView_QV.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Pool/quorixError.h"
#include "Src/Pool/quorixShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"

#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

TQV_BrowseViewScrollBox::TQV_BrowseViewScrollBox(QWidget *parent) : TQV_ListViewScrollBox(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowTilesInView(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowTilesInView(); });
}

TQV_BrowseViewScrollBox::~TQV_BrowseViewScrollBox() { Clear(); }

TQVNodeIconView *TQV_BrowseViewScrollBox::GetTile(int index) const
{
    PV_ASSERT(index >= 0 && index < GetTileCount(), "Src\\Editor\\Components\\BrowseListView_QV", 88);
    return m_tiles[size_t(index)];
}

void TQV_BrowseViewScrollBox::Clear()
{
    Loading = true;
    std::vector<TQVNodeIconView *> tiles;
    tiles.swap(m_tiles);
    for (TQVNodeIconView *tile : tiles) delete tile;
    Loading = false;
    FitContent();
}

int TQV_BrowseViewScrollBox::Columns() const { return std::max(1, viewport()->width() / (TileWidth + 10)); }

void TQV_BrowseViewScrollBox::PlaceTile(TQVNodeIconView &tile, int i)
{
    const int columns = Columns();
    tile.move((i % columns) * (TileWidth + 10) + 5, (i / columns) * (tile.height() + 10) + 5);
}

void TQV_BrowseViewScrollBox::FitContent()
{
    m_columns = Columns();
    const int count = GetTileCount();
    const int rows = (count + m_columns - 1) / m_columns;
    const int tileH = count ? m_tiles.front()->height() : TileHeight;
    SetContentSize(std::min(count, m_columns) * (TileWidth + 10) + 5, rows ? rows * (tileH + 10) + 5 : 0);
}

void TQV_BrowseViewScrollBox::Relayout()
{
    if (Loading) return;
    for (int i = 0; i < GetTileCount(); ++i) PlaceTile(*m_tiles[size_t(i)], i);
    FitContent();
    ShowTilesInView();
}

bool TQV_BrowseViewScrollBox::NearView(const TQVNodeIconView &tile) const
{
    // The view and one more view's height above and below it.
    const int top = -Content()->y(), height = viewport()->height();
    return tile.y() + tile.height() >= top - height && tile.y() <= top + 2 * height;
}

void TQV_BrowseViewScrollBox::ShowTilesInView()
{
    const int count = GetTileCount();
    if (count == 0) return;
    const int rowHeight = m_tiles.front()->height() + 10;
    const int columns = Columns();
    const int top = -Content()->y(), height = viewport()->height();
    const int first = std::clamp((top - height) / rowHeight * columns, 0, count);
    const int last = std::clamp(((top + 2 * height) / rowHeight + 1) * columns, 0, count);
    for (int i = first; i < last; ++i)
        if (!m_tiles[size_t(i)]->isVisible()) m_tiles[size_t(i)]->show();
}

void TQV_BrowseViewScrollBox::resizeEvent(QResizeEvent *event)
{
    TQV_ListViewScrollBox::resizeEvent(event);
    if (Columns() != m_columns) Relayout();
    else ShowTilesInView();
}

TQVNodeIconView *TQV_BrowseViewScrollBox::AddTile(std::unique_ptr<TQVNodeIconView> tile)
{
    return InsertTile(GetTileCount(), std::move(tile));
}

TQVNodeIconView *TQV_BrowseViewScrollBox::InsertTile(int index, std::unique_ptr<TQVNodeIconView> tile, bool relayout)
{
    PV_ASSERT(index >= 0 && index <= GetTileCount(), "Src\\Editor\\Components\\BrowseListView_QV", 120);
    TQVNodeIconView *t = tile.release();
    t->OnDblClick = [](TQVNodeIconView &opened) { TileHost().TileOpened(opened); };
    t->OnOpened = [](TQVNodeIconView &opened) { opened.RefreshThumbnail(); };
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(t, &QWidget::customContextMenuRequested, t, [t, menu = TilePopupMenu](const QPoint &p) {
        if (menu) menu->popup(t->mapToGlobal(p));
    });
    const bool last = index == GetTileCount();
    Loading = true;
    PlaceTile(*t, index);
    t->setParent(Content());
    t->setFocusProxy(this);
    m_tiles.insert(m_tiles.begin() + index, t);
    Loading = false;
    if (FocusedIndex >= index) ++FocusedIndex;
    if (AnchorIndex >= index) ++AnchorIndex;
    // Showing a widget costs more than making it: a tile far from the view
    // shows once it comes near.
    if (NearView(*t)) t->show();
    // Only a new row changes the content's size; a tile among the others
    // moves those after it.
    if (!relayout) return t;
    if (!last || Columns() != m_columns) Relayout();
    else FitContent();
    return t;
}

void TQV_BrowseViewScrollBox::RemoveTile(int index, bool relayout)
{
    TQVNodeIconView *tile = GetTile(index);
    m_tiles.erase(m_tiles.begin() + index);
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
    for (const QString &path : paths) used.insert(path.toLower());
    for (TQVNodeIconView *tile : m_tiles)
        if (used.contains(tile->GetFileName().toLower())) {
            tile->Used = true;
            tile->update();
        }
}

void TQV_BrowseViewScrollBox::ClearUsed()
{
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
    if (!RecycleTileFiles(*tile, deleteFile)) return false;
    m_tiles.erase(m_tiles.begin() + index);
    delete tile;
    return true;
}

bool TQV_BrowseViewScrollBox::RecycleTileFiles(TQVNodeIconView &tile, bool deleteFile)
{
    TQVNodeData *node = tile.Node();
    const QString media = node->GetMediaFilePath();
    bool recycled = false;
    if (!node->GetShortCut() && FileSystem::Exists(media)) {
        if (!RecycleTileFile(media)) return false;
        recycled = true;
    }
    // A node file of its own (a repository node) goes too; the media file
    // that already went is not asked for again.
    const QString nodeFile = node->FileName();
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
