/*
 * Implements the slide: the new picture moves in from an edge or corner, or either picture is
 * stretched into a moving rectangle. InitializeFrames sets the frame count, the new picture's
 * starting offset and the starting moving rectangle. Each ExecuteFrame grows or shrinks that
 * rectangle, advances the offset by the frame's shift and paints into the work canvas. The members
 * carry state from frame to frame, so frames must run in order after InitializeFrames.
 */
#include "kits/transitions/tkSlide.h"

#include "kits/transitions/tkRenderScreen.h"
#include "kits/transitions/tkSweep.h"
#include "platform/base/Numbers.h"
#include "platform/graphics/Canvas.h"

namespace {

bool IsDiagonal(TTEEffectDirection d) { return d == tedDownRight || d == tedDownLeft || d == tedUpRight || d == tedUpLeft; }

}

TSlideTransition::TSlideTransition(QObject *owner) : TTimedTransitionEffect(owner)
{
    uint16_t all = 0;
    // Every direction from tedRight through tedOut in the enum is allowed.
    for (int d = tedRight; d <= tedOut; ++d) all |= DirectionBit(TTEEffectDirection(d));
    SetAllowedDirections(all);
    SetDirection(tedDown);
}

void TSlideTransition::SetElasticSrc(bool v)
{
    m_elasticSrc = v;
    // For a diagonal direction at most one picture may stretch, so setting one flag clears the
    // other. The check uses Direction() at the moment of the call; changing direction later leaves
    // both flags as they are.
    if (v && IsDiagonal(Direction())) m_elasticDst = false;
}

void TSlideTransition::SetElasticDst(bool v)
{
    m_elasticDst = v;
    if (v && IsDiagonal(Direction())) m_elasticSrc = false;
}

bool TSlideTransition::OldStretched() const
{
    const TTEEffectDirection d = EffectiveDirection();
    // In shrinks the old picture to the centre and Out grows the new one from it, whatever the
    // flags say; elsewhere a reversed run swaps the roles of the two flags.
    if (d == tedIn) return true;
    if (d == tedOut) return false;
    return EffectiveReversed() ? m_elasticDst : m_elasticSrc;
}

bool TSlideTransition::NewStretched() const
{
    const TTEEffectDirection d = EffectiveDirection();
    if (d == tedIn) return false;
    if (d == tedOut) return true;
    return EffectiveReversed() ? m_elasticSrc : m_elasticDst;
}

void TSlideTransition::Assign(const TTransitionEffect &source)
{
    TTimedTransitionEffect::Assign(source);
    // Through the setters, so the diagonal rule applies under this effect's direction as it stands
    // after the base assignment.
    if (const auto *slide = qobject_cast<const TSlideTransition *>(&source)) {
        SetElasticSrc(slide->m_elasticSrc);
        SetElasticDst(slide->m_elasticDst);
    }
}

bool TSlideTransition::NeedsWorkBitmap() const
{
    // A work bitmap is asked for when either picture is stretched or when anything else shows over
    // the control's screen area.
    return OldStretched() || NewStretched() || (Control() && IsAreaObscured(Control(), ScreenRect()));
}

