/*
 * Implements the transition overlay, a widget whose pixels all come from a shared front buffer.
 * SetPicture fills the buffer, frames draw into it through the canvas, and Present pushes a
 * rectangle to the screen by a synchronous repaint whose paintEvent copies the buffer. The buffer
 * follows the widget's size through resizeEvent.
 */
#include "kits/transitions/TransKitRenderWindow.h"

#include <QPaintEvent>
#include <QResizeEvent>

TTEFrontBuffer::TTEFrontBuffer()
{
    // Any drawing on the buffer's canvas marks the front as changed until ClearChanged resets the
    // flag.
    m_buffer.Canvas().OnChange = [this] { m_changed = true; };
}

namespace {

Qt::WindowFlags OverlayFlags(QWidget *parent)
{
    // A child overlay is a plain widget; only a parentless one becomes a frameless tool window
    // that takes no focus.
    if (parent) return Qt::Widget;
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint;
}

}

TTERenderWindow::TTERenderWindow(QWidget *parent, QWidget *owner)
    : QWidget(parent ? parent : owner, OverlayFlags(parent)), m_front(std::make_shared<TTEFrontBuffer>())
{
    setWindowTitle(QStringLiteral("teRenderWindow"));
    setObjectName(QStringLiteral("teRenderWindow"));
    // Everything the overlay shows comes from its buffer: no background is
    // erased and nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TTERenderWindow::SetPicture(const TBitmap &picture)
{
    m_front->Buffer().SetSize(width(), height());
    Canvas().BitBlt(0, 0, picture.Width(), picture.Height(), picture.Surface(), 0, 0, SRCCOPY);
}

void TTERenderWindow::Present(const TRect &rect)
{
    const TRect r = Intersection(rect, TRect(0, 0, width(), height()));
    // A rect wholly outside the widget, or a hidden overlay, paints nothing.
    if (r.IsEmpty() || !isVisible()) return;
    repaint(ToQRect(r));
}

void TTERenderWindow::paintEvent(QPaintEvent *event) { m_front->Buffer().Present(this, FromQRect(event->rect())); }

void TTERenderWindow::resizeEvent(QResizeEvent *event)
{
    m_front->Buffer().SetSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}
