#pragma once
// Points and rectangles of the 32-bit kit: the framework's integer ones and
// single-precision ones. Rectangles exclude their right and bottom edges
// unless a routine says otherwise.
#include "platform/graphics/Geometry.h"

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TFloatPoint &, const TFloatPoint &) = default;
};

struct TFloatRect {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    friend bool operator==(const TFloatRect &, const TFloatRect &) = default;
};

inline TPoint PointFromXY(int x, int y) { return TPoint(x, y); }
inline TFloatPoint FloatPointFromXY(float x, float y) { return {x, y}; }
inline TRect RectFromLTRB(int l, int t, int r, int b) { return TRect(l, t, r, b); }
inline TFloatRect FloatRectFromLTRB(float l, float t, float r, float b) { return {l, t, r, b}; }

// How RoundFloatRect turns the sides into integers.
enum TRectRounding : int {
    rrRound = 0,   // each side rounded (half to even)
    rrOutward = 1, // left and top floored, right and bottom ceiled
    rrInward = 2,  // left and top ceiled, right and bottom floored, never inverted
};
TRect RoundFloatRect(const TFloatRect &r, TRectRounding mode);

// The overlap of a and b in dst. True when the overlap has right >= left and
// bottom >= top, so rectangles that only touch give true with an empty result;
// otherwise false and dst is all zero.
bool IntersectRects(TRect &dst, const TRect &a, const TRect &b);
inline void InflateRectBy(TRect &r, int dx, int dy) { InflateRect(r, dx, dy); }
inline void OffsetRectBy(TRect &r, int dx, int dy) { OffsetRect(r, dx, dy); }
inline bool RectIsEmpty(const TRect &r) { return r.IsEmpty(); }
inline bool FloatRectIsEmpty(const TFloatRect &r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
inline bool PointInRect(const TRect &r, const TPoint &p) { return r.Contains(p); }
