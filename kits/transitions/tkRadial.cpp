/*
 * Builds each frame's mask from straight rays drawn from a pivot to points on a one-pixel ring
 * just outside the area, one ring position per frame. InitializeFrames sizes the ring and counts
 * the frames for the style and sub-style. PaintMask picks each entry's arms and frame numbers.
 * PaintArm maps backward frames, PositionOf and PivotOf place the arm, and Wedge draws the rays
 * and grows the update rectangle.
 */
#include "kits/transitions/tkRadial.h"

#include "platform/graphics/Canvas.h"

#include <algorithm>

TRadialTransition::TRadialTransition(QObject *owner) : TMaskedTransition(owner) { SetStyleCount(7); }

QString TRadialTransition::Description() const { return QStringLiteral("Radial"); }

uint16_t TRadialTransition::GetSubStyleCount(uint16_t style) const
{
    // Style 0 stands for random and has no sub-styles. Styles above 7 get 1, and InitializeFrames
    // gives them no frames.
    if (style == 0) return 0;
    if (style == 5 || style == 7) return 16;
    if (style >= 1 && style <= 6) return 8;
    return 1;
}

uint16_t TRadialTransition::GetReversedSubStyle(uint16_t style, uint16_t subStyle) const
{
    // Swaps each odd sub-style with the even one after it (3 with 4, 4 with 3). Out-of-range
    // sub-styles and other styles come back unchanged.
    const int count = (style == 5 || style == 7) ? 16 : (style >= 1 && style <= 6) ? 8 : 0;
    if (subStyle < 1 || subStyle > count) return subStyle;
    return subStyle % 2 == 1 ? subStyle + 1 : subStyle - 1;
}

TPoint TRadialTransition::PointAt(int p) const
{
    const int W = m_w, H = m_h;
    // The ring is walked clockwise in four runs (top, right, bottom, left), visiting each corner
    // once. With W = H = 3, P is 16: position 1 is (-1, -1), 5 is (3, -1), 9 is (3, 3) and 13 is
    // (-1, 3).
    if (p < W + 2) return TPoint(p - 2, -1);
    if (p < W + H + 3) return TPoint(W, p - W - 3);
    if (p < 2 * W + H + 4) return TPoint(2 * W + H + 3 - p, H);
    return TPoint(-1, 2 * W + 2 * H + 4 - p);
}

int TRadialTransition::Wrap(int p) const
{
    // Folds by at most one perimeter: with P = 16, 17 becomes 1 and 0 becomes 16.
    if (p > m_p) p -= m_p;
    if (p < 1) p += m_p;
    return p;
}

void TRadialTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    TMaskedTransition::InitializeFrames(data, totalFrames);
    // Odd sizes give W / 2 and H / 2 a true middle: width 100 becomes 101, with middle column 50.
    m_w = data.Width % 2 == 1 ? data.Width : data.Width + 1;
    m_h = data.Height % 2 == 1 ? data.Height : data.Height + 1;
    m_p = 2 * (m_w + m_h + 2);
    const int style = EffectiveStyle(), sub = EffectiveSubStyle();
    int t = 0;
    // Frames per entry are a full round P for styles 1 and 2, and P / 4 for the four arms of style
    // 3. Side pivots sweep all but their own side (P - H or P - W), and a corner pivot takes P / 2
    // + 1. Any other sub-style gives 0.
    switch (style) {
    case 1:
    case 2:
        if (sub >= 1 && sub <= 8) t = m_p;
        break;
    case 3:
        if (sub >= 1 && sub <= 8) t = m_p / 4;
        break;
    case 4:
        if (sub >= 1 && sub <= 8) t = sub <= 4 ? m_p - m_h : m_p - m_w;
        break;
    case 5:
        if (sub >= 1 && sub <= 16) t = sub <= 8 ? m_p - m_h : m_p - m_w;
        break;
    case 6:
        if (sub >= 1 && sub <= 8) t = m_p / 2 + 1;
        break;
    case 7:
        if (sub >= 1 && sub <= 16) t = m_p / 2 + 1;
        break;
    default: break;
    }
    // PaintArm counts backward side and corner arms from this total.
    m_total = t;
    totalFrames = t;
}

TPoint TRadialTransition::PivotOf(Arm arm) const
{
    const int W = m_w, H = m_h;
    switch (arm) {
    case L: return TPoint(-1, H / 2);
    case R: return TPoint(W, H / 2);
    case U: return TPoint(W / 2, -1);
    case D: return TPoint(W / 2, H);
    case C0: return TPoint(-1, -1);
    case C1: return TPoint(W, -1);
    case C2: return TPoint(W, H);
    case C3: return TPoint(-1, H);
    default: return Centre();
    }
}

