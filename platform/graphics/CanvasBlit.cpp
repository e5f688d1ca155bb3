// Copies between surfaces: BitBlt, StretchBlt, transparent copies, drawing
// graphics and scrolling.
#include "platform/graphics/Canvas.h"
#include "platform/graphics/CanvasParts.h"
#include "platform/graphics/Graphic.h"
#include "platform/graphics/Halftone.h"
#include "platform/graphics/PixelConverter.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Source offsets for each destination offset along one axis:
// source = destination * srcLen / dstLen (colour-on-colour). Mirrored, the
// destination is counted from its far end, so the result is the mirror image
// of the unmirrored copy.
// Only the offsets [from, to) are made (the visible part). Lengths of the
// whole int range multiply beyond 64 bits; offsets outside the source
// surface [0, limit) are all the same to the caller and kept as -1 or limit.
std::vector<int> NearestMap(long long dstLen, long long srcLen, long long srcFirst, bool mirror, long long from,
                            long long to, int limit)
{
    std::vector<int> map(static_cast<size_t>(to - from));
    for (long long i = from; i < to; ++i) {
        const long long j = mirror ? dstLen - 1 - i : i;
        const long long step = static_cast<long long>(static_cast<__int128>(j) * srcLen / dstLen);
        map[static_cast<size_t>(i - from)] = static_cast<int>(std::clamp<long long>(srcFirst + step, -1, limit));
    }
    return map;
}

// The pixels an extent covers: from x over w pixels, or for a negative w the
// |w| pixels ending at x (x + w + 1 .. x), as the platform mirrors.
TRect64 Covered(const TRect64 &r)
{
    TRect64 c = r;
    if (r.Right < r.Left) { c.Left = r.Right + 1; c.Right = r.Left + 1; }
    if (r.Bottom < r.Top) { c.Top = r.Bottom + 1; c.Bottom = r.Top + 1; }
    return c;
}

