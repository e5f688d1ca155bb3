#include "Src/Editor/UI/PrjView_QV.h"

#include "Src/Common/AudioNode_Prj.h"
#include "Src/Common/NodeData_QV.h"
#include "Src/Common/PrjDataSaved_QV.h"
#include "Src/Editor/Components/ArrowControl_QV.h"
#include "Src/Editor/Components/ImageNodeView_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/UI/PrjListView_QV.h"
#include "Src/Editor/UI/PrjViewStacking_QV.h"
#include "Src/Editor/UI/PrjViewThumbnails_QV.h"
#include "Src/Pool/quorixError.h"
#include "platform/base/Exceptions.h"

#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>

#include <algorithm>

namespace {

const char *const kPrjViewQVUnit = "Src\\Editor\\UI\\PrjView_QV";

// A tile goes without taking the strip's keyboard focus with it (through
// its focus proxy the tile counts as focused).
void FreeTile(QWidget *tile)
{
    tile->setFocusProxy(nullptr);
    delete tile;
}

// Frees the strip's widgets. Qt takes each widget that goes out of its
// parent's children by finding it from the front and moving all behind it
// one place forward: only the first goes at no cost. Freeing the slides of
// a strip one after another walked, or moved, all the others each time (a
// minute for 100,000 slides). So they go in the order they stand, and when
// fewer stay than go, those that stay step behind them first (in their
// order, so the stacking stays as it was), and each that goes is the first.
void FreeInStackOrder(QWidget &parent, std::vector<QWidget *> widgets)
{
    std::sort(widgets.begin(), widgets.end());
    const auto indexOf = [&widgets](const QObject *child) {
        const auto at = std::lower_bound(widgets.begin(), widgets.end(), child);
        return at != widgets.end() && *at == child ? at - widgets.begin() : -1;
    };
    const QObjectList children = parent.children();
    std::vector<QWidget *> staying;
    for (QObject *child : children)
        if (child->isWidgetType() && indexOf(child) < 0) staying.push_back(static_cast<QWidget *>(child));
    if (staying.size() < widgets.size())
        for (QWidget *widget : staying) widget->raise();
    std::vector<bool> freed(widgets.size(), false);
    for (QObject *child : children) {
        const auto at = indexOf(child);
        if (at < 0) continue;
        freed[size_t(at)] = true;
        FreeTile(widgets[size_t(at)]);
    }
    // Any that had left the parent go all the same.
    for (size_t i = 0; i < widgets.size(); ++i)
        if (!freed[i]) FreeTile(widgets[i]);
}

// As above, among the children of each parent the widgets stand in (the
// content near the view, the holders of those waiting far from it).
void FreeInStackOrder(std::vector<QWidget *> widgets)
{
    std::stable_sort(widgets.begin(), widgets.end(),
                     [](const QWidget *a, const QWidget *b) { return a->parentWidget() < b->parentWidget(); });
    for (auto from = widgets.begin(); from != widgets.end();) {
        QWidget *const parent = (*from)->parentWidget();
        const auto to = std::find_if(from, widgets.end(), [parent](const QWidget *w) { return w->parentWidget() != parent; });
        std::vector<QWidget *> group(from, to);
        if (parent) FreeInStackOrder(*parent, std::move(group));
        else
            for (QWidget *widget : group) FreeTile(widget);
        from = to;
    }
}

bool IsWaveFile(const QString &path)
{
    const QString ext = TQVNodeData::ExtensionOf(path).toLower();
    return ext == QLatin1String(".wav") || ext == QLatin1String(".wave");
}

}