int TRadialTransition::PositionOf(Arm arm, int f) const
{
    const int W = m_w, H = m_h;
    switch (arm) {
    // At frame 1 the hands stand above, right of, below and left of the centre. For example, A12
    // gives position W / 2 + 2, which is ring point (W / 2, -1).
    case A12: return Wrap(f + W / 2 + 1);
    case A3: return Wrap(f + W + H / 2 + 2);
    case A6: return Wrap(f + W + H + (W - 1) / 2 + 3);
    case A9: return Wrap(f + 2 * W + H + (H - 1) / 2 + 4);
    // L and C3 start at the top-left outer corner, U and C0 at the top-right, R and C1 at the
    // bottom-right, and D and C2 at the bottom-left. Results left unwrapped here are folded by
    // Wedge.
    case L: return f;
    case R: return Wrap(f + W + H + 2);
    case U: return f + W + 1;
    case D: return Wrap(f + 2 * W + H + 3);
    case C0: return f + W + 1;
    case C1: return Wrap(f + W + H + 2);
    case C3: return f;
    case C2: return Wrap(f + 2 * W + H + 3);
    }
    return f;
}

void TRadialTransition::Wedge(TCanvas &canvas, TPoint pivot, int e, int s)
{
    // The rays of the s positions ending at e: what s single frames would
    // draw, so that a run that skips frames shows what one that does not
    // shows at the same frame.
    for (int k = s - 1; k >= 0; --k) {
        const TPoint end = PointAt(Wrap(e - k));
        // Each ray's bounding box, one past its far pixel on both axes, joins the update
        // rectangle.
        GrowUpdateRect(TRect(std::min(pivot.X, end.X), std::min(pivot.Y, end.Y), std::max(pivot.X, end.X) + 1, std::max(pivot.Y, end.Y) + 1));
        canvas.MoveTo(pivot.X, pivot.Y);
        canvas.LineTo(end.X, end.Y);
    }
}

void TRadialTransition::PaintArm(TCanvas &canvas, ArmUse arm, int s, int f)
{
    if (s < 1) return;
    if (arm.Backward) {
        // A12 to A9 lead the Arm enum, so this tests for a clock hand.
        const bool clock = arm.Which <= A9;
        // Backward frame g becomes forward frame P + 2 - g for a hand, so frame 1 starts where a
        // forward hand does and turns the other way. For other arms it becomes m_total + 1 - g, so
        // frame 1 takes the last forward position. The added s - 1 keeps the s rays on frames f -
        // s + 1 to f.
        f = clock ? m_p + s - f + 1 : m_total + s - f;
        if (clock && f <= 0) f += m_p;
    }
    Wedge(canvas, PivotOf(arm.Which), PositionOf(arm.Which, f), s);
}

void TRadialTransition::PaintShared(TCanvas &canvas, ArmUse a, ArmUse b, int bOffset, int s, int F)
{
    ShareFrames(F, s, bOffset, [&](bool frontA, int steps, int frame) { PaintArm(canvas, frontA ? a : b, steps, frame); });
}

