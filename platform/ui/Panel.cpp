/*
 * Draws a panel on a QFrame. Setting the bevel picks a frame style, and the border width becomes
 * equal contents margins; both changes repaint. paintEvent draws the frame first, then centres the
 * caption in the contents rectangle, in the window-text colour of the enabled or disabled palette
 * group.
 */
#include "platform/ui/Panel.h"

#include <QPainter>

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const QString &caption)
{
    if (m_caption == caption) return;
    m_caption = caption;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    m_bevelOuter = bevel;
    switch (bevel) {
    case bvNone: setFrameStyle(QFrame::NoFrame); break;
    case bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    setLineWidth(1);
    UpdateMargins();
}

void TPanel::SetBorderWidth(int width)
{
    // Negative widths clamp to zero, so -3 leaves no margin.
    m_borderWidth = width < 0 ? 0 : width;
    UpdateMargins();
}

void TPanel::UpdateMargins()
{
    // The frame's own width is already outside the contents rectangle.
    setContentsMargins(m_borderWidth, m_borderWidth, m_borderWidth, m_borderWidth);
    update();
}

void TPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty()) return;
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}
