/*
 * Draws 3-D edges as filled one-pixel rectangles through the canvas brush. DrawEdge picks colours
 * for the outer ring and then the inner ring, and draws them in that order, each ring shrinking a
 * working copy of the rectangle. It then optionally fills the middle. The caller's brush is saved
 * and restored around all of this.
 */
#include "platform/graphics/Edges.h"

#include "platform/base/Colors.h"
#include "platform/graphics/Canvas.h"

namespace {

struct TRing {
    bool Drawn = false;
    TColor TopLeft = clBlack;
    TColor BottomRight = clBlack;
};

// The outer ring comes from the outer bits, the inner ring from the inner bits. If both raised and
// sunken bits are set, raised wins.
TRing OuterRing(unsigned edge, unsigned flags)
{
    const bool raised = edge & BDR_RAISEDOUTER, sunken = edge & BDR_SUNKENOUTER;
    if (!raised && !sunken) return {};
    // Mono is tested before flat, so it wins when both flags are set.
    if (flags & BF_MONO) return {true, clWindowFrame, clWindowFrame};
    if (flags & BF_FLAT) return {true, clBtnShadow, clBtnShadow};
    const bool soft = flags & BF_SOFT;
    if (raised) return {true, soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
    return {true, soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
}

TRing InnerRing(unsigned edge, unsigned flags)
{
    const bool raised = edge & BDR_RAISEDINNER, sunken = edge & BDR_SUNKENINNER;
    if (!raised && !sunken) return {};
    if (flags & BF_MONO) return {true, clWindow, clWindow};
    if (flags & BF_FLAT) return {true, clBtnFace, clBtnFace};
    const bool soft = flags & BF_SOFT;
    if (raised) return {true, soft ? cl3DLight : clBtnHighlight, clBtnShadow};
    return {true, soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
}

// Changes the canvas brush colour as a side effect; DrawEdge restores the brush afterwards.
void Line(TCanvas &canvas, const TRect &r, TColor colour)
{
    if (r.IsEmpty()) return;
    canvas.Brush().SetColor(colour);
    canvas.FillRect(r);
}

// One ring along the inside of r; r shrinks on the sides drawn.
void DrawRing(TCanvas &canvas, TRect &r, const TRing &ring, unsigned flags)
{
    if (!ring.Drawn || r.IsEmpty()) return;
    // Bottom and right take the far corners; top and left stop short of
    // them when those sides are drawn.
    const int topRight = (flags & BF_RIGHT) ? r.Right - 1 : r.Right;
    const int leftBottom = (flags & BF_BOTTOM) ? r.Bottom - 1 : r.Bottom;
    if (flags & BF_BOTTOM) Line(canvas, TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), ring.BottomRight);
    if (flags & BF_RIGHT) Line(canvas, TRect(r.Right - 1, r.Top, r.Right, r.Bottom), ring.BottomRight);
    if (flags & BF_TOP) Line(canvas, TRect(r.Left, r.Top, topRight, r.Top + 1), ring.TopLeft);
    if (flags & BF_LEFT) Line(canvas, TRect(r.Left, r.Top, r.Left + 1, leftBottom), ring.TopLeft);
    // Only the drawn sides move inward, so the inner ring and the middle fill sit just inside
    // them.
    if (flags & BF_LEFT) ++r.Left;
    if (flags & BF_TOP) ++r.Top;
    if (flags & BF_RIGHT) --r.Right;
    if (flags & BF_BOTTOM) --r.Bottom;
}

}

bool DrawEdge(TCanvas &canvas, TRect &rect, unsigned edge, unsigned flags)
{
    if (rect.IsEmpty()) return false;
    // The brush is copied here and assigned back at the end, so the brush colour set by Line does
    // not leak to the caller.
    const TBrush saved = canvas.Brush();
    TRect r = rect;
    DrawRing(canvas, r, OuterRing(edge, flags), flags);
    DrawRing(canvas, r, InnerRing(edge, flags), flags);
    if ((flags & BF_MIDDLE) && !r.IsEmpty())
        Line(canvas, r, (flags & (BF_FLAT | BF_MONO)) ? clWindow : clBtnFace);
    canvas.Brush() = saved;
    // Without BF_ADJUST the caller's rectangle stays as it was.
    if (flags & BF_ADJUST) rect = r;
    return true;
}
