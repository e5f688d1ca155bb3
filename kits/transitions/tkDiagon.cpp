/*
 * Paints the diagonal transition's mask. The mask is cleared each frame, and PaintMask draws only
 * the band of diagonals added since the previous frame, growing the update rect from empty.
 * Diagonals are numbered 1 to W + H - 1 in two families. StartOf and EndOf give a diagonal's end
 * points clipped to the area, and PaintBand fills s consecutive diagonals ending at e. PaintFront
 * maps a corner sub-style to a family and a counting direction. Style 2 has ShareFrames divide its
 * frames between two fronts and paints each one through PaintFront.
 */
#include "kits/transitions/tkDiagon.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <vector>

TDiagonalTransition::TDiagonalTransition(QObject *owner) : TMaskedTransition(owner) { SetStyleCount(2); }

QString TDiagonalTransition::Description() const { return QStringLiteral("Diagonal"); }

uint16_t TDiagonalTransition::GetSubStyleCount(uint16_t style) const
{
    // Styles 1 and 2 have four sub-styles, style 0 has none and any other style reports one.
    if (style == 0) return 0;
    return style == 1 || style == 2 ? 4 : 1;
}

uint16_t TDiagonalTransition::GetReversedSubStyle(uint16_t style, uint16_t subStyle) const
{
    static constexpr uint16_t corner[5] = {0, 2, 1, 4, 3}; // each corner and the one opposite
    static constexpr uint16_t fronts[5] = {0, 3, 4, 1, 2}; // meeting in the middle and starting from it
    // Sub-styles outside 1 to 4 come back unchanged; entry 0 of each table is never used. In style
    // 1, sub-style 3 (bottom-left) reverses to 4 (top-right).
    if (subStyle < 1 || subStyle > 4) return subStyle;
    if (style == 1) return corner[subStyle];
    if (style == 2) return fronts[subStyle];
    return subStyle;
}

void TDiagonalTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    TMaskedTransition::InitializeFrames(data, totalFrames);
    const int style = EffectiveStyle();
    // One frame per diagonal: a 4 x 3 area has 6 frames; any other style has none.
    totalFrames = style == 1 || style == 2 ? data.Width + data.Height - 1 : 0;
}

namespace {

// Points of diagonal d. Falling family (from the top-left): x + y = d - 1.
// Rising family (from the bottom-left): x - y = d - h.
TPoint StartOf(bool falling, int d, int h)
{
    // A falling diagonal starts at its lowest point: with h = 3 and d = 5 that is (2, 2), where x
    // + y = 4.
    if (falling) return TPoint(std::max(0, d - h), std::min(h - 1, d - 1));
    // A rising diagonal starts at its top-left point: h = 3, d = 1 gives (0, 2), the bottom-left
    // pixel, where x - y = -2.
    return TPoint(std::max(0, d - h), std::max(0, h - d));
}

TPoint EndOf(bool falling, int d, int w, int h)
{
    // The end is the upper-right point: w = 4, d = 5 gives (3, 1).
    if (falling) return TPoint(std::min(w - 1, d - 1), std::max(0, d - w));
    // With w = 4 and h = 3, d = 1 ends at (0, 2), its own start, and d = 6 ends at (3, 0).
    return TPoint(std::min(w - 1, d - 1), std::min(h - 1, w + h - d - 1));
}

// The point of diagonal d on row y.
TPoint OnRow(bool falling, int d, int y, int h) { return falling ? TPoint(d - 1 - y, y) : TPoint(d - h + y, y); }

}