TPrjView::TPrjView(QWidget *stripParent)
    : m_project(std::make_unique<TPrjDataSaved>()), m_thumbnails(new TStripThumbnails(this))
{
    setObjectName(QStringLiteral("PrjView"));
    m_project->SetNotifyChanges(true);
    MakeRowHeight();
    m_listView = new TPrjListView(stripParent);
    m_listView->setAutoFillBackground(true);
    m_listView->OnDeleteTile = [this](TQV_ListViewScrollBox &, int index, bool keepNode) {
        return TileDeleted(index, keepNode);
    };
    m_listView->OnRelayout = [this] { Relayout(); };
    m_listView->OnViewMoved = [this] { ShowViewedTiles(); };
    m_listView->OnDeleteTiles = [this](const std::vector<int> &indexes) { TilesDeleted(indexes); };
    m_listView->OnMakeTile = [this](int index) { return Tile(index); };
    m_listView->OnNodeAt = [this](int index) { return m_project->GetNode(index); };
    // Named for the test script, which scrolls the strip by them.
    m_listView->horizontalScrollBar()->setObjectName(QStringLiteral("StripHScrollBar"));
    m_listView->verticalScrollBar()->setObjectName(QStringLiteral("StripVScrollBar"));
    const int barWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_listView->resize(m_listView->width(), barWidth + m_rowHeight + 14 + 2 * m_listView->frameWidth());
    if (stripParent && stripParent->layout()) stripParent->layout()->addWidget(m_listView);
    if (stripParent) {
        // The strip panel takes the strip's height in its splitter.
        stripParent->resize(stripParent->width(), m_listView->height());
        if (auto *splitter = qobject_cast<QSplitter *>(stripParent->parentWidget())) {
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(stripParent);
            if (index > 0 && sizes.size() > index) {
                const int total = sizes[index - 1] + sizes[index];
                sizes[index] = m_listView->height();
                sizes[index - 1] = std::max(1, total - sizes[index]);
                splitter->setSizes(sizes);
            }
        }
    }
    m_startArrow = new TStartArrowControl(m_listView->Content());
    m_startArrow->setGeometry(0, 0, TArrowControl::StartWidth, m_rowHeight);
    m_startArrow->show();
}

TPrjView::~TPrjView()
{
    m_destroying = true;
    m_thumbnails->Clear();
    FreeTiles();
    delete m_listView.data();
    // The project goes quietly: it is no longer the open project.
    m_project->SetNotifyChanges(false);
}

void TPrjView::MakeRowHeight()
{
    // The height of a tile of the current thumbnail size, and room around it.
    m_tileSize = TileHost().ThumbnailSize();
    m_rowHeight = m_tileSize.height() + 14;
}

bool TPrjView::IsModified() { return m_project->IsModified(); }

void TPrjView::SetModified(bool modified) { m_project->SetModified(modified); }

void TPrjView::LoadFromFile(const QString &path)
{
    FreeTiles();
    m_project->LoadFromIniFile(path, true);
    m_project->SetFileName(path);
    TqxAbstractPrj::SetFileName(path);
    BuildTiles();
    Relayout();
    m_listView->ClearFocus();
}

void TPrjView::SetProject(std::unique_ptr<TPrjDataSaved> project)
{
    if (!project) return;
    FreeTiles();
    m_project->SetNotifyChanges(false);
    m_project = std::move(project);
    m_project->SetNotifyChanges(true);
    // The project taken in is not what the project's file holds as far as
    // anyone knows (a save may have come after the copy was made): it is
    // modified, and the window says so.
    m_project->SetModified(true);
    BuildTiles();
    Relayout();
    m_listView->ClearFocus();
}

void TPrjView::RebuildStrip()
{
    FreeTiles();
    MakeRowHeight();
    BuildTiles();
    Relayout();
    m_listView->ClearFocus();
}

void TPrjView::FreeTiles()
{
    m_thumbnails->Clear();
    if (!m_listView) {
        // The window the strip lived in went first and took the list with
        // its tiles and arrows: nothing of them is left to free.
        m_arrows.clear();
        m_tiles.clear();
        m_slots.clear();
        return;
    }
    m_listView->ResetSelection();
    const TChange change(*this);
    m_shown.clear();
    std::vector<TArrowControl *> arrows;
    arrows.swap(m_arrows);
    std::vector<TQVNodeIconView *> tiles;
    tiles.swap(m_tiles);
    m_slots.clear();
    std::vector<QWidget *> widgets;
    for (QWidget *made : tiles)
        if (made) widgets.push_back(made);
    for (QWidget *made : arrows)
        if (made) widgets.push_back(made);
    FreeInStackOrder(std::move(widgets));
    if (m_listView) m_listView->Tag = 0;
}

