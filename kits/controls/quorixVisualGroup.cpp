/*
 * Paints a group box itself through the kit's canvas. paintEvent hands a canvas to PaintTo, which
 * fills the whole area with the widget's colour, draws the etched frame when Border is set, then
 * draws the caption near the top edge. SetBorder repaints only when the value changes.
 */
#include "kits/controls/quorixVisualGroup.h"

#include "kits/controls/KitCanvas.h"

TqxVisualGroup::TqxVisualGroup(QWidget *parent) : QGroupBox(parent) {}

TqxVisualGroup::TqxVisualGroup(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

void TqxVisualGroup::SetBorder(bool border)
{
    if (border == m_border) return;
    m_border = border;
    update();
}

void TqxVisualGroup::PaintTo(TCanvas &c) const
{
    const int w = width(), h = height();
    const TColor face = KitCanvas::WidgetColor(this);
    KitCanvas::FillIn(c, TRect(0, 0, w, h), face);
    KitCanvas::AssignFont(c.Font(), font());
    c.Font().SetColor(isEnabled() ? clBtnText : clGrayText);
    // The frame starts half a text height down, so its top line runs through the caption's middle:
    // a text height of 16 puts the frame at y 8.
    const int th = c.TextHeight(QStringLiteral("0"));
    const TRect frame(0, th / 2, w, h);
    if (m_border) {
        // An etched line: highlight one pixel right and down, shadow over it.
        KitCanvas::FrameIn(c, frame.Offset(1, 1), clBtnHighlight);
        KitCanvas::FrameIn(c, frame, clBtnShadow);
    }
    const QString caption = title();
    if (caption.isEmpty()) return;
    TRect text(0, 0, 0, th);
    // DT_CALCRECT only measures. The caption then goes 8 pixels in from the left edge, or from the
    // right edge in a right-to-left layout.
    c.DrawText(caption, text, DT_SINGLELINE | DT_CALCRECT);
    const int tw = text.Width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    text = rtl ? TRect(w - 8 - tw, 0, w - 8, th) : TRect(8, 0, 8 + tw, th);
    c.Brush().SetColor(face);
    c.DrawText(caption, text, DT_SINGLELINE | (rtl ? DT_RIGHT : DT_LEFT));
}

void TqxVisualGroup::paintEvent(QPaintEvent *)
{
    KitCanvas::PaintThrough(this, [this](TCanvas &c) { PaintTo(c); });
}
