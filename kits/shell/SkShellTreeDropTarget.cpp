// The shell tree as a drop target: what a drop onto a node does is its
// item's own drop target's business; the tree shows the place, scrolls near
// its edges and opens a node the drag rests on.
#include "kits/shell/SkShellDrag.h"
#include "kits/shell/USkShellControls.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>

namespace {
// Hover expansion during a drag.
constexpr int kHoverMs = 400, kHoverBox = 2;

qint64 NowMs() { return QDateTime::currentMSecsSinceEpoch(); }
}

void TSkCustomShellTree::SetDropHighlight(QTreeWidgetItem *node)
{
    // Repaints only when the node changes; the delegate draws this node as selected.
    if (node == m_dropHighlight) return;
    m_dropHighlight = node;
    viewport()->update();
}

uint32_t TSkCustomShellTree::DragEffectAt(QTreeWidgetItem *node, uint32_t keyState, QPoint point, uint32_t allowed)
{
    TSkShTreeData *data = NodeData(node);
    std::unique_ptr<IDropTarget> target;
    // Over blank space, the root or an item without a drop target, the highlight returns to the
    // node being dragged and no effect is offered. That node is null for a drag from elsewhere.
    if (!data || !node->parent() || FAILED(data->DropTarget(target)) || !target) {
        SetDropHighlight(m_dragNode);
        return DROPEFFECT_NONE;
    }
    SetDropHighlight(node);
    // The target is asked as a passing drag, and nothing is dropped.
    return m_view.EffectOn(*target, keyState, point, allowed);
}

uint32_t TSkCustomShellTree::DragEnter(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    // Keeps the data and the entry's buttons for Drop, and the hover wait starts here.
    m_view.DropEntered(data, keyState);
    m_dropAllowed = allowed;
    m_lastDragPoint = m_hoverPoint = point;
    m_hoverSinceMs = NowMs();
    m_dragTimer.start();
    return DragEffectAt(itemAt(point), keyState, point, allowed);
}

uint32_t TSkCustomShellTree::DragOver(uint32_t keyState, QPoint point, uint32_t allowed)
{
    // Null data means no DragEnter was seen or the drop already ended, so nothing is offered.
    if (!m_view.DropData()) return DROPEFFECT_NONE;
    m_dropAllowed = allowed;
    m_lastDragPoint = point;
    DragStep();
    // DROPEFFECT_SCROLL is always added, since the tree scrolls near its edges during drags.
    return DragEffectAt(itemAt(point), keyState, point, allowed) | DROPEFFECT_SCROLL;
}

void TSkCustomShellTree::DragStep()
{
    const QPoint p = m_lastDragPoint;
    const qint64 now = NowMs();
    // Each scroll starts the hover time again.
    if (SkShellDrag::ScrollStep(*this, p, now, m_lastScrollMs)) m_hoverSinceMs = now;
    // A 2 by 2 box starting at (x−1, y−1). For the hover point (10, 10) it holds x and y of 9 and
    // 10 only, so a move to (11, 10) resets the hover point and restarts the wait.
    const QRect hover(m_hoverPoint.x() - kHoverBox / 2, m_hoverPoint.y() - kHoverBox / 2, kHoverBox, kHoverBox);
    if (!hover.contains(p)) {
        m_hoverPoint = p;
        m_hoverSinceMs = now;
    } else if (now - m_hoverSinceMs >= kHoverMs) {
        m_hoverSinceMs = now;
        if (QTreeWidgetItem *node = itemAt(p); node && !node->isExpanded()) {
            node->setExpanded(true);
            // A node that still has no children after expanding loses its expand sign.
            if (node->childCount() == 0) node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        }
    }
}

void TSkCustomShellTree::DragLeave()
{
    m_dragTimer.stop();
    m_view.DropEnded();
    SetDropHighlight(nullptr);
}

uint32_t TSkCustomShellTree::Drop(const QMimeData *data, uint32_t keyState, QPoint point, uint32_t allowed)
{
    m_dragTimer.stop();
    uint32_t effect = DROPEFFECT_NONE;
    QTreeWidgetItem *node = itemAt(point);
    TSkShTreeData *nodeData = NodeData(node);
    std::unique_ptr<IDropTarget> target;
    if (data && nodeData && node->parent() && SUCCEEDED(nodeData->DropTarget(target)) && target) {
        // The drop's effects are limited by the drag's and by what the dropped items' own folder
        // allows.
        effect = m_view.DropOn(*target, data, keyState, point, allowed & DataObjectEffects(data));
    }
    // Ends the drop state whether or not a target took it.
    m_view.DropEnded();
    SetDropHighlight(nullptr);
    return effect;
}

// All four drag events go through HandleDragEvent to the tree's DragEnter, DragOver, DragLeave and
// Drop.
void TSkCustomShellTree::dragEnterEvent(QDragEnterEvent *event) { TSkShellViewHelper::HandleDragEvent(event, *this); }
void TSkCustomShellTree::dragMoveEvent(QDragMoveEvent *event) { TSkShellViewHelper::HandleDragEvent(event, *this); }
void TSkCustomShellTree::dragLeaveEvent(QDragLeaveEvent *event) { TSkShellViewHelper::HandleDragEvent(event, *this); }
void TSkCustomShellTree::dropEvent(QDropEvent *event) { TSkShellViewHelper::HandleDragEvent(event, *this); }