void TPrjView::BuildTiles()
{
    const TChange change(*this);
    m_buildingTiles = true;
    try {
        AddTilesForNodes(0, m_project->GetNodeCount());
    } catch (...) {
        m_buildingTiles = false;
        throw;
    }
    m_buildingTiles = false;
}

TQVNodeIconView *TPrjView::GetTileAt(int index) const
{
    PV_ASSERT(index >= 0 && index < m_project->GetNodeCount(), kPrjViewQVUnit, 190);
    PV_ASSERT(m_project->GetNodeCount() == m_listView->GetTileCount() &&
                  m_project->GetNodeCount() == TileCount() && TileCount() == ArrowCount(),
              kPrjViewQVUnit, 191);
    // Making a slide's widget changes nothing the document shows.
    return const_cast<TPrjView *>(this)->Tile(index);
}

TArrowControl *TPrjView::GetArrowAt(int index) const
{
    PV_ASSERT(index >= 0 && index < m_project->GetNodeCount() && index < ArrowCount(), kPrjViewQVUnit, 200);
    return const_cast<TPrjView *>(this)->Arrow(index);
}

TQVNodeIconView *TPrjView::Tile(int index)
{
    if (TQVNodeIconView *tile = m_tiles[size_t(index)]) return tile;
    // Made waiting off the content, hidden until the strip shows it.
    TQVNodeIconView *tile =
        TQVNodeIconView::CreateTileForNode(m_project->GetNode(index), 0, &m_listView->Parking().Holder()).release();
    tile->move(TileRect(index).topLeft());
    m_tiles[size_t(index)] = tile;
    m_listView->TileMade(index, tile);
    PrepareTile(*tile);
    return tile;
}

TArrowControl *TPrjView::Arrow(int index)
{
    if (TArrowControl *arrow = m_arrows[size_t(index)]) return arrow;
    auto *arrow = new TArrowControl(&m_listView->Parking().Holder());
    arrow->hide();
    arrow->Tag = index + 1;
    arrow->setGeometry(ArrowRect(index));
    m_arrows[size_t(index)] = arrow;
    return arrow;
}

QRect TPrjView::TileRect(int index) const
{
    const TSlot &slot = m_slots[size_t(index)];
    const int h = m_tileSize.height();
    return {slot.Left, m_rowHeight / 2 - h / 2 + 7 + (h + 14) * slot.Row, m_tileSize.width(), h};
}

QRect TPrjView::ArrowRect(int index) const
{
    const TSlot &slot = m_slots[size_t(index)];
    return {slot.Left + m_tileSize.width(), m_rowHeight * slot.Row, TArrowControl::ArrowWidth, m_rowHeight};
}

int TPrjView::FindIndex(const TQVNodeIconView *tile) const
{
    const auto it = std::find(m_tiles.begin(), m_tiles.end(), tile);
    if (it != m_tiles.end()) return int(it - m_tiles.begin());
    GetQxError().FatalError(QStringLiteral("543"), QStringLiteral("TPrjView.FindIndex"));
}

TQVNodeIconView *TPrjView::InsertNode(int index, std::unique_ptr<TQVNodeData> node, bool relayout)
{
    const TChange change(*this);
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.push_back(std::move(node));
    InsertNodes(index, std::move(nodes));
    if (relayout) Relayout();
    return Tile(index);
}

void TPrjView::InsertNodes(int index, std::vector<std::unique_ptr<TQVNodeData>> nodes)
{
    const TChange change(*this);
    const int count = int(nodes.size());
    m_project->InsertNodes(index, std::move(nodes));
    AddTilesForNodes(index, count);
    // Each file asked about on its own would walk all of a large folder's
    // tiles once a slide.
    QStringList files;
    files.reserve(count);
    for (int i = index; i < index + count; ++i) files << m_project->GetNode(i)->GetMediaFilePath();
    TileHost().MarkUsed(files);
}

