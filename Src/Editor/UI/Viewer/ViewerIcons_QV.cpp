/*
 * Draws the viewer commands' tool-button pictures with QPainter instead of loading image files.
 * Each command name maps to a drawing routine written on a 24-unit square, and Drawn runs that
 * routine once per pixel size with the grid scaled to fit, so one icon carries sharp pixmaps at
 * 16, 22, 24 and 32 pixels. Glass and Arrows are shared shapes: the zoom commands put their own
 * mark inside Glass's lens, and the two fit commands differ only in the direction Arrows is given.
 * A name without a drawing yields a null icon.
 */
#include "Src/Editor/UI/Viewer/ViewerIcons_QV.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <map>

namespace {

using TDraw = std::function<void(QPainter &p)>;

// A magnifying glass on the 24-unit grid, with what its lens holds.
void Glass(QPainter &p, const TDraw &inside)
{
    // The lens is a circle of radius 7 centred at (10,10), so it spans 3 to 17 on both axes; the
    // handle starts at 15.5 on the diagonal, just past the rim at about 10 + 7/√2 ≈ 14.9.
    p.setPen(QPen(QColor(40, 60, 110), 2.2));
    p.setBrush(QColor(210, 225, 250));
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(QPen(QColor(70, 50, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
    // This pen stays set for the inside drawing, so a lens mark matches the rim's colour; the
    // brush is still the lens fill, which is why a caller drawing a hollow shape resets it.
    p.setPen(QPen(QColor(40, 60, 110), 2));
    inside(p);
}

// Draws a frame with four diagonal arrows around the centre: outwards points them at the corners
// (the enlarge icon), otherwise at the centre (the shrink icon).
void Arrows(QPainter &p, bool outwards)
{
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3, 3, 18, 18));
    p.setPen(QPen(QColor(30, 90, 160), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(12, 12);
    for (const QPointF &d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}) {
        // Each arrow spans 2.5 to 7 units along its diagonal; for d = (1,1) and outwards, from =
        // (14.5,14.5) and tip = (19,19).
        const QPointF inner = c + d * 2.5, outer = c + d * 7;
        const QPointF tip = outwards ? outer : inner, from = outwards ? inner : outer;
        p.drawLine(from, tip);
        // Both barbs come from the shaft's back-vector split into its horizontal and vertical
        // parts: (-4.5,-4.5)/2.2 gives barbs about 2.05 long, so every head opens back along its
        // own diagonal.
        const QPointF back = (from - tip) / 2.2;
        p.drawLine(tip, tip + QPointF(back.x(), 0));
        p.drawLine(tip, tip + QPointF(0, back.y()));
    }
}

// Several pixmap sizes go into one icon, so Qt can pick the nearest to the button's size instead
// of scaling a single bitmap.
QIcon Drawn(const TDraw &draw)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32}) {
        QPixmap pixmap(size, size);
        // The fill comes first because a new QPixmap's contents are undefined.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 24-unit grid onto the pixmap: at size 16 the factor is 0.667, so the lens
        // centre (10,10) lands at (6.67,6.67).
        p.scale(size / 24.0, size / 24.0);
        draw(p);
        // The painter is ended before the pixmap is added, so the icon never gets a pixmap that is
        // still being painted on.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}

QIcon ViewerIcon(const QString &actionName)
{
    // The table is built on the first call only; its lambdas hold no state, so every later call
    // shares them.
    static const std::map<QString, TDraw> drawings = {
        {QStringLiteral("ViewPrevNodeAction"),
         [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 110, 60));
             p.drawPolygon(QPolygonF({QPointF(17, 4), QPointF(6, 12), QPointF(17, 20)}));
         }},
        {QStringLiteral("ViewNextNodeAction"),
         [](QPainter &p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(30, 110, 60));
             p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(18, 12), QPointF(7, 20)}));
         }},
        {QStringLiteral("ZoomInAction"),
         [](QPainter &p) {
             Glass(p, [](QPainter &q) {
                 q.drawLine(QPointF(6.5, 10), QPointF(13.5, 10));
                 q.drawLine(QPointF(10, 6.5), QPointF(10, 13.5));
             });
         }},
        {QStringLiteral("ZoomOutAction"),
         [](QPainter &p) { Glass(p, [](QPainter &q) { q.drawLine(QPointF(6.5, 10), QPointF(13.5, 10)); }); }},
        {QStringLiteral("ZoomRectAction"),
         [](QPainter &p) {
             Glass(p, [](QPainter &q) {
                 q.setPen(QPen(QColor(40, 60, 110), 1.2, Qt::DotLine));
                 q.setBrush(Qt::NoBrush);
                 q.drawRect(QRectF(6, 6.5, 8, 7));
             });
         }},
        {QStringLiteral("ZoomRevertToNormalAction"),
         [](QPainter &p) {
             Glass(p, [](QPainter &q) {
                 QFont f = q.font();
                 f.setPixelSize(7);
                 f.setBold(true);
                 q.setFont(f);
                 q.drawText(QRectF(3, 3, 14, 14), Qt::AlignCenter, QStringLiteral("1:1"));
             });
         }},
        {QStringLiteral("EnhanceAction"),
         [](QPainter &p) {
             QPainterPath star;
             for (int i = 0; i < 10; ++i) {
                 // Ten points alternate between an outer radius of 10 and an inner one of 4, 36
                 // degrees apart, starting at -90 degrees, which points up because y grows
                 // downward: a five-pointed star centred at (12,12).
                 const double r = i % 2 ? 4.0 : 10.0, a = M_PI / 5 * i - M_PI / 2;
                 const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
                 if (i == 0) star.moveTo(pt);
                 else star.lineTo(pt);
             }
             star.closeSubpath();
             p.setPen(QPen(QColor(150, 100, 0), 1.2));
             p.setBrush(QColor(250, 200, 40));
             p.drawPath(star);
         }},
        {QStringLiteral("EnlargeToFitAction"), [](QPainter &p) { Arrows(p, true); }},
        {QStringLiteral("ShrinkToFitAction"), [](QPainter &p) { Arrows(p, false); }},
        {QStringLiteral("ShowMenuAction"),
         [](QPainter &p) {
             p.setPen(QPen(QColor(60, 60, 60), 1.5));
             p.setBrush(QColor(245, 245, 245));
             p.drawRect(QRectF(3, 4, 18, 16));
             p.setBrush(QColor(60, 90, 160));
             p.drawRect(QRectF(3, 4, 18, 4));
             p.setPen(QPen(QColor(90, 90, 90), 1.5));
             for (double y : {11.5, 14.5, 17.5}) p.drawLine(QPointF(6, y), QPointF(15, y));
         }},
    };
    const auto it = drawings.find(actionName);
    // The table is kept, but the pixmaps are drawn again on every call.
    return it == drawings.end() ? QIcon() : Drawn(it->second);
}
