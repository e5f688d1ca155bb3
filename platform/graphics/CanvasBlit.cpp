// Copies between surfaces: BitBlt, StretchBlt, transparent copies, drawing
// graphics and scrolling.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasParts.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Halftone.h"
#include "platform/graphics/PixelConverter.h"

#include <algorithm>
#include <cstring>

namespace {

// Source offsets for each destination offset along one axis:
// source = destination * srcLen / dstLen (colour-on-colour). Mirrored, the
// destination is counted from its far end, so the result is the mirror image
// of the unmirrored copy.
// Only the offsets [from, to) are made (the visible part).
std::vector<int> NearestMap(int dstLen, int srcLen, int srcFirst, bool mirror, int from, int to)
{
    std::vector<int> map(static_cast<size_t>(to - from));
    for (int i = from; i < to; ++i) {
        const long long j = mirror ? static_cast<long long>(dstLen) - 1 - i : i;
        map[static_cast<size_t>(i - from)] = static_cast<int>(srcFirst + j * srcLen / dstLen);
    }
    return map;
}

// The pixels an extent covers: from x over w pixels, or for a negative w the
// |w| pixels ending at x (x + w + 1 .. x), as the platform mirrors.
TRect Covered(const TRect &r)
{
    TRect c = r;
    if (r.Right < r.Left) { c.Left = r.Right + 1; c.Right = r.Left + 1; }
    if (r.Bottom < r.Top) { c.Top = r.Bottom + 1; c.Bottom = r.Top + 1; }
    return c;
}

// A private copy of a source area, for copies within one surface.
struct SurfaceCopy {
    std::vector<uint8_t> Bytes;
    TPalette Palette;
    TSurface Surface;

    SurfaceCopy(const TSurface &s)
    {
        Surface = s;
        const size_t rowBytes = static_cast<size_t>(PixelFormats::RowBytes(s.Width, s.Format));
        Bytes.resize(rowBytes * static_cast<size_t>(s.Height));
        for (int y = 0; y < s.Height; ++y) std::memcpy(Bytes.data() + rowBytes * static_cast<size_t>(y), s.Row(y), rowBytes);
        if (s.Palette) {
            Palette = *s.Palette;
            Surface.Palette = &Palette;
        }
        Surface.Bits = Bytes.data();
        Surface.Stride = static_cast<ptrdiff_t>(rowBytes);
    }
};

bool SameMemory(const TSurface &a, const TSurface &b)
{
    if (a.IsEmpty() || b.IsEmpty()) return false;
    auto range = [](const TSurface &s) {
        const uint8_t *first = s.Row(0), *last = s.Row(s.Height - 1);
        const uint8_t *lo = std::min(first, last);
        const uint8_t *hi = std::max(first, last) + PixelFormats::RowBytes(s.Width, s.Format);
        return std::make_pair(lo, hi);
    };
    const auto ra = range(a), rb = range(b);
    return ra.first < rb.second && rb.first < ra.second;
}

}

