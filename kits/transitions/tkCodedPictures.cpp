/*
 * Builds and reads coded test pictures. Code derives a pixel's colour from its position, its phase
 * and the display depth, and Picture fills a w x h image with these colours. TTECodedWidget paints
 * such a picture at its own size and the display's depth. Classify compares a captured image with
 * the two pictures and labels each pixel with one character per the header's key.
 */
#include "kits/transitions/tkCodedPictures.h"

#include "kits/transitions/tkRenderDisplay.h"

#include <QPainter>
#include <QSet>

namespace CodedPictures {

QRgb Code(int x, int y, TPhase phase, int displayBits)
{
    // Channels of 5 bits keep only their top 5 bits: the position goes there.
    const int shift = displayBits > 16 ? 0 : 3;
    // Above 16 bits the mask is 255 and there is no shift. Otherwise the low 5 bits are shifted up
    // by 3: x = 40 gives (40 & 31) << 3 = 64.
    const int mask = 255 >> shift;
    return qRgb((x & mask) << shift, (y & mask) << shift, phase == Old ? 0x20 : 0xE0);
}

QImage Picture(int w, int h, TPhase phase, int displayBits)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = Code(x, y, phase, displayBits);
    }
    return img;
}

QString Classify(const QImage &shown, const QImage &oldPicture, const QImage &newPicture)
{
    const QImage s = shown.convertToFormat(QImage::Format_RGB32);
    const QImage o = oldPicture.convertToFormat(QImage::Format_RGB32);
    const QImage n = newPicture.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> oldColours, newColours;
    for (int y = 0; y < o.height(); ++y)
        for (int x = 0; x < o.width(); ++x) {
            // Alpha is forced on so that comparisons ignore it. The sets hold every colour of each
            // picture for the moved-from tests.
            oldColours.insert(o.pixel(x, y) | 0xFF000000u);
            newColours.insert(n.pixel(x, y) | 0xFF000000u);
        }
    QString text;
    // One character per pixel plus one newline per row.
    text.reserve((s.width() + 1) * s.height());
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const QRgb p = s.pixel(x, y) | 0xFF000000u;
            // The in-place tests come before the set tests, so a pixel matching its own place is
            // '.' or '#' even though its colour is also in a set. The bounds checks keep a larger
            // shown image from reading outside the pictures.
            if (x < o.width() && y < o.height() && p == (o.pixel(x, y) | 0xFF000000u)) text += QLatin1Char('.');
            else if (x < n.width() && y < n.height() && p == (n.pixel(x, y) | 0xFF000000u)) text += QLatin1Char('#');
            else if (oldColours.contains(p)) text += QLatin1Char('o');
            else if (newColours.contains(p)) text += QLatin1Char('+');
            else text += QLatin1Char('?');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}

// paintEvent covers the whole widget, so Qt need not erase it first.
TTECodedWidget::TTECodedWidget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TTECodedWidget::SetPhase(CodedPictures::TPhase phase)
{
    m_phase = phase;
    update();
}

void TTECodedWidget::paintEvent(QPaintEvent *)
{
    // The picture is rebuilt at the widget's current size and depth on every paint.
    QPainter(this).drawImage(0, 0, CodedPictures::Picture(width(), height(), m_phase, DisplayBitsPerPixel()));
}
