/*
 * Each cursor paints on a fresh transparent 32 by 32 pixmap, so only what is drawn shows, and puts
 * its hot spot on the point that acts.
 */
#include "Src/Replayer/Players/ReplayerCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ReplayerCursors {

namespace {

QPixmap Canvas()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    return pm;
}

}

QCursor Forward()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon arrow{{4, 10}, {16, 10}, {16, 3}, {28, 16}, {16, 29}, {16, 22}, {4, 22}};
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    p.end();
    // The hot spot (28, 16) is the arrow's tip, the polygon's rightmost point.
    return QCursor(pm, 28, 16);
}

QCursor Blank()
{
    // Nothing drawn: the pointer is there but shows nothing.
    return QCursor(Canvas(), 0, 0);
}

QCursor Hand()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(10, 2, 5, 17), 2.5, 2.5);   // the pointing finger
    hand.addRoundedRect(QRectF(14, 11, 5, 9), 2.5, 2.5);   // the folded ones
    hand.addRoundedRect(QRectF(18.5, 12, 5, 8), 2.5, 2.5);
    hand.addRoundedRect(QRectF(23, 13, 4.5, 7), 2.25, 2.25);
    hand.addRoundedRect(QRectF(5, 15, 7, 4.5), 2.25, 2.25); // the thumb
    hand.addRoundedRect(QRectF(9, 16, 18.5, 13), 4, 4);    // the palm
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // simplified merges the overlapping rounded rectangles into one outline, so the pen draws no
    // seams inside the hand.
    p.drawPath(hand.simplified());
    p.end();
    // (12, 2) is the top of the pointing finger.
    return QCursor(pm, 12, 2);
}

QCursor Pause()
{
    QPixmap pm = Canvas();
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(7, 5, 6, 22);
    p.drawRect(19, 5, 6, 22);
    p.end();
    // The hot spot is the centre of the pixmap, between the two bars.
    return QCursor(pm, 16, 16);
}

}
