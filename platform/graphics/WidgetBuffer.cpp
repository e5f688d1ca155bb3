/*
 * Keeps a widget's pixels in a QImage that the canvas draws into, and copies the part a paint
 * request covers onto the widget.
 */
#include "platform/graphics/WidgetBuffer.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

// m_image is declared before m_canvas, so the image is already built when the canvas is given its
// address; swapping the two fields would hand the canvas an unbuilt image.
TWidgetBuffer::TWidgetBuffer(bool transparent)
    : m_transparent(transparent), m_image(NewImage(0, 0)), m_canvas(&m_image)
{
}

QImage TWidgetBuffer::NewImage(int w, int h) const
{
    QImage image(std::max(w, 0), std::max(h, 0),
                 m_transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    image.fill(m_transparent ? Qt::transparent : Qt::black);
    return image;
}

void TWidgetBuffer::SetSize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == m_image.width() && h == m_image.height()) return;
    QImage next = NewImage(w, h);
    if (!m_image.isNull() && !next.isNull()) {
        QPainter p(&next);
        // Source mode copies the old pixels as they are, alpha included, instead of blending them
        // over the new buffer's fill.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    // m_image stays the same object, the one whose address the canvas was built with.
    m_image = next;
}

void TWidgetBuffer::SetArea(const TRect &area)
{
    m_image = NewImage(area.Width(), area.Height());
    m_origin = area.TopLeft();
    m_canvas.SetWindowOrg(m_origin);
}

void TWidgetBuffer::Present(QWidget *widget, const TRect &rect) const
{
    if (!widget || m_image.isNull()) return;
    const TRect covered(m_origin.X, m_origin.Y, m_origin.X + m_image.width(), m_origin.Y + m_image.height());
    const QRect r = ToQRect(Intersection(rect, covered));
    if (r.isEmpty()) return;
    QPainter p(widget);
    // For example, with origin (100,50), a request starting at (120,60) reads the buffer from
    // (20,10).
    p.drawImage(r.topLeft(), m_image, r.translated(-m_origin.X, -m_origin.Y));
}
