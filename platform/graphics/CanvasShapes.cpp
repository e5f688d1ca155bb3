// Pens, brushes and the shapes they draw.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasParts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdlib>

using CanvasParts::Finish;

namespace {

// Dash patterns of styled one-pixel pens: on and off run lengths.
const std::vector<int> &DashPattern(TPenStyle s)
{
    // Any style not listed (solid among them) gets this empty pattern, which DrawLineDevice treats
    // as a period of 0 and so plots every pixel.
    static const std::vector<int> solid{};
    // Runs alternate on and off, starting with on; here the period is 24, so pixels 0 to 17 of
    // each period are drawn and 18 to 23 are gaps.
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (s) {
    case psDash: return dash;
    case psDot: return dot;
    case psDashDot: return dashDot;
    case psDashDotDot: return dashDotDot;
    default: return solid;
    }
}

// 8 x 8 hatch patterns: a set bit draws the brush colour.
bool HatchBit(TBrushStyle s, int x, int y)
{
    // x and y are cell coordinates 0 to 7; bsHorizontal sets only the last row, so it repeats as
    // one line every 8 device rows. Any other style gives a fully set cell.
    switch (s) {
    case bsHorizontal: return y == 7;
    case bsVertical: return x == 7;
    case bsFDiagonal: return x == y;
    case bsBDiagonal: return x + y == 7;
    case bsCross: return x == 7 || y == 7;
    case bsDiagCross: return x == y || x + y == 7;
    default: return true;
    }
}

}

// Sorts by start, then folds each span into the previous one when it starts at or before that
// one's end, so touching spans also join: [0,3), [1,2), [3,6) become [0,6). The result is sorted
// and disjoint with gaps between spans.
void TCanvas::SpanSet::Merge(std::vector<std::pair<int, int>> &v)
{
    std::sort(v.begin(), v.end());
    std::vector<std::pair<int, int>> out;
    for (const auto &s : v) {
        if (!out.empty() && s.first <= out.back().second) out.back().second = std::max(out.back().second, s.second);
        else out.push_back(s);
    }
    // The vector is replaced in place, so the row entry in Rows keeps its identity.
    v.swap(out);
}

// Only rows present in both sets change. Each span is cut left to right by the other row's spans,
// which Merge keeps sorted; rows left with no spans are erased, so Empty and the row loops only
// see rows with pixels.
void TCanvas::SpanSet::Subtract(const SpanSet &o)
{
    for (auto it = Rows.begin(); it != Rows.end();) {
        auto found = o.Rows.find(it->first);
        if (found != o.Rows.end()) {
            std::vector<std::pair<int, int>> out;
            for (auto s : it->second) {
                for (const auto &cut : found->second) {
                    if (cut.second <= s.first || cut.first >= s.second) continue;
                    // Keeps the piece left of the cut, then moves the start past it: s = [0,10)
                    // with cuts [2,4) and [6,12) yields [0,2) and [4,6), and nothing further.
                    if (cut.first > s.first) out.emplace_back(s.first, cut.first);
                    s.first = std::max(s.first, cut.second);
                    if (s.first >= s.second) break;
                }
                if (s.first < s.second) out.push_back(s);
            }
            it->second.swap(out);
        }
        if (it->second.empty()) it = Rows.erase(it);
        else ++it;
    }
}

