/*
 * Implements the rectangle operations declared beside the geometry types, plus TRect64's clipping.
 * An empty outcome is always written as the all-zero rectangle and reported as false, so callers
 * can test either the result or the return value.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>

bool IntersectRect(TRect &dst, const TRect &a, const TRect &b)
{
    // The overlap takes the larger near edges and the smaller far edges: a=(0,0,10,10) and
    // b=(5,5,20,20) give (5,5,10,10). Disjoint inputs end with Right<=Left or Bottom<=Top.
    const TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom));
    if (r.IsEmpty()) {
        dst = TRect();
        return false;
    }
    dst = r;
    return true;
}

TRect Intersection(const TRect &a, const TRect &b)
{
    TRect r;
    IntersectRect(r, a, b);
    return r;
}

bool UnionRect(TRect &dst, const TRect &a, const TRect &b)
{
    if (a.IsEmpty() && b.IsEmpty()) {
        dst = TRect();
        return false;
    }
    if (a.IsEmpty()) {
        dst = b;
        return true;
    }
    if (b.IsEmpty()) {
        dst = a;
        return true;
    }
    dst = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                std::max(a.Bottom, b.Bottom));
    return true;
}

bool SubtractRect(TRect &dst, const TRect &a, const TRect &b)
{
    TRect r = a;
    if (!a.IsEmpty() && !b.IsEmpty()) {
        // Only a b that spans a's full width or full height can cut a down to a smaller rectangle.
        // With a=(0,0,10,10), b=(-1,-1,11,4) spans the width and covers the top edge, giving
        // (0,4,10,10). A b lying strictly inside a's height leaves a unchanged.
        const bool spansX = b.Left <= a.Left && b.Right >= a.Right;
        const bool spansY = b.Top <= a.Top && b.Bottom >= a.Bottom;
        if (spansX && spansY) {
            r = TRect();
        } else if (spansX) {
            if (b.Top <= a.Top && b.Bottom > a.Top) r.Top = b.Bottom;
            else if (b.Bottom >= a.Bottom && b.Top < a.Bottom) r.Bottom = b.Top;
        } else if (spansY) {
            if (b.Left <= a.Left && b.Right > a.Left) r.Left = b.Right;
            else if (b.Right >= a.Right && b.Left < a.Right) r.Right = b.Left;
        }
    }
    if (r.IsEmpty()) {
        dst = TRect();
        return false;
    }
    dst = r;
    return true;
}

void OffsetRect(TRect &r, int dx, int dy) { r = r.Offset(dx, dy); }

void InflateRect(TRect &r, int dx, int dy) { r = r.Inflate(dx, dy); }

TRect NormalizedRect(const TRect &r)
{
    return TRect(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                 std::max(r.Top, r.Bottom));
}

TRect RectFromPoints(const TPoint &a, const TPoint &b) { return NormalizedRect(TRect(a, b)); }

TRect TRect64::Clip(const TRect &bounds) const
{
    // The clip is done in 64 bits. When it is not empty, every coordinate lies between the edges
    // of bounds, so the casts to int below keep their values.
    const TRect64 r(std::max<long long>(Left, bounds.Left), std::max<long long>(Top, bounds.Top),
                    std::min<long long>(Right, bounds.Right), std::min<long long>(Bottom, bounds.Bottom));
    if (r.IsEmpty()) return TRect();
    return TRect(static_cast<int>(r.Left), static_cast<int>(r.Top), static_cast<int>(r.Right), static_cast<int>(r.Bottom));
}