TQVNodeIconView *TPrjView::ReplaceNode(int index, std::unique_ptr<TQVNodeData> node, bool relayout)
{
    const TChange change(*this);
    TQVNodeData *n = node.get();
    const bool focused = m_listView->FocusedIndex == index;
    m_project->ReplaceNode(index, std::move(node));
    m_listView->DeleteTile(index, false, true);
    AddTilesForNodes(index, 1);
    TileHost().MarkUsed({n->GetMediaFilePath()});
    if (relayout) Relayout();
    if (focused) SetCurrentIndex(index);
    return Tile(index);
}

void TPrjView::ReplaceNodes(const QList<int> &indexes, const std::function<std::unique_ptr<TQVNodeData>(int)> &make)
{
    const TChange change(*this);
    // Each slide replaced on its own took its place out of the strip's lists
    // and put it back, shifting all after it, and made its new tile at once.
    QStringList files;
    std::vector<int> freed;
    std::vector<QWidget *> widgets;
    for (const int index : indexes) {
        PV_ASSERT(index >= 0 && index < TileCount(), kPrjViewQVUnit, __LINE__);
        std::unique_ptr<TQVNodeData> node = make(index);
        files << node->GetMediaFilePath();
        m_project->ReplaceNode(index, std::move(node));
        TQVNodeIconView *&tile = m_tiles[size_t(index)];
        TArrowControl *&arrow = m_arrows[size_t(index)];
        if (tile) {
            freed.push_back(index);
            widgets.push_back(tile);
        }
        if (arrow) widgets.push_back(arrow);
        tile = nullptr;
        arrow = nullptr;
    }
    std::vector<QWidget *> sorted = widgets;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(m_shown, [&sorted](const auto &s) {
        return std::binary_search(sorted.begin(), sorted.end(), static_cast<QWidget *>(s.first));
    });
    m_listView->TilesFreed(freed);
    FreeInStackOrder(std::move(widgets));
    TileHost().MarkUsed(files);
}

void TPrjView::AddTilesForNodes(int index, int count)
{
    // Places only: the tiles and arrows are made when they are first needed.
    // All go into the lists together: each put in on its own would shift and
    // renumber all those after it.
    m_tiles.insert(m_tiles.begin() + index, size_t(count), nullptr);
    m_arrows.insert(m_arrows.begin() + index, size_t(count), nullptr);
    m_slots.insert(m_slots.begin() + index, size_t(count), TSlot{});
    m_listView->InsertTiles(index, std::vector<TQVNodeIconView *>(size_t(count), nullptr));
    m_listView->Tag = m_project->GetNodeCount();
    Retag();
}

void TPrjView::PrepareTile(TQVNodeIconView &tile)
{
    // Pictures come from the workers once their tiles come into view (the
    // kind icon until then); the other kinds make theirs at once.
    if (!qobject_cast<TImageNodeIconView *>(&tile)) {
        tile.LoadThumbnail();
        if (tile.HasThumbnail) tile.update();
    }
    tile.OnDblClick = [](TQVNodeIconView &opened) { TileHost().TileOpened(opened); };
    tile.setFocusProxy(m_listView);
}

void TPrjView::Retag()
{
    for (size_t i = 0; i < m_arrows.size(); ++i)
        if (m_arrows[i]) m_arrows[i]->Tag = int(i) + 1;
}