namespace CanvasParts {

// One Add per row, so every row this produces holds a single span; Ellipse relies on that. Only
// rows between the box and the set's limit are visited, so cost follows the visible height.
void EllipseSpans(const TRect64 &box, TCanvas::SpanSet &spans)
{
    using Wide = __int128;
    const long long w = box.Width(), h = box.Height();
    if (w <= 0 || h <= 0) return;
    // With X = 2x + 1 - (left + right) and Y likewise (twice the distance of
    // the pixel centre from the centre), the centre is inside when
    // X^2 h^2 + Y^2 w^2 <= w^2 h^2: exact integers, so the shape is symmetric.
    // A box of nearly the whole int range both ways needs more than 128 bits;
    // its edge lies some 2^31 pixels from any surface, so there the test
    // goes through long double.
    const bool exact = Wide(w) * h < (Wide(1) << 62);
    // w^2 h^2 < 2^124 under the exact test, so lim and every product below fit in the signed 128
    // bits.
    const Wide w2 = Wide(w) * w, h2 = Wide(h) * h, lim = exact ? w2 * h2 : 0;
    // With sum = left + right - 1, X = 2x - sum, so a pixel x is (sum + X) / 2.
    const long long sum = box.Left + box.Right - 1;
    const long long top = std::max<long long>(box.Top, spans.Limit.Top);
    const long long bottom = std::min<long long>(box.Bottom, spans.Limit.Bottom);
    for (long long y = top; y < bottom; ++y) {
        // Y has the parity of h + 1: for a box from 0 to 4, rows 0 to 3 give Y = -3, -1, 1, 3.
        const long long Y = 2 * y + 1 - (box.Top + box.Bottom);
        long long xm;
        if (exact) {
            // rest is the room left for X^2 h^2 in this row; a negative value means no pixel
            // centre of the row lies inside.
            const Wide rest = lim - Wide(Y) * Y * w2;
            if (rest < 0) continue;
            // Largest |X| with X^2 h^2 <= rest and the parity of w + 1.
            xm = static_cast<long long>(std::sqrt(static_cast<long double>(rest) / static_cast<long double>(h2)));
            while (xm > 0 && Wide(xm) * xm * h2 > rest) --xm;
            while (Wide(xm + 1) * (xm + 1) * h2 <= rest) ++xm;
        } else {
            // Approximate path: ry is the row's offset as a fraction of the half-height, and xm
            // the matching half-width in doubled units, rounded down.
            const long double ry = static_cast<long double>(Y) / static_cast<long double>(h);
            if (ry * ry > 1) continue;
            xm = static_cast<long long>(static_cast<long double>(w) * std::sqrt(1 - ry * ry));
        }
        // X must have the parity of w + 1, so an xm of w's parity steps down one. Box 0..4 square,
        // row 0: rest = 256 - 9*16 = 112, xm = 2, becomes 1; sum = 3, span [1,3).
        if ((xm & 1) == (w & 1)) --xm;
        // Happens when w is even and no odd X fits: the row has no pixel.
        if (xm < 0) continue;
        // sum - xm and sum + xm are both even by the parity above, so both divisions are exact.
        spans.Add(y, (sum - xm) / 2, (sum + xm) / 2 + 1);
    }
}

// The larger of the two axis distances: (0,0) to (5,2) gives 5.
long long LineLength(const TPoint64 &a, const TPoint64 &b) { return std::max(std::llabs(b.X - a.X), std::llabs(b.Y - a.Y)); }

void LinePixels(const TPoint64 &a, const TPoint64 &b, bool includeEnd, const TRect &limit,
                const std::function<void(long long, int, int)> &visit)
{
    using Wide = __int128;
    const long long dx = b.X - a.X, dy = b.Y - a.Y;
    const long long n = LineLength(a, b);
    // With the end included a zero-length line yields one pixel; without, none.
    const long long steps = includeEnd ? n + 1 : n;
    if (steps <= 0 || limit.IsEmpty()) return;
    // Ties go to x, so a 45-degree line steps along x.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major0 = xMajor ? a.X : a.Y, minor0 = xMajor ? a.Y : a.X;
    const long long dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    // A zero-length major axis counts as positive, which is harmless since only step 0 can then
    // occur.
    const int s = dMajor < 0 ? -1 : 1;
    // hi is inclusive: the last column or row of limit.
    const long long lo = xMajor ? limit.Left : limit.Top, hi = (xMajor ? limit.Right : limit.Bottom) - 1;
    // Only the steps whose major coordinate lies in [lo, hi].
    long long kmin = s > 0 ? lo - major0 : major0 - hi;
    // Step range whose major coordinate falls in [lo, hi]: major0 = -10, s = 1, lo = 0, hi = 99
    // gives steps 10 to 109, then cut to [0, steps - 1].
    long long kmax = s > 0 ? hi - major0 : major0 - lo;
    kmin = std::max(kmin, 0LL);
    kmax = std::min(kmax, steps - 1);
    // Pixels whose minor coordinate falls outside are skipped one by one, but k still counts them,
    // so dash phases computed from k stay right.
    const long long mlo = xMajor ? limit.Top : limit.Left, mhi = (xMajor ? limit.Bottom : limit.Right) - 1;
    const long long adm = std::llabs(dMinor);
    for (long long k = kmin; k <= kmax; ++k) {
        long long off = 0;
        // off = round(k |dMinor| / n) with halves rounded up, in 128 bits since k times |dMinor|
        // can pass 64 bits. (0,0) to (4,1): k = 1 gives 6/8 = 0, k = 2 gives 8/8 = 1, so pixels
        // (0,0), (1,0), (2,1), (3,1).
        if (n > 0) off = static_cast<long long>((Wide(2) * k * adm + n) / (Wide(2) * n));
        // Rounding the magnitude and then applying the sign puts halves away from the start in
        // either direction.
        const long long minor = minor0 + (dMinor < 0 ? -off : off);
        if (minor < mlo || minor > mhi) continue;
        const long long major = major0 + s * k;
        // Both coordinates were checked against the int limit, so the casts keep their values.
        if (xMajor) visit(k, static_cast<int>(major), static_cast<int>(minor));
        else visit(k, static_cast<int>(minor), static_cast<int>(major));
    }
}

}

