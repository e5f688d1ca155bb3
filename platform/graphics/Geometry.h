#pragma once
// Integer points, sizes and rectangles as every drawing routine of the system
// uses them. A rectangle is right- and bottom-exclusive: (0, 0, 2, 2) covers
// the four pixels (0..1, 0..1). Nothing here normalises silently: a rectangle
// whose Right <= Left or Bottom <= Top is empty.
//
// Coordinates come from files and may lie anywhere in the int range. Sums,
// differences and extents saturate at the ends of the range instead of
// wrapping: a value cut there still lies beyond every surface, so what can
// show is unchanged. Code that needs exact far coordinates works in 64 bits
// (TPoint64, TRect64).
#include <QPoint>
#include <QRect>
#include <QSize>

#include <climits>

// The int nearest to v.
constexpr int ClampToInt(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : static_cast<int>(v); }

struct TPoint {
    int X = 0;
    int Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int x, int y) : X(x), Y(y) {}
    friend constexpr bool operator==(const TPoint &a, const TPoint &b) { return a.X == b.X && a.Y == b.Y; }
    friend constexpr TPoint operator+(const TPoint &a, const TPoint &b)
    {
        return {ClampToInt(static_cast<long long>(a.X) + b.X), ClampToInt(static_cast<long long>(a.Y) + b.Y)};
    }
    friend constexpr TPoint operator-(const TPoint &a, const TPoint &b)
    {
        return {ClampToInt(static_cast<long long>(a.X) - b.X), ClampToInt(static_cast<long long>(a.Y) - b.Y)};
    }
};

// A point in 64 bits: an int point moved by an int offset stays exact.
struct TPoint64 {
    long long X = 0;
    long long Y = 0;
    constexpr TPoint64() = default;
    constexpr TPoint64(long long x, long long y) : X(x), Y(y) {}
    constexpr explicit TPoint64(const TPoint &p) : X(p.X), Y(p.Y) {}
    friend constexpr bool operator==(const TPoint64 &a, const TPoint64 &b) { return a.X == b.X && a.Y == b.Y; }
};

struct TSize {
    int cx = 0;
    int cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int w, int h) : cx(w), cy(h) {}
    friend constexpr bool operator==(const TSize &a, const TSize &b) { return a.cx == b.cx && a.cy == b.cy; }
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr TRect(const TPoint &topLeft, const TPoint &bottomRight)
        : Left(topLeft.X), Top(topLeft.Y), Right(bottomRight.X), Bottom(bottomRight.Y) {}

    constexpr int Width() const { return ClampToInt(static_cast<long long>(Right) - Left); }
    constexpr int Height() const { return ClampToInt(static_cast<long long>(Bottom) - Top); }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    // True when the rectangle covers no pixel.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Left <= x < Right and Top <= y < Bottom.
    constexpr bool Contains(const TPoint &p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    // True when r lies wholly inside this rectangle (an empty r is inside any).
    constexpr bool Contains(const TRect &r) const
    {
        return r.IsEmpty() || (r.Left >= Left && r.Top >= Top && r.Right <= Right && r.Bottom <= Bottom);
    }
    constexpr TRect Offset(int dx, int dy) const
    {
        return {ClampToInt(static_cast<long long>(Left) + dx), ClampToInt(static_cast<long long>(Top) + dy),
                ClampToInt(static_cast<long long>(Right) + dx), ClampToInt(static_cast<long long>(Bottom) + dy)};
    }
    constexpr TRect Inflate(int dx, int dy) const
    {
        return {ClampToInt(static_cast<long long>(Left) - dx), ClampToInt(static_cast<long long>(Top) - dy),
                ClampToInt(static_cast<long long>(Right) + dx), ClampToInt(static_cast<long long>(Bottom) + dy)};
    }
    friend constexpr bool operator==(const TRect &a, const TRect &b)
    {
        return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
    }
};

// A rectangle in 64 bits, for the arithmetic of int rectangles anywhere in
// the int range: their extents, offsets and mirrored spans (right - left of
// INT_MIN .. INT_MAX does not fit in an int).
struct TRect64 {
    long long Left = 0;
    long long Top = 0;
    long long Right = 0;
    long long Bottom = 0;

    constexpr TRect64() = default;
    constexpr TRect64(long long l, long long t, long long r, long long b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr explicit TRect64(const TRect &r) : Left(r.Left), Top(r.Top), Right(r.Right), Bottom(r.Bottom) {}
    constexpr long long Width() const { return Right - Left; }
    constexpr long long Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr TRect64 Offset(long long dx, long long dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    // With Left <= Right and Top <= Bottom.
    constexpr TRect64 Normalized() const
    {
        return {Left < Right ? Left : Right, Top < Bottom ? Top : Bottom, Left < Right ? Right : Left,
                Top < Bottom ? Bottom : Top};
    }
    // The part inside an int rectangle; the all-zero rectangle when none.
    TRect Clip(const TRect &bounds) const;
    // Each coordinate cut to the int range (see the note at the top).
    constexpr TRect Saturated() const
    {
        return {ClampToInt(Left), ClampToInt(Top), ClampToInt(Right), ClampToInt(Bottom)};
    }
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
// The rectangle of the given size at (left, top).
constexpr TRect Bounds(int left, int top, int width, int height)
{
    return {left, top, ClampToInt(static_cast<long long>(left) + width), ClampToInt(static_cast<long long>(top) + height)};
}

// The overlap of a and b in dst. When they do not overlap, dst becomes
// (0, 0, 0, 0) and the result is false.
bool IntersectRect(TRect &dst, const TRect &a, const TRect &b);
// The overlap, or the all-zero rectangle when there is none.
TRect Intersection(const TRect &a, const TRect &b);
// The smallest rectangle holding both; an empty rectangle adds nothing. False
// (and all zero) when both are empty.
bool UnionRect(TRect &dst, const TRect &a, const TRect &b);
// a without b when that is a rectangle (b covers a whole side of a); otherwise a.
// False when the result is empty.
bool SubtractRect(TRect &dst, const TRect &a, const TRect &b);
void OffsetRect(TRect &r, int dx, int dy);
void InflateRect(TRect &r, int dx, int dy);
inline bool PtInRect(const TRect &r, const TPoint &p) { return r.Contains(p); }
inline bool IsRectEmpty(const TRect &r) { return r.IsEmpty(); }
inline bool EqualRect(const TRect &a, const TRect &b) { return a == b; }
// The rectangle with Left <= Right and Top <= Bottom.
TRect NormalizedRect(const TRect &r);
// The rectangle spanned by two corner points in any order.
TRect RectFromPoints(const TPoint &a, const TPoint &b);

// Conversions to and from Qt's types (QRect is inclusive of its right and
// bottom edge, so its width is kept, not its right()).
inline QRect ToQRect(const TRect &r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
inline TRect FromQRect(const QRect &r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
inline QPoint ToQPoint(const TPoint &p) { return QPoint(p.X, p.Y); }
inline TPoint FromQPoint(const QPoint &p) { return {p.x(), p.y()}; }
