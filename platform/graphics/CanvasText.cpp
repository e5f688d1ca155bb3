// Text on the canvas. Glyphs are drawn by QPainter into a coverage mask the
// size of the line; the mask is then put onto the surface in the font colour,
// clipped, so every pixel format gets the same letters. Without antialiasing
// the mask holds only "ink" and "no ink" and the text leaves exactly the font
// colour behind.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasParts.h"
#include "platform/graphics/FontResolver.h"
#include "platform/graphics/TextLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

struct TextLine {
    int X = 0;
    int Y = 0;
    const TextLayout::Line *Line = nullptr;
};

// Puts one laid-out line onto the surface with its top-left at device (x, y),
// which may lie past the int range (only what reaches the surface shows).
void PutLine(const TSurface &s, const std::vector<TRect> &clip, const QFont &font, const QFontMetrics &fm,
             const TextLayout::Line &line, bool expandTabs, long long x, long long y, TColor color, bool antialias)
{
    // Empty text draws nothing, underlines included.
    if (line.Text.isEmpty()) return;
    // The mask extends past the line box on every side so that ink reaching beyond the advance
    // widths or the ascent and descent still lands in it. For a font height of 13, padX is 8 and
    // padY is 5, so the box is Width+16 by 23.
    const long long padX = fm.height() / 2 + 2;
    const long long padY = fm.height() / 4 + 2;
    const long long w = line.Width + 2 * padX;
    const long long h = fm.height() + 2 * padY;
    if (w <= 0 || h <= 0) return;
    // Only the part of the line that can show is rendered.
    const TRect64 box(x - padX, y - padY, x - padX + w, y - padY + h);
    TRect visible;
    // The mask covers only the bounding rectangle of the box's parts inside the clip rectangles,
    // in device ints, so it never grows past what can show.
    for (const TRect &c : clip) UnionRect(visible, visible, box.Clip(c));
    if (visible.IsEmpty()) return;

    QImage mask(visible.Width(), visible.Height(), QImage::Format_Alpha8);
    // A null image here means allocation failed; the line is then skipped.
    if (mask.isNull()) return;
    mask.fill(0);
    {
        QPainter p(&mask);
        // Within the line's own extent: the box holds the visible part.
        p.translate(static_cast<qreal>(box.Left - visible.Left), static_cast<qreal>(box.Top - visible.Top));
        p.setRenderHint(QPainter::TextAntialiasing, antialias);
        // Shape antialiasing stays off so the underline rectangles keep hard edges.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font);
        // Only alpha matters in an Alpha8 image: opaque black writes coverage 255.
        p.setPen(QColor(0, 0, 0, 255));
        // The baseline lies padY plus ascent below the box top, which puts the line's top at the
        // given y.
        const qreal baseline = static_cast<qreal>(padY + fm.ascent());
        // Each run is drawn at its own x offset; with expandTabs the runs follow the tab stops.
        for (const auto &[runX, runText] : TextLayout::Runs(fm, line.Text, expandTabs))
            p.drawText(QPointF(static_cast<qreal>(padX + runX), baseline), runText);
        // "&x" underlines its character.
        for (int idx : line.Underline) {
            const QString before = line.Text.left(idx);
            const int cx = TextLayout::LineWidth(fm, before, expandTabs);
            const int cw = fm.horizontalAdvance(line.Text.mid(idx, 1));
            const int uy = static_cast<int>(padY) + fm.ascent() + std::max(1, fm.underlinePos());
            p.fillRect(QRect(static_cast<int>(padX) + cx, uy, cw, std::max(1, fm.lineWidth())), QColor(0, 0, 0, 255));
        }
    }

    const TPixelCodec codec(s);
    const uint32_t ink = codec.ToRaw(color);
    const TColor inkRgb = Colors::ColorToRGB(color);
    const int bpp = s.Bpp();
    // Masks a raw value down to the surface's bits per pixel.
    const uint32_t mask32 = RawPixels::Mask(bpp);
    // Indexed surfaces and non-antialiased fonts never mix colours. Their coverage is cut at 128
    // into ink or nothing.
    const bool blend = antialias && !PixelFormats::IsIndexed(s.Format);
    for (const TRect &c : clip) {
        TRect t;
        if (!IntersectRect(t, c, visible)) continue;
        for (int dy = t.Top; dy < t.Bottom; ++dy) {
            // Rows and columns of the mask are offset by the visible origin, since the mask starts
            // there.
            const uchar *m = mask.constScanLine(dy - visible.Top);
            uint8_t *row = s.Row(dy);
            for (int dx = t.Left; dx < t.Right; ++dx) {
                const uint32_t a = m[dx - visible.Left];
                if (a == 0) continue;
                if (!blend) {
                    if (a >= 128) RawPixels::Write(row, dx, bpp, CanvasParts::Finish(s, ink, mask32));
                    continue;
                }
                // Full coverage writes the ink directly without reading the pixel underneath.
                if (a == 255) {
                    RawPixels::Write(row, dx, bpp, CanvasParts::Finish(s, ink, mask32));
                    continue;
                }
                const uint32_t under = static_cast<uint32_t>(codec.ToColor(RawPixels::Read(row, dx, bpp)));
                const uint32_t over = static_cast<uint32_t>(inkRgb);
                uint32_t mixed = 0;
                // Mixes each of the low three bytes; the top byte of mixed stays 0. With u = 0, o
                // = 255 and a = 128, the channel is (32640+127)/255 = 128.
                for (int sh = 0; sh < 24; sh += 8) {
                    const uint32_t u = (under >> sh) & 0xFF, o = (over >> sh) & 0xFF;
                    mixed |= ((u * (255 - a) + o * a + 127) / 255) << sh;
                }
                RawPixels::Write(row, dx, bpp,
                                 CanvasParts::Finish(s, codec.ToRaw(TColor(static_cast<int32_t>(mixed))), mask32));
            }
        }
    }
}

