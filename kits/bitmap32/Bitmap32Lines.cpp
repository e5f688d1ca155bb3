// Lines, rectangles, the stipple and the 3-D frame of TBitmap32.
#include "kits/bitmap32/Bitmap32.h"

#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/PixelOps.h"
#include "platform/base/Numbers.h"

#include <cmath>

void TBitmap32::CheckSpanInside(int x1, int y1, int x2, int y2) const
{
    // Only the end points are checked. A span lies on one row or column, so with both ends inside,
    // every pixel between them is inside too.
    if (!Inside(x1, y1)) RaiseOutside(x1, y1);
    if (!Inside(x2, y2)) RaiseOutside(x2, y2);
}

void TBitmap32::HorzLine(int x1, int y, int x2, TColor32 c)
{
    // Inverted spans return before the check, so they draw nothing and raise nothing. The count
    // includes both ends: x1 = 2 and x2 = 5 fill 4 pixels.
    if (x2 < x1) return;
    CheckSpanInside(x1, y, x2, y);
    FillPixels(GetScanLine(y) + x1, x2 - x1 + 1, c);
}

void TBitmap32::HorzLineClipped(int x1, int y, int x2, TColor32 c)
{
    // ClipSpan orders and clips the ends to 0..size-1; a false result means no pixel is left. None
    // of the line routines call Changed; the rectangle routines do.
    if (y < 0 || y >= m_height || !ClipSpan(x1, x2, m_width)) return;
    HorzLine(x1, y, x2, c);
}

void TBitmap32::HorzLineBlended(int x1, int y, int x2, TColor32 c)
{
    if (x2 < x1) return;
    CheckSpanInside(x1, y, x2, y);
    TColor32 *p = GetScanLine(y);
    for (int x = x1; x <= x2; ++x) BlendPixel(c, p[x]);
}

void TBitmap32::HorzLineBlendedClipped(int x1, int y, int x2, TColor32 c)
{
    if (y < 0 || y >= m_height || !ClipSpan(x1, x2, m_width)) return;
    HorzLineBlended(x1, y, x2, c);
}

void TBitmap32::VertLine(int x, int y1, int y2, TColor32 c)
{
    if (y2 < y1) return;
    CheckSpanInside(x, y1, x, y2);
    // After the single check the index is computed directly, stepping one row (m_width pixels) at
    // a time.
    for (int y = y1; y <= y2; ++y) m_bits[size_t(y) * size_t(m_width) + size_t(x)] = c;
}

void TBitmap32::VertLineClipped(int x, int y1, int y2, TColor32 c)
{
    if (x < 0 || x >= m_width || !ClipSpan(y1, y2, m_height)) return;
    VertLine(x, y1, y2, c);
}

void TBitmap32::VertLineBlended(int x, int y1, int y2, TColor32 c)
{
    if (y2 < y1) return;
    CheckSpanInside(x, y1, x, y2);
    for (int y = y1; y <= y2; ++y) BlendPixel(c, m_bits[size_t(y) * size_t(m_width) + size_t(x)]);
}

void TBitmap32::VertLineBlendedClipped(int x, int y1, int y2, TColor32 c)
{
    if (x < 0 || x >= m_width || !ClipSpan(y1, y2, m_height)) return;
    VertLineBlended(x, y1, y2, c);
}

void TBitmap32::SetStipple(const std::vector<TColor32> &pattern)
{
    m_stipplePattern = pattern;
    // The counter is reset so that a new pattern starts at its first colour.
    StippleCounter = 0.0f;
}

void TBitmap32::AdvanceStipple(float length)
{
    const int n = int(m_stipplePattern.size());
    if (n == 0) return;
    const float d = length * StippleStep;
    if (d == 0.0f) return;
    StippleCounter += d;
    // Wraps the counter into [0, n) with a single floor. With n = 4, 3.5 + 2 gives 5.5 - 4 = 1.5,
    // and -0.5 gives -0.5 + 4 = 3.5.
    StippleCounter -= float(n) * std::floor(StippleCounter / float(n));
}

