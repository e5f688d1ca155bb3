/*
 * Draws each of the strip's two drop-zone pictures once, on first use, into a static image that
 * lasts for the program's life. Painting centres the chosen picture in the zone. The base class
 * reaches its picture and its place only through the virtual Picture and PictureAt, so the start
 * zone overrides just those two, its width and its tooltip. Each event goes first to
 * PaintThroughParent, and QWidget handles it only when that returns false.
 */
#include "Src/Editor/Components/ArrowControl_QV.h"

#include "platform/ui/PaintThroughParent.h"
#include "platform/ui/PolishOnShow.h"

#include <QPainter>
#include <QPolygon>

namespace {

const QColor kArrowColour(0x40, 0x40, 0x80);
const QColor kStartColour(0x00, 0x80, 0x00);

// RGB32 has no alpha, so the image is filled white before anything is drawn on it.
QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

}

const QImage &TArrowControl::ArrowImage()
{
    // A right-pointing arrow: a shaft and a head.
    static const QImage image = [] {
        // The shaft covers x 2..13, rows 6..10, and meets the head's base at x 14; the head's tip
        // at x 23 stays inside the 25-pixel width.
        QImage i = Blank(ArrowWidth, 17);
        QPainter p(&i);
        // With no pen the shapes are filled only, with no outline to widen them by a pixel.
        p.setPen(Qt::NoPen);
        p.setBrush(kArrowColour);
        p.drawRect(2, 6, 12, 5);
        p.drawPolygon(QPolygon({QPoint(14, 1), QPoint(23, 8), QPoint(14, 15)}));
        return i;
    }();
    return image;
}

const QImage &TArrowControl::NewStartImage()
{
    // A start flag on its pole, pointing along the strip.
    static const QImage image = [] {
        // The pole covers x 5..7 and rows 4..37; the flag runs from x 8 to its tip at x 30, inside
        // the 33-pixel width.
        QImage i = Blank(StartWidth, 40);
        QPainter p(&i);
        p.setPen(Qt::NoPen);
        p.setBrush(kArrowColour);
        p.drawRect(5, 4, 3, 34);
        p.setBrush(kStartColour);
        p.drawPolygon(QPolygon({QPoint(8, 4), QPoint(30, 12), QPoint(8, 20)}));
        return i;
    }();
    return image;
}

QString TArrowControl::HintText() { return QStringLiteral("Drop thumbnails here to add/rearrange slides/audio"); }

TArrowControl::TArrowControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ArrowControl"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Only the width is set here; the current height is kept.
    resize(ArrowWidth, height());
    setToolTip(HintText());
    // The strip makes a zone for each of thousands of slides at once, and
    // stacks them below its tiles when it lays them out.
    PolishOnShow(*this);
}

QPoint TArrowControl::PictureAt() const
{
    const QImage &picture = Picture();
    // The picture is centred: a 25 x 60 zone with the 17-high arrow gives (0, 21). A zone smaller
    // than the picture gives negative offsets.
    return QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2);
}

bool TArrowControl::event(QEvent *event) { return PaintThroughParent::Event(*this, event) || QWidget::event(event); }

void TArrowControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Qt paints no background for this widget, so the whole rectangle is filled white before the
    // picture, which covers only part of it.
    p.fillRect(rect(), Qt::white);
    p.drawImage(PictureAt(), Picture());
}

TStartArrowControl::TStartArrowControl(QWidget *parent) : TArrowControl(parent)
{
    setObjectName(QStringLiteral("StartArrowControl"));
    resize(StartWidth, height());
    setToolTip(QStringLiteral("Slide show start.") + u' ' + HintText());
}

// The start picture sits at the top, centred across: a 33-wide zone gives x 0.
QPoint TStartArrowControl::PictureAt() const { return QPoint((width() - Picture().width()) / 2, 0); }