// Every device pixel maps to cell 0 of a 1 x 1 fill, so the origin plays no part.
TCanvas::Fill TCanvas::SolidFill(const TSurface &s, TColor c, uint8_t code) const
{
    Fill f;
    f.Code = code;
    f.Raw[0] = TPixelCodec(s).ToRaw(c);
    return f;
}

// Clear brush gives a None fill, a bitmap gives a pattern of its pixels, bsSolid a 1 x 1 fill, and
// hatch styles an 8 x 8 cell. The origin comes from the brush origin, so patterns from separate
// calls line up.
TCanvas::Fill TCanvas::BrushFill(const TSurface &s, uint8_t code) const
{
    Fill f;
    f.Code = code;
    f.Origin = m_brushOrg;
    // The code is kept even on a None fill, since PatBltRect clears None and uses it for
    // operations that ignore the pattern.
    if (m_brush.Style() == bsClear) {
        f.None = true;
        return f;
    }
    const TPixelCodec codec(s);
    const TBitmap *pattern = m_brush.Bitmap();
    // A non-empty bitmap wins over the brush style.
    if (pattern && !pattern->Empty()) {
        const TSurface ps = pattern->Surface();
        const TPixelCodec pc(ps);
        f.PW = ps.Width;
        f.PH = ps.Height;
        const size_t n = static_cast<size_t>(f.PW) * static_cast<size_t>(f.PH);
        f.Raw.assign(n, 0);
        f.Opaque.assign(n, 1);
        // For a mono pattern, 1 bits take the brush colour (back) and 0 bits the font colour
        // (fore), as the loop below assigns.
        uint32_t fore = codec.ToRaw(m_font.Color());
        uint32_t back = codec.ToRaw(m_brush.Color());
        if (ps.Format == pf1bit && PixelFormats::IsIndexed(s.Format) && s.Palette) {
            // A palette may hold a colour twice (the static black and white
            // at its ends and again inside a colour cube). A mono pattern
            // takes its 1 bits from the last such entry and its 0 bits from
            // the first, so that white over black is all ones over all
            // zeros, as raster operations that mask with a pattern expect.
            const TPalette &pal = *s.Palette;
            // Within this block f is the font colour, hiding the fill of the same name.
            const TColor b = Colors::ColorToRGB(m_brush.Color()), f = Colors::ColorToRGB(m_font.Color());
            // An index is taken only when the codec's own mapping already gives exactly this
            // colour, so a colour missing from the palette keeps the codec's choice.
            for (int i = pal.Count() - 1; i >= 0; --i)
                if (pal.Color(i) == b && codec.ToColor(back) == b) {
                    back = static_cast<uint32_t>(i);
                    break;
                }
            for (int i = 0; i < pal.Count(); ++i)
                if (pal.Color(i) == f && codec.ToColor(fore) == f) {
                    fore = static_cast<uint32_t>(i);
                    break;
                }
        }
        // Raw values can be copied unchanged only when both formats match and, for indexed
        // formats, both palettes are equal; otherwise each pixel goes through a colour.
        const bool sameFormat = ps.Format == s.Format &&
                                (!PixelFormats::IsIndexed(ps.Format) || (ps.Palette && s.Palette && *ps.Palette == *s.Palette));
        for (int y = 0; y < ps.Height; ++y) {
            const uint8_t *row = ps.Row(y);
            for (int x = 0; x < ps.Width; ++x) {
                const uint32_t raw = RawPixels::Read(row, x, ps.Bpp());
                uint32_t v;
                if (ps.Format == pf1bit && s.Format != pf1bit) v = raw ? back : fore;
                else if (sameFormat) v = raw;
                else v = codec.ToRaw(pc.ToColor(raw));
                f.Raw[static_cast<size_t>(y) * static_cast<size_t>(f.PW) + static_cast<size_t>(x)] = v;
            }
        }
        return f;
    }
    // Neither clear nor bitmap: the brush colour alone.
    f.Raw[0] = codec.ToRaw(m_brush.Color());
    if (m_brush.Style() == bsSolid) return f;
    // A hatch cell is all brush colour; its gaps are non-opaque cells, so nothing is painted there
    // and the destination shows through.
    f.PW = f.PH = 8;
    f.Raw.assign(64, f.Raw[0]);
    f.Opaque.assign(64, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) f.Opaque[static_cast<size_t>(y * 8 + x)] = HatchBit(m_brush.Style(), x, y);
    return f;
}

namespace {

void FillSpanDevice(const TSurface &s, int y, int x0, int x1, const TCanvas::Fill &f);

}

// r is in device coordinates; the part of it inside each clip rectangle is filled row by row.
void TCanvas::FillRectDevice(const TSurface &s, const TRect &r, const Fill &f) const
{
    if (f.None) return;
    for (const TRect &c : DeviceClipRects(s)) {
        TRect a;
        if (!IntersectRect(a, r, c)) continue;
        for (int y = a.Top; y < a.Bottom; ++y) FillSpanDevice(s, y, a.Left, a.Right, f);
    }
}

