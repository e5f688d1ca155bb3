/*
 * Chooses a shell item's overlay from its attributes and builds overlaid icons by painting a mark
 * into the bottom-left corner of every pixmap the icon offers, in normal and selected mode. Built
 * icons are kept in a process-wide cache keyed by the icon's cache key and the overlay.
 */
#include "kits/shell/SkOverlayIcons.h"

#include "platform/system/ShellFolder.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace SkOverlayIcons {

int OverlayOf(uint32_t attributes)
{
    if (attributes & SFGAO_SHARE) return kShare;
    if (attributes & SFGAO_LINK) return kLink;
    return -1;
}

namespace {
// The mark for a square of side s: the theme's emblem, else our own drawing
// (a white box with a bent arrow, or a blue dot for a shared folder).
QPixmap Mark(int overlay, int s)
{
    // A theme emblem takes precedence over the drawn mark; any overlay other than kLink asks for
    // the shared emblem.
    const QIcon emblem = QIcon::fromTheme(overlay == kLink ? QStringLiteral("emblem-symbolic-link") : QStringLiteral("emblem-shared"));
    if (!emblem.isNull()) return emblem.pixmap(s, s);
    QPixmap mark(s, s);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    if (overlay == kLink) {
        p.fillRect(QRect(0, 0, s, s), Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
        // The arrow keeps a quarter-side margin: for s = 16, m = 4, and the curve runs from (4,12)
        // up to (12,4), where the two short strokes form its head.
        const qreal m = s * 0.25;
        QPainterPath arrow(QPointF(m, s - m));
        arrow.quadTo(QPointF(m, m), QPointF(s - m, m));
        p.setPen(QPen(Qt::blue, std::max(1.0, s / 8.0)));
        p.drawPath(arrow);
        p.drawLine(QPointF(s - m, m), QPointF(s - m - s / 4.0, m - s / 8.0));
        p.drawLine(QPointF(s - m, m), QPointF(s - m - s / 8.0, m + s / 4.0));
    } else {
        p.setBrush(QColor(0, 90, 200));
        p.setPen(Qt::white);
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
    }
    return mark;
}
}

QIcon WithOverlay(const QIcon &icon, int overlay)
{
    if (overlay < 0 || icon.isNull()) return icon;
    // The cache is never emptied; an icon with a new cacheKey is built again.
    static QHash<QPair<qint64, int>, QIcon> made;
    const QPair<qint64, int> key(icon.cacheKey(), overlay);
    if (const auto it = made.constFind(key); it != made.cend()) return *it;
    QIcon result;
    QList<QSize> sizes = icon.availableSizes();
    // An icon that lists no sizes is built at 16 and 32 pixels.
    if (sizes.isEmpty()) sizes = {QSize(16, 16), QSize(32, 32)};
    for (const QSize size : sizes) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
            QPixmap pixmap = icon.pixmap(size, mode);
            if (pixmap.isNull()) continue;
            // The mark takes half the shorter side, but at least 6 pixels: a 16x16 pixmap gets an
            // 8-pixel mark at (0,8), a 10x10 one a 6-pixel mark at (0,4).
            const int side = std::max(6, std::min(pixmap.width(), pixmap.height()) / 2);
            QPainter p(&pixmap);
            p.drawPixmap(0, pixmap.height() - side, Mark(overlay, side));
            // Ending the painter finishes the drawing before the pixmap is added to the icon.
            p.end();
            result.addPixmap(pixmap, mode);
        }
    }
    made.insert(key, result);
    return result;
}
}
