/*
 * Paints the program's own pictures with QPainter into new 32-bit images, and TQVUtils wraps each
 * into the bitmap class it returns through AssignImage. Each call draws afresh and hands the
 * result to the caller.
 */
#include "Src/Editor/System/ExtraObjects/SamplePictures_QV.h"

#include "Src/Editor/System/ExtraObjects/Utils_QV.h"
#include "kits/bitmap32/Defs_Prj.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage SamplePictures::Splash()
{
    QImage image(320, 320, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the whole square is set before anything is drawn.
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor frames[] = {QColor(0x30, 0x60, 0xa0), QColor(0xa0, 0x60, 0x30), QColor(0x40, 0x90, 0x50)};
    // Each frame is shifted 30 right and 22 down from the one before; the last spans x 120 to 260
    // and y 114 to 214.
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(frames[i]);
        p.drawRect(60 + i * 30, 70 + i * 22, 140, 100);
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // Centred in the band y 220 to 270, just below the lowest frame.
    p.drawText(QRect(0, 220, 320, 50), Qt::AlignCenter, QStringLiteral("Pictavio"));
    return image;
}

QImage SamplePictures::Landscape()
{
    QImage image(160, 120, QImage::Format_ARGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 70);
    sky.setColorAt(0, QColor(0x2a, 0x5c, 0xb8));
    sky.setColorAt(1, QColor(0xa8, 0xd0, 0xf0));
    p.fillRect(0, 0, 160, 70, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd8, 0x40));
    p.drawEllipse(QPointF(122, 26), 13, 13);
    QPainterPath hills;
    // Two curves across the full width, then down both edges to the bottom, closed and filled
    // green.
    hills.moveTo(0, 75);
    hills.cubicTo(40, 40, 70, 50, 95, 68);
    hills.cubicTo(120, 52, 145, 50, 160, 62);
    hills.lineTo(160, 120);
    hills.lineTo(0, 120);
    hills.closeSubpath();
    p.setBrush(QColor(0x3c, 0x8c, 0x3c));
    p.drawPath(hills);
    p.setBrush(QColor(0x30, 0x70, 0xc0));
    // Drawn after the hills so that the lake lies over them, spanning x 20 to 110 and y 88 to 110.
    p.drawEllipse(QRectF(20, 88, 90, 22));
    return image;
}

std::unique_ptr<TBitmap32> TQVUtils::GetSplashBitmap()
{
    auto bitmap = std::make_unique<TBitmap32>();
    bitmap->AssignImage(SamplePictures::Splash());
    return bitmap;
}

std::unique_ptr<TInBitmap> TQVUtils::GetSamplePicture()
{
    auto bitmap = std::make_unique<TInBitmap>();
    bitmap->AssignImage(SamplePictures::Landscape());
    return bitmap;
}
