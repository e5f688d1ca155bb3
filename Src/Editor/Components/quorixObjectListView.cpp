/*
 * Implements the tile list's selection, focus, keyboard navigation, deletion and scrolling on top
 * of the tile access that descendants give through GetTile, PeekTile, TileNode and GetTileCount.
 * FocusItem is the hub: key handlers, focus events, SelectAll and deletion all end in it, and it
 * sets the tiles' selected and focused flags, FocusedIndex and AnchorIndex, and tells the host
 * about the selection and the preview. Walks that only read the selection go through PeekTile, so
 * they make no tiles. TScrollHold gathers a batch's scroll requests into one, and m_stayedFiles
 * collects the files a deletion could not trash into one report.
 */
#include "Src/Editor/Components/quorixObjectListView.h"

#include "Src/Common/NodeData_QV.h"
#include "Src/Editor/Components/NodeIconView_Prj.h"
#include "Src/Editor/Components/TileHost.h"
#include "Src/Pool/quorixBusy.h"
#include "Src/Pool/quorixShellUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/system/TrashReport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace {
const char *const kQuorixObjectListViewUnit = "Src\\Editor\\Components\\quorixObjectListView";
}

// The content is not resized with the viewport (widgetResizable false) because SetContentSize
// sizes it by hand; the filters on the content and the viewport catch presses on the empty area.
TQV_ListViewScrollBox::TQV_ListViewScrollBox(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    m_content->setObjectName(QStringLiteral("Content"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    m_content->installEventFilter(this);
    viewport()->installEventFilter(this);
    // Both bars follow the thumb while it is dragged.
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

TQV_ListViewScrollBox::~TQV_ListViewScrollBox() = default;

TQVNodeIconView *TQV_ListViewScrollBox::GetTile(int) const
{
    // The base has no tiles; each descendant answers this and GetTileCount itself, and reaching
    // the base raises the assertion.
    RaiseAssertion(QStringLiteral("Not allowed"), kQuorixObjectListViewUnit, 120);
}

int TQV_ListViewScrollBox::GetTileCount() const { RaiseAssertion(QStringLiteral("Not allowed"), kQuorixObjectListViewUnit, 126); }

// Goes through GetTile, so the tile is made; a list that makes its tiles lazily answers this
// without one.
TQVNodeData *TQV_ListViewScrollBox::TileNode(int index) const { return GetTile(index)->Node(); }

void TQV_ListViewScrollBox::ResetSelection()
{
    ToggleMode = false;
    RangeMode = false;
    FocusedIndex = -1;
    AnchorIndex = -1;
}

// The base deletes nothing, so DeleteTiles stops at its first index and returns 0.
bool TQV_ListViewScrollBox::DeleteTile(int, bool, bool) { return false; }

// The indexes are positions before any deletion, ascending; each tile that went shifts the later
// ones down by one, so {2, 5, 7} deletes at 2, then 4, then 5.
int TQV_ListViewScrollBox::DeleteTiles(const std::vector<int> &indexes, bool deleteFiles)
{
    int gone = 0;
    for (const int index : indexes) {
        if (!DeleteTile(index - gone, deleteFiles, false)) break;
        ++gone;
    }
    return gone;
}

void TQV_ListViewScrollBox::BeginTileDrag(TQVNodeIconView &) {}

void TQV_ListViewScrollBox::ApplyShift(Qt::KeyboardModifiers shift)
{
    if (shift & Qt::ControlModifier) ToggleMode = true;
    if (shift & Qt::ShiftModifier) RangeMode = true;
}

void TQV_ListViewScrollBox::FollowModifiers(Qt::KeyboardModifiers shift)
{
    ToggleMode = shift & Qt::ControlModifier;
    RangeMode = shift & Qt::ShiftModifier;
}

// Range mode keeps the anchor and selects from it to index; otherwise the anchor moves to index,
// and the selection is cleared only when clear is set and toggle mode is off.
void TQV_ListViewScrollBox::FocusItem(int index, bool clear, Qt::KeyboardModifiers shift, bool autoPreview)
{
    // Each tile selected here asks to be scrolled to; the focused one asks last.
    const TScrollHold hold(*this);
    ApplyShift(shift);
    const int count = GetTileCount();
    const auto unselectAll = [this, count] {
        for (int i = 0; i < count; ++i)
            if (TQVNodeIconView *tile = PeekTile(i)) tile->SetSelected(false);
    };
    if (RangeMode) {
        unselectAll();
        if (index != -1) {
            if (AnchorIndex < index) {
                // Anchor 2, index 5: selects 2, 3 and 4 here, and 5 below as the focused tile; an
                // anchor of -1 starts at 0.
                for (int i = std::max(0, AnchorIndex); i < index; ++i) GetTile(i)->SetSelected(true);
            } else {
                // Anchor 7, index 3, six tiles: the anchor is clamped to 5, and 5 down to 3 are
                // selected.
                for (int i = std::min(AnchorIndex, count - 1); i >= index; --i) GetTile(i)->SetSelected(true);
            }
        }
    } else {
        AnchorIndex = index;
        if (clear && !ToggleMode) unselectAll();
    }
    PV_ASSERT(FocusedIndex < count, kQuorixObjectListViewUnit, 212);
    // The old focused tile is looked up with PeekTile: one never made was never focused.
    if (FocusedIndex >= 0)
        if (TQVNodeIconView *focused = PeekTile(FocusedIndex)) focused->SetFocused(false);
    FocusedIndex = index;
    if (index != -1) {
        TQVNodeIconView *tile = GetTile(index);
        tile->SetFocused(true);
        tile->SetSelected(true);
        // Under the hold taken above, this only notes the tile, and the view scrolls once when the
        // hold ends.
        ScrollIntoView(*tile);
        // Keyboard focus is taken only when the parent shows and no preview is visible.
        if (parentWidget() && parentWidget()->isVisible() && !TileHost().PreviewVisible())
            setFocus(Qt::OtherFocusReason);
    }
    TileHost().SelectionChanged();
    viewport()->update();
    if (autoPreview) TileHost().AutoPreview();
}

// ApplyShift with no modifiers leaves the modes as they are: outside toggle mode every tile is
// unselected, and in toggle mode (without range mode) the selection stays and only the focus goes.
void TQV_ListViewScrollBox::ClearFocus() { FocusItem(-1, true, Qt::NoModifier, false); }

// Also false on an empty list, where nothing can be focused.
bool TQV_ListViewScrollBox::EnsureFocus()
{
    if (FocusedIndex != -1 || GetTileCount() == 0) return false;
    FocusItem(0, true, Qt::NoModifier, true);
    return true;
}

void TQV_ListViewScrollBox::FocusNext()
{
    // FocusedIndex still -1 after EnsureFocus answered false means the list is empty.
    if (EnsureFocus() || FocusedIndex == -1) return;
    // Clamped at the last tile: at the end the same tile is focused again.
    FocusItem(std::min(GetTileCount() - 1, FocusedIndex + 1), true, Qt::NoModifier, true);
}

void TQV_ListViewScrollBox::FocusPrevious()
{
    if (EnsureFocus() || FocusedIndex == -1) return;
    FocusItem(std::max(0, FocusedIndex - 1), true, Qt::NoModifier, true);
}

TQVNodeIconView *TQV_ListViewScrollBox::GetFocusedTile() const
{
    return FocusedIndex >= 0 && FocusedIndex < GetTileCount() ? GetTile(FocusedIndex) : nullptr;
}

// A linear walk through PeekTile, so a tile not made yet never matches.
int TQV_ListViewScrollBox::IndexOfTile(const TQVNodeIconView *tile) const
{
    if (!tile) return -1;
    const int count = GetTileCount();
    for (int i = 0; i < count; ++i)
        if (PeekTile(i) == tile) return i;
    return -1;
}

// Each FocusItem passes clear = false, so the selection grows tile by tile and the focus ends on
// the last one; the hold makes only that last tile scroll.
void TQV_ListViewScrollBox::SelectAll()
{
    const TScrollHold hold(*this);
    ClearFocus();
    const int count = GetTileCount();
    for (int i = 0; i < count; ++i) FocusItem(i, false, Qt::NoModifier, true);
}

void TQV_ListViewScrollBox::DeleteAll()
{
    const int count = GetTileCount();
    // Always index 0: each deletion moves the next tile to the front; the count is taken once,
    // before any deletion.
    for (int i = 0; i < count; ++i) DeleteTile(0, false, false);
    FocusedIndex = -1;
}

bool TQV_ListViewScrollBox::RecycleTileFile(const QString &file)
{
    // Inside DeleteSelected the failures go to its shared report; otherwise a report of their own
    // is shown at once.
    if (m_stayedFiles) return RecycleFile(file, false, m_stayedFiles);
    TTrashReport report;
    const bool went = RecycleFile(file, false, &report);
    report.Show();
    return went;
}

void TQV_ListViewScrollBox::DeleteSelected(bool deleteFiles)
{
    TTrashReport stayed;
    {
        // The guard puts the outer report back also when deletion throws, so m_stayedFiles never
        // keeps pointing at this local report; the box is shown only after the busy section has
        // ended.
        TTrashReport *const outer = std::exchange(m_stayedFiles, &stayed);
        const auto restore = qScopeGuard([this, outer] { m_stayedFiles = outer; });
        DeleteSelectedTiles(deleteFiles);
    }
    stayed.Show();
}

void TQV_ListViewScrollBox::DeleteSelectedTiles(bool deleteFiles)
{
    TBusySection busy;
    // Starts one past the focused tile and walks back over selected tiles and the end of the list:
    // tiles 0..5, focus 3, selection {3, 4} gives 4, then 3, then 2.
    int newFocus = FocusedIndex + 1;
    FocusedIndex = -1;
    const auto selectedAt = [this](int i) {
        const TQVNodeIconView *tile = PeekTile(i);
        return tile && tile->Selected();
    };
    while (newFocus >= 0 && (newFocus == GetTileCount() || selectedAt(newFocus))) --newFocus;
    std::vector<int> selected;
    for (int i = 0; i < GetTileCount(); ++i)
        if (selectedAt(i)) selected.push_back(i);
    // The tile to focus afterwards stays; those that went before it move it.
    const int gone = DeleteTiles(selected, deleteFiles);
    // Counts the deleted indexes below newFocus among those that actually went: selection {0, 1,
    // 4} with newFocus 2 all gone moves it to 0.
    newFocus -= int(std::lower_bound(selected.begin(), selected.begin() + gone, newFocus) - selected.begin());
    Relayout();
    // newFocus can be -1 when every earlier tile was selected, hence the clamp to 0.
    if (GetTileCount() > 0) FocusItem(std::max(0, newFocus), true, Qt::NoModifier, true);
    else FocusedIndex = -1;
}

int TQV_ListViewScrollBox::FirstSelectedIndex() const
{
    const int count = GetTileCount();
    for (int i = 0; i < count; ++i)
        if (const TQVNodeIconView *tile = PeekTile(i); tile && tile->Selected()) return i;
    // Reached only when no tile is selected; callers must know that one is.
    RaiseAssertion(QString(), kQuorixObjectListViewUnit, 410);
}

int TQV_ListViewScrollBox::LastSelectedIndex() const
{
    for (int i = GetTileCount() - 1; i >= 0; --i)
        if (const TQVNodeIconView *tile = PeekTile(i); tile && tile->Selected()) return i;
    RaiseAssertion(QString(), kQuorixObjectListViewUnit, 420);
}

int TQV_ListViewScrollBox::FindNextOfKinds(int start, uint16_t kinds) const
{
    if (start == -1) return -1;
    const int count = GetTileCount();
    for (int i = start + 1; i < count; ++i) {
        const int kind = TQVNodeData::KindOfNode(*TileNode(i));
        // Kind codes outside 0..15 never match, since the mask has only 16 bits.
        if (kind >= 0 && kind < 16 && (kinds & KindBit(kind))) return i;
    }
    return -1;
}

int TQV_ListViewScrollBox::FindPreviousOfKinds(int start, uint16_t kinds) const
{
    // A start past the end begins at the last tile; a start of 0 or -1 finds nothing.
    for (int i = std::min(start, GetTileCount()) - 1; i >= 0; --i) {
        const int kind = TQVNodeData::KindOfNode(*TileNode(i));
        if (kind >= 0 && kind < 16 && (kinds & KindBit(kind))) return i;
    }
    return -1;
}

// The base places only the tiles standing on the content; a descendant that parks tiles elsewhere
// widens this.
bool TQV_ListViewScrollBox::PlacesTile(const TQVNodeIconView &tile) const { return tile.parentWidget() == m_content; }

void TQV_ListViewScrollBox::ScrollIntoView(TQVNodeIconView &tile)
{
    if (m_scrollHolds > 0) {
        // While held, the last call wins.
        m_heldScroll = &tile;
        return;
    }
    if (!PlacesTile(tile)) return;
    // As QScrollArea::ensureWidgetVisible, from the tile's place alone: a
    // tile far from the view waits off the content.
    const QRect wanted = tile.geometry();
    // The view in content co-ordinates: the content's position is the negative of the scroll
    // offset.
    const QRect view(-m_content->pos(), viewport()->size());
    if (view.contains(wanted)) return;
    const auto follow = [](QScrollBar &bar, int from, int to, int first, int last, int size) {
        // A tile taller than the view is centred; else the nearest edge is aligned: tile 900..999,
        // view 0..599 sets 999 - 600 + 1 = 400, bringing the tile's bottom to the view's bottom.
        if (to - from + 1 > size) bar.setValue((from + to) / 2 - size / 2);
        else if (to > last) bar.setValue(to - size + 1);
        else if (from < first) bar.setValue(from);
    };
    follow(*horizontalScrollBar(), wanted.left(), wanted.right(), view.left(), view.right(), view.width());
    follow(*verticalScrollBar(), wanted.top(), wanted.bottom(), view.top(), view.bottom(), view.height());
}

TQV_ListViewScrollBox::TScrollHold::TScrollHold(TQV_ListViewScrollBox &list) : m_list(list) { ++m_list.m_scrollHolds; }

TQV_ListViewScrollBox::TScrollHold::~TScrollHold()
{
    // Holds nest; only the outermost one scrolls, and m_heldScroll is a QPointer, so a deleted
    // tile reads as null.
    if (--m_list.m_scrollHolds > 0) return;
    // A tile that went in the meantime is nowhere to go to.
    if (TQVNodeIconView *tile = std::exchange(m_list.m_heldScroll, nullptr)) m_list.ScrollIntoView(*tile);
}

int TQV_ListViewScrollBox::StartDragDistance() { return QApplication::startDragDistance(); }

void TQV_ListViewScrollBox::SetContentSize(int width, int height)
{
    // Kept so a resize can size again: wanted 300x2000 in an 800x600 viewport gives 800x2000.
    m_wanted = QSize(width, height);
    const QSize size(std::max(width, viewport()->width()), std::max(height, viewport()->height()));
    if (m_content->size() != size) m_content->resize(size);
}

void TQV_ListViewScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    SetContentSize(m_wanted.width(), m_wanted.height());
}

void TQV_ListViewScrollBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl alone returns before ApplyShift, so it does not set toggle mode by itself; Shift alone
    // does set range mode.
    if (event->key() == Qt::Key_Control) return;
    ApplyShift(event->modifiers());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (TQVNodeIconView *tile = GetFocusedTile())
            if (tile->OnDblClick) tile->OnDblClick(*tile);
        break;
    case Qt::Key_Up:
    case Qt::Key_Right: FocusNext(); break;
    case Qt::Key_Left:
    case Qt::Key_Down: FocusPrevious(); break;
    // Other keys go to the scroll area's own handling and are not accepted here.
    default: QScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TQV_ListViewScrollBox::keyReleaseEvent(QKeyEvent *event)
{
    // Releasing a key clears the mode ApplyShift set for it.
    if (event->key() == Qt::Key_Shift) RangeMode = false;
    if (event->key() == Qt::Key_Control) ToggleMode = false;
    QScrollArea::keyReleaseEvent(event);
}

// Repaints each made, selected tile when the list gains or loses focus.
void TQV_ListViewScrollBox::RepaintSelected()
{
    const int count = GetTileCount();
    for (int i = 0; i < count; ++i)
        if (TQVNodeIconView *tile = PeekTile(i); tile && tile->Selected()) tile->update();
}

void TQV_ListViewScrollBox::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    // A click decides itself what it focuses (a tile, or nothing on the
    // empty area); entering by keys focuses the first tile.
    if (event->reason() != Qt::MouseFocusReason && FocusedIndex == -1 && GetTileCount() > 0)
        FocusItem(0, true, Qt::NoModifier, true);
    else RepaintSelected();
}

void TQV_ListViewScrollBox::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    RepaintSelected();
}

bool TQV_ListViewScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the empty area (outside every tile) clears focus and selection.
    if ((watched == m_content || watched == viewport()) && event->type() == QEvent::MouseButtonPress) {
        setFocus(Qt::MouseFocusReason);
        ClearFocus();
    }
    // The base's answer is returned, so the press is not eaten here.
    return QScrollArea::eventFilter(watched, event);
}