void TSlideTransition::InitializeFrames(TTETransitionData &data, int &totalFrames)
{
    const int w = data.Width, h = data.Height;
    const bool so = OldStretched();
    m_dx = m_dy = 0;
    // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
    if (so || NewStretched()) data.Canvas().SetStretchBltMode(COLORONCOLOR);
    const TRect whole(0, 0, w, h);
    switch (EffectiveDirection()) {
    // One frame per pixel of travel. m_nx, m_ny place the new picture fully off the side it enters
    // from, and m_moving starts empty on that edge. Example: 300 by 200 moving right gives 300
    // frames, the new picture at x = -300 and m_moving (0, 0, 0, 200).
    case tedRight: totalFrames = w; m_nx = -w; m_ny = 0; m_moving = TRect(0, 0, 0, h); break;
    case tedLeft: totalFrames = w; m_nx = w; m_ny = 0; m_moving = TRect(w, 0, w, h); break;
    case tedUp: totalFrames = h; m_nx = 0; m_ny = h; m_moving = TRect(0, h, w, h); break;
    // Diagonals take the longer side in frames. With the old picture stretched, the moving
    // rectangle starts as the whole area; otherwise it starts as an empty point at the starting
    // corner.
    case tedDownRight: totalFrames = std::max(w, h); m_nx = -w; m_ny = -h; m_moving = so ? whole : TRect(0, 0, 0, 0); break;
    case tedDownLeft: totalFrames = std::max(w, h); m_nx = w; m_ny = -h; m_moving = so ? whole : TRect(w, 0, w, 0); break;
    case tedUpRight: totalFrames = std::max(w, h); m_nx = -w; m_ny = h; m_moving = so ? whole : TRect(0, h, 0, h); break;
    case tedUpLeft: totalFrames = std::max(w, h); m_nx = w; m_ny = h; m_moving = so ? whole : TRect(w, h, w, h); break;
    // In and Out only travel to or from the centre, so they need half the longer side.
    case tedIn: totalFrames = std::max(w, h) / 2; m_nx = m_ny = 0; m_moving = whole; break;
    case tedOut: totalFrames = std::max(w, h) / 2; m_nx = m_ny = 0; m_moving = TRect(w / 2, h / 2, w / 2, h / 2); break;
    // Down, the default direction, takes this branch: the new picture starts a full height above
    // the area.
    default: totalFrames = h; m_nx = 0; m_ny = -h; m_moving = TRect(0, 0, w, 0); break;
    }
}

