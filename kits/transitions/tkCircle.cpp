/*
 * Paints the circle transition's mask one frame at a time. GeometryOf turns a style, a sub-style
 * and the area size into a centre point, a reach (the distance from that point to the farthest
 * corner) and a grow or shrink choice. InitializeFrames sets the frame count to that reach and
 * seeds the two boxes. Each PaintMask call draws a disc whose radius comes from the frame number.
 * It then narrows what is copied, using m_lastBox (the previous frame's update rect) and, when
 * shrinking, m_nextBox (the rect the next frame updates). InitializeFrames must therefore run
 * before the first PaintMask.
 */
#include "kits/transitions/tkCircle.h"

#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"

#include <cmath>

TCircleTransition::TCircleTransition(QObject *owner) : TMaskedTransition(owner) { SetStyleCount(3); }

QString TCircleTransition::Description() const { return QStringLiteral("Circle"); }

// Style 0 has no sub-styles, style 1 has two, styles 2 and 3 have eight, and any other style
// reports one.
uint16_t TCircleTransition::GetSubStyleCount(uint16_t style) const
{
    switch (style) {
    case 0: return 0;
    case 1: return 2;
    case 2:
    case 3: return 8;
    default: return 1;
    }
}

uint16_t TCircleTransition::GetReversedSubStyle(uint16_t style, uint16_t subStyle) const
{
    // At the centre, sub-styles 1 (grow) and 2 (shrink) swap.
    if (style == 1 && (subStyle == 1 || subStyle == 2)) return subStyle == 1 ? 2 : 1;
    // The grow and shrink variants of the same point.
    if ((style == 2 || style == 3) && subStyle >= 1 && subStyle <= 8) return subStyle <= 4 ? subStyle + 4 : subStyle - 4;
    // Other styles and out-of-range sub-styles come back unchanged; for styles 2 and 3, sub-style
    // 3 becomes 7 and 6 becomes 2.
    return subStyle;
}

namespace {

// Rounds to the nearest integer through Numbers::Round rather than truncating.
int RoundSqrt(double v) { return static_cast<int>(Numbers::Round(std::sqrt(v))); }

// The squares are formed in double, so large sides cannot overflow int; Reach(3, 4) is 5.
int Reach(int dx, int dy) { return RoundSqrt(double(dx) * dx + double(dy) * dy); }

}

TCircleTransition::Geometry TCircleTransition::GeometryOf(int style, int subStyle, int w, int h)
{
    // A default Geometry is not Valid, so any unknown style or sub-style pair ends up with zero
    // frames and an empty update rect.
    Geometry g;
    // Integer halves: a width of 101 puts the middle at 50.
    const int hw = w / 2, hh = h / 2;
    if (style == 1 && (subStyle == 1 || subStyle == 2)) {
        g = {true, hw, hh, Reach(hw, hh), subStyle == 1};
    } else if (style == 2 && subStyle >= 1 && subStyle <= 8) {
        static constexpr int corners[4][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}}; // top-left, bottom-right, bottom-left, top-right
        // Sub-styles 1 and 5 pick index 0, 2 and 6 index 1, and so on; the 0/1 pair scaled by w
        // and h gives the corner. Sub-style 6, for example, is the bottom-right corner (w, h),
        // shrinking.
        const int *c = corners[(subStyle - 1) % 4];
        g = {true, c[0] * w, c[1] * h, Reach(w, h), subStyle <= 4};
    } else if (style == 3 && subStyle >= 1 && subStyle <= 8) {
        switch ((subStyle - 1) % 4) {
        // From the middle of the left or right side, the farthest corners are w across and hh up
        // or down.
        case 0: g = {true, 0, hh, Reach(w, hh), true}; break;
        case 1: g = {true, w, hh, Reach(w, hh), true}; break;
        case 2: g = {true, hw, 0, Reach(hw, h), true}; break;
        default: g = {true, hw, h, Reach(hw, h), true}; break;
        }
        // The cases above all set Grow to true; here it is set by the sub-style half instead.
        g.Grow = subStyle <= 4;
    }
    return g;
}

void TCircleTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    TMaskedTransition::InitializeFrames(data, totalFrames);
    const Geometry g = GeometryOf(EffectiveStyle(), EffectiveSubStyle(), data.Width, data.Height);
    // One frame per pixel of radius: a centre circle on a 60 x 80 area has Reach(30, 40) = 50
    // frames.
    totalFrames = g.Valid ? g.Reach : 0;
    // Growing starts with nothing covered; shrinking starts with the whole area, which is also the
    // first frame's update rect.
    m_lastBox = m_nextBox = g.Grow ? TRect() : TRect(0, 0, data.Width, data.Height);
}

void TCircleTransition::PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int, TTETransitionData &data, bool &positive)
{
    const Geometry g = GeometryOf(EffectiveStyle(), EffectiveSubStyle(), data.Width, data.Height);
    positive = true;
    if (!g.Valid) {
        SetUpdateRect(TRect());
        return;
    }
    const TRect area(0, 0, data.Width, data.Height);
    TCanvas &canvas = mask.Canvas();
    auto shrunk = [](const TRect &r, int by) { return TRect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by); };
    if (g.Grow) {
        // The radius is currentFrame whenever totalFrames equals Reach, as InitializeFrames sets
        // it.
        const int r = currentFrame + g.Reach - totalFrames;
        // r minus the half-side of the square inscribed in the disc. For r = 10: 100 / 2 = 50,
        // sqrt 7.07 rounds to 7, so the inset is 3.
        const int inset = r - RoundSqrt(double((int64_t(r) * r) / 2));
        // What the previous disc covered, less a margin, is not copied again.
        SetUnchangedRect(shrunk(m_lastBox, inset + 1));
        const TRect box(g.Cx - r, g.Cy - r, g.Cx + r, g.Cy + r);
        SetUpdateRect(Intersection(box, area));
        canvas.Ellipse(box);
        // The clipped box of this disc becomes the previous box for the next frame's unchanged
        // rect.
        m_lastBox = UpdateRect();
    } else {
        // The disc marks what stays old.
        positive = false;
        // Frame 1 gives the full reach and the last frame (currentFrame = Reach) a radius of 1.
        const int r = g.Reach - currentFrame + 1;
        // s is the half-side of the square inscribed in the disc; that square stays old this frame
        // and also lay inside the previous box.
        const int s = RoundSqrt(double((int64_t(r) * r) / 2));
        SetUnchangedRect(Intersection(TRect(g.Cx - s, g.Cy - s, g.Cx + s, g.Cy + s), m_lastBox));
        // The update rect is the box the previous frame prepared, which on the first frame is the
        // whole area.
        SetUpdateRect(Intersection(m_nextBox, area));
        const TRect box(g.Cx - r, g.Cy - r, g.Cx + r, g.Cy + r);
        canvas.Ellipse(box);
        // This disc's box, widened by step on every side, is the next frame's update rect.
        m_nextBox = TRect(box.Left - step, box.Top - step, box.Right + step, box.Bottom + step);
        m_lastBox = UpdateRect();
    }
}
