/*
 * Draws and edits a rubber band rectangle over the picture shown in an image scroll box. A press
 * either grabs one of the eight handles, swapping stored corners so that the dragged one is (m_x2,
 * m_y2), or starts a new band at the press point. Moves with the left button move that corner,
 * clamped to the shown picture and kept on its side of the anchor, and report the normalised
 * rectangle. A release stores the corners normalised so the next grab's swaps match the handle
 * numbers. While the handler lives, every redraw of the displayed graphic repaints the widget; the
 * destructor removes that hook.
 */
#include "kits/pictures/RubberbandMouseHandler.h"

#include "kits/pictures/ImageScrollBox.h"
#include "kits/pictures/ZizarereError.h"
#include "platform/base/Exceptions.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// How near a point must come to a side or corner to take it.
constexpr int kGrabDistance = 3;

// Within three pixels either way: 10 and 13 are near, 10 and 14 are not.
bool Near(int a, int b) { return std::abs(a - b) <= kGrabDistance; }
bool Between(int a, int end1, int end2) { return a >= std::min(end1, end2) && a <= std::max(end1, end2); }
// By the clockwise numbering, even handles are the corners.
bool IsCorner(int handle) { return handle % 2 == 0; }

Qt::PenStyle QtStyle(TPenStyle s)
{
    switch (s) {
    case psSolid: return Qt::SolidLine;
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    // psDashDotDot and any value past it map here.
    default: return Qt::DashDotDotLine;
    }
}

}

// Any value outside 0 to 7, negatives included, reaches the default and raises.
int GrabHandleToBandMovement(int handle)
{
    switch (handle) {
    case 1:
    case 5: return 1;
    case 3:
    case 7: return 2;
    case 0:
    case 2:
    case 4:
    case 6: return 0;
    default: throw Exception(QStringLiteral("Invalid GrabHandle, GrabHandleToBandMovement"));
    }
}

Qt::CursorShape GrabHandleToCursor(int handle)
{
    switch (handle) {
    case 1:
    case 5: return Qt::SizeVerCursor;
    case 2:
    case 6: return Qt::SizeBDiagCursor;
    case 3:
    case 7: return Qt::SizeHorCursor;
    case 0:
    case 4: return Qt::SizeFDiagCursor;
    default: throw Exception(QStringLiteral("Invalid GrabHandle, GrabHandleToCursor"));
    }
}

TRubberbandMouseHandler::TRubberbandMouseHandler(TImageScrollBox &box) : TMouseHandler(box)
{
    // No handle is under the pointer yet, so the default cursor is shown.
    box.Image()->unsetCursor();
    // Every new drawing of the picture shows the band again.
    QWidget *image = box.Image();
    box.GetDisplayedGraphic().OnDraw = [image](const TDibGraphic &) { image->update(); };
}

TRubberbandMouseHandler::~TRubberbandMouseHandler()
{
    if (m_visible) Erase();
    Box().GetDisplayedGraphic().OnDraw = nullptr;
}

void TRubberbandMouseHandler::SetStyle(TPenStyle style)
{
    // The band repaints at once in the new style.
    if (style > psDashDotDot) throw EZizarereError(QStringLiteral("Invalid Rubberband style"));
    m_style = style;
    Box().Image()->update();
}

TRect TRubberbandMouseHandler::Normalised() const
{
    // (10, 20, 4, 5) becomes (4, 5, 10, 20).
    return TRect(std::min(m_x1, m_x2), std::min(m_y1, m_y2), std::max(m_x1, m_x2), std::max(m_y1, m_y2));
}

void TRubberbandMouseHandler::Erase()
{
    // Only hides the band and asks for a repaint; the corners are kept.
    m_visible = false;
    Box().Image()->update();
}

void TRubberbandMouseHandler::Reset()
{
    Erase();
    if (Box().OnRubberbandChange) Box().OnRubberbandChange(TRect(0, 0, 0, 0));
}

// The tests run in this order and the last that matches wins, so corners
// win over sides.
int TRubberbandMouseHandler::HitTest(QPoint p) const
{
    const QPoint s = ScrollPosition();
    // Stored corners are in picture coordinates; subtracting the scroll position puts them in the
    // same terms as p.
    const int x1 = m_x1 - s.x(), x2 = m_x2 - s.x(), y1 = m_y1 - s.y(), y2 = m_y2 - s.y();
    int hit = -1;
    // A point near the top-left corner first matches 1, then 7, and finally 0.
    if (Near(p.y(), y1) && Between(p.x(), x1, x2)) hit = 1;
    if (Near(p.y(), y2) && Between(p.x(), x1, x2)) hit = 5;
    if (Near(p.x(), x1) && Between(p.y(), y1, y2)) hit = 7;
    if (Near(p.x(), x2) && Between(p.y(), y1, y2)) hit = 3;
    if (Near(p.x(), x2) && Near(p.y(), y2)) hit = 4;
    if (Near(p.x(), x1) && Near(p.y(), y1)) hit = 0;
    if (Near(p.x(), x2) && Near(p.y(), y1)) hit = 2;
    if (Near(p.x(), x1) && Near(p.y(), y2)) hit = 6;
    return hit;
}