// The union of the clip rectangles grown by the margin; with no clip area the limit is empty and
// every Add on a set using it is dropped.
TRect TCanvas::SpanLimit(const TSurface &s) const
{
    TRect b;
    for (const TRect &r : DeviceClipRects(s)) UnionRect(b, b, r);
    const int m = SpanMargin();
    return b.IsEmpty() ? TRect() : b.Inflate(m, m);
}

int TCanvas::SpanMargin() const
{
    // A margin wider than any outline, so that edges just outside still
    // shape the pixels inside.
    return PenWidth() + 2;
}

int TCanvas::PenWidth() const
{
    // Wider pens only come from broken files; a wide pen's cost grows with
    // the square of its width.
    constexpr int kWidest = 4096;
    // Everything that sizes the pen reads this capped width, so a pen disc never passes 4096 x
    // 4096 pixels.
    return std::min(m_pen.Width(), kWidest);
}

// The margin in the span limit lets spans reach past the clip; here each row's spans are cut to
// every clip rectangle that covers that row.
void TCanvas::FillSpans(const TSurface &s, const SpanSet &spans, const Fill &f) const
{
    if (f.None) return;
    const std::vector<TRect> clip = DeviceClipRects(s);
    for (const auto &[y, v] : spans.Rows) {
        for (const TRect &c : clip) {
            if (y < c.Top || y >= c.Bottom) continue;
            for (const auto &sp : v) {
                const int a = std::max(sp.first, c.Left), b = std::min(sp.second, c.Right);
                if (a < b) FillSpanDevice(s, y, a, b, f);
            }
        }
    }
}

namespace {

// Callers pass x0 < x1 and a row already cut to the surface and clip.
void FillSpanDevice(const TSurface &s, int y, int x0, int x1, const TCanvas::Fill &f)
{
    uint8_t *row = s.Row(y);
    const int bpp = s.Bpp();
    const uint32_t mask = RawPixels::Mask(bpp);
    // A solid fill with PATCOPY's ternary code writes one value to every pixel, so the fast paths
    // skip the raster operation.
    if (f.Solid() && f.Code == 0xF0) {
        const uint32_t v = Finish(s, f.Raw[0], mask);
        if (bpp == 32) {
            uint32_t *p = reinterpret_cast<uint32_t *>(row) + x0;
            std::fill(p, p + (x1 - x0), v);
            return;
        }
        if (bpp == 8) {
            std::memset(row + x0, static_cast<int>(v), static_cast<size_t>(x1 - x0));
            return;
        }
        for (int x = x0; x < x1; ++x) RawPixels::Write(row, x, bpp, v);
        return;
    }
    // The destination is read only for codes that use it; PATCOPY does not.
    const bool needD = RasterOps::UsesDest(f.Code);
    for (int x = x0; x < x1; ++x) {
        uint32_t p;
        // Transparent pattern cells leave the pixel as it was.
        if (!f.At(x, y, p)) continue;
        const uint32_t d = needD ? RawPixels::Read(row, x, bpp) : 0;
        // Fills have no source, so the source operand is 0.
        RawPixels::Write(row, x, bpp, Finish(s, RasterOps::Apply(f.Code, p, 0, d), mask));
    }
}

}

// Writes the pixel only if some clip rectangle holds it, and returns after the first, so a pixel
// under overlapping rectangles is combined once even with codes that use the destination.
void TCanvas::PlotPixel(const TSurface &s, const std::vector<TRect> &clip, int x, int y, uint32_t raw,
                        uint8_t code) const
{
    for (const TRect &c : clip) {
        if (x < c.Left || x >= c.Right || y < c.Top || y >= c.Bottom) continue;
        uint8_t *row = s.Row(y);
        const int bpp = s.Bpp();
        const uint32_t d = RasterOps::UsesDest(code) ? RawPixels::Read(row, x, bpp) : 0;
        RawPixels::Write(row, x, bpp, Finish(s, RasterOps::Apply(code, raw, 0, d), RawPixels::Mask(bpp)));
        return;
    }
}

