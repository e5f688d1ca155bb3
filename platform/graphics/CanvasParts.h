#pragma once
// Internals shared by the canvas's source files: what a fill paints with, the
// row spans a shape covers, and the saved drawing state.
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// A fill: a pattern of raw pixel values repeated from an origin (a solid
// colour is a 1 x 1 pattern), combined with the destination by a ternary code
// (source unused). Pattern pixels that are not opaque leave the destination
// alone (the gaps of hatches).
struct TCanvas::Fill {
    bool None = false;
    uint8_t Code = 0xF0;
    int PW = 1;
    int PH = 1;
    TPoint Origin;
    std::vector<uint32_t> Raw{0};
    std::vector<uint8_t> Opaque{1};

    bool Solid() const { return PW == 1 && PH == 1 && Opaque[0]; }
    // Pattern cell of a device pixel: raw value, or false when transparent.
    bool At(int x, int y, uint32_t &raw) const
    {
        // In 64 bits: the origin may lie anywhere in the int range.
        int px = static_cast<int>((static_cast<long long>(x) - Origin.X) % PW);
        if (px < 0) px += PW;
        int py = static_cast<int>((static_cast<long long>(y) - Origin.Y) % PH);
        if (py < 0) py += PH;
        const size_t i = static_cast<size_t>(py) * static_cast<size_t>(PW) + static_cast<size_t>(px);
        raw = Raw[i];
        return Opaque[i] != 0;
    }
};

// Row spans [x0, x1) per device row, merged where they touch or overlap.
// Everything added is cut to a limit (the visible part of the surface with a
// margin), so that a shape far larger than the surface costs no more than
// what can show; differences of sets with the same limit stay exact.
struct TCanvas::SpanSet {
    TRect Limit;
    std::map<int, std::vector<std::pair<int, int>>> Rows;

    explicit SpanSet(const TRect &limit) : Limit(limit) {}
    void Add(long long y, long long x0, long long x1)
    {
        if (y < Limit.Top || y >= Limit.Bottom) return;
        x0 = std::max<long long>(x0, Limit.Left);
        x1 = std::min<long long>(x1, Limit.Right);
        if (x1 <= x0) return;
        auto &v = Rows[static_cast<int>(y)];
        v.emplace_back(static_cast<int>(x0), static_cast<int>(x1));
        if (v.size() > 1) Merge(v);
    }
    void AddRect(const TRect64 &r)
    {
        const long long top = std::max<long long>(r.Top, Limit.Top), bottom = std::min<long long>(r.Bottom, Limit.Bottom);
        for (long long y = top; y < bottom; ++y) Add(y, r.Left, r.Right);
    }
    void AddRect(const TRect &r) { AddRect(TRect64(r)); }
    // This set without the pixels of another.
    void Subtract(const SpanSet &o);
    bool Empty() const { return Rows.empty(); }
    static void Merge(std::vector<std::pair<int, int>> &v);
};

struct TCanvas::State {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode;
    int StretchMode;
    int FillMode;
    TPoint BrushOrg;
    TPoint Org;
    TPoint PenPos;
    bool HasClip;
    TRegion Clip;
    TPalette Palette;
};

namespace CanvasParts {

// Writes a raw value into a 32-bit surface's pixel with its forced alpha.
inline uint32_t Finish(const TSurface &s, uint32_t v, uint32_t mask)
{
    v &= mask;
    if (s.Format == pf32bit) v |= s.AlphaOr;
    return v;
}

// Adds the rows of the ellipse inside the box (right- and bottom-exclusive)
// that lie within the set's limit: a pixel belongs to the ellipse when its
// centre lies inside or on it.
void EllipseSpans(const TRect64 &box, TCanvas::SpanSet &spans);

// The pixels of a line from a to b (device coordinates, each within 2^33 of
// the surface: int points moved by an int origin), b included or not:
// along the longer axis one pixel per step, the other coordinate rounded
// (halves away from the start). Only the steps whose pixel can fall inside
// limit are visited; visit receives the step number and the pixel.
void LinePixels(const TPoint64 &a, const TPoint64 &b, bool includeEnd, const TRect &limit,
                const std::function<void(long long, int, int)> &visit);
// Number of pixels the line has (the end excluded).
long long LineLength(const TPoint64 &a, const TPoint64 &b);

}
