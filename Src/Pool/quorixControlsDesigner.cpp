/*
 * Turns a widget tree into a design surface run by the state in m_state. AttachTo swaps the
 * handlers of every hookable widget through the adapter and keeps the old ones in m_rootOld and
 * m_savedHandlers for Unhook to give back. A left press on a control enters dsMoving, and the
 * moves that follow drag it, clamped inside its parent. A press on a handle enters dsResizing: the
 * moves drag that handle alone, the other seven follow through LeftX and its siblings, and the
 * release gives the control the new rectangle. StartInsert enters dsInserting, so the next left
 * release calls Insert, while m_savedCursor and m_ownsOverride track the override cursor.
 */
#include "Src/Pool/quorixControlsDesigner.h"

#include "Src/Pool/quorixBusy.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// ---- TCornerThing --------------------------------------------------------------

namespace {

// Opposite corners resize along the same diagonal, so they share a cursor: top-left and
// bottom-right use the falling diagonal, the other two the rising one. The middle handles work on
// one axis only.
Qt::CursorShape CursorOf(TCornerThing::TPosition position)
{
    switch (position) {
    case TCornerThing::TopLeft:
    case TCornerThing::BottomRight: return Qt::SizeFDiagCursor;
    case TCornerThing::TopRight:
    case TCornerThing::BottomLeft: return Qt::SizeBDiagCursor;
    case TCornerThing::TopMiddle:
    case TCornerThing::BottomMiddle: return Qt::SizeVerCursor;
    case TCornerThing::MiddleLeft:
    case TCornerThing::MiddleRight: return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

// Qt gives a floating position in the receiving widget's coordinates; rounding it to a QPoint
// keeps the grab offsets in whole pixels.
QPoint PointOf(const QMouseEvent *event) { return event->position().toPoint(); }

}

TCornerThing::TCornerThing(TPosition position) : m_position(position)
{
    resize(kSize, kSize);
    setCursor(CursorOf(position));
    // It paints every pixel itself: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCornerThing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TCornerThing::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown) OnMouseDown(this, event);
}

void TCornerThing::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp) OnMouseUp(this, event);
}

void TCornerThing::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove) OnMouseMove(this, event);
}

// ---- TqxControlsDesigner: life and hooking --------------------------------------

TqxControlsDesigner::TqxControlsDesigner(IqxHandlerAdapter &adapter, QObject *owner) : QObject(owner), m_adapter(adapter)
{
    for (auto position : {TCornerThing::TopLeft, TCornerThing::TopRight, TCornerThing::BottomLeft,
                          TCornerThing::BottomRight, TCornerThing::TopMiddle, TCornerThing::MiddleLeft,
                          TCornerThing::MiddleRight, TCornerThing::BottomMiddle})
        Handle(position);
    PlaceHandles();
}

TqxControlsDesigner::~TqxControlsDesigner()
{
    if (m_savedCursor != kNothingSaved) SetScreenCursor(m_savedCursor);
    if (m_ownsOverride) SetScreenCursor(kNoOverride);
    AttachTo(nullptr);
    // A handle whose parent was destroyed has been destroyed with it, so its QPointer reads null
    // and delete does nothing.
    for (auto &handle : m_handles) delete handle.data();
}

TCornerThing *TqxControlsDesigner::Handle(TCornerThing::TPosition position)
{
    // A handle lives in the selection's parent; when that parent goes, the
    // handle goes with it and is made again here.
    QPointer<TCornerThing> &slot = m_handles[position];
    if (!slot) {
        auto *handle = new TCornerThing(position);
        // The handles call this designer directly, not through the adapter; the destructor deletes
        // them, so none outlives the captured this.
        handle->OnMouseDown = [this](TCornerThing *h, QMouseEvent *e) { HandleMouseDown(h, e); };
        handle->OnMouseUp = [this](TCornerThing *h, QMouseEvent *e) { HandleMouseUp(h, e); };
        handle->OnMouseMove = [this](TCornerThing *h, QMouseEvent *e) { HandleMouseMove(h, e); };
        slot = handle;
    }
    return slot;
}

void TqxControlsDesigner::AttachTo(QWidget *root)
{
    // With root null and the old root already destroyed, m_root reads null, but child controls may
    // still carry the designer's handlers, so Unhook still runs unless the saved list is empty.
    if (m_root == root && (root || m_savedHandlers.empty())) return;
    Unhook();
    if (root) Hook(root);
}

void TqxControlsDesigner::Hook(QWidget *root)
{
    m_root = root;
    // The root gets a handler set of its own, so a press on the bare root clears the selection
    // instead of selecting the root.
    m_rootOld = m_adapter.Swap(root, RootHandlers());
    HookChildren(root);
}