void TCanvas::WidePenSpans(SpanSet &spans, TPoint64 a, TPoint64 b) const
{
    // A disc of the pen's width stamped at every point of the line, both ends
    // included (the round caps of a wide pen).
    const int w = PenWidth();
    // For row j of the disc, columns whose offset from the disc's centre c lies within a radius of
    // w / 2. w = 4: c = 1.5, radius squared 4, rows [1,3), [0,4), [0,4), [1,3); w = 3 gives a full
    // 3 x 3 square.
    const double c = (w - 1) / 2.0, lim = (w / 2.0) * (w / 2.0);
    std::vector<std::pair<int, int>> disc(static_cast<size_t>(w));
    for (int j = 0; j < w; ++j) {
        int lo = w, hi = -1;
        for (int i = 0; i < w; ++i)
            if ((i - c) * (i - c) + (j - c) * (j - c) <= lim) {
                lo = std::min(lo, i);
                hi = std::max(hi, i);
            }
        disc[static_cast<size_t>(j)] = {lo, hi + 1};
    }
    // Cell (half, half) of the disc lands on the line pixel: for w = 4 the disc covers x - 2 to x
    // + 1.
    const int half = w / 2;
    // The line is walked over the limit grown by the width, so pixels just outside still stamp
    // discs that reach in; Add cuts the discs back to the limit.
    CanvasParts::LinePixels(a, b, true, spans.Limit.Inflate(w, w), [&](long long, int x, int y) {
        for (int j = 0; j < w; ++j) {
            const auto &d = disc[static_cast<size_t>(j)];
            spans.Add(static_cast<long long>(y) - half + j, static_cast<long long>(x) - half + d.first,
                      static_cast<long long>(x) - half + d.second);
        }
    });
}

// The dash phase starts from m_styleCount and is stored back, so consecutive lines continue one
// pattern across their joints.
void TCanvas::DrawLineDevice(const TSurface &s, const std::vector<TRect> &clip, TPoint64 a, TPoint64 b, bool includeEnd)
{
    const TPixelCodec codec(s);
    const uint8_t code = RasterOps::PenModeCode(m_pen.Mode());
    const uint32_t fore = codec.ToRaw(m_pen.Color());
    const uint32_t back = codec.ToRaw(m_brush.Color());
    const std::vector<int> &dash = DashPattern(m_pen.Style());
    int period = 0;
    for (int d : dash) period += d;
    // In gaps the brush colour is plotted only when the background is opaque; otherwise gaps are
    // left alone.
    const bool gapsOpaque = BackgroundOpaque();
    TRect limit;
    // The union of the clip lets LinePixels skip steps off every clip rectangle; PlotPixel still
    // checks each rectangle.
    for (const TRect &r : clip) UnionRect(limit, limit, r);
    const long long start = m_styleCount;
    CanvasParts::LinePixels(a, b, includeEnd, limit, [&](long long k, int x, int y) {
        if (period == 0) {
            PlotPixel(s, clip, x, y, fore, code);
            return;
        }
        // Walks the runs to find the pixel's state: dash-dot, phase 16 passes 9 on and 6 off,
        // lands at 1 in the next on run, so it is drawn.
        int pos = static_cast<int>((start + k) % period);
        bool on = true;
        for (int d : dash) {
            if (pos < d) break;
            pos -= d;
            on = !on;
        }
        if (on) PlotPixel(s, clip, x, y, fore, code);
        else if (gapsOpaque) PlotPixel(s, clip, x, y, back, code);
    });
    // The new phase comes from the full length, not the visited steps, so clipping does not shift
    // later dashes.
    if (period) m_styleCount = static_cast<int>((start + CanvasParts::LineLength(a, b) + (includeEnd ? 1 : 0)) % period);
}

void TCanvas::MoveTo(int x, int y) { SetPenPos(TPoint(x, y)); }

// The pen position moves even when nothing is drawn. Thin lines leave out their end pixel; wide
// lines stamp discs at both ends.
void TCanvas::LineTo(int x, int y)
{
    const TSurface s = Surface();
    const TPoint from = m_penPos;
    m_penPos = TPoint(x, y);
    if (s.IsEmpty() || !PenVisible()) return;
    Changing();
    const TPoint64 a = ToDevice64(from.X, from.Y), b = ToDevice64(x, y);
    if (PenWidth() > 1) {
        SpanSet spans(SpanLimit(s));
        WidePenSpans(spans, a, b);
        FillSpans(s, spans, SolidFill(s, m_pen.Color(), RasterOps::PenModeCode(m_pen.Mode())));
    } else {
        DrawLineDevice(s, DeviceClipRects(s), a, b, false);
    }
    Changed();
}

// Draws through LineTo, then restores pen position and dash phase, so the call leaves both
// unchanged; fewer than two points draw nothing.
void TCanvas::Polyline(const std::vector<TPoint> &points)
{
    if (points.size() < 2) return;
    const TPoint saved = m_penPos;
    const int savedCount = m_styleCount;
    SetPenPos(points[0]);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
    m_penPos = saved;
    m_styleCount = savedCount;
}

// The outline is painted in the pen colour and mode with no dashes.
void TCanvas::OutlineRegion(const TSurface &s, const SpanSet &outline) const
{
    FillSpans(s, outline, SolidFill(s, m_pen.Color(), RasterOps::PenModeCode(m_pen.Mode())));
}