void TCanvas::BlitCore(const TRect &dstLogical, const TSurface *srcIn, TPoint srcOrg, const TRect &srcRect,
                       uint32_t rop, int mode, const uint32_t *transparentRaw)
{
    const TSurface d = Surface();
    if (d.IsEmpty()) return;
    const uint8_t code = RasterOps::Code(rop);
    const bool useS = RasterOps::UsesSource(code);
    const int dw = dstLogical.Width(), dh = dstLogical.Height();
    if (dw == 0 || dh == 0) return;
    if (!useS) {
        PatBlt(dstLogical.Left, dstLogical.Top, dw, dh, rop);
        return;
    }
    if (!srcIn || srcIn->IsEmpty()) return;
    const int sw = srcRect.Width(), sh = srcRect.Height();
    if (sw == 0 || sh == 0) return;

    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool mirrorY = (dh < 0) != (sh < 0);
    const TRect D = ToDevice(Covered(dstLogical));
    const TRect S = Covered(srcRect).Offset(-srcOrg.X, -srcOrg.Y);

    const std::vector<TRect> clip = DeviceClipRects(d);
    if (clip.empty()) return;

    std::unique_ptr<SurfaceCopy> copy;
    const TSurface *srcPtr = srcIn;
    if (SameMemory(*srcIn, d)) {
        copy = std::make_unique<SurfaceCopy>(*srcIn);
        srcPtr = &copy->Surface;
    }
    const TSurface &src = *srcPtr;

    Fill pattern;
    const bool useP = RasterOps::UsesPattern(code);
    if (useP) {
        pattern = BrushFill(d, code);
        if (pattern.None) return;
    }
    const bool useD = RasterOps::UsesDest(code);
    const TPixelConverter conv(src, d, m_font.Color(), m_brush.Color());
    const bool halftone = mode == HALFTONE && (S.Width() != D.Width() || S.Height() != D.Height());
    // The visible part of the destination: the maps cover only that.
    TRect V;
    for (const TRect &c : clip) UnionRect(V, V, Intersection(D, c));
    if (V.IsEmpty()) return;
    const int ix0 = V.Left - D.Left, iy0 = V.Top - D.Top;
    const std::vector<int> xmap = NearestMap(D.Width(), S.Width(), S.Left, mirrorX, ix0, V.Right - D.Left);
    const std::vector<int> ymap = NearestMap(D.Height(), S.Height(), S.Top, mirrorY, iy0, V.Bottom - D.Top);
    auto xAt = [&](int x) { return xmap[static_cast<size_t>(x - V.Left)]; };
    std::unique_ptr<THalftoneSampler> sampler;
    if (halftone)
        sampler = std::make_unique<THalftoneSampler>(src, S, mirrorX, mirrorY, D.Size(), V.Offset(-D.Left, -D.Top), conv);

    const int dbpp = d.Bpp(), sbpp = src.Bpp();
    const uint32_t dmask = RawPixels::Mask(dbpp);
    const bool oneToOne = !mirrorX && S.Width() == D.Width();
    const bool plainCopy = code == 0xCC && !transparentRaw && !halftone;
    const uint32_t keyMask = src.Format == pf32bit ? 0xFFFFFFu : 0xFFFFFFFFu;
    std::vector<uint32_t> colours;

    Changing();
    for (const TRect &c : clip) {
        TRect a;
        if (!IntersectRect(a, D, c)) continue;
        // Columns whose source pixel lies inside the source surface.
        int x0 = a.Left, x1 = a.Right;
        if (oneToOne) {
            x0 = std::max(x0, D.Left + (0 - S.Left));
            x1 = std::min(x1, D.Left + (src.Width - S.Left));
            if (x0 >= x1) continue;
        }
        for (int y = a.Top; y < a.Bottom; ++y) {
            const int j = y - D.Top;
            const int sy = ymap[static_cast<size_t>(y - V.Top)];
            if (sy < 0 || sy >= src.Height) continue;
            const uint8_t *srow = src.Row(sy);
            uint8_t *drow = d.Row(y);
            if (halftone) {
                sampler->Row(j, colours);
                if (code == 0xCC && (dbpp == 32 || dbpp == 24)) {
                    const int db = dbpp / 8;
                    const uint8_t alpha = static_cast<uint8_t>(d.AlphaOr >> 24);
                    for (int x = x0; x < x1; ++x) {
                        const int sx = xAt(x);
                        if (sx < 0 || sx >= src.Width) continue;
                        const uint32_t rgb = colours[static_cast<size_t>(x - V.Left)]; // 0x00BBGGRR
                        uint8_t *dp = drow + static_cast<ptrdiff_t>(x) * db;
                        dp[0] = static_cast<uint8_t>(rgb >> 16);
                        dp[1] = static_cast<uint8_t>(rgb >> 8);
                        dp[2] = static_cast<uint8_t>(rgb);
                        if (db == 4) dp[3] = alpha;
                    }
                    continue;
                }
            }

            if (plainCopy && oneToOne && conv.Identity() && dbpp >= 8 && d.AlphaOr == 0) {
                const int bytes = dbpp / 8;
                const int sx0 = xAt(x0);
                std::memmove(drow + static_cast<ptrdiff_t>(x0) * bytes, srow + static_cast<ptrdiff_t>(sx0) * bytes,
                             static_cast<size_t>(x1 - x0) * static_cast<size_t>(bytes));
                continue;
            }
            if (plainCopy && conv.Identity() && dbpp == 32) {
                const uint32_t *s32 = reinterpret_cast<const uint32_t *>(srow);
                uint32_t *d32 = reinterpret_cast<uint32_t *>(drow);
                const uint32_t alpha = d.AlphaOr;
                for (int x = x0; x < x1; ++x) {
                    const int sx = xAt(x);
                    if (sx < 0 || sx >= src.Width) continue;
                    d32[x] = s32[sx] | alpha;
                }
                continue;
            }
            if (plainCopy && conv.Direct() && (dbpp == 32 || dbpp == 24) && (sbpp == 32 || sbpp == 24)) {
                // True colour to true colour of the other depth: bytes moved as they are.
                const int sb = sbpp / 8, db = dbpp / 8;
                const uint8_t alpha = static_cast<uint8_t>(d.AlphaOr >> 24);
                for (int x = x0; x < x1; ++x) {
                    const int sx = xAt(x);
                    if (sx < 0 || sx >= src.Width) continue;
                    const uint8_t *sp = srow + static_cast<ptrdiff_t>(sx) * sb;
                    uint8_t *dp = drow + static_cast<ptrdiff_t>(x) * db;
                    dp[0] = sp[0];
                    dp[1] = sp[1];
                    dp[2] = sp[2];
                    if (db == 4) dp[3] = alpha;
                }
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const int sx = xAt(x);
                if (sx < 0 || sx >= src.Width) continue;
                uint32_t s;
                if (halftone) {
                    s = conv.FromColor(TColor(static_cast<int32_t>(colours[static_cast<size_t>(x - V.Left)])));
                } else {
                    const uint32_t raw = RawPixels::Read(srow, sx, sbpp);
                    if (transparentRaw && (raw & keyMask) == (*transparentRaw & keyMask)) continue;
                    s = conv(raw);
                }
                uint32_t p = 0;
                if (useP && !pattern.At(x, y, p)) continue;
                const uint32_t dv = useD ? RawPixels::Read(drow, x, dbpp) : 0;
                RawPixels::Write(drow, x, dbpp, CanvasParts::Finish(d, RasterOps::Apply(code, p, s, dv), dmask));
            }
        }
    }
    Changed();
}