void TDiagonalTransition::PaintBand(TCanvas &canvas, bool falling, int s, int e, int w, int h)
{
    // A band of zero or fewer diagonals paints nothing and leaves the update rect alone.
    if (s < 1) return;
    auto grow = [this](const TRect &r) { GrowUpdateRect(r); };
    auto boxOf = [&](int d) {
        const TPoint a = StartOf(falling, d, h), b = EndOf(falling, d, w, h);
        // A falling diagonal runs from bottom-left to top-right, so its box takes x from the
        // start, y from the end, and exclusive right and bottom edges.
        return falling ? TRect(a.X, b.Y, b.X + 1, a.Y + 1) : TRect(a.X, a.Y, b.X + 1, b.Y + 1);
    };
    if (s == 1) {
        grow(boxOf(e));
        const TPoint a = StartOf(falling, e, h), b = EndOf(falling, e, w, h);
        // One step beyond the end: the line leaves that point out.
        canvas.MoveTo(a.X, a.Y);
        canvas.LineTo(b.X + 1, falling ? b.Y - 1 : b.Y + 1);
        return;
    }
    // f is the band's first diagonal: s = 3 ending at e = 10 gives f = 8.
    const int f = e - s + 1;
    // Every diagonal between f and e lies within the boxes of f and e, so growing by those two
    // covers the band.
    grow(boxOf(f));
    grow(boxOf(e));
    // The band is drawn as the parallelogram between f and e over the rows from where f ends to
    // where e starts, the widest rows any diagonal in the band uses. Its corners can lie outside
    // the area.
    const int startRowOfE = StartOf(falling, e, h).Y, endRowOfF = EndOf(falling, f, w, h).Y;
    std::vector<TPoint> corners;
    if (falling)
        corners = {OnRow(true, f, startRowOfE, h), OnRow(true, f, endRowOfF, h), OnRow(true, e, endRowOfF, h), OnRow(true, e, startRowOfE, h)};
    else
        corners = {OnRow(false, f, endRowOfF, h), OnRow(false, f, startRowOfE, h), OnRow(false, e, startRowOfE, h), OnRow(false, e, endRowOfF, h)};
    canvas.Polygon(corners);
}

void TDiagonalTransition::PaintFront(TCanvas &canvas, int subStyle, int s, int frame, int w, int h)
{
    if (s < 1) return;
    // Counts from the opposite corner: the first band (frame = s) ends at diagonal w + h - 1, so
    // with w = 4, h = 3 and s = 1, frame 1 is diagonal 6.
    const int fromEnd = w + h + s - frame - 1;
    switch (subStyle) {
    // Falling diagonals numbered from the top-left serve sub-style 1; sub-style 2 counts the same
    // family from the bottom-right. Rising diagonals, with diagonal 1 at the bottom-left pixel,
    // serve 3, and 4 counts them from the top-right.
    case 1: PaintBand(canvas, true, s, frame, w, h); break;
    case 2: PaintBand(canvas, true, s, fromEnd, w, h); break;
    case 3: PaintBand(canvas, false, s, frame, w, h); break;
    case 4: PaintBand(canvas, false, s, fromEnd, w, h); break;
    default: break;
    }
}

void TDiagonalTransition::PaintMask(TBitmap &mask, int currentFrame, int step, int, int, TTETransitionData &data, bool &positive)
{
    positive = true;
    // Each frame starts with an empty update rect that the painted bands grow.
    SetUpdateRect(TRect());
    const int w = data.Width, h = data.Height, s = step;
    TCanvas &canvas = mask.Canvas();
    const int style = EffectiveStyle(), sub = EffectiveSubStyle();
    if (style == 1) {
        PaintFront(canvas, sub, s, currentFrame, w, h);
        return;
    }
    if (style != 2 || sub < 1 || sub > 4) return;
    // Two fronts share the frames: odd ones belong to front A, even ones to B.
    const int F = sub <= 2 ? currentFrame : w + h + s - currentFrame - 1;
    // Odd sub-styles pair the top-left and bottom-right fronts (corner sub-styles 1 and 2), even
    // ones the bottom-left and top-right fronts (3 and 4).
    const int a = sub % 2 == 1 ? 1 : 3, b = a + 1;
    ShareFrames(F, s, 0, [&](bool frontA, int steps, int frame) { PaintFront(canvas, frontA ? a : b, steps, frame, w, h); });
}