// The box is right- and bottom-exclusive in logical coordinates.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const TSurface s = Surface();
    if (s.IsEmpty()) return;
    // In 64 bits: the pen grows the box past the int range.
    const TRect64 r = ToDevice64(TRect64(x1, y1, x2, y2).Normalized());
    const uint8_t code = RasterOps::PenModeCode(m_pen.Mode());
    const TRect bounds(0, 0, s.Width, s.Height);
    Changing();
    if (!PenVisible()) {
        // Without a pen the brush covers the box less one pixel at the right and bottom.
        FillRectDevice(s, TRect64(r.Left, r.Top, r.Right - 1, r.Bottom - 1).Clip(bounds), BrushFill(s, code));
        Changed();
        return;
    }
    const int w = PenWidth();
    // Dashes apply only to one-pixel pens; solid and inside-frame pens take the ring path.
    const bool styled = w == 1 && m_pen.Style() != psSolid && m_pen.Style() != psInsideFrame;
    TRect64 outer = r;
    // The pen straddles the edge: w = 3 adds 1 on each side, w = 4 adds 2 at left and top and 1 at
    // right and bottom. An inside-frame pen stays within the box.
    if (m_pen.Style() != psInsideFrame)
        outer = TRect64(r.Left - w / 2, r.Top - w / 2, r.Right + (w - 1) / 2, r.Bottom + (w - 1) / 2);
    // r = (0,0,10,10) with w = 1 gives inner (1,1,9,9), which the brush fills.
    const TRect64 inner(outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w);
    if (!inner.IsEmpty()) FillRectDevice(s, inner.Clip(bounds), BrushFill(s, code));
    if (styled && r.Width() > 1 && r.Height() > 1) {
        // The dashes count from the corners, so the sides are not cut.
        const std::vector<TRect> clip = DeviceClipRects(s);
        // Restarting the phase makes the dashes begin at the top-left corner.
        m_styleCount = 0;
        // Corners are inclusive; each side leaves out its end, so each corner pixel is drawn once,
        // by the side that starts there.
        const TPoint64 c[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}};
        for (int i = 0; i < 4; ++i) DrawLineDevice(s, clip, c[i], c[(i + 1) % 4], false);
    } else {
        // Both sets share one limit, so the ring is exactly outer minus inner over the part that
        // can show.
        SpanSet ring(SpanLimit(s));
        ring.AddRect(outer);
        SpanSet hole(ring.Limit);
        hole.AddRect(inner);
        ring.Subtract(hole);
        OutlineRegion(s, ring);
    }
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    const TSurface s = Surface();
    if (s.IsEmpty()) return;
    // In 64 bits: the box and the pen around it may pass the int range.
    const TRect64 r = ToDevice64(TRect64(x1, y1, x2, y2).Normalized());
    const uint8_t code = RasterOps::PenModeCode(m_pen.Mode());
    const TRect limit = SpanLimit(s);
    auto spansOf = [&](const TRect64 &box) {
        SpanSet set(limit);
        CanvasParts::EllipseSpans(box, set);
        return set;
    };
    Changing();
    if (!PenVisible()) {
        // Without a pen the brush fills the ellipse of the box less one pixel at the right and
        // bottom.
        FillSpans(s, spansOf(TRect64(r.Left, r.Top, r.Right - 1, r.Bottom - 1)), BrushFill(s, code));
        Changed();
        return;
    }
    const int w = PenWidth();
    TRect64 outer = r;
    // A one-pixel pen keeps the box as it is; wider pens straddle the edge as in Rectangle.
    if (m_pen.Style() != psInsideFrame && w > 1)
        outer = TRect64(r.Left - w / 2, r.Top - w / 2, r.Right + (w - 1) / 2, r.Bottom + (w - 1) / 2);
    SpanSet all = spansOf(outer);
    SpanSet inside(limit);
    // Each row here holds one span, so v[0] is the whole row.
    if (w == 1) {
        // The outline is every pixel of the shape with a neighbour outside it.
        for (const auto &[y, v] : all.Rows) {
            auto up = all.Rows.find(y - 1), down = all.Rows.find(y + 1);
            if (up == all.Rows.end() || down == all.Rows.end()) continue;
            // [a, b) holds the pixels whose left, right, upper and lower neighbours all lie in the
            // shape.
            const int a = std::max({v[0].first + 1, up->second[0].first, down->second[0].first});
            const int b = std::min({v[0].second - 1, up->second[0].second, down->second[0].second});
            inside.Add(y, a, b);
        }
    } else {
        inside = spansOf(TRect64(outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w));
    }
    // The brush goes first, then the outline (the shape minus its inside) over it.
    FillSpans(s, inside, BrushFill(s, code));
    all.Subtract(inside);
    OutlineRegion(s, all);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint> &points)
{
    const TSurface s = Surface();
    if (s.IsEmpty() || points.size() < 2) return;
    const uint8_t code = RasterOps::PenModeCode(m_pen.Mode());
    Changing();
    if (BrushVisible() && points.size() >= 3) {
        SpanSet spans(SpanLimit(s));
        // Rows in device coordinates, only those that can show.
        long long top = points[0].Y, bottom = points[0].Y;
        for (const TPoint &p : points) {
            top = std::min<long long>(top, p.Y);
            bottom = std::max<long long>(bottom, p.Y);
        }
        top = std::max<long long>(top - m_org.Y, spans.Limit.Top);
        bottom = std::min<long long>(bottom - m_org.Y, spans.Limit.Bottom);
        // A crossing's device x and its edge's direction: +1 downward, -1 upward.
        struct Cross {
            double X;
            int Dir;
        };
        std::vector<Cross> xs;
        const size_t n = points.size();
        // Crossings are clamped to one pixel past the limit, so values far outside still convert
        // to integers and still cover the limit's edges.
        const double xlo = spans.Limit.Left - 1.0, xhi = spans.Limit.Right + 1.0;
        for (long long y = top; y < bottom; ++y) {
            // Pixel (x, y) stands for the point (x, y), as the pen does: a pixel
            // is inside when its point is, left and top edges included.
            const double yc = static_cast<double>(y + m_org.Y);
            xs.clear();
            for (size_t i = 0; i < n; ++i) {
                const TPoint &p = points[i];
                const TPoint &q = points[(i + 1) % n];
                // Horizontal edges give no crossing.
                if (p.Y == q.Y) continue;
                const bool down = q.Y > p.Y;
                const double y0 = down ? p.Y : q.Y, y1 = down ? q.Y : p.Y;
                // Half-open in y, so a vertex shared by two edges counts once: top ends included,
                // bottom ends left out.
                if (yc < y0 || yc >= y1) continue;
                // The device x of the edge's start plus the slope's offset; the origin shifts x
                // alike at every y, so the offset needs no conversion.
                const double x = static_cast<double>(ToDevice64(p.X, 0).X) +
                                 (yc - p.Y) * (static_cast<double>(q.X) - p.X) / (static_cast<double>(q.Y) - p.Y);
                xs.push_back({x, down ? 1 : -1});
            }
            std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.X < b.X; });
            auto span = [&](double xa, double xb) {
                // Both ends rounded up keep pixels with xa <= x < xb: crossings 2.0 and 5.5 give
                // [2,6).
                spans.Add(y, static_cast<long long>(std::ceil(std::clamp(xa, xlo, xhi))),
                          static_cast<long long>(std::ceil(std::clamp(xb, xlo, xhi))));
            };
            if (m_fillMode == ALTERNATE) {
                for (size_t k = 0; k + 1 < xs.size(); k += 2) span(xs[k].X, xs[k + 1].X);
            } else {
                // Spans between crossings where the running direction sum is nonzero: two
                // overlapping squares drawn the same way give 1, 2, 1, 0, filling the overlap too.
                int wind = 0;
                for (size_t k = 0; k + 1 < xs.size(); ++k) {
                    wind += xs[k].Dir;
                    if (wind != 0) span(xs[k].X, xs[k + 1].X);
                }
            }
        }
        FillSpans(s, spans, BrushFill(s, code));
    }
    if (PenVisible()) {
        // Repeating the first point closes the outline; thin pens leave out each line's end pixel,
        // so each vertex is drawn once.
        std::vector<TPoint> closed = points;
        closed.push_back(points[0]);
        const TPoint saved = m_penPos;
        SetPenPos(closed[0]);
        for (size_t i = 1; i < closed.size(); ++i) LineTo(closed[i].X, closed[i].Y);
        m_penPos = saved;
    }
    Changed();
}