void TRadialTransition::PaintMask(TBitmap &mask, int currentFrame, int step, int totalFrames, int, TTETransitionData &, bool &positive)
{
    positive = true;
    // The rectangle is emptied so that Wedge grows it to this frame's rays alone.
    SetUpdateRect(TRect());
    TCanvas &c = mask.Canvas();
    const int style = EffectiveStyle(), sub = EffectiveSubStyle();
    const int s = step, T = totalFrames, P = m_p, W = m_w, H = m_h;
    // Each even sub-style replays its odd partner, odd, backwards.
    const bool backward = sub % 2 == 0;
    const int odd = backward ? sub - 1 : sub;
    // A backward entry runs the same entry with another frame number.
    int F = currentFrame;
    if (backward) {
        if (style == 2) F = P + s - currentFrame + 2;
        else if (style == 3) F = T + s - currentFrame + 1;
        else if (style == 5 || style == 7) F = T + s - currentFrame;
        if ((style == 2 || style == 3) && F <= 0) F += P;
    }
    auto arm = [](Arm a, bool back = false) { return ArmUse{a, back}; };
    switch (style) {
    case 1: {
        static constexpr Arm hands[4] = {A12, A3, A6, A9};
        // Sub-styles 1 and 2 use A12, 3 and 4 use A3, 5 and 6 use A6, and 7 and 8 use A9.
        if (sub >= 1 && sub <= 8) PaintArm(c, arm(hands[(sub - 1) / 2], backward), s, currentFrame);
        break;
    }
    case 2:
        switch (odd) {
        case 1: PaintShared(c, arm(A12), arm(A6), 0, s, F); break;
        case 3: PaintShared(c, arm(A3), arm(A9), 0, s, F); break;
        case 5: PaintShared(c, arm(A12), arm(A12, true), 0, s, F); break;
        case 7: PaintShared(c, arm(A3), arm(A3, true), 0, s, F); break;
        default: break;
        }
        break;
    case 3: {
        std::vector<ArmUse> arms;
        switch (odd) {
        case 1: arms = {arm(A12), arm(A3), arm(A6), arm(A9)}; break;
        case 3: arms = {arm(A12), arm(A12, true), arm(A6), arm(A6, true)}; break;
        case 5: arms = {arm(A12), arm(A6, true), arm(A9), arm(A9, true)}; break;
        case 7: arms = {arm(A12), arm(A12, true), arm(A3), arm(A9, true)}; break;
        default: break;
        }
        for (const ArmUse &a : arms) PaintArm(c, a, s, F);
        break;
    }
    case 4:
        switch (sub) {
        // L serves sub-styles 1 and 2, R 3 and 4, U 5 and 6, and D 7 and 8; the flag picks the way
        // round.
        case 1: PaintArm(c, arm(L), s, currentFrame); break;
        case 2: PaintArm(c, arm(L, true), s, currentFrame); break;
        case 3: PaintArm(c, arm(R, true), s, currentFrame); break;
        case 4: PaintArm(c, arm(R), s, currentFrame); break;
        case 5: PaintArm(c, arm(U, true), s, currentFrame); break;
        case 6: PaintArm(c, arm(U), s, currentFrame); break;
        case 7: PaintArm(c, arm(D), s, currentFrame); break;
        case 8: PaintArm(c, arm(D, true), s, currentFrame); break;
        default: break;
        }
        break;
    case 5: {
        // The second hand of a pair that starts half-way round.
        const int sideOffset = W + H / 2 + 2, topOffset = H + W / 2 + 2;
        switch (odd) {
        case 1: PaintShared(c, arm(L), arm(L), sideOffset, s, F); break;
        case 3: PaintShared(c, arm(L), arm(L, true), 0, s, F); break;
        case 5: PaintShared(c, arm(R, true), arm(R, true), sideOffset, s, F); break;
        case 7: PaintShared(c, arm(R, true), arm(R), 0, s, F); break;
        case 9: PaintShared(c, arm(U, true), arm(U, true), topOffset, s, F); break;
        case 11: PaintShared(c, arm(U, true), arm(U), 0, s, F); break;
        case 13: PaintShared(c, arm(D), arm(D), topOffset, s, F); break;
        case 15: PaintShared(c, arm(D), arm(D, true), 0, s, F); break;
        default: break;
        }
        break;
    }
    case 6:
        switch (sub) {
        // C0 is the top-left pivot, C1 the top-right, C3 the bottom-left and C2 the bottom-right.
        case 1: PaintArm(c, arm(C0), s, currentFrame); break;
        case 2: PaintArm(c, arm(C0, true), s, currentFrame); break;
        case 3: PaintArm(c, arm(C1, true), s, currentFrame); break;
        case 4: PaintArm(c, arm(C1), s, currentFrame); break;
        case 5: PaintArm(c, arm(C3), s, currentFrame); break;
        case 6: PaintArm(c, arm(C3, true), s, currentFrame); break;
        case 7: PaintArm(c, arm(C2), s, currentFrame); break;
        case 8: PaintArm(c, arm(C2, true), s, currentFrame); break;
        default: break;
        }
        break;
    case 7: {
        const int half = T / 2;
        switch (odd) {
        case 1: PaintShared(c, arm(C0), arm(C0), half, s, F); break;
        case 3: PaintShared(c, arm(C0), arm(C0, true), 0, s, F); break;
        case 5: PaintShared(c, arm(C1, true), arm(C1, true), half, s, F); break;
        case 7: PaintShared(c, arm(C1, true), arm(C1), 0, s, F); break;
        case 9: PaintShared(c, arm(C3), arm(C3), half, s, F); break;
        case 11: PaintShared(c, arm(C3), arm(C3, true), 0, s, F); break;
        case 13: PaintShared(c, arm(C2), arm(C2), half, s, F); break;
        case 15: PaintShared(c, arm(C2), arm(C2, true), 0, s, F); break;
        default: break;
        }
        break;
    }
    default: break;
    }
}