TColor32 TBitmap32::GetStippleColor()
{
    const int n = int(m_stipplePattern.size());
    if (n == 0) return clBlack32;
    const float fn = float(n);
    // The counter is brought into [0, n) by whole periods. A counter set far
    // outside (or to a non-number) would take ages, or for ever, that way.
    if (!std::isfinite(StippleCounter))
        StippleCounter = 0.0f;
    else if (std::fabs(StippleCounter) > 1024.0f * fn)
        StippleCounter -= fn * std::floor(StippleCounter / fn);
    while (StippleCounter >= fn) StippleCounter -= fn;
    while (StippleCounter < 0.0f) StippleCounter += fn;
    // With counter 1.25: i = 1 and w = round(0.25 * 255) = 64. Colour 1 is then mixed with weight
    // 191 against colour 2, and the last colour fades into the first through (i + 1) % n.
    const int i = ClampToRange(int(Numbers::Round(StippleCounter - 0.5f)), 0, n - 1);
    const int w = int(Numbers::Round((StippleCounter - float(i)) * 255.0f));
    const TColor32 result = w == 0 ? m_stipplePattern[size_t(i)]
                                   : MixColors(m_stipplePattern[size_t(i)], m_stipplePattern[size_t((i + 1) % n)], 255 - w);
    // The counter moves on only after the colour has been read, so the first pixel gets the colour
    // at the current counter.
    StippleCounter += StippleStep;
    return result;
}

// Walks the span from `from` to `to` over an axis of `size` pixels: the
// pixels before and after the axis advance the stipple by their count, the
// ones on it are blended with the stipple colour at the cell `at` gives.
template <typename Cell> void TBitmap32::StippleSpan(int from, int to, int size, Cell at)
{
    // 64-bit values keep size - 1, -1 and the differences of extreme int end points from
    // overflowing. Example: from -3 to 5 with size 4 gives before 3, pixels 0..3, after 2, which
    // makes 9 steps in all.
    const int64_t a = from, b = to;
    int64_t before, after, first, last;
    if (a <= b) {
        before = std::max<int64_t>(0, std::min<int64_t>(b, -1) - a + 1);
        after = std::max<int64_t>(0, b - std::max<int64_t>(a, size) + 1);
        first = std::max<int64_t>(a, 0);
        last = std::min<int64_t>(b, size - 1);
    } else {
        before = std::max<int64_t>(0, a - std::max<int64_t>(b, size) + 1);
        after = std::max<int64_t>(0, std::min<int64_t>(a, -1) - b + 1);
        first = std::min<int64_t>(a, size - 1);
        last = std::max<int64_t>(b, 0);
    }
    if (before) AdvanceStipple(float(before));
    const int step = a <= b ? 1 : -1;
    // A span that lies wholly off the axis gives first past last, so nothing is drawn. The loop
    // breaks at last instead of testing a bound, so one loop serves both directions.
    if ((last - first) * step >= 0)
        for (int64_t i = first;; i += step) {
            BlendPixel(GetStippleColor(), at(int(i)));
            if (i == last) break;
        }
    if (after) AdvanceStipple(float(after));
}

void TBitmap32::HorzLineStipple(int x1, int y, int x2)
{
    // A row outside the bitmap returns before the stipple moves at all.
    if (y < 0 || y >= m_height) return;
    TColor32 *row = GetScanLine(y);
    StippleSpan(x1, x2, m_width, [row](int x) -> TColor32 & { return row[x]; });
}

void TBitmap32::VertLineStipple(int x, int y1, int y2)
{
    if (x < 0 || x >= m_width) return;
    StippleSpan(y1, y2, m_height, [this, x](int y) -> TColor32 & { return m_bits[size_t(y) * size_t(m_width) + size_t(x)]; });
}

void TBitmap32::FillRect(int x1, int y1, int x2, int y2, TColor32 c)
{
    if (x2 > x1 && y2 > y1) {
        // The right and bottom edges are excluded, hence the check of x2 - 1 and y2 - 1. Changed
        // fires even for an empty rectangle.
        CheckSpanInside(x1, y1, x2 - 1, y2 - 1);
        for (int y = y1; y < y2; ++y) FillPixels(GetScanLine(y) + x1, x2 - x1, c);
    }
    Changed();
}