void TCanvas::FillRect(const TRect &r)
{
    const TSurface s = Surface();
    if (s.IsEmpty() || !BrushVisible()) return;
    Changing();
    // Only the brush with PATCOPY; no pen is drawn.
    FillRectDevice(s, DeviceRect(TRect64(r).Normalized(), s), BrushFill(s, RasterOps::Code(PATCOPY)));
    Changed();
}

void TCanvas::FrameRect(const TRect &r)
{
    const TSurface s = Surface();
    // Cut beyond the span limit: the ring's far sides fall outside it either way.
    const TRect d = DeviceRect(TRect64(r), s, SpanMargin() + 1);
    if (s.IsEmpty() || !BrushVisible() || d.IsEmpty()) return;
    Changing();
    SpanSet ring(SpanLimit(s));
    ring.AddRect(d);
    SpanSet hole(ring.Limit);
    // A ring one pixel wide in the brush.
    hole.AddRect(d.Inflate(-1, -1));
    ring.Subtract(hole);
    FillSpans(s, ring, BrushFill(s, RasterOps::Code(PATCOPY)));
    Changed();
}

void TCanvas::DrawFocusRect(const TRect &r)
{
    const TSurface s = Surface();
    const TRect d = DeviceRect(TRect64(r), s, SpanMargin() + 1);
    if (s.IsEmpty() || d.IsEmpty()) return;
    Changing();
    // A 2 x 2 checker of opaque cells XORs every other pixel of the one-pixel ring. The fill keeps
    // its default origin, not the brush origin.
    Fill f;
    f.Code = RasterOps::Code(PATINVERT);
    f.PW = f.PH = 2;
    // On 32-bit surfaces the value leaves the alpha byte out, and Finish then sets the forced
    // alpha.
    const uint32_t all = s.Format == pf32bit ? 0x00FFFFFFu : RawPixels::Mask(s.Bpp());
    f.Raw = {all, all, all, all};
    f.Opaque = {1, 0, 0, 1};
    SpanSet ring(SpanLimit(s));
    ring.AddRect(d);
    SpanSet hole(ring.Limit);
    hole.AddRect(d.Inflate(-1, -1));
    ring.Subtract(hole);
    FillSpans(s, ring, f);
    Changed();
}