// Text as one line, "&" shown as is (TextOut and TextRect).
TextLayout::Line OneLine(const QFontMetrics &fm, const QString &text)
{
    // Prefix is off, so "&" stays in the text and no character is underlined. An empty layout
    // yields a default line, which PutLine skips.
    TextLayout::Options o;
    o.SingleLine = true;
    o.Prefix = false;
    std::vector<TextLayout::Line> lines = TextLayout::Layout(fm, text, o);
    return lines.empty() ? TextLayout::Line() : std::move(lines[0]);
}

// Keeps only the non-empty intersections with r; an empty result draws nothing.
std::vector<TRect> ClipTo(const std::vector<TRect> &clip, const TRect &r)
{
    std::vector<TRect> out;
    for (const TRect &c : clip) {
        TRect t;
        if (IntersectRect(t, c, r)) out.push_back(t);
    }
    return out;
}

}

int TCanvas::TextWidth(const QString &text) const { return TextExtent(text).cx; }

int TCanvas::TextHeight(const QString &text) const { return TextExtent(text).cy; }

// The width is measured with tabs not expanded. The height is the font height whatever the text,
// even when the text is empty.
TSize TCanvas::TextExtent(const QString &text) const
{
    const QFontMetrics fm(FontResolver::ToQFont(m_font));
    return TSize(TextLayout::LineWidth(fm, text, false), fm.height());
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    const TSurface s = Surface();
    const QFont font = FontResolver::ToQFont(m_font);
    const QFontMetrics fm(font);
    const TextLayout::Line line = OneLine(fm, text);
    // Without a surface nothing is drawn, but the pen still moves.
    if (!s.IsEmpty()) {
        Changing();
        const TPoint64 at = ToDevice64(x, y);
        // The background fills only the line box, without the mask padding, saturated to the int
        // range.
        const TRect64 cell(at.X, at.Y, at.X + line.Width, at.Y + fm.height());
        if (BackgroundOpaque()) FillRectDevice(s, cell.Saturated(), SolidFill(s, m_brush.Color(), 0xF0));
        PutLine(s, DeviceClipRects(s), font, fm, line, false, at.X, at.Y, m_font.Color(), m_font.Antialiased());
        Changed();
    }
    // The pen moves in logical units, by the line width from the given x; y is unchanged.
    m_penPos = TPoint(ClampToInt(static_cast<long long>(x) + line.Width), y);
}