// x, y, w, h as a rectangle: x + w may pass the int range.
TRect64 Extent(int x, int y, int w, int h)
{
    return TRect64(x, y, static_cast<long long>(x) + w, static_cast<long long>(y) + h);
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

// A ternary operation on eight bytes at once: the operations are bitwise.
inline uint64_t Apply64(uint8_t code, uint64_t p, uint64_t s, uint64_t d)
{
    if (code == 0xAC) return (s & ~p) | (d & p);
    return RasterOps::Apply(code, static_cast<uint32_t>(p), static_cast<uint32_t>(s), static_cast<uint32_t>(d)) |
           static_cast<uint64_t>(RasterOps::Apply(code, static_cast<uint32_t>(p >> 32), static_cast<uint32_t>(s >> 32),
                                                  static_cast<uint32_t>(d >> 32)))
               << 32;
}

// One row of a pattern operation between pixels of one format: the source,
// destination and pattern bytes combined eight at a time, the alpha byte of
// 32-bit pixels forced as every write does. bytes is a whole number of
// pixels of pixelBytes, and the row starts on a pixel.
void MixRow(uint8_t code, const uint8_t *pattern, const uint8_t *src, uint8_t *dst, size_t bytes, int pixelBytes,
            uint32_t alphaOr)
{
    const uint64_t alpha64 = pixelBytes == 4 ? (static_cast<uint64_t>(alphaOr) << 32 | alphaOr) : 0;
    size_t i = 0;
    if (code == 0xAC) {
        for (; i + 8 <= bytes; i += 8) {
            uint64_t p, s, d;
            std::memcpy(&p, pattern + i, 8);
            std::memcpy(&s, src + i, 8);
            std::memcpy(&d, dst + i, 8);
            const uint64_t r = ((s & ~p) | (d & p)) | alpha64;
            std::memcpy(dst + i, &r, 8);
        }
    } else {
        for (; i + 8 <= bytes; i += 8) {
            uint64_t p, s, d;
            std::memcpy(&p, pattern + i, 8);
            std::memcpy(&s, src + i, 8);
            std::memcpy(&d, dst + i, 8);
            const uint64_t r = Apply64(code, p, s, d) | alpha64;
            std::memcpy(dst + i, &r, 8);
        }
    }
    // Chunks of eight bytes start on a pixel for pixels of 1, 2 and 4 bytes;
    // the alpha byte is the fourth of a 32-bit pixel.
    const uint8_t alphaByte = static_cast<uint8_t>(alphaOr >> 24);
    for (; i < bytes; ++i) {
        uint8_t r = static_cast<uint8_t>(RasterOps::Apply(code, pattern[i], src[i], dst[i]));
        if (pixelBytes == 4 && i % 4 == 3) r |= alphaByte;
        dst[i] = r;
    }
}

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

void TCanvas::BlitCore(const TRect64 &dstLogical, const TSurface *srcIn, TPoint srcOrg, const TRect64 &srcRect,
                       uint32_t rop, int mode, const uint32_t *transparentRaw)
{
    const TSurface d = Surface();
    if (d.IsEmpty()) return;
    const uint8_t code = RasterOps::Code(rop);
    const bool useS = RasterOps::UsesSource(code);
    // Extents and offsets in 64 bits: rectangles may span the int range.
    const long long dw = dstLogical.Width(), dh = dstLogical.Height();
    if (dw == 0 || dh == 0) return;
    if (!useS) {
        PatBltRect(dstLogical.Normalized(), rop);
        return;
    }
    if (!srcIn || srcIn->IsEmpty()) return;
    const long long sw = srcRect.Width(), sh = srcRect.Height();
    if (sw == 0 || sh == 0) return;

    const bool mirrorX = (dw < 0) != (sw < 0);
    const bool mirrorY = (dh < 0) != (sh < 0);
    const TRect64 D = ToDevice64(Covered(dstLogical));
    const TRect64 S = Covered(srcRect).Offset(-static_cast<long long>(srcOrg.X), -static_cast<long long>(srcOrg.Y));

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
    for (const TRect &c : clip) UnionRect(V, V, D.Clip(c));
    if (V.IsEmpty()) return;
    const TRect64 part = TRect64(V).Offset(-D.Left, -D.Top); // V relative to D
    // An unscaled, unmirrored copy needs no maps: the offset is the map
    // (with the same clamping), and a run of many small copies (the mosaic's
    // cells) makes none.
    const bool shifted = !mirrorX && !mirrorY && S.Width() == D.Width() && S.Height() == D.Height();
    const std::vector<int> xmap = shifted ? std::vector<int>() : NearestMap(D.Width(), S.Width(), S.Left, mirrorX, part.Left, part.Right, src.Width);
    const std::vector<int> ymap = shifted ? std::vector<int>() : NearestMap(D.Height(), S.Height(), S.Top, mirrorY, part.Top, part.Bottom, src.Height);
    auto xAt = [&](int x) {
        if (shifted) return static_cast<int>(std::clamp<long long>(S.Left + (x - D.Left), -1, src.Width));
        return xmap[static_cast<size_t>(x - V.Left)];
    };
    auto yAt = [&](int y) {
        if (shifted) return static_cast<int>(std::clamp<long long>(S.Top + (y - D.Top), -1, src.Height));
        return ymap[static_cast<size_t>(y - V.Top)];
    };
    std::unique_ptr<THalftoneSampler> sampler;
    if (halftone)
        sampler = std::make_unique<THalftoneSampler>(src, S, mirrorX, mirrorY, D.Width(), D.Height(), part, conv);

    const int dbpp = d.Bpp(), sbpp = src.Bpp();
    const uint32_t dmask = RawPixels::Mask(dbpp);
    const bool oneToOne = !mirrorX && S.Width() == D.Width();
    const bool plainCopy = code == 0xCC && !transparentRaw && !halftone;
    const uint32_t keyMask = src.Format == pf32bit ? 0xFFFFFFu : 0xFFFFFFFFu;
    std::vector<uint32_t> colours;
    // A pattern operation between pixels that need no conversion (the
    // dithered mix of two pictures) goes a row at a time: the pattern's rows
    // laid out once over the columns, then every row combined in words.
    const bool rowMix = useP && oneToOne && !halftone && !transparentRaw && conv.Identity() && dbpp >= 8 && sbpp == dbpp &&
                        std::all_of(pattern.Opaque.begin(), pattern.Opaque.end(), [](uint8_t o) { return o != 0; });
    std::vector<uint8_t> patternRows;

    Changing();
    for (const TRect &c : clip) {
        const TRect a = D.Clip(c);
        if (a.IsEmpty()) continue;
        // Columns whose source pixel lies inside the source surface.
        int x0 = a.Left, x1 = a.Right;
        if (oneToOne) {
            const long long first = std::max<long long>(x0, D.Left - S.Left);
            const long long end = std::min<long long>(x1, D.Left + (src.Width - S.Left));
            if (first >= end) continue;
            x0 = static_cast<int>(first);
            x1 = static_cast<int>(end);
        }
        const int pixelBytes = dbpp / 8;
        const size_t mixBytes = static_cast<size_t>(x1 - x0) * static_cast<size_t>(pixelBytes);
        if (rowMix) {
            patternRows.resize(static_cast<size_t>(pattern.PH) * mixBytes);
            for (int py = 0; py < pattern.PH; ++py)
                for (int x = x0; x < x1; ++x) {
                    uint32_t raw = 0;
                    pattern.At(x, pattern.Origin.Y + py, raw);
                    // Little-endian pixel bytes, as the rows hold them.
                    std::memcpy(patternRows.data() + static_cast<size_t>(py) * mixBytes + static_cast<size_t>(x - x0) * static_cast<size_t>(pixelBytes),
                                &raw, static_cast<size_t>(pixelBytes));
                }
        }
        for (int y = a.Top; y < a.Bottom; ++y) {
            const long long j = y - D.Top;
            const int sy = yAt(y);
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

            if (rowMix) {
                int py = (y - pattern.Origin.Y) % pattern.PH;
                if (py < 0) py += pattern.PH;
                MixRow(code, patternRows.data() + static_cast<size_t>(py) * mixBytes, srow + static_cast<ptrdiff_t>(xAt(x0)) * pixelBytes,
                       drow + static_cast<ptrdiff_t>(x0) * pixelBytes, mixBytes, pixelBytes, d.AlphaOr);
                continue;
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
    BlitCore(Extent(x, y, w, h), &s, src.WindowOrg(), Extent(sx, sy, w, h), rop, COLORONCOLOR, nullptr);
}

void TCanvas::BitBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, uint32_t rop)
{
    BlitCore(Extent(x, y, w, h), &src, TPoint(), Extent(sx, sy, w, h), rop, COLORONCOLOR, nullptr);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TCanvas &src, int sx, int sy, int sw, int sh, uint32_t rop)
{
    const TSurface s = src.Surface();
    BlitCore(Extent(x, y, w, h), &s, src.WindowOrg(), Extent(sx, sy, sw, sh), rop, m_stretchMode, nullptr);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, const TSurface &src, int sx, int sy, int sw, int sh, uint32_t rop)
{
    BlitCore(Extent(x, y, w, h), &src, TPoint(), Extent(sx, sy, sw, sh), rop, m_stretchMode, nullptr);
}

void TCanvas::StretchBlt(const TRect &dst, const TSurface &src, const TRect &srcRect, uint32_t rop)
{
    BlitCore(TRect64(dst), &src, TPoint(), TRect64(srcRect), rop, m_stretchMode, nullptr);
}

void TCanvas::TransparentBlt(const TRect &dst, const TSurface &src, const TRect &srcRect, TColor key)
{
    if (src.IsEmpty()) return;
    const uint32_t raw = TPixelCodec(src).ToRaw(key);
    BlitCore(TRect64(dst), &src, TPoint(), TRect64(srcRect), SRCCOPY, COLORONCOLOR, &raw);
}

void TCanvas::CopyRect(const TRect &dst, const TCanvas &src, const TRect &srcRect)
{
    const TSurface s = src.Surface();
    BlitCore(TRect64(dst), &s, src.WindowOrg(), TRect64(srcRect), m_copyMode, m_stretchMode, nullptr);
}

void TCanvas::CopyRectsInPlace(std::span<const TRect> rects, const TSurface &src)
{
    const TSurface d = Surface();
    if (rects.empty() || d.IsEmpty() || src.IsEmpty()) return;
    const int bpp = d.Bpp();
    // Pixels moved as they are stored, or through BitBlt when they need
    // converting or one surface is the other.
    if (bpp < 8 || src.Bpp() != bpp || !TPixelConverter(src, d, m_font.Color(), m_brush.Color()).Identity() ||
        SameMemory(src, d) || (d.AlphaOr != 0 && bpp != 32)) {
        for (const TRect &r : rects)
            if (!r.IsEmpty()) BitBlt(r.Left, r.Top, r.Width(), r.Height(), src, r.Left, r.Top, SRCCOPY);
        return;
    }
    const std::vector<TRect> clip = DeviceClipRects(d);
    const TRect source(0, 0, src.Width, src.Height);
    const size_t bytes = static_cast<size_t>(bpp / 8);
    const uint32_t alpha = d.AlphaOr;
    Changing();
    for (const TRect &logical : rects) {
        TRect inSource;
        if (!IntersectRect(inSource, logical, source)) continue;
        const TRect device = ToDevice(inSource);
        for (const TRect &c : clip) {
            TRect a;
            if (!IntersectRect(a, device, c)) continue;
            // Back to the source's (logical) coordinates.
            const int sx = a.Left + m_org.X, dy = m_org.Y;
            const size_t n = static_cast<size_t>(a.Width());
            for (int y = a.Top; y < a.Bottom; ++y) {
                const uint8_t *from = src.Row(y + dy) + static_cast<ptrdiff_t>(sx) * static_cast<ptrdiff_t>(bytes);
                uint8_t *to = d.Row(y) + static_cast<ptrdiff_t>(a.Left) * static_cast<ptrdiff_t>(bytes);
                if (alpha == 0) {
                    std::memcpy(to, from, n * bytes);
                } else {
                    for (size_t i = 0; i < n; ++i) {
                        uint32_t v;
                        std::memcpy(&v, from + 4 * i, 4);
                        v |= alpha;
                        std::memcpy(to + 4 * i, &v, 4);
                    }
                }
            }
        }
    }
    Changed();
}

void TCanvas::Draw(int x, int y, const TGraphic &g)
{
    if (g.Empty()) return;
    // At the far end of the int range the picture is cut there: no surface
    // reaches that far.
    g.Draw(*this, Extent(x, y, g.Width(), g.Height()).Clip(TRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)));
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
        Changing();
        // Moved in place, piece by piece from the far end of the move, so that
        // every source pixel is read before it is written over: a transition
        // scrolls the whole screen each frame, and a copy of the surface made
        // that many times cost as much as the move itself.
        struct Piece {
            int Y, Left, Right;
        };
        std::vector<Piece> pieces;
        for (const TRect &r : covered.Rects())
            for (int y = r.Top; y < r.Bottom; ++y) pieces.push_back({y, r.Left, r.Right});
        std::sort(pieces.begin(), pieces.end(), [dx, dy](const Piece &a, const Piece &b) {
            if (a.Y != b.Y) return dy > 0 ? a.Y > b.Y : a.Y < b.Y;
            return dx > 0 ? a.Left > b.Left : a.Left < b.Left;
        });
        const int bpp = s.Bpp();
        const uint32_t mask = RawPixels::Mask(bpp);
        for (const Piece &p : pieces) {
            const uint8_t *srow = s.Row(p.Y - dy);
            uint8_t *drow = s.Row(p.Y);
            if (bpp >= 8) {
                const int bytes = bpp / 8;
                std::memmove(drow + static_cast<ptrdiff_t>(p.Left) * bytes,
                             srow + static_cast<ptrdiff_t>(p.Left - dx) * bytes,
                             static_cast<size_t>(p.Right - p.Left) * static_cast<size_t>(bytes));
            } else if (dx > 0) {
                for (int x = p.Right - 1; x >= p.Left; --x)
                    RawPixels::Write(drow, x, bpp, RawPixels::Read(srow, x - dx, bpp) & mask);
            } else {
                for (int x = p.Left; x < p.Right; ++x)
                    RawPixels::Write(drow, x, bpp, RawPixels::Read(srow, x - dx, bpp) & mask);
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
