/*
 * Paints frames in the TSkFrameStyle styles with the system 3-D colours and provides a widget that
 * shows them around its children. FrameInset gives the room each style takes, and TSkCustomGroup
 * sets it as its contents margins, so child layouts stay inside the frame. DrawFrame paints the
 * frame, and for the group style the background and caption too; paintEvent fills the background
 * for the other styles, calls DrawFrame, draws a non-group caption and then the OnPaint hook.
 * Style, caption and font changes recompute the margins and repaint.
 */
#include "kits/shell/USkFrame.h"

#include "platform/base/Colors.h"

#include <QEvent>
#include <QPainter>

namespace {
QColor SystemQColor(TColor c)
{
    const TColor rgb = Colors::ColorToRGB(c);
    // The packed value holds red in the low byte, green in the next and blue in the third:
    // 0x804020 gives red 0x20, green 0x40, blue 0x80.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// The text height of the control's font.
int CaptionHeight(const QFont &font) { return QFontMetrics(font).height(); }
}

TSkFrameColors FrameColors()
{
    return {SystemQColor(clBtnHighlight), SystemQColor(clBtnShadow), SystemQColor(cl3DDkShadow), SystemQColor(clBtnFace),
            SystemQColor(clWindowFrame)};
}

QMargins FrameInset(TSkFrameStyle style, const QFont &font, const QString &caption)
{
    switch (style) {
    case ptfsNone: return {};
    // The caption's text height on top keeps children below the caption line.
    case ptfsGroup: return {2, caption.isEmpty() ? 2 : CaptionHeight(font), 2, 2};
    case ptfsLowered:
    case ptfsRaised: return {2, 2, 2, 2};
    case ptfsDint:
    case ptfsBump:
    case ptfsSingle: return {1, 1, 1, 1};
    case ptfsHorzLine: return {0, 2, 0, 0};
    case ptfsHorzEdge: return {0, 2, 0, 2};
    case ptfsVertLine: return {2, 0, 0, 0};
    case ptfsVertEdge: return {2, 0, 2, 0};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

namespace {
// Top and left in one colour, bottom and right in another, at a depth.
void Edge(QPainter &p, const QRect &r, int depth, const QColor &topLeft, const QColor &bottomRight)
{
    // Depth shrinks the rectangle on every side, so a call at depth 1 lies just inside one at
    // depth 0 and the two make a two-pixel bevel.
    const int l = r.left() + depth, t = r.top() + depth, rr = r.right() - depth, b = r.bottom() - depth;
    p.setPen(bottomRight);
    p.drawLine(l, b, rr, b);
    p.drawLine(rr, t, rr, b);
    // Drawn second, the top-left colour overwrites the top-right and bottom-left corner pixels
    // that the bottom and right lines also cover.
    p.setPen(topLeft);
    p.drawLine(l, t, rr, t);
    p.drawLine(l, t, l, b);
}

void Etched(QPainter &p, QPoint a, QPoint b, QPoint step, const TSkFrameColors &c)
{
    // A shadow line with a highlight line one step down (horizontal) or right (vertical) gives a
    // grooved line.
    p.setPen(c.Shadow);
    p.drawLine(a, b);
    p.setPen(c.Highlight);
    p.drawLine(a + step, b + step);
}
}

void DrawFrame(QPainter &p, const QRect &r, TSkFrameStyle style, const QString &caption, const QFont &font, bool enabled,
               const QColor &back)
{
    const TSkFrameColors c = FrameColors();
    p.save();
    switch (style) {
    case ptfsNone: break;
    case ptfsGroup: {
        if (back.isValid()) p.fillRect(r, back);
        const int ch = caption.isEmpty() ? 0 : CaptionHeight(font);
        // The frame's top runs through the middle of the caption: a caption 14 pixels high puts it
        // 7 pixels below the rectangle's top.
        const int top = r.top() + ch / 2;
        p.setPen(c.Highlight);
        // The highlight outline sits one pixel right and below the shadow outline, which is one
        // pixel smaller at the bottom right, so the two interleave into an etched double line.
        p.drawRect(QRect(QPoint(r.left() + 1, top + 1), r.bottomRight()).adjusted(0, 0, -1, -1));
        p.setPen(c.Shadow);
        p.drawRect(QRect(QPoint(r.left(), top), r.bottomRight()).adjusted(0, 0, -2, -2));
        if (!caption.isEmpty()) {
            p.setFont(font);
            const QFontMetrics fm(font);
            // 8 pixels are kept free on each side; std::max stops a rectangle narrower than 16
            // pixels from giving a negative width.
            const QString text = fm.elidedText(caption, Qt::ElideRight, std::max(0, r.width() - 16));
            const QRect box(r.left() + 8, r.top(), fm.horizontalAdvance(text), ch);
            // The back colour blanks the frame line behind the caption text.
            if (back.isValid()) p.fillRect(box, back);
            // Disabled: a highlight copy one pixel down-right, then the text in shadow colour over
            // it, gives the embossed look.
            if (!enabled) {
                p.setPen(c.Highlight);
                p.drawText(box.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
                p.setPen(c.Shadow);
            } else {
                p.setPen(SystemQColor(clWindowText));
            }
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        break;
    }
    case ptfsLowered:
        Edge(p, r, 0, c.Shadow, c.Highlight);
        Edge(p, r, 1, c.Dark, c.Face);
        break;
    case ptfsRaised:
        Edge(p, r, 0, c.Highlight, c.Dark);
        Edge(p, r, 1, c.Face, c.Shadow);
        break;
    case ptfsDint: Edge(p, r, 0, c.Shadow, c.Highlight); break;
    case ptfsBump: Edge(p, r, 0, c.Highlight, c.Shadow); break;
    case ptfsSingle:
        p.setPen(c.Frame);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    // Falls through: the edge styles draw the far line and then the same line as the plain style.
    case ptfsHorzEdge: Etched(p, r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), {0, 1}, c); [[fallthrough]];
    case ptfsHorzLine: Etched(p, r.topLeft(), r.topRight(), {0, 1}, c); break;
    case ptfsVertEdge: Etched(p, r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), {1, 0}, c); [[fallthrough]];
    case ptfsVertLine: Etched(p, r.topLeft(), r.bottomLeft(), {1, 0}, c); break;
    }
    // The save and restore keep the pens and font set here from reaching the caller's painter.
    p.restore();
}

TSkCustomGroup::TSkCustomGroup(QWidget *parent, TSkFrameStyle style) : QWidget(parent), m_style(style)
{
    resize(64, 48);
    UpdateInset();
}

void TSkCustomGroup::SetFrameStyle(TSkFrameStyle style)
{
    m_style = style;
    UpdateInset();
    update();
}

void TSkCustomGroup::SetCaption(const QString &caption)
{
    m_caption = caption;
    UpdateInset();
    update();
}

QColor TSkCustomGroup::Color() const { return m_noColor ? QColor() : palette().color(QPalette::Window); }

void TSkCustomGroup::SetColor(const QColor &color)
{
    // An invalid colour only sets the flag: the palette keeps its old window colour, which comes
    // back if a valid colour is set later.
    m_noColor = !color.isValid();
    if (color.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color);
        setPalette(p);
    }
    update();
}

void TSkCustomGroup::UpdateInset() { setContentsMargins(FrameInset(m_style, font(), m_caption)); }

void TSkCustomGroup::changeEvent(QEvent *event)
{
    // Children follow the group's enabled state through Qt; the caption's
    // height follows the font.
    if (event->type() == QEvent::FontChange) UpdateInset();
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

void TSkCustomGroup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The fill uses the background role's colour, while Color reports the Window entry; both are
    // invalid when no colour is set.
    const QColor back = m_noColor ? QColor() : palette().color(backgroundRole());
    // The group style fills its own background in DrawFrame, under its caption box.
    if (DefaultDrawing && m_style != ptfsGroup && back.isValid()) p.fillRect(rect(), back);
    DrawFrame(p, rect(), m_style, m_caption, font(), isEnabled(), back);
    // Other styles draw their caption inside the contents rectangle, less FrameSpace on the left
    // and right, placed by Alignment's horizontal bits and elided to fit.
    if (DefaultDrawing && m_style != ptfsGroup && !m_caption.isEmpty()) {
        const QRect inner = contentsRect().adjusted(FrameSpace, 0, -FrameSpace, 0);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(inner, int(Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(m_caption, Qt::ElideRight, inner.width()));
    }
    // The hook runs last, so it draws over the frame and the caption.
    if (OnPaint) OnPaint(*this, p);
}
