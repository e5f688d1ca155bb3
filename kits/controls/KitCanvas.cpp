/*
 * Helpers shared by the self-drawn controls. They convert Qt colours and fonts into the kit's
 * canvas types and fill or frame rectangles and one-pixel lines through the canvas brush. They
 * also present a widget's picture: either drawn opaquely into one buffer, or drawn twice, on black
 * and on white, so that each pixel's coverage can be recovered and composed over the widget.
 */
#include "kits/controls/KitCanvas.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace KitCanvas {

TColor WidgetColor(const QWidget *widget)
{
    // A null widget gets the button-face colour converted to plain RGB.
    if (!widget) return Colors::ColorToRGB(clBtnFace);
    const QColor c = widget->palette().color(widget->backgroundRole());
    return Colors::RGB(c.red(), c.green(), c.blue());
}

void AssignFont(TFont &font, const QFont &qfont)
{
    font.SetName(qfont.family());
    // The canvas works in pixels at 96 dpi: a point size is converted as the
    // framework does, a pixel size taken as it is.
    const int pixels = qfont.pixelSize() > 0 ? qfont.pixelSize() : qRound(qfont.pointSizeF() * TFont::PixelsPerInch / 72.0);
    font.SetHeight(-std::max(pixels, 1));
    TFontStyles style = 0;
    if (qfont.bold()) style |= fsBold;
    if (qfont.italic()) style |= fsItalic;
    if (qfont.underline()) style |= fsUnderline;
    if (qfont.strikeOut()) style |= fsStrikeOut;
    font.SetStyle(style);
}

void FrameIn(TCanvas &canvas, const TRect &r, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FrameRect(r);
}

void FillIn(TCanvas &canvas, const TRect &r, TColor color)
{
    canvas.Brush().SetColor(color);
    canvas.FillRect(r);
}

void HLine(TCanvas &canvas, int x1, int x2, int y, TColor color)
{
    FillIn(canvas, TRect(x1, y, x2, y + 1), color);
}

void VLine(TCanvas &canvas, int x, int y1, int y2, TColor color)
{
    FillIn(canvas, TRect(x, y1, x + 1, y2), color);
}

void PaintThrough(QWidget *widget, const std::function<void(TCanvas &)> &draw)
{
    // The buffer is not filled, so draw must paint every pixel. A zero-sized widget gives a null
    // image, and nothing is painted.
    QImage image(widget->size(), QImage::Format_RGB32);
    if (image.isNull()) return;
    {
        TCanvas canvas(&image);
        draw(canvas);
    }
    QPainter(widget).drawImage(0, 0, image);
}

void PaintOverParent(QWidget *widget, const std::function<void(TCanvas &)> &draw)
{
    QImage onBlack(widget->size(), QImage::Format_RGB32), onWhite(widget->size(), QImage::Format_RGB32);
    if (onBlack.isNull() || onWhite.isNull()) return;
    onBlack.fill(Qt::black);
    onWhite.fill(Qt::white);
    // draw runs once per buffer and must paint the same thing both times, or the coverage read
    // below is wrong.
    for (QImage *image : {&onBlack, &onWhite}) {
        TCanvas canvas(image);
        draw(canvas);
    }
    // A pixel covered by a of 255 reads b = a * c on black and
    // b + (255 - a) on white: the difference is what shows through.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto *b = reinterpret_cast<const QRgb *>(onBlack.constScanLine(y));
        const auto *w = reinterpret_cast<const QRgb *>(onWhite.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Examples: an opaque red pixel reads (255,0,0) on both buffers, so every difference
            // is 0, a = 255 and the output is red. An untouched pixel reads black and white, the
            // differences are 255, a = 0 and the output is fully transparent.
            const int a = 255 - std::min({qRed(w[x]) - qRed(b[x]), qGreen(w[x]) - qGreen(b[x]),
                                          qBlue(w[x]) - qBlue(b[x])});
            const int alpha = std::clamp(a, 0, 255);
            // Clamping each channel to alpha keeps the premultiplied rule that no channel exceeds
            // alpha.
            out[x] = qRgba(std::min(qRed(b[x]), alpha), std::min(qGreen(b[x]), alpha), std::min(qBlue(b[x]), alpha),
                           alpha);
        }
    }
    // The premultiplied image is composed over what the widget already holds.
    QPainter(widget).drawImage(0, 0, image);
}

}
