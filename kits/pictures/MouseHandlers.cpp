/*
 * Two mouse modes for the scroll box's inner image: dragging scrolls the box, and quick select
 * draws a dotted rectangle and passes the cropped part of the shown picture to OnQuickSelect. The
 * quick-select handler keeps its rectangle in box coordinates and subtracts ImageOrigin to paint
 * and crop in image coordinates.
 */
#include "kits/pictures/MouseHandlers.h"

#include "kits/pictures/ImageScrollBox.h"
#include "kits/pictures/ImageTransforms.h"
#include "platform/ui/Cursors.h"

#include <QPainter>

#include <algorithm>

QPoint TMouseHandler::ImageOrigin() const { return Box().Image()->pos(); }

QPoint TMouseHandler::ScrollPosition() const { return Box().ScrollPosition(); }

TDragMouseHandler::TDragMouseHandler(TImageScrollBox &box) : TMouseHandler(box) { box.Image()->setCursor(crHandOpened); }

TDragMouseHandler::~TDragMouseHandler()
{
    // A handler destroyed mid-drag pops the closed hand it pushed.
    if (m_closedHand) Cursors::Pop();
}

void TDragMouseHandler::MouseDown(const TImageMouse &m)
{
    TMouseHandler::MouseDown(m);
    m_start = QPoint(m.X, m.Y);
    // The closed hand is pushed at most once per press, and only when the picture can scroll.
    if (Box().ScrollBarsShown() && !m_closedHand) {
        Cursors::Push(crHandClosed);
        m_closedHand = true;
    }
}

void TDragMouseHandler::MouseMove(const TImageMouse &m)
{
    if (!ButtonDown()) return;
    // The image moves with the scroll, so the point under the mouse stays
    // where it was in the image's coordinates.
    const QPoint scroll = ScrollPosition();
    // For example, with the scroll at 50, moving the mouse 10 pixels left of where it was pressed
    // scrolls to 60.
    Box().ScrollTo(scroll.x() + m_start.x() - m.X, scroll.y() + m_start.y() - m.Y);
}

void TDragMouseHandler::MouseUp(const TImageMouse &m)
{
    TMouseHandler::MouseUp(m);
    if (m_closedHand) {
        Cursors::Pop();
        m_closedHand = false;
    }
}

TQuickSelectMouseHandler::TQuickSelectMouseHandler(TImageScrollBox &box) : TMouseHandler(box)
{
    box.Image()->unsetCursor();
}

void TQuickSelectMouseHandler::MouseDown(const TImageMouse &m)
{
    TMouseHandler::MouseDown(m);
    m_start = m_end = QPoint(m.X, m.Y) + ImageOrigin();
    m_shown = true;
    Box().Image()->update();
}

void TQuickSelectMouseHandler::MouseMove(const TImageMouse &m)
{
    // Only the left button stretches the rectangle.
    if (!ButtonDown() || !m_shown || !(m.Buttons & Qt::LeftButton)) return;
    const QRect image = Box().Image()->geometry();
    QPoint p = QPoint(m.X, m.Y) + image.topLeft();
    // The end stays on the image. For example, with the image at left 20 and width 100, x is held
    // to 20..119.
    p.setX(std::clamp(p.x(), image.left(), image.left() + image.width() - 1));
    p.setY(std::clamp(p.y(), image.top(), image.top() + image.height() - 1));
    m_end = p;
    Box().Image()->update();
}

void TQuickSelectMouseHandler::MouseUp(const TImageMouse &m)
{
    // This is read before the base clears ButtonDown.
    const bool wasDown = ButtonDown() && m_shown;
    TMouseHandler::MouseUp(m);
    m_shown = false;
    Box().Image()->update();
    if (!wasDown) return;
    const TDibGraphic &shown = Box().GetDisplayedGraphic();
    const int w = shown.Width(), h = shown.Height();
    const QPoint start = m_start - ImageOrigin();
    // Clamping to w and h (not w-1 and h-1) lets the rectangle reach the picture's right and
    // bottom edges.
    const QPoint end(std::clamp(m.X, 0, w), std::clamp(m.Y, 0, h));
    const TRect r(std::min(start.x(), end.x()), std::min(start.y(), end.y()), std::max(start.x(), end.x()),
                  std::max(start.y(), end.y()));
    // A click without a drag gives an empty rectangle, and nothing is reported.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    TCropTransform crop;
    crop.Top = r.Top;
    crop.Left = r.Left;
    // The crop takes margins. For example, with w = 200 and r.Right = 150, 50 columns are cut on
    // the right.
    crop.Bottom = h - r.Bottom;
    crop.Right = w - r.Right;
    TDibGraphic part;
    crop.ApplyOnDest(shown, part);
    if (Box().OnQuickSelect) Box().OnQuickSelect(Box(), part, r);
}

void TQuickSelectMouseHandler::Paint(QPainter &painter) const
{
    if (!m_shown) return;
    // Dots of black over white, visible on any picture.
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    const QPoint origin = ImageOrigin();
    // Normalizing draws the rectangle whichever way the drag went.
    painter.drawRect(QRect(m_start - origin, m_end - origin).normalized());
}
