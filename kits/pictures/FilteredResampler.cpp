/*
 * Resizes a picture with a separable filter. Taps gives, for each destination column and each
 * destination row, the clamped source indices and normalised weights of the chosen kernel.
 * ResampleFiltered filters each needed source row horizontally once and caches it while later
 * destination rows may still use it. It then sums the cached rows vertically, rounds each channel
 * into 0..255, writes the row and reports progress. Destination rows go top to bottom, so cached
 * rows above the current window are dropped.
 */
#include "kits/pictures/FilteredResampler.h"

#include "kits/pictures/ZizarereError.h"
#include "platform/base/Numbers.h"

#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace {

// Function takes the distance from the centre, never negative, and is zero from Radius on.
struct Kernel {
    double (*Function)(double x); // of |x|
    double Radius;
};

double Triangle(double x) { return x < 1 ? 1 - x : 0; }
double Hermite(double x) { return x < 1 ? (2 * x - 3) * x * x + 1 : 0; }
double Bell(double x)
{
    if (x < 0.5) return 0.75 - x * x;
    if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
    return 0;
}
double BSpline(double x)
{
    if (x < 1) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
    if (x < 2) return (2 - x) * (2 - x) * (2 - x) / 6;
    return 0;
}
double Sinc(double x)
{
    // Guards the 0/0 at the centre, where the limit is 1.
    if (x == 0) return 1;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}
double Lanczos3(double x) { return x < 3 ? Sinc(x) * Sinc(x / 3) : 0; }
double Mitchell(double x)
{
    // With B = C = 1/3, x = 0 gives (6 - 2/3) / 6 = 8/9.
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    if (x < 1) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6;
    if (x < 2) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
}

// Triangle, and any value outside the listed ones, falls through to the radius-1 triangle.
Kernel KernelOf(TResampleFilter f)
{
    switch (f) {
    case TResampleFilter::Hermite: return {&Hermite, 1};
    case TResampleFilter::Bell: return {&Bell, 1.5};
    case TResampleFilter::BSpline: return {&BSpline, 2};
    case TResampleFilter::Lanczos3: return {&Lanczos3, 3};
    case TResampleFilter::Mitchell: return {&Mitchell, 2};
    case TResampleFilter::Triangle: break;
    }
    return {&Triangle, 1};
}

struct Tap {
    int Index;
    double Weight;
};

// The source positions and normalised weights of every destination position
// along one axis; positions past the edges repeat the edge pixel.
std::vector<std::vector<Tap>> Taps(int srcLen, int dstLen, const Kernel &k)
{
    const double scale = static_cast<double>(dstLen) / srcLen;
    // Only shrinking widens the kernel, so each destination pixel averages all the source pixels
    // it covers; enlarging interpolates at the kernel's own width.
    const double widen = scale < 1 ? 1 / scale : 1;
    const double radius = k.Radius * widen;
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dstLen));
    for (int i = 0; i < dstLen; ++i) {
        // Pixel centres are lined up: shrinking 100 to 50 gives scale 0.5 and widen 2, so the
        // triangle's radius is 2 and i = 0 centres on 0.5, taking j = -2..3. The nonzero weights
        // are 0.25, 0.75, 0.75 and 0.25 at indices 0 (for -1, clamped), 0, 1 and 2, and they
        // normalise to 0.125, 0.375, 0.375 and 0.125.
        const double centre = (i + 0.5) / scale - 0.5;
        const int first = static_cast<int>(std::floor(centre - radius));
        const int last = static_cast<int>(std::ceil(centre + radius));
        std::vector<Tap> &t = taps[static_cast<size_t>(i)];
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const double w = k.Function(std::fabs(j - centre) / widen);
            // Negative lobes of Lanczos and Mitchell are kept; only exact zeros are skipped.
            if (w == 0) continue;
            // Clamping can list an edge pixel more than once, giving it the weight of the pixels
            // beyond the edge.
            const int index = j < 0 ? 0 : j >= srcLen ? srcLen - 1 : j;
            t.push_back({index, w});
            sum += w;
        }
        // When no tap has weight, or the weights cancel to zero, the nearest source pixel is taken
        // alone, so no list is empty and the division below never divides by zero.
        if (t.empty() || sum == 0) {
            const int index = static_cast<int>(std::lround(centre));
            t.assign(1, {index < 0 ? 0 : index >= srcLen ? srcLen - 1 : index, 1.0});
            continue;
        }
        for (Tap &tap : t) tap.Weight /= sum;
    }
    return taps;
}