bool TPrjView::TileDeleted(int index, bool keepNode)
{
    // The list has let go of the tile.
    const TChange change(*this);
    TQVNodeIconView *tile = m_tiles[size_t(index)];
    TArrowControl *arrow = m_arrows[size_t(index)];
    m_tiles.erase(m_tiles.begin() + index);
    m_arrows.erase(m_arrows.begin() + index);
    m_slots.erase(m_slots.begin() + index);
    if (tile) {
        const auto shown = std::find_if(m_shown.begin(), m_shown.end(), [tile](const auto &s) { return s.first == tile; });
        if (shown != m_shown.end()) m_shown.erase(shown);
    }
    if (!keepNode) m_project->DeleteNode(index);
    if (tile) FreeTile(tile);
    delete arrow;
    m_listView->Tag = m_project->GetNodeCount();
    Retag();
    return true;
}

void TPrjView::TilesDeleted(const std::vector<int> &indexes)
{
    const TChange change(*this);
    std::vector<TQVNodeIconView *> tiles;
    std::vector<TArrowControl *> arrows;
    tiles.reserve(indexes.size());
    arrows.reserve(indexes.size());
    size_t kept = 0, next = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (next < indexes.size() && indexes[next] == int(i)) {
            ++next;
            if (m_tiles[i]) tiles.push_back(m_tiles[i]);
            if (m_arrows[i]) arrows.push_back(m_arrows[i]);
            continue;
        }
        m_tiles[kept] = m_tiles[i];
        m_arrows[kept] = m_arrows[i];
        m_slots[kept] = m_slots[i];
        ++kept;
    }
    m_tiles.resize(kept);
    m_arrows.resize(kept);
    m_slots.resize(kept);
    std::vector<TQVNodeIconView *> sorted = tiles;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(m_shown, [&sorted](const auto &s) { return std::binary_search(sorted.begin(), sorted.end(), s.first); });
    m_project->DeleteNodes(indexes);
    std::vector<QWidget *> widgets(tiles.begin(), tiles.end());
    widgets.insert(widgets.end(), arrows.begin(), arrows.end());
    FreeInStackOrder(std::move(widgets));
    m_listView->Tag = m_project->GetNodeCount();
    Retag();
}

void TPrjView::Reorder(const std::vector<int> &order)
{
    const TChange change(*this);
    const auto reorder = [&order](auto &list) {
        std::remove_reference_t<decltype(list)> moved;
        moved.reserve(order.size());
        for (const int from : order) moved.push_back(list[size_t(from)]);
        list = std::move(moved);
    };
    m_project->ReorderNodes(order);
    // The slots are places: they stay, and the next layout puts the slides
    // into them.
    reorder(m_tiles);
    reorder(m_arrows);
    m_listView->ReorderTiles(order);
    Retag();
}

void TPrjView::MoveTile(int from, int to)
{
    const TChange change(*this);
    if (from == to) return;
    auto move = [from, to](auto &list) {
        auto item = list[size_t(from)];
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, item);
    };
    move(m_tiles);
    move(m_arrows);
    m_listView->MoveTile(from, to);
    m_project->MoveNode(from, to);
    Retag();
}

void TPrjView::DeleteSlides(bool deleteFiles)
{
    const TChange change(*this);
    m_listView->DeleteSelected(deleteFiles);
    Relayout();
    m_listView->Tag = m_project->GetNodeCount();
}

TQVNodeIconView *TPrjView::NewNodeOfKind(int kind)
{
    const int remembered = m_listView->FocusedIndex;
    const int position = m_listView->InsertPosition();
    m_listView->ClearFocus();
    TQVNodeIconView *tile =
        InsertNode(position, TQVNodeData::CreateOfKind(kind, &m_project->Properties(), m_project.get()), true);
    m_listView->FocusItem(position, true, Qt::NoModifier, true);
    m_listView->setFocus(Qt::OtherFocusReason);
    if (kind == 4) return tile;
    if (tile->EditContents()) return tile;
    m_listView->DeleteSelected(false);
    Relayout();
    if (remembered >= 0 && remembered < m_listView->GetTileCount())
        m_listView->FocusItem(remembered, false, Qt::NoModifier, true);
    return nullptr;
}

