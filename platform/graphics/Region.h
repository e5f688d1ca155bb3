#pragma once
// A clip region: a set of pixels held as non-overlapping rectangles. It is
// what the platform's rectangle regions were to the system: clip areas, "rectangle
// minus rectangle", the uncovered area of a scroll.
#include "platform/graphics/Geometry.h"

#include <vector>

class TRegion {
public:
    TRegion() = default;
    explicit TRegion(const TRect &r);

    bool IsEmpty() const { return m_rects.empty(); }
    // The smallest rectangle holding the whole region (all zero when empty).
    TRect Bounds() const;
    bool Contains(const TPoint &p) const;
    // The disjoint rectangles, sorted by top, then left.
    const std::vector<TRect> &Rects() const { return m_rects; }
    // Number of pixels in the region.
    long long Area() const;

    void Clear() { m_rects.clear(); }
    // Moved in 64 bits; coordinates past the int range saturate.
    void Offset(long long dx, long long dy);
    void Union(const TRect &r);
    void Union(const TRegion &other);
    void Intersect(const TRect &r);
    void Intersect(const TRegion &other);
    void Subtract(const TRect &r);
    void Subtract(const TRegion &other);
    // Pixels in exactly one of the two.
    void Xor(const TRegion &other);

    friend bool operator==(const TRegion &a, const TRegion &b);

private:
    std::vector<TRect> m_rects;
};

// The region of a minus b ("rectangle minus rectangle").
TRegion RectMinusRect(const TRect &a, const TRect &b);