void TqxControlsDesigner::HookChildren(QWidget *control)
{
    // Depth first, parents before children, children in their order; the
    // designer's own handles are not designed.
    for (QObject *child : control->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || dynamic_cast<TCornerThing *>(widget) || !m_adapter.Hookable(widget)) continue;
        m_savedHandlers.push_back({widget, m_adapter.Swap(widget, ObjectHandlers())});
        HookChildren(widget);
    }
}

void TqxControlsDesigner::Unhook()
{
    // If the root was destroyed, m_root reads null and its record is dropped without a Restore.
    if (m_root && m_rootOld) m_adapter.Restore(m_root, *m_rootOld);
    m_rootOld.reset();
    m_root = nullptr;
    // Each control gets the record made for it; one that has gone needs none.
    for (Hooked &hooked : m_savedHandlers)
        if (hooked.Control) m_adapter.Restore(hooked.Control, *hooked.Old);
    m_savedHandlers.clear();
}

TqxMouseHandlers TqxControlsDesigner::ObjectHandlers()
{
    TqxMouseHandlers h;
    h.MouseDown = [this](QWidget *s, QMouseEvent *e) { ObjectMouseDown(s, e); };
    h.MouseUp = [this](QWidget *s, QMouseEvent *e) { ObjectMouseUp(s, e); };
    h.MouseMove = [this](QWidget *s, QMouseEvent *e) { ObjectMouseMove(s, e); };
    // The empty handler replaces the control's own click action, so clicks do nothing while
    // designing.
    h.Click = [](QWidget *) {};
    return h;
}

TqxMouseHandlers TqxControlsDesigner::RootHandlers()
{
    TqxMouseHandlers h;
    h.MouseDown = [this](QWidget *s, QMouseEvent *e) { RootMouseDown(s, e); };
    // A release over the root ends what a release over a control ends.
    h.MouseUp = [this](QWidget *s, QMouseEvent *e) { ObjectMouseUp(s, e); };
    h.MouseMove = [this](QWidget *s, QMouseEvent *e) {
        const QPoint p = PointOf(e);
        RootMouseMove(s, p.x(), p.y());
    };
    h.Click = [](QWidget *) {};
    return h;
}

// ---- selection and handles --------------------------------------------------------

void TqxControlsDesigner::Select(QWidget *control)
{
    m_selected = control;
    if (control)
        ShowHandles();
    else
        HideHandles();
    if (OnSelect) OnSelect(*this);
}

void TqxControlsDesigner::ShowHandles()
{
    // A control with no parent widget has nowhere to host the handles, so they are hidden instead.
    if (!m_selected || !m_selected->parentWidget()) {
        HideHandles();
        return;
    }
    QWidget *parent = m_selected->parentWidget();
    for (int i = 0; i < 8; ++i) {
        TCornerThing *handle = Handle(TCornerThing::TPosition(i));
        // The handles are siblings of the selection, so they share its coordinates; reparenting a
        // widget hides it, which is why show follows.
        if (handle->parentWidget() != parent) handle->setParent(parent);
    }
    PlaceHandles();
    for (int i = 0; i < 8; ++i) {
        TCornerThing *handle = Handle(TCornerThing::TPosition(i));
        handle->raise();
        handle->show();
    }
}

void TqxControlsDesigner::HideHandles()
{
    for (int i = 0; i < 8; ++i) {
        TCornerThing *handle = Handle(TCornerThing::TPosition(i));
        // Taken out of the old parent so that destroying that parent no longer takes the handles
        // with it.
        if (handle->parentWidget()) handle->setParent(nullptr);
        handle->hide();
    }
}

bool TqxControlsDesigner::IsDragged(std::initializer_list<TCornerThing::TPosition> positions) const
{
    if (!m_draggedHandle) return false;
    return std::find(positions.begin(), positions.end(), m_draggedHandle->Position()) != positions.end();
}

int TqxControlsDesigner::LeftX() const
{
    // While a left-side handle is dragged, the left edge follows that handle's centre: a handle at
    // x 95 with width 9 gives 95 + 4 = 99.
    if (IsDragged({TCornerThing::TopLeft, TCornerThing::MiddleLeft, TCornerThing::BottomLeft}))
        return m_draggedHandle->x() + m_draggedHandle->width() / 2;
    return std::min(m_selected->x(), m_selected->x() + m_selected->width());
}

int TqxControlsDesigner::RightX() const
{
    if (IsDragged({TCornerThing::TopRight, TCornerThing::MiddleRight, TCornerThing::BottomRight}))
        return m_draggedHandle->x() + m_draggedHandle->width() / 2;
    return std::max(m_selected->x(), m_selected->x() + m_selected->width());
}

int TqxControlsDesigner::TopY() const
{
    if (IsDragged({TCornerThing::TopLeft, TCornerThing::TopMiddle, TCornerThing::TopRight}))
        return m_draggedHandle->y() + m_draggedHandle->height() / 2;
    return std::min(m_selected->y(), m_selected->y() + m_selected->height());
}

