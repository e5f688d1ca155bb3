/*
 * Turns a frame number into how far a moving edge has travelled along each axis, and into the
 * rectangles built from that distance. The constructor fixes both distances once, and every shape
 * method works from them and the area size alone, so one TSweep answers for one frame.
 */
#include "kits/transitions/tkSweep.h"

#include "platform/base/Numbers.h"

#include <algorithm>

namespace {

// Divides before multiplying, in double, then rounds: 200 pixels over 50 frames at frame 10 gives
// 40.
int Scaled(int size, int total, int frame) { return int(Numbers::Round(double(size) / total * frame)); }

// Orders the coordinates, so the two points may be any pair of opposite corners.
TRect Spanned(TPoint a, TPoint b)
{
    return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

}

TSweep::TSweep(int width, int height, int totalFrames, int frame)
    : m_w(width), m_h(height), m_x(Scaled(width, totalFrames, frame)), m_y(Scaled(height, totalFrames, frame))
{
}

TPoint TSweep::Corner(TTEEffectDirection d) const
{
    const bool fromRight = d == tedDownLeft || d == tedUpLeft, fromBottom = d == tedUpRight || d == tedUpLeft;
    return TPoint(fromRight ? m_w - m_x : m_x, fromBottom ? m_h - m_y : m_y);
}

TRect TSweep::Covered(TTEEffectDirection d) const
{
    const bool fromRight = d == tedDownLeft || d == tedUpLeft, fromBottom = d == tedUpRight || d == tedUpLeft;
    return Spanned(TPoint(fromRight ? m_w : 0, fromBottom ? m_h : 0), Corner(d));
}

TRect TSweep::Rest(TTEEffectDirection d) const
{
    const bool fromRight = d == tedDownLeft || d == tedUpLeft, fromBottom = d == tedUpRight || d == tedUpLeft;
    return Spanned(Corner(d), TPoint(fromRight ? 0 : m_w, fromBottom ? 0 : m_h));
}

TRect TSweep::Closing() const
{
    const int l = m_x / 2, u = m_y / 2;
    return TRect(l, u, m_w - l, m_h - u);
}

TRect TSweep::Opening() const
{
    // Halving an odd remainder rounds down: w 101 and X 20 give 40..61, one pixel wider than X.
    const int l = (m_w - m_x) / 2, u = (m_h - m_y) / 2;
    return TRect(l, u, m_w - l, m_h - u);
}

std::array<TRect, 4> RingStrips(const TRect &outer, const TRect &inner)
{
    return {TRect(outer.Left, outer.Top, outer.Right, inner.Top), TRect(outer.Left, inner.Top, inner.Left, inner.Bottom),
            TRect(inner.Right, inner.Top, outer.Right, inner.Bottom), TRect(outer.Left, inner.Bottom, outer.Right, outer.Bottom)};
}