// DSTINVERT does not use the pattern, so it runs even with a clear brush.
void TCanvas::InvertRect(const TRect &r) { PatBltRect(TRect64(r).Normalized(), DSTINVERT); }

void TCanvas::PatBlt(int x, int y, int w, int h, uint32_t rop)
{
    // The sum is formed in 64 bits before normalising, so x + w cannot wrap; negative sizes flip
    // the box.
    PatBltRect(TRect64(x, y, static_cast<long long>(x) + w, static_cast<long long>(y) + h).Normalized(), rop);
}

void TCanvas::PatBltRect(const TRect64 &logical, uint32_t rop)
{
    const TSurface s = Surface();
    if (s.IsEmpty()) return;
    const uint8_t code = RasterOps::Code(rop);
    Fill f = BrushFill(s, code);
    // With a clear brush, operations that use the pattern draw nothing; the rest still run, with
    // the pattern value unused.
    if (f.None) {
        if (RasterOps::UsesPattern(code)) return;
        f.None = false;
    }
    Changing();
    FillRectDevice(s, DeviceRect(logical, s), f);
    Changed();
}

void TCanvas::Frame3D(TRect &rect, TColor topColor, TColor bottomColor, int width)
{
    // Ring i (from 0) runs along the rectangle shrunk by i: its left and top
    // sides in topColor, then its right and bottom sides in bottomColor, each
    // line without its end point. In device space and 64 bits; only the rings
    // with a side over the surface are drawn, so a frame of any width costs
    // no more than the surface has rows and columns.
    const long long n = std::max(width, 0);
    const TRect64 d = ToDevice64(TRect64(rect));
    const TSurface s = Surface();
    const std::vector<TRect> clip = DeviceClipRects(s);
    TRect limit;
    for (const TRect &c : clip) UnionRect(limit, limit, c);
    if (!limit.IsEmpty() && n > 0) {
        // The rings whose left, right, top or bottom side lies inside limit.
        std::vector<std::pair<long long, long long>> rings = {
            {limit.Left - d.Left, limit.Right - d.Left},
            {d.Right - limit.Right, d.Right - limit.Left},
            {limit.Top - d.Top, limit.Bottom - d.Top},
            {d.Bottom - limit.Bottom, d.Bottom - limit.Top},
        };
        for (auto &[from, to] : rings) {
            from = std::max(from, 0LL);
            to = std::min(to, n);
        }
        // Sorted ranges let next skip rings already drawn, so overlapping ranges draw each ring
        // once.
        std::sort(rings.begin(), rings.end());
        // The pen is forced to a one-pixel solid copy pen for the rings and restored afterwards.
        const TPen saved = m_pen;
        m_pen.SetWidth(1);
        m_pen.SetStyle(psSolid);
        m_pen.SetMode(pmCopy);
        Changing();
        long long next = 0;
        for (const auto &[from, to] : rings) {
            for (long long i = std::max(from, next); i < to; ++i) {
                const long long l = d.Left + i, t = d.Top + i, r = d.Right - 1 - i, b = d.Bottom - 1 - i;
                m_pen.SetColor(topColor);
                // The bottom side runs to l - 1 with its end left out, so it redraws (l, b) after
                // the left side and the bottom-left corner ends in bottomColor.
                DrawLineDevice(s, clip, {l, b}, {l, t}, false);
                DrawLineDevice(s, clip, {l, t}, {r, t}, false);
                m_pen.SetColor(bottomColor);
                DrawLineDevice(s, clip, {r, t}, {r, b}, false);
                DrawLineDevice(s, clip, {r, b}, {l - 1, b}, false);
            }
            next = std::max(next, to);
        }
        Changed();
        m_pen = saved;
    }
    // Shrinks the caller's rectangle by the width in logical coordinates, clamped to the int
    // range; a width of 0 or less leaves it unchanged.
    rect = TRect64(rect.Left + n, rect.Top + n, rect.Right - n, rect.Bottom - n).Saturated();
}