void TRubberbandMouseHandler::MouseDown(const TImageMouse &m)
{
    // No band is started or grabbed while the box centres its picture.
    if (Box().Centered()) return;
    TMouseHandler::MouseDown(m);
    const int hit = m_visible ? HitTest(QPoint(m.X, m.Y) + ImageOrigin()) : -1;
    if (hit >= 0) {
        m_handle = hit;
        m_movement = GrabHandleToBandMovement(hit);
        // The side or corner being dragged becomes (X2, Y2).
        if (hit == 0 || hit == 6 || hit == 7) std::swap(m_x1, m_x2);
        if (hit == 0 || hit == 1 || hit == 2) std::swap(m_y1, m_y2);
        return;
    }
    if (m_visible) Erase();
    if (Box().OnRubberbandChange) Box().OnRubberbandChange(TRect(0, 0, 0, 0));
    // A new band is dragged by its bottom-right corner in both directions from a band of one
    // point.
    m_handle = 4;
    m_movement = 0;
    m_x1 = m_x2 = m.X;
    m_y1 = m_y2 = m.Y;
}

void TRubberbandMouseHandler::MouseMove(const TImageMouse &m)
{
    const QPoint p = QPoint(m.X, m.Y) + ImageOrigin();
    // Hovering without a button only updates the cursor.
    if (!ButtonDown() && m_visible) {
        const int hit = HitTest(p);
        if (hit >= 0) Box().Image()->setCursor(GrabHandleToCursor(hit));
        else Box().Image()->unsetCursor();
    }
    const QPoint s = ScrollPosition();
    int x = p.x(), y = p.y();
    // The scroll position is added only on the axes the handle moves; the others are overwritten
    // below.
    if (IsCorner(m_handle) || m_handle == 3 || m_handle == 7) x += s.x();
    if (IsCorner(m_handle) || m_handle == 1 || m_handle == 5) y += s.y();
    const TDibGraphic &shown = Box().GetDisplayedGraphic();
    // Clamped into 0 to width-1 and 0 to height-1 of the shown picture; an empty picture gives 0.
    x = std::clamp(x, 0, std::max(0, shown.Width() - 1));
    y = std::clamp(y, 0, std::max(0, shown.Height() - 1));
    if (!ButtonDown() || !(m.Buttons & Qt::LeftButton)) return;

    // A top or bottom side keeps its x, a left or right side keeps its y.
    if (m_movement == 1) x = m_x2;
    if (m_movement == 2) y = m_y2;
    // The dragged side stops one pixel short of the anchored one.
    const auto xAfter = [&] { if (x < m_x1) x = m_x1 + 1; };
    const auto yAfter = [&] { if (y < m_y1) y = m_y1 + 1; };
    const auto xBefore = [&] { if (x > m_x1) x = m_x1 - 1; };
    const auto yBefore = [&] { if (y > m_y1) y = m_y1 - 1; };
    switch (m_handle) {
    case 0: xBefore(); yBefore(); break;
    case 1: yBefore(); break;
    case 2: xAfter(); yBefore(); break;
    case 6: xBefore(); yAfter(); break;
    case 7: xBefore(); break;
    default: xAfter(); yAfter(); break; // 3, 4, 5
    }
    Erase();
    m_x2 = x;
    m_y2 = y;
    m_visible = true;
    Box().Image()->update();
    // The report is normalised even while the stored corners are not.
    if (Box().OnRubberbandChange) Box().OnRubberbandChange(Normalised());
}

void TRubberbandMouseHandler::MouseUp(const TImageMouse &m)
{
    if (m_visible) {
        // Normalised here, so that the swaps on the next press match the handle numbering.
        const TRect r = Normalised();
        m_x1 = r.Left;
        m_y1 = r.Top;
        m_x2 = r.Right;
        m_y2 = r.Bottom;
        // A band of one point is hidden without a report to OnRubberbandChange.
        if (m_x1 == m_x2 && m_y1 == m_y2) Erase();
    }
    TMouseHandler::MouseUp(m);
}

void TRubberbandMouseHandler::Paint(QPainter &painter) const
{
    if (!m_visible) return;
    // Navy over white: the white fills the gaps of a styled pen.
    painter.setPen(QPen(QColor(0, 0, 128), 0, QtStyle(m_style)));
    // Opaque mode fills the pen's gaps with the white background.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    // Converts picture coordinates to widget ones, undoing scroll and image origin.
    const QPoint at = -ScrollPosition() - ImageOrigin();
    const QPoint corners[] = {QPoint(m_x1, m_y1) + at, QPoint(m_x2, m_y1) + at, QPoint(m_x2, m_y2) + at,
                              QPoint(m_x1, m_y2) + at, QPoint(m_x1, m_y1) + at};
    // Five points close the rectangle back at its first corner.
    painter.drawPolyline(corners, 5);
}
