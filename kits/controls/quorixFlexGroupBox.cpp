/*
 * Paints a group box in one of two ways: framed, with the bold caption in a gap of an etched
 * frame, or frameless, as the caption followed by an etched rule. DrawParts does the drawing in
 * both cases. On the screen, paintEvent draws over the parent's background. PaintTo first fills
 * the whole area with the widget's colour and passes that colour as the caption's background.
 */
#include "kits/controls/quorixFlexGroupBox.h"

#include "kits/controls/KitCanvas.h"

TqxFlexGroupBox::TqxFlexGroupBox(QWidget *parent) : QGroupBox(parent)
{
    // The box itself never takes keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

TqxFlexGroupBox::TqxFlexGroupBox(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TqxFlexGroupBox::SetBorder(bool border)
{
    if (border == m_border) return;
    m_border = border;
    update();
}

namespace {
void UseCaptionFont(TCanvas &c, const QWidget *w)
{
    KitCanvas::AssignFont(c.Font(), w->font());
    c.Font().SetStyle(c.Font().Style() | fsBold);
    c.Font().SetColor(w->isEnabled() ? clBtnText : clGrayText);
}
}

int TqxFlexGroupBox::CaptionHeight() const
{
    // A 1×1 image gives a canvas for measuring the font without painting the widget.
    QImage probe(1, 1, QImage::Format_RGB32);
    TCanvas c(&probe);
    UseCaptionFont(c, this);
    return c.TextHeight(QStringLiteral("0"));
}

void TqxFlexGroupBox::PaintTo(TCanvas &c) const
{
    const TColor face = KitCanvas::WidgetColor(this);
    KitCanvas::FillIn(c, TRect(0, 0, width(), height()), face);
    DrawParts(c, &face);
}

void TqxFlexGroupBox::DrawParts(TCanvas &c, const TColor *face) const
{
    const int w = width(), h = height();
    UseCaptionFont(c, this);
    const int th = c.TextHeight(QStringLiteral("0"));
    // The frame's top sits at the middle of the caption's height; with th 14 it starts at y 6.
    const TRect frame(0, th / 2 - 1, w, h);
    const QString caption = title();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    TRect text;
    if (!caption.isEmpty()) {
        text = TRect(0, 0, 0, th);
        c.DrawText(caption, text, DT_SINGLELINE | DT_CALCRECT);
        const int tw = text.Width();
        // The caption sits 4 pixels in from the left edge, or from the right edge in right-to-left
        // layout. Its width comes from the DT_CALCRECT measurement above.
        text = rightToLeft ? TRect(frame.Right - 4 - tw, 0, frame.Right - 4, th) : TRect(4, 0, 4 + tw, th);
    }
    if (m_border) {
        // The caption stands in a gap of the frame.
        if (!caption.isEmpty()) c.ExcludeClipRect(text);
        const TRect inner(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
        KitCanvas::FrameIn(c, inner, clBtnHighlight);
        // A highlight frame one pixel down and right of a shadow frame gives the etched line.
        KitCanvas::FrameIn(c, inner.Offset(-1, -1), clBtnShadow);
        c.RemoveClip();
    }
    if (caption.isEmpty()) return;
    // The etched rule from the caption to the right edge.
    KitCanvas::HLine(c, text.Right + 2, w, th / 2, clBtnShadow);
    KitCanvas::HLine(c, text.Right + 2, w, th / 2 + 1, clBtnHighlight);
    if (face) {
        c.Brush().SetColor(*face);
    } else {
        // Without a face the caption's background is left clear. The brush goes back to solid
        // afterwards for later drawing on the same canvas.
        c.Brush().SetStyle(bsClear);
    }
    c.DrawText(caption, text, DT_SINGLELINE | (rightToLeft ? DT_RIGHT : DT_LEFT));
    c.Brush().SetStyle(bsSolid);
}

void TqxFlexGroupBox::paintEvent(QPaintEvent *)
{
    // On the background its parent painted (a tab page is lighter than the
    // dialog), not on a block of the window's colour.
    KitCanvas::PaintOverParent(this, [this](TCanvas &c) { DrawParts(c, nullptr); });
}