std::unique_ptr<TQVNodeData> TPrjView::NodeForFile(const QString &file, bool musicBefore) const
{
    std::unique_ptr<TQVNodeData> node = TQVNodeData::CreateFromFile(file, &m_project->Properties(), m_project.get());
    node->SetShortCut(true);
    if (auto *audio = dynamic_cast<TAudioNode *>(node.get()))
        if (IsWaveFile(audio->GetMediaFilePath()) && musicBefore) audio->SetSecondChannelSelected(true);
    return node;
}

TQVNodeIconView *TPrjView::InsertFile(const QString &file, int position, bool relayout)
{
    return InsertNode(position, NodeForFile(file, m_project->HasMusicBefore(position)), relayout);
}

void TPrjView::InsertFiles(const QStringList &files, int position)
{
    // Every node is made before any goes in: a node file that cannot be read
    // leaves the project as it was. Music among them counts for the sounds
    // after it.
    std::vector<std::unique_ptr<TQVNodeData>> nodes;
    nodes.reserve(size_t(files.size()));
    bool music = m_project->HasMusicBefore(position);
    for (const QString &file : files) {
        nodes.push_back(NodeForFile(file, music));
        music = music || TPrjDataSaved::IsMusic(*nodes.back());
    }
    InsertNodes(position, std::move(nodes));
    Relayout();
    SelectBlock(position, int(files.size()));
}

void TPrjView::SelectBlock(int first, int count)
{
    // The automatic preview would show each slide in turn only to end on
    // the last one.
    const TQV_ListViewScrollBox::TScrollHold hold(*m_listView);
    for (int i = 0; i < count; ++i)
        m_listView->FocusItem(first + i, false, Qt::NoModifier, i == count - 1);
}

void TPrjView::InsertSelectedBrowserTiles(TQV_ListViewScrollBox &browser, int position)
{
    const TChange change(*this);
    m_listView->ClearFocus();
    QStringList files;
    for (int i = 0; i < browser.GetTileCount(); ++i) {
        TQVNodeIconView *source = browser.GetTile(i);
        if (!source->Selected() || !source->Node()) continue;
        source->Used = true;
        source->update();
        files << source->Node()->FileName();
    }
    InsertFiles(files, position);
    browser.setFocus(Qt::OtherFocusReason);
}

