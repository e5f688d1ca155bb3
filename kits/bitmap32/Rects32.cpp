/*
 * Rounds single-precision rectangles to integer ones by mode and intersects integer rectangles.
 */
#include "kits/bitmap32/Rects32.h"

#include "platform/base/Numbers.h"

#include <algorithm>

TRect RoundFloatRect(const TFloatRect &r, TRectRounding mode)
{
    // A mode outside the three cases returns this default-constructed rectangle.
    TRect result;
    switch (mode) {
    case rrRound:
        result = {int(Numbers::Round(r.Left)), int(Numbers::Round(r.Top)), int(Numbers::Round(r.Right)), int(Numbers::Round(r.Bottom))};
        break;
    case rrOutward:
        result = {int(Numbers::Floor(r.Left)), int(Numbers::Floor(r.Top)), int(Numbers::Ceil(r.Right)), int(Numbers::Ceil(r.Bottom))};
        break;
    case rrInward:
        result = {int(Numbers::Ceil(r.Left)), int(Numbers::Ceil(r.Top)), int(Numbers::Floor(r.Right)), int(Numbers::Floor(r.Bottom))};
        // The ceiled left can pass the floored right: 2.3..2.7 gives left 3 and right 2, so right
        // is raised to 3, an empty rectangle.
        result.Right = std::max(result.Right, result.Left);
        result.Bottom = std::max(result.Bottom, result.Top);
        break;
    }
    return result;
}

bool IntersectRects(TRect &dst, const TRect &a, const TRect &b)
{
    const TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
    if (r.Right >= r.Left && r.Bottom >= r.Top) {
        dst = r;
        return true;
    }
    // A non-overlap gives an all-zero rectangle rather than the inverted one computed above.
    dst = TRect();
    return false;
}