void TCanvas::TextRect(const TRect &r, int x, int y, const QString &text)
{
    const TSurface s = Surface();
    // Unlike TextOut, an empty surface leaves everything untouched.
    if (s.IsEmpty()) return;
    const QFont font = FontResolver::ToQFont(m_font);
    const QFontMetrics fm(font);
    const TextLayout::Line line = OneLine(fm, text);
    Changing();
    const TRect box = ToDevice(r);
    const std::vector<TRect> clip = ClipTo(DeviceClipRects(s), box);
    // The background covers all of r's device rectangle, not just the text.
    if (BackgroundOpaque()) FillRectDevice(s, box, SolidFill(s, m_brush.Color(), 0xF0));
    const TPoint64 at = ToDevice64(x, y);
    PutLine(s, clip, font, fm, line, false, at.X, at.Y, m_font.Color(), m_font.Antialiased());
    Changed();
}

int TCanvas::DrawText(const QString &text, TRect &r, unsigned flags)
{
    const QFont font = FontResolver::ToQFont(m_font);
    const QFontMetrics fm(font);
    TextLayout::Options o;
    o.MaxWidth = r.Width();
    o.WordBreak = flags & DT_WORDBREAK;
    o.SingleLine = flags & DT_SINGLELINE;
    o.ExpandTabs = flags & DT_EXPANDTABS;
    o.Prefix = !(flags & DT_NOPREFIX);
    const std::vector<TextLayout::Line> lines = TextLayout::Layout(fm, text, o);
    // Places in 64 bits: a rectangle may span the whole int range.
    const long long lineHeight = fm.height();
    // With 3 lines of height 13, total is 39.
    const long long total = lineHeight * static_cast<long long>(lines.size());
    int widest = 0;
    for (const TextLayout::Line &l : lines) widest = std::max(widest, l.Width);

    // Only measures: r gets its new right and bottom edges and nothing is drawn. With r.Top 10 and
    // 3 lines of 13, Bottom becomes 49 and 39 is returned.
    if (flags & DT_CALCRECT) {
        r.Right = ClampToInt(static_cast<long long>(r.Left) + widest);
        r.Bottom = ClampToInt(r.Top + total);
        return ClampToInt(total);
    }
    const TRect64 box(r);
    long long top = box.Top;
    // Vertical placement applies only to single-line text; multi-line text always starts at the
    // top.
    if (flags & DT_SINGLELINE) {
        // With a box height of 40 and a line height of 13, top = Top + 27/2 = Top + 13.
        if (flags & DT_VCENTER) top = box.Top + (box.Height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM) top = box.Bottom - lineHeight;
    }
    const TSurface s = Surface();
    if (!s.IsEmpty()) {
        Changing();
        std::vector<TRect> clip = DeviceClipRects(s);
        // DT_NOCLIP keeps only the surface clip, so text may spill past r.
        if (!(flags & DT_NOCLIP)) clip = ClipTo(clip, ToDevice(r));
        long long y = top;
        for (const TextLayout::Line &l : lines) {
            long long x = box.Left;
            // With a box width of 100 and a line width of 40, x = Left + 30.
            if (flags & DT_CENTER) x = box.Left + (box.Width() - l.Width) / 2;
            else if (flags & DT_RIGHT) x = box.Right - l.Width;
            const TRect64 cell = ToDevice64(TRect64(x, y, x + l.Width, y + lineHeight));
            if (BackgroundOpaque()) {
                // The background is filled per line cell, clipped like the text.
                for (const TRect &c : clip) FillRectDevice(s, cell.Clip(c), SolidFill(s, m_brush.Color(), 0xF0));
            }
            PutLine(s, clip, font, fm, l, o.ExpandTabs, cell.Left, cell.Top, m_font.Color(), m_font.Antialiased());
            y += lineHeight;
        }
        Changed();
    }
    // Counts from the box top to the text's bottom: with a VCENTER offset of 13 and one 13-pixel
    // line, the result is 26.
    if (flags & DT_SINGLELINE && flags & (DT_VCENTER | DT_BOTTOM)) return ClampToInt(top - box.Top + total);
    return ClampToInt(total);
}