int TqxControlsDesigner::BottomY() const
{
    if (IsDragged({TCornerThing::BottomLeft, TCornerThing::BottomMiddle, TCornerThing::BottomRight}))
        return m_draggedHandle->y() + m_draggedHandle->height() / 2;
    return std::max(m_selected->y(), m_selected->y() + m_selected->height());
}

void TqxControlsDesigner::PlaceHandles()
{
    if (!m_selected) return;
    const int l = LeftX(), r = RightX(), t = TopY(), b = BottomY();
    // For l 10 and r 21, the middle handles centre at 10 + 11 / 2 = 15.
    const int mx = l + (r - l) / 2, my = t + (b - t) / 2;
    const auto centre = [this](TCornerThing::TPosition position, int x, int y) {
        TCornerThing *handle = Handle(position);
        // The dragged handle stays where the mouse put it; moving it here would fight the drag and
        // spoil the grab offset.
        if (handle == m_draggedHandle) return;
        handle->setGeometry(x - handle->width() / 2, y - handle->height() / 2, handle->width(), handle->height());
    };
    centre(TCornerThing::TopLeft, l, t);
    centre(TCornerThing::TopRight, r, t);
    centre(TCornerThing::BottomLeft, l, b);
    centre(TCornerThing::BottomRight, r, b);
    centre(TCornerThing::TopMiddle, mx, t);
    centre(TCornerThing::MiddleLeft, l, my);
    centre(TCornerThing::MiddleRight, r, my);
    centre(TCornerThing::BottomMiddle, mx, b);
}

// ---- moving -------------------------------------------------------------------------

void TqxControlsDesigner::ObjectMouseDown(QWidget *sender, QMouseEvent *event)
{
    if (m_state == dsInserting) return;
    // Clearing first hides the handles and fires OnSelect with no selection, so a press on the
    // control that is already selected still goes through a full reselect.
    Select(nullptr);
    Select(sender);
    if (event->button() != Qt::LeftButton) return;
    m_savedCursor = ScreenCursor();
    SetScreenCursor(Qt::DragMoveCursor);
    // The grab point is in the pressed control's coordinates, and later moves keep that point
    // under the mouse.
    m_moveGrab = PointOf(event);
    m_state = dsMoving;
    PlaceHandles();
}

void TqxControlsDesigner::ObjectMouseMove(QWidget *, QMouseEvent *event)
{
    if (m_state != dsMoving || !m_selected) return;
    const QPoint p = PointOf(event);
    // Converts the move into the parent's coordinates: with the control at (40, 30) and the mouse
    // at (5, 6) inside it, RootMouseMove gets (45, 36).
    RootMouseMove(m_selected, p.x() + m_selected->x(), p.y() + m_selected->y());
}

void TqxControlsDesigner::RootMouseMove(QWidget *, int x, int y)
{
    if (m_state != dsMoving || !m_selected) return;
    QWidget *control = m_selected;
    const QWidget *parent = control->parentWidget();
    if (!parent) return;
    // The lower bound wins: a control wider than its parent sticks to its
    // left edge.
    const int left = std::max(0, std::min(parent->width() - control->width(), x - m_moveGrab.x()));
    const int top = std::max(0, std::min(parent->height() - control->height(), y - m_moveGrab.y()));
    // If the grab was (3, 4), that point gives left 42 and top 32, each clamped so the control
    // stays inside its parent.
    control->setGeometry(left, top, control->width(), control->height());
    PlaceHandles();
    if (m_root) m_root->repaint();
    if (OnMoving) OnMoving(*this);
}

void TqxControlsDesigner::ObjectMouseUp(QWidget *sender, QMouseEvent *event)
{
    // Only a left release ends a move or makes an insertion; a right release leaves the state as
    // it is.
    if (event->button() != Qt::LeftButton) return;
    if (m_state == dsInserting) {
        const QPoint p = PointOf(event);
        Insert(sender, p.x(), p.y());
        return;
    }
    const bool moving = m_state == dsMoving;
    if (moving) SetScreenCursor(m_savedCursor);
    m_state = dsIdle;
    ShowHandles();
    if (moving && sender != m_root && OnMoved) OnMoved(*this);
}

void TqxControlsDesigner::RootMouseDown(QWidget *, QMouseEvent *)
{
    Select(nullptr);
    if (OnRootMouseDown) OnRootMouseDown(*this);
}

// ---- resizing -----------------------------------------------------------------------