void TCanvas::BitBlt(int x, int y, int w, int h, const TCanvas &src, int sx, int sy, uint32_t rop)
{
    const TSurface s = src.Surface();
    BlitCore(Bounds(x, y, w, h), &s, src.WindowOrg(), Bounds(sx, sy, w, h), rop, COLORONCOLOR, nullptr);
}

void TCanvas::BitBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, uint32_t rop)
{
    BlitCore(Bounds(x, y, w, h), &src, TPoint(), Bounds(sx, sy, w, h), rop, COLORONCOLOR, nullptr);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TCanvas &src, int sx, int sy, int sw, int sh, uint32_t rop)
{
    const TSurface s = src.Surface();
    BlitCore(Bounds(x, y, w, h), &s, src.WindowOrg(), Bounds(sx, sy, sw, sh), rop, m_stretchMode, nullptr);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, int sw, int sh, uint32_t rop)
{
    BlitCore(Bounds(x, y, w, h), &src, TPoint(), Bounds(sx, sy, sw, sh), rop, m_stretchMode, nullptr);
}

void TCanvas::TransparentBlt(const TRect &dst, const TSurface &src, const TRect &srcRect, TColor key)
{
    if (src.IsEmpty()) return;
    const uint32_t raw = TPixelCodec(src).ToRaw(key);
    BlitCore(dst, &src, TPoint(), srcRect, SRCCOPY, COLORONCOLOR, &raw);
}

void TCanvas::CopyRect(const TRect &dst, const TCanvas &src, const TRect &srcRect)
{
    const TSurface s = src.Surface();
    BlitCore(dst, &s, src.WindowOrg(), srcRect, m_copyMode, m_stretchMode, nullptr);
}

void TCanvas::Draw(int x, int y, const TGraphic &g)
{
    if (g.Empty()) return;
    g.Draw(*this, Bounds(x, y, g.Width(), g.Height()));
}

void TCanvas::StretchDraw(const TRect &r, const TGraphic &g)
{
    if (g.Empty()) return;
    g.Draw(*this, r);
}

TRect TCanvas::ScrollDC(int dx, int dy, const TRect &scroll, const TRect &clipRect, TRegion *update)
{
    const TSurface s = Surface();
    TRegion visible;
    for (const TRect &c : DeviceClipRects(s)) visible.Union(c);
    // Everything in device coordinates.
    TRegion area(ToDevice(scroll));
    area.Intersect(ToDevice(clipRect));
    area.Intersect(visible);
    TRegion covered = area;
    covered.Offset(dx, dy);
    covered.Intersect(ToDevice(clipRect));
    covered.Intersect(visible);
    if (!covered.IsEmpty()) {
        const SurfaceCopy copy(s);
        Changing();
        const int bpp = s.Bpp();
        const uint32_t mask = RawPixels::Mask(bpp);
        for (const TRect &r : covered.Rects()) {
            for (int y = r.Top; y < r.Bottom; ++y) {
                const uint8_t *srow = copy.Surface.Row(y - dy);
                uint8_t *drow = s.Row(y);
                if (bpp >= 8) {
                    const int bytes = bpp / 8;
                    std::memcpy(drow + static_cast<ptrdiff_t>(r.Left) * bytes,
                                srow + static_cast<ptrdiff_t>(r.Left - dx) * bytes,
                                static_cast<size_t>(r.Width()) * static_cast<size_t>(bytes));
                } else {
                    for (int x = r.Left; x < r.Right; ++x)
                        RawPixels::Write(drow, x, bpp, RawPixels::Read(srow, x - dx, bpp) & mask);
                }
            }
        }
        Changed();
    }
    TRegion uncovered = area;
    uncovered.Subtract(covered);
    uncovered.Offset(m_org.X, m_org.Y);
    if (update) *update = uncovered;
    return uncovered.Bounds();
}