void TBitmap32::FillRectClipped(int x1, int y1, int x2, int y2, TColor32 c)
{
    // A rectangle that misses the bitmap returns without Changed; otherwise its edges are clamped
    // to the bounds.
    if (x1 >= x2 || y1 >= y2 || x2 <= 0 || y2 <= 0 || x1 >= m_width || y1 >= m_height) return;
    FillRect(std::max(x1, 0), std::max(y1, 0), std::min(x2, m_width), std::min(y2, m_height), c);
}

void TBitmap32::FrameRectClipped(int x1, int y1, int x2, int y2, TColor32 c)
{
    // An empty rectangle has no outline, and the side columns of a frame two
    // or fewer pixels high are already drawn by its rows: the clipped spans
    // would otherwise turn these inverted spans round and draw outside.
    if (x2 > x1 && y2 > y1) {
        HorzLineClipped(x1, y1, x2 - 1, c);
        // A frame one row high has its bottom row equal to its top row, so that row is drawn only
        // once.
        if (y2 - 1 != y1) HorzLineClipped(x1, y2 - 1, x2 - 1, c);
        if (y2 - 2 >= y1 + 1) {
            VertLineClipped(x1, y1 + 1, y2 - 2, c);
            VertLineClipped(x2 - 1, y1 + 1, y2 - 2, c);
        }
    }
    Changed();
}

void TBitmap32::FrameRectStipple(int x1, int y1, int x2, int y2)
{
    if (x2 <= x1 || y2 <= y1 || x2 <= 0 || y2 <= 0 || x1 >= m_width || y1 >= m_height) return;
    if (x2 - x1 == 1 && y2 - y1 == 1)
        HorzLineStipple(x1, y1, x1);
    else if (y2 - y1 == 1)
        HorzLineStipple(x1, y1, x2 - 1);
    else if (x2 - x1 == 1)
        VertLineStipple(x1, y1, y2 - 1);
    else {
        // The frame is walked clockwise as one stipple path: top row, right column, bottom row
        // leftwards, left column upwards. Each side stops one pixel before the next side's start,
        // so every corner is blended once. Frames one pixel wide or high are a single span.
        HorzLineStipple(x1, y1, x2 - 2);
        VertLineStipple(x2 - 1, y1, y2 - 2);
        HorzLineStipple(x2 - 1, y2 - 1, x1 + 1);
        VertLineStipple(x1, y2 - 1, y1 + 1);
    }
    Changed();
}

void TBitmap32::RaiseRect(int x1, int y1, int x2, int y2, int contrast)
{
    if (x1 >= x2 || y1 >= y2 || x1 >= m_width || y1 >= m_height || x2 <= 0 || y2 <= 0) return;
    if (contrast != 0) {
        TColor32 light, dark;
        if (contrast > 0) {
            // The light colour gets twice the alpha of the dark one. Contrast 20 gives white at
            // alpha 102 and black at 51; a negative contrast swaps the colours, making the top and
            // left edges dark.
            light = ColorWithAlpha(clWhite32, ClampByte(contrast * 512 / 100));
            dark = ColorWithAlpha(clBlack32, ClampByte(contrast * 255 / 100));
        } else {
            light = ColorWithAlpha(clBlack32, ClampByte(-contrast * 255 / 100));
            dark = ColorWithAlpha(clWhite32, ClampByte(-contrast * 512 / 100));
        }
        HorzLineBlendedClipped(x1, y1, x2 - 1, light);
        HorzLineBlendedClipped(x1, y2 - 1, x2 - 1, dark);
        // As in FrameRectClipped: no side columns for a frame of two rows or less.
        if (y2 - 2 >= y1 + 1) {
            VertLineBlendedClipped(x1, y1 + 1, y2 - 2, light);
            VertLineBlendedClipped(x2 - 1, y1 + 1, y2 - 2, dark);
        }
    }
    Changed();
}