std::vector<int> TPrjView::OrderAfterMove(int position) const
{
    const int count = TileCount();
    position = std::clamp(position, 0, count);
    std::vector<int> before, block, after;
    for (int i = 0; i < count; ++i) {
        if (const TQVNodeIconView *tile = m_tiles[size_t(i)]; tile && tile->Selected()) block.push_back(i);
        else (i < position ? before : after).push_back(i);
    }
    before.insert(before.end(), block.begin(), block.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

bool TPrjView::MoveChangesOrder(int position) const
{
    const std::vector<int> order = OrderAfterMove(position);
    for (int i = 0; i < int(order.size()); ++i)
        if (order[size_t(i)] != i) return true;
    return false;
}

void TPrjView::MoveSelectedTo(int position)
{
    const TChange change(*this);
    const std::vector<int> order = OrderAfterMove(position);
    int first = -1, n = 0;
    bool moves = false;
    for (int i = 0; i < int(order.size()); ++i) {
        moves = moves || order[size_t(i)] != i;
        if (const TQVNodeIconView *tile = m_tiles[size_t(order[size_t(i)])]; tile && tile->Selected()) {
            if (first < 0) first = i;
            ++n;
        }
    }
    if (n == 0) return;
    m_listView->ClearFocus();
    // One reordering of the project, its strip and its links, however many
    // slides change places.
    if (moves) Reorder(order);
    Relayout();
    SelectBlock(first, n);
}

void TPrjView::Relayout()
{
    Relayout(TileHost().StripTilesPerRow(), m_listView->viewport()->width());
}

void TPrjView::Relayout(int tilesPerRow, int clientWidth)
{
    if (m_inLayout || m_destroying) return;
    m_inLayout = true;
    try {
        GetPrjJobLog()->LogAction(QStringLiteral("Layout"), 2);
        const int start = m_startArrow->x() + TArrowControl::StartWidth;
        m_startArrow->setGeometry(m_startArrow->x(), 0, TArrowControl::StartWidth, m_rowHeight);
        int rows = 1, row = 0, x = start, maxRight = 0;
        const int count = TileCount();
        const int slotWidth = m_tileSize.width() + TArrowControl::ArrowWidth;
        for (int i = 0; i < count; ++i) {
            const int left = x;
            x += slotWidth;
            m_slots[size_t(i)] = TSlot{left, row};
            if (TQVNodeIconView *tile = m_tiles[size_t(i)]) tile->move(TileRect(i).topLeft());
            if (TArrowControl *arrow = m_arrows[size_t(i)]) {
                arrow->Tag = i + 1;
                arrow->setGeometry(ArrowRect(i));
            }
            maxRight = std::max(maxRight, left + slotWidth);
            if (i + 1 < count) {
                const bool full = tilesPerRow > 0 ? (i + 1) % tilesPerRow == 0 : x + slotWidth > clientWidth;
                if (full) {
                    x = start;
                    ++rows;
                    ++row;
                }
            }
        }
        m_rows = rows;
        m_listView->SetContentSize(maxRight, rows * m_rowHeight);
    } catch (...) {
        m_inLayout = false;
        throw;
    }
    m_inLayout = false;
    ShowViewedTiles();
}

void TPrjView::ShowViewedTiles()
{
    if (m_inLayout || m_destroying || !m_listView) return;
    const QWidget &viewport = *m_listView->viewport();
    const int w = std::max(1, viewport.width()), h = std::max(1, viewport.height());
    // The view in the content's co-ordinates, and around it a view's size
    // more on each side: a step or a page of scrolling finds its tiles shown.
    const QRect view(-m_listView->Content()->pos(), QSize(w, h));
    const QRect around = view.adjusted(-w, -h, w, h);
    const int count = TileCount();
    // In the middle of a change the lists may differ: its layout comes.
    // A tile is made from the project's node at its place: those must agree too.
    if (m_listView->GetTileCount() != count || ArrowCount() != count || int(m_slots.size()) != count ||
        m_project->GetNodeCount() != count)
        return;
    std::vector<std::pair<TQVNodeIconView *, TArrowControl *>> next;
    if (count > 0 && m_rowHeight > 0) {
        // A tile and its zone after it are one slot; the slots run along the
        // rows in strip order, so those of a row around the view are one run.
        const auto rowOf = [this](int i) { return m_slots[size_t(i)].Row; };
        const auto leftOf = [this](int i) { return m_slots[size_t(i)].Left; };
        const int slotWidth = m_tileSize.width() + TArrowControl::ArrowWidth;
        const auto first = [count](int from, const auto &before) {
            int lo = from, hi = count;
            while (lo < hi) {
                const int mid = lo + (hi - lo) / 2;
                if (before(mid)) lo = mid + 1;
                else hi = mid;
            }
            return lo;
        };
        const int lastRow = std::min(m_rows - 1, around.bottom() / m_rowHeight);
        for (int row = std::max(0, around.top() / m_rowHeight); row <= lastRow; ++row) {
            const int from = first(0, [&](int i) {
                const int r = rowOf(i);
                return r < row || (r == row && leftOf(i) + slotWidth <= around.left());
            });
            const int to = first(from, [&](int i) {
                const int r = rowOf(i);
                return r < row || (r == row && leftOf(i) <= around.right());
            });
            for (int i = from; i < to; ++i) next.emplace_back(Tile(i), Arrow(i));
        }
    }
    std::vector<std::pair<TQVNodeIconView *, TArrowControl *>> before;
    before.swap(m_shown);
    std::sort(before.begin(), before.end());
    std::vector<std::pair<TQVNodeIconView *, TArrowControl *>> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    TTileParking &parking = m_listView->Parking();
    for (const auto &[tile, zone] : before) {
        if (std::binary_search(sorted.begin(), sorted.end(), std::make_pair(tile, zone))) continue;
        parking.Park(*tile);
        parking.Park(*zone);
        // Made again when it comes back: thousands would hold gigabytes.
        if (qobject_cast<TImageNodeIconView *>(tile) && tile->Thumbnail()) {
            tile->SetThumbnail(nullptr);
            tile->HasThumbnail = false;
        }
    }
    QWidget &content = *m_listView->Content();
    std::vector<std::pair<TQVNodeIconView *, TArrowControl *>> coming;
    for (const auto &[tile, zone] : next) {
        if (std::binary_search(before.begin(), before.end(), std::make_pair(tile, zone))) continue;
        parking.Unpark(*tile, content);
        parking.Unpark(*zone, content);
        coming.emplace_back(tile, zone);
    }
    // Stacked before they show: zones below tiles, tiles in strip order
    // (after a move too, when the same slides stay in view).
    std::vector<TQVNodeIconView *> nextTiles;
    std::vector<TArrowControl *> nextZones;
    nextTiles.reserve(next.size());
    nextZones.reserve(next.size());
    for (const auto &[tile, zone] : next) {
        nextTiles.push_back(tile);
        nextZones.push_back(zone);
    }
    StackStrip(content, nextTiles, nextZones);
    // The thumbnails of the tiles in the view itself are asked for first.
    std::vector<TImageNodeIconView *> wanted;
    for (const auto &[tile, zone] : coming) {
        tile->show();
        zone->show();
        auto *image = qobject_cast<TImageNodeIconView *>(tile);
        if (!image || image->Thumbnail()) continue;
        if (image->geometry().intersects(view)) m_thumbnails->Request(*image);
        else wanted.push_back(image);
    }
    for (TImageNodeIconView *image : wanted) m_thumbnails->Request(*image);
    m_shown = std::move(next);
}

// --- selection ---

void TPrjView::FollowProject() const
{
    // In the middle of a change the lists are allowed to differ.
    if (m_changing > 0) return;
    bool inStep = TileCount() == m_project->GetNodeCount();
    // A slide whose tile is not made yet is made from the project's node.
    for (int i = 0; inStep && i < TileCount(); ++i)
        inStep = !m_tiles[size_t(i)] || m_tiles[size_t(i)]->Node() == m_project->GetNode(i);
    if (!inStep) const_cast<TPrjView *>(this)->RebuildStrip();
}

QList<int> TPrjView::SelectedIndexes() const
{
    FollowProject();
    QList<int> indexes;
    for (int i = 0; i < TileCount(); ++i)
        if (const TQVNodeIconView *tile = m_tiles[size_t(i)]; tile && tile->Selected()) indexes << i;
    return indexes;
}

void TPrjView::SetSelectedIndexes(const QList<int> &indexes)
{
    FollowProject();
    const TQV_ListViewScrollBox::TScrollHold hold(*m_listView);
    // Looked up in order: the list asked of each slide would make thousands
    // selected quadratic.
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < TileCount(); ++i) {
        const bool wanted = std::binary_search(sorted.begin(), sorted.end(), i);
        if (TQVNodeIconView *tile = m_tiles[size_t(i)]) tile->SetSelected(wanted);
        else if (wanted) Tile(i)->SetSelected(true);
    }
}

int TPrjView::CurrentIndex() const
{
    FollowProject();
    const int index = m_listView->FocusedIndex;
    return index >= 0 && index < TileCount() ? index : -1;
}

void TPrjView::SetCurrentIndex(int index)
{
    FollowProject();
    TPrjListView &list = *m_listView;
    if (TQVNodeIconView *old = list.GetFocusedTile()) old->SetFocused(false);
    if (index < 0 || index >= TileCount()) {
        list.FocusedIndex = -1;
        return;
    }
    list.FocusedIndex = index;
    list.AnchorIndex = index;
    TQVNodeIconView *tile = Tile(index);
    tile->SetFocused(true);
    tile->SetSelected(true);
}
