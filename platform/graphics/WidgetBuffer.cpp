#include "platform/graphics/WidgetBuffer.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

TWidgetBuffer::TWidgetBuffer() : m_image(0, 0, QImage::Format_RGB32), m_canvas(&m_image) {}

void TWidgetBuffer::SetSize(int w, int h)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == m_image.width() && h == m_image.height()) return;
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(Qt::black);
    if (!m_image.isNull() && !next.isNull()) {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, m_image);
    }
    m_image = next;
}

void TWidgetBuffer::Present(QWidget *widget, const TRect &rect) const
{
    if (!widget || m_image.isNull()) return;
    const QRect r = ToQRect(Intersection(rect, TRect(0, 0, m_image.width(), m_image.height())));
    if (r.isEmpty()) return;
    QPainter p(widget);
    p.drawImage(r.topLeft(), m_image, r);
}