uint32_t Channel(double v)
{
    // Negative lobes can push a sum outside 0..255: 262.4 becomes 255 and -3 becomes 0.
    const int64_t r = Numbers::Round(v);
    return static_cast<uint32_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

}

TResampleFilter ResampleFilterOf(int filterIndex)
{
    return filterIndex >= 0 && filterIndex <= 5 ? static_cast<TResampleFilter>(filterIndex) : TResampleFilter::Triangle;
}

void CheckResampleSizes(const TDibGraphic &src, int width, int height)
{
    if (src.Empty() || src.Width() < 1 || src.Height() < 1)
        throw EZizarereError(QStringLiteral("Source graphic too small"));
    if (width < 1 || height < 1) throw EZizarereError(QStringLiteral("Destination graphic too small"));
}

void ResampleFiltered(const TDibGraphic &src, TDibGraphic &dest, TResampleFilter filter,
                      const std::function<void(int, int)> &rowDone)
{
    // Checked before Taps, which divides by the source length.
    CheckResampleSizes(src, dest.Width(), dest.Height());
    const Kernel k = KernelOf(filter);
    const int sw = src.Width(), sh = src.Height(), dw = dest.Width(), dh = dest.Height();
    const auto xTaps = Taps(sw, dw, k);
    const auto yTaps = Taps(sh, dh, k);

    // Horizontally filtered source rows (red, green, blue per destination
    // column), kept while a destination row below may still need them; the
    // windows of the destination rows only move down.
    std::deque<std::pair<int, std::vector<double>>> cache;
    std::vector<TPicColor> line(static_cast<size_t>(sw));
    // Returns a reference into the deque; adding at the back or removing at the front leaves
    // references to the other rows valid.
    auto filtered = [&](int sy) -> const std::vector<double> & {
        for (const auto &[y, row] : cache)
            if (y == sy) return row;
        src.ReadColors(sy, line.data());
        std::vector<double> row(static_cast<size_t>(3 * dw));
        for (int x = 0; x < dw; ++x) {
            double r = 0, g = 0, b = 0;
            for (const Tap &t : xTaps[static_cast<size_t>(x)]) {
                const TPicColor c = line[static_cast<size_t>(t.Index)];
                r += t.Weight * PicRed(c);
                g += t.Weight * PicGreen(c);
                b += t.Weight * PicBlue(c);
            }
            row[static_cast<size_t>(3 * x)] = r;
            row[static_cast<size_t>(3 * x + 1)] = g;
            row[static_cast<size_t>(3 * x + 2)] = b;
        }
        cache.emplace_back(sy, std::move(row));
        return cache.back().second;
    };

    std::vector<TPicColor> out(static_cast<size_t>(dw));
    std::vector<double> sums(static_cast<size_t>(3 * dw));
    for (int y = 0; y < dh; ++y) {
        const std::vector<Tap> &column = yTaps[static_cast<size_t>(y)];
        // Taps always leaves at least one tap, so front() exists. Centres only move down, so
        // cached rows above this lowest index are not needed again.
        int lowest = column.front().Index;
        for (const Tap &t : column) lowest = std::min(lowest, t.Index);
        while (!cache.empty() && cache.front().first < lowest) cache.pop_front();
        std::fill(sums.begin(), sums.end(), 0.0);
        for (const Tap &t : column) {
            const std::vector<double> &row = filtered(t.Index);
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += t.Weight * row[i];
        }
        for (int x = 0; x < dw; ++x)
            out[static_cast<size_t>(x)] = TPicColor(Channel(sums[static_cast<size_t>(3 * x)]) << 16 |
                                                    Channel(sums[static_cast<size_t>(3 * x + 1)]) << 8 |
                                                    Channel(sums[static_cast<size_t>(3 * x + 2)]));
        dest.WriteColors(y, out.data());
        // Reports the row just written and the last row's index, e.g. (0, 99) first for 100 rows.
        if (rowDone) rowDone(y, dh - 1);
    }
}