void TqxControlsDesigner::HandleMouseDown(TCornerThing *handle, QMouseEvent *event)
{
    // Without a selection, LeftX and its siblings would have no rectangle to read, so no resize
    // starts.
    if (event->button() != Qt::LeftButton || !m_selected) return;
    m_state = dsResizing;
    m_draggedHandle = handle;
    // The grab point is in the handle's own coordinates; it stays under the mouse because the
    // handle moves with it.
    m_handleGrab = PointOf(event);
}

void TqxControlsDesigner::HandleMouseMove(TCornerThing *handle, QMouseEvent *event)
{
    if (m_state != dsResizing || handle != m_draggedHandle) return;
    const QPoint p = PointOf(event);
    const auto position = handle->Position();
    // The handle moves by the mouse's offset from the grab point, and a middle handle is held to
    // one axis. For example, a corner handle at (50, 20) grabbed at (4, 4), with the mouse now at
    // (7, 2), goes to (53, 18).
    int left = handle->x(), top = handle->y();
    if (position != TCornerThing::TopMiddle && position != TCornerThing::BottomMiddle)
        left += p.x() - m_handleGrab.x();
    if (position != TCornerThing::MiddleLeft && position != TCornerThing::MiddleRight)
        top += p.y() - m_handleGrab.y();
    handle->setGeometry(left, top, handle->width(), handle->height());
    // The other seven handles are placed from edges that read the dragged handle's centre, so they
    // follow it while the control keeps its old size until the release.
    PlaceHandles();
    if (OnResizing) OnResizing(*this);
}

void TqxControlsDesigner::HandleMouseUp(TCornerThing *handle, QMouseEvent *event)
{
    if (m_state != dsResizing || handle != m_draggedHandle || event->button() != Qt::LeftButton) return;
    if (m_selected) {
        // Dragged across the opposite edge, the rectangle flips instead of
        // taking a negative size.
        const int l = LeftX(), r = RightX(), t = TopY(), b = BottomY();
        // A left handle dragged to centre 130, past a right edge at 100, gives x 100 and width 30.
        m_selected->setGeometry(std::min(l, r), std::min(t, b), std::max(l, r) - std::min(l, r),
                                std::max(t, b) - std::min(t, b));
    }
    m_state = dsIdle;
    // Cleared before PlaceHandles so that the released handle is placed too, snapping to the new
    // rectangle's edge.
    m_draggedHandle = nullptr;
    PlaceHandles();
    if (OnResized) OnResized(*this);
}

// ---- inserting ----------------------------------------------------------------------

void TqxControlsDesigner::StartInsert()
{
    // Asked again before the click, the cursor from before the first request
    // is the one to come back.
    if (m_state != dsInserting) m_savedCursor = ScreenCursor();
    m_state = dsInserting;
    SetScreenCursor(Qt::CrossCursor);
}

void TqxControlsDesigner::Insert(QWidget *sender, int x, int y)
{
    Select(nullptr);
    // Detached while the control is made, so that it is hooked with the rest.
    QWidget *root = m_root;
    AttachTo(nullptr);
    QWidget *created = OnCreateControl ? OnCreateControl(sender, x, y) : nullptr;
    m_state = dsIdle;
    // Brings back the cursor from before StartInsert and then marks that nothing is saved, so the
    // cursor is not restored a second time.
    SetScreenCursor(m_savedCursor);
    m_savedCursor = kNothingSaved;
    AttachTo(root);
    Select(created);
}

// ---- grid and cursor ----------------------------------------------------------------

void TqxControlsDesigner::SetGridOffsetX(int value)
{
    m_gridOffsetX = value;
    GridChanged();
}

void TqxControlsDesigner::SetGridOffsetY(int value)
{
    m_gridOffsetY = value;
    GridChanged();
}

void TqxControlsDesigner::SetGridStepX(int value)
{
    m_gridStepX = value;
    GridChanged();
}

void TqxControlsDesigner::SetGridStepY(int value)
{
    m_gridStepY = value;
    GridChanged();
}

int TqxControlsDesigner::ScreenCursor()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    // Only the application's override cursor is read; a cursor set on a single widget does not
    // show here.
    return cursor ? int(cursor->shape()) : kNoOverride;
}

void TqxControlsDesigner::SetScreenCursor(int cursor)
{
    if (cursor == kNothingSaved) return;
    // Override cursors need a GUI application; with only a core application nothing is changed.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    if (cursor == kNoOverride) {
        // Only an override this designer pushed is popped, so overrides set by other code
        // underneath stay.
        if (m_ownsOverride) QGuiApplication::restoreOverrideCursor();
        m_ownsOverride = false;
    } else if (m_ownsOverride) {
        // Changing the cursor instead of pushing a new one keeps this designer to one entry on the
        // override stack, which a single restore removes.
        QGuiApplication::changeOverrideCursor(QCursor(Qt::CursorShape(cursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(Qt::CursorShape(cursor)));
        m_ownsOverride = true;
    }
    RefreshMouseCursor();
}