void TSlideTransition::ExecuteFrame(TTETransitionData &data, int currentFrame, int step, int totalFrames, int previousFrame)
{
    TTimedTransitionEffect::ExecuteFrame(data, currentFrame, step, totalFrames, previousFrame);
    const int w = data.Width, h = data.Height, f = currentFrame, t = totalFrames;
    const TTEEffectDirection d = EffectiveDirection();
    const bool so = OldStretched(), sn = NewStretched();
    const TRect r0 = m_moving;
    std::array<TRect, 4> strips{};
    int stripCount = 0;
    m_dx = m_dy = 0;

    // 1. The moving rectangle and the strips to fill.
    const TSweep sweep(w, h, t, f);
    switch (d) {
    // Example for tedRight, 300 wide: with m_moving (0, 0, 40, h) and a step of 10, m_moving
    // becomes (0, 0, 50, h) and the strip is columns 0 to 9. m_nx goes from -260 to -250, so the
    // strip receives the new picture's columns 250 to 259.
    case tedRight: m_dx = step; m_moving.Right += m_dx; strips[stripCount++] = TRect(0, 0, m_dx, h); break;
    case tedLeft: m_dx = -step; m_moving.Left += m_dx; strips[stripCount++] = TRect(w + m_dx, 0, w, h); break;
    case tedDown: m_dy = step; m_moving.Bottom += m_dy; strips[stripCount++] = TRect(0, 0, w, m_dy); break;
    case tedUp: m_dy = -step; m_moving.Top += m_dy; strips[stripCount++] = TRect(0, h + m_dy, w, h); break;
    case tedDownRight:
    case tedDownLeft:
    case tedUpRight:
    case tedUpLeft:
        if (so) {
            // The old picture squeezes into the rest: the ring it leaves
            // shows the new picture in place.
            m_moving = sweep.Rest(d);
            strips = RingStrips(r0, m_moving);
            stripCount = 4;
        } else {
            // The new picture slides in from the starting corner by as
            // much as the corner point moved; the strips it brings in lie
            // along the two edges it comes from.
            const bool fromRight = d == tedDownLeft || d == tedUpLeft, fromBottom = d == tedUpRight || d == tedUpLeft;
            const TPoint corner = sweep.Corner(d);
            // m_dx and m_dy are how far the corner moved past the previous rectangle's edges on
            // the side the picture travels toward.
            m_dx = corner.X - (fromRight ? r0.Left : r0.Right);
            m_dy = corner.Y - (fromBottom ? r0.Top : r0.Bottom);
            m_moving = sweep.Covered(d);
            // Coming from the bottom, m_dy is negative, so h + m_dy is the top of the strip
            // entering along the bottom; otherwise m_dy is the bottom of the strip along the top.
            const int across = fromBottom ? h + m_dy : m_dy; // the edge of the strip along the top or bottom
            strips[0] = fromBottom ? TRect(m_moving.Left, across, m_moving.Right, h) : TRect(m_moving.Left, 0, m_moving.Right, across);
            // The side strip spans only the rows strip 0 leaves out, so the corner piece is copied
            // once.
            strips[1] = TRect(fromRight ? w + m_dx : 0, fromBottom ? m_moving.Top : across, fromRight ? w : m_dx,
                              fromBottom ? across : m_moving.Bottom);
            stripCount = 2;
        }
        break;
    case tedIn:
        m_moving = sweep.Closing();
        strips = RingStrips(r0, m_moving);
        stripCount = 4;
        break;
    case tedOut: m_moving = sweep.Opening(); break;
    default: break;
    }

    // 2. Where the sliding new picture lies now.
    m_nx += m_dx;
    m_ny += m_dy;

    if (!data.NewBitmap) return;
    TCanvas &canvas = data.Canvas();
    const TSurface newImage = data.NewBitmap->Surface();
    TRect update;
    auto add = [&](const TRect &r) {
        // While update is empty, the union is taken of r with itself, so the empty starting
        // rectangle never widens it.
        if (!r.IsEmpty()) UnionRect(update, update.IsEmpty() ? r : update, r);
    };
    auto copySame = [&](const TRect &r) {
        if (r.IsEmpty()) return;
        canvas.BitBlt(r.Left, r.Top, r.Width(), r.Height(), newImage, r.Left, r.Top, SRCCOPY);
        add(r);
    };
    auto stretch = [&](const TBitmap *picture, const TRect &into) {
        if (!picture || into.IsEmpty()) return;
        // The whole w by h picture is scaled into the target rectangle.
        canvas.StretchBlt(into.Left, into.Top, into.Width(), into.Height(), picture->Surface(), 0, 0, w, h, SRCCOPY);
        add(into);
    };
    const bool diagonal = IsDiagonal(d);

    // 3. The old picture squeezed.
    if (so && (d == tedRight || d == tedLeft || d == tedDown || d == tedUp)) {
        TRect outside(0, 0, w, h);
        // The old picture fills whatever the moving rectangle leaves; an empty moving rectangle
        // leaves the whole area. Example: moving right with m_moving (0, 0, 50, h), the old
        // picture is squeezed into columns 50 to w.
        if (!m_moving.IsEmpty()) {
            switch (d) {
            case tedRight: outside.Left = m_moving.Right; break;
            case tedLeft: outside.Right = m_moving.Left; break;
            case tedDown: outside.Top = m_moving.Bottom; break;
            default: outside.Bottom = m_moving.Top; break;
            }
        }
        stretch(data.OldBitmap, outside);
    } else if (so && diagonal) {
        for (const TRect &strip : strips) copySame(strip);
        stretch(data.OldBitmap, m_moving);
    }
    // 4. The new picture stretched.
    if (sn) {
        // Out always takes this branch, since NewStretched is true for it; In never does.
        stretch(data.NewBitmap, m_moving);
    } else if (d == tedIn) {
        // 5. The old picture shrinks to the centre.
        for (const TRect &strip : strips) copySame(strip);
        stretch(data.OldBitmap, m_moving);
    } else if (!(so && diagonal) && d != tedOut) {
        // 6. The new picture slides: the part shown moves, the strips come in.
        if (previousFrame == 0) {
            canvas.BitBlt(m_nx, m_ny, w, h, newImage, 0, 0, SRCCOPY);
            add(TRect(0, 0, w, h));
        } else {
            const TRect area(0, 0, w, h);
            canvas.ScrollDC(m_dx, m_dy, r0, area);
            TRect moved = r0.Offset(m_dx, m_dy);
            IntersectRect(moved, moved, area);
            add(moved);
            for (int i = 0; i < stripCount; ++i) {
                const TRect &s = strips[i];
                if (s.IsEmpty()) continue;
                canvas.BitBlt(s.Left, s.Top, s.Width(), s.Height(), newImage, s.Left - m_nx, s.Top - m_ny, SRCCOPY);
                add(s);
            }
        }
    }
    // A frame that marked nothing asks for the whole area to be updated.
    SetUpdateRect(update.IsEmpty() ? TRect(0, 0, w, h) : update);
}
