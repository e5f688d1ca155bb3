/*
 * Draws the replayer's two own pointers on fresh transparent 32 by 32 pixmaps: a white,
 * black-edged arrow pointing right, whose hot spot is its tip, and two upright white bars for
 * pause, whose hot spot is the centre.
 */
#include "Src/Replayer/UserInterface/ReplayerCursors.h"

#include <QPainter>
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
    // (28, 16) is the arrow's point, so a click lands where the arrow points.
    return QCursor(pm, 28, 16);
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
    return QCursor(pm, 16, 16);
}

}
