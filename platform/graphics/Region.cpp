/*
 * Keeps a region as a rectangle list in canonical band form. Every set operation rebuilds the list
 * with Combine, which cuts both operands at each distinct top and bottom edge, combines their x
 * intervals band by band and merges equal neighbouring bands. Contains, Area and Bounds walk that
 * list, and operator== compares the lists directly.
 */
#include "platform/graphics/Region.h"

#include <algorithm>

namespace {

enum class Op { Union, Intersect, Subtract, Xor };

using Interval = std::pair<int, int>; // [first, second)

// The x intervals a canonical rectangle list covers over the band [y0, y1);
// every rectangle either spans the band or misses it, because bands are cut
// at every top and bottom edge.
std::vector<Interval> BandIntervals(const std::vector<TRect> &rects, int y0, int y1)
{
    std::vector<Interval> out;
    for (const TRect &r : rects)
        if (r.Top <= y0 && r.Bottom >= y1) out.emplace_back(r.Left, r.Right);
    std::sort(out.begin(), out.end());
    return out;
}

bool Inside(const std::vector<Interval> &iv, int x)
{
    for (const Interval &i : iv)
        if (x >= i.first && x < i.second) return true;
    return false;
}

std::vector<Interval> CombineIntervals(const std::vector<Interval> &a, const std::vector<Interval> &b, Op op)
{
    // Between neighbouring cut points a segment lies wholly inside or outside each operand, so
    // testing its left end decides it; for a = {[0,4)}, b = {[2,6)} and Subtract, the cuts 0, 2,
    // 4, 6 keep only [0,2).
    std::vector<int> xs;
    for (const Interval &i : a) { xs.push_back(i.first); xs.push_back(i.second); }
    for (const Interval &i : b) { xs.push_back(i.first); xs.push_back(i.second); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Interval> out;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const bool ina = Inside(a, xs[k]);
        const bool inb = Inside(b, xs[k]);
        bool in = false;
        switch (op) {
        case Op::Union: in = ina || inb; break;
        case Op::Intersect: in = ina && inb; break;
        case Op::Subtract: in = ina && !inb; break;
        case Op::Xor: in = ina != inb; break;
        }
        if (!in) continue;
        // A kept segment that touches the previous one is joined to it, so Union of [0,2) and
        // [2,4) gives the one interval [0,4).
        if (!out.empty() && out.back().second == xs[k]) out.back().second = xs[k + 1];
        else out.emplace_back(xs[k], xs[k + 1]);
    }
    return out;
}

// Combines two rectangle lists into the canonical form: horizontal bands,
// each a sorted list of disjoint intervals, with vertically adjacent bands of
// equal intervals merged. Equal pixel sets therefore give equal lists.
std::vector<TRect> Combine(const std::vector<TRect> &a, const std::vector<TRect> &b, Op op)
{
    std::vector<int> ys;
    for (const TRect &r : a) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    for (const TRect &r : b) { ys.push_back(r.Top); ys.push_back(r.Bottom); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<TRect> out;
    std::vector<Interval> prev;
    size_t prevStart = 0; // index in out of the previous band's rectangles
    int prevBottom = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k];
        const int y1 = ys[k + 1];
        std::vector<Interval> iv = CombineIntervals(BandIntervals(a, y0, y1), BandIntervals(b, y0, y1), op);
        // A band that the result does not cover breaks the run, so the next band is never merged
        // across the gap.
        if (iv.empty()) {
            prev.clear();
            continue;
        }
        // An equal band right below only stretches the previous band's rectangles: (0,0,4,2)
        // united with (0,2,4,5) gives the bands [0,2) and [2,5), both {[0,4)}, and so the single
        // rectangle (0,0,4,5).
        if (!prev.empty() && prevBottom == y0 && iv == prev) {
            for (size_t i = prevStart; i < out.size(); ++i) out[i].Bottom = y1;
        } else {
            // Records where this band's rectangles start, so a later merge stretches only them.
            prevStart = out.size();
            for (const Interval &i : iv) out.emplace_back(i.first, y0, i.second, y1);
            prev = iv;
        }
        prevBottom = y1;
    }
    return out;
}

std::vector<TRect> One(const TRect &r)
{
    // An empty rectangle adds no edges, so a region built from it is empty and operations with it
    // see nothing.
    if (r.IsEmpty()) return {};
    return {r};
}

}

TRegion::TRegion(const TRect &r) : m_rects(One(r)) {}

TRect TRegion::Bounds() const
{
    TRect b;
    for (const TRect &r : m_rects) UnionRect(b, b, r);
    return b;
}

bool TRegion::Contains(const TPoint &p) const
{
    for (const TRect &r : m_rects)
        if (r.Contains(p)) return true;
    return false;
}

long long TRegion::Area() const
{
    long long a = 0;
    // Each product is taken in long long so that a large rectangle's width times height does not
    // overflow.
    for (const TRect &r : m_rects) a += static_cast<long long>(r.Width()) * r.Height();
    return a;
}

void TRegion::Offset(long long dx, long long dy)
{
    // The shift is done on a 64-bit TRect64 copy, then converted back with Saturated.
    for (TRect &r : m_rects) r = TRect64(r).Offset(dx, dy).Saturated();
    // Rectangles pushed together at an end of the range lose their pixels.
    std::erase_if(m_rects, [](const TRect &r) { return r.IsEmpty(); });
}

void TRegion::Union(const TRect &r) { m_rects = Combine(m_rects, One(r), Op::Union); }
void TRegion::Union(const TRegion &o) { m_rects = Combine(m_rects, o.m_rects, Op::Union); }
void TRegion::Intersect(const TRect &r) { m_rects = Combine(m_rects, One(r), Op::Intersect); }
void TRegion::Intersect(const TRegion &o) { m_rects = Combine(m_rects, o.m_rects, Op::Intersect); }
void TRegion::Subtract(const TRect &r) { m_rects = Combine(m_rects, One(r), Op::Subtract); }
void TRegion::Subtract(const TRegion &o) { m_rects = Combine(m_rects, o.m_rects, Op::Subtract); }
void TRegion::Xor(const TRegion &o) { m_rects = Combine(m_rects, o.m_rects, Op::Xor); }

bool operator==(const TRegion &a, const TRegion &b) { return a.m_rects == b.m_rects; }

// Gives the pixels of a that are not in b; an empty a gives an empty region whatever b is.
TRegion RectMinusRect(const TRect &a, const TRect &b)
{
    TRegion r(a);
    r.Subtract(b);
    return r;
}
