#include "kits/transitions/tkBlndWk.h"

#include "platform/base/ScopeGuard.h"
#include "platform/graphics/Canvas.h"

#include <array>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <cstring>
#include <memory>
#include <utility>

// The 32-byte vectors of the AVX2 routines are only passed between
// always-inlined helpers: no call passes them.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace BlendWorkers {

const TDitherPoint DitherOrder[64] = {
    {4, 4}, {0, 0}, {4, 0}, {0, 4}, {6, 6}, {2, 2}, {6, 2}, {2, 6}, {6, 4}, {2, 0}, {6, 0}, {2, 4}, {4, 6}, {0, 2}, {4, 2}, {0, 6},
    {5, 7}, {1, 3}, {5, 3}, {1, 7}, {7, 5}, {3, 1}, {7, 1}, {3, 5}, {7, 7}, {3, 3}, {7, 3}, {3, 7}, {5, 5}, {1, 1}, {5, 1}, {1, 5},
    {5, 4}, {1, 0}, {5, 0}, {1, 4}, {7, 6}, {3, 2}, {7, 2}, {3, 6}, {7, 4}, {3, 0}, {7, 0}, {3, 4}, {5, 6}, {1, 2}, {5, 2}, {1, 6},
    {6, 7}, {2, 3}, {6, 3}, {2, 7}, {4, 5}, {0, 1}, {4, 1}, {0, 5}, {4, 7}, {0, 3}, {4, 3}, {0, 7}, {6, 5}, {2, 1}, {6, 1}, {2, 5},
};

namespace {

// --- The level formulas.

// One term of a formula: + or - the new (N) or old (O) word, shifted right
// by Shift within each channel (0: the word itself).
struct Term {
    int8_t Sign;
    bool New;
    uint8_t Shift;
};
struct Formula {
    Term T[8];
    int Count;
};

constexpr Term PO(int s = 0) { return {1, false, static_cast<uint8_t>(s)}; }
constexpr Term MO(int s) { return {-1, false, static_cast<uint8_t>(s)}; }
constexpr Term PN(int s = 0) { return {1, true, static_cast<uint8_t>(s)}; }
constexpr Term MN(int s) { return {-1, true, static_cast<uint8_t>(s)}; }

template <class... Ts>
constexpr Formula F(Ts... ts)
{
    return Formula{{ts...}, static_cast<int>(sizeof...(Ts))};
}

// Levels 1 to 32; N/2^s is written as the shift s. Levels above 32 are the
// mirror: value(k, N, O) = value(64 - k, O, N).
constexpr Formula kFormulas[33] = {
    F(),
    F(PO(), PN(6), MO(6)),                                 // 1
    F(PO(), PN(5), MO(5)),                                 // 2
    F(PO(), PN(6), PN(5), MO(6), MO(5)),                   // 3
    F(PO(), PN(4), MO(4)),                                 // 4
    F(PO(), PN(6), PN(4), MO(6), MO(4)),                   // 5
    F(PO(), PN(5), PN(4), MO(5), MO(4)),                   // 6
    F(PO(), PO(6), PN(3), MO(3), MN(6)),                   // 7
    F(PO(), PN(3), MO(3)),                                 // 8
    F(PO(), PN(3), PN(6), MO(3), MO(6)),                   // 9
    F(PO(), PN(5), PN(3), MO(5), MO(3)),                   // 10
    F(PO(), PN(3), PN(5), PN(6), MO(3), MO(5), MO(6)),     // 11
    F(PO(), PN(4), PN(3), MO(4), MO(3)),                   // 12
    F(PO(), PN(3), PN(4), PN(6), MO(3), MO(4), MO(6)),     // 13
    F(PO(), PO(5), PN(2), MO(2), MN(5)),                   // 14
    F(PO(), PO(6), PN(2), MO(2), MN(6)),                   // 15
    F(PO(), PN(2), MO(2)),                                 // 16
    F(PO(), PN(2), PN(6), MO(2), MO(6)),                   // 17
    F(PO(), PN(2), PN(5), MO(2), MO(5)),                   // 18
    F(PO(), PN(2), PN(5), PN(6), MO(2), MO(5), MO(6)),     // 19
    F(PO(), PN(4), PN(2), MO(4), MO(2)),                   // 20
    F(PO(), PN(2), PN(4), PN(6), MO(2), MO(4), MO(6)),     // 21
    F(PO(1), PO(3), PO(5), PN(), MN(1), MN(3), MN(5)),     // 22
    F(PO(1), PO(3), PO(6), PN(), MN(1), MN(3), MN(6)),     // 23
    F(PO(3), PO(1), PN(), MN(1), MN(3)),                   // 24
    F(PO(1), PO(3), PN(), PN(6), MO(6), MN(1), MN(3)),     // 25
    F(PO(1), PO(4), PO(5), PN(), MN(1), MN(4), MN(5)),     // 26
    F(PO(1), PO(4), PO(6), PN(1), MN(4), MN(6)),           // 27
    F(PO(1), PO(4), PN(1), MN(4)),                         // 28
    F(PO(1), PO(5), PO(6), PN(1), MN(5), MN(6)),           // 29
    F(PO(1), PO(5), PN(1), MN(5)),                         // 30
    F(PO(1), PO(6), PN(1), MN(6)),                         // 31
    F(PO(1), PN(1)),                                       // 32
};
// The 16-bit formats have their own levels 28 and 32.
constexpr Formula kFormula16Level28 = F(PO(), PO(4), PN(1), MO(1), MN(4));
constexpr Formula kFormula16Level32 = F(PO(), PN(1), MO(1));

enum Kind { k888, k565, k555, kKinds };

constexpr uint32_t Mask(Kind kind, int s)
{
    constexpr uint32_t m888[7] = {0xFFFFFFFFu, 0x7F7F7F7Fu, 0x3F3F3F3Fu, 0x1F1F1F1Fu, 0x0F0F0F0Fu, 0x07070707u, 0x03030303u};
    constexpr uint32_t m565[7] = {0xFFFFFFFFu, 0x7BEF7BEFu, 0x39E739E7u, 0x18E318E3u, 0x08610861u};
    constexpr uint32_t m555[7] = {0xFFFFFFFFu, 0x3DEF3DEFu, 0x1CE71CE7u, 0x0C630C63u, 0x04210421u};
    return kind == k888 ? m888[s] : kind == k565 ? m565[s] : m555[s];
}

constexpr const Formula &FormulaOf(Kind kind, int level)
{
    if (kind != k888 && level == 28) return kFormula16Level28;
    if (kind != k888 && level == 32) return kFormula16Level32;
    return kFormulas[level];
}

// Four words at a time; the compiler maps it onto the machine's vectors.
using V4 = uint32_t __attribute__((vector_size(16)));

// Always inlined, so that the vector routines compile them for their own
// instruction set. Vectors are passed by reference: a 32-byte vector passed
// by value to a function without the AVX target changes the calling
// convention, which clang refuses wherever a call remains (as in a fuzzing build).
#define PV_BLEND_INLINE inline __attribute__((always_inline))

template <Term t, Kind kind, class V>
PV_BLEND_INLINE void AddTerm(V &v, const V &n, const V &o)
{
    V x = t.New ? n : o;
    if constexpr (t.Shift != 0) x = (x >> t.Shift) & Mask(kind, t.Shift);
    if constexpr (t.Sign > 0) v += x;
    else v -= x;
}

// v := value(level, n, o) for levels 1 to 32.
template <Kind kind, int level, class V>
PV_BLEND_INLINE void Value(const V &n, const V &o, V &v)
{
    v = n - n; // zero of either type
    [&]<size_t... I>(std::index_sequence<I...>) {
        (AddTerm<FormulaOf(kind, level).T[I], kind>(v, n, o), ...);
    }(std::make_index_sequence<static_cast<size_t>(FormulaOf(kind, level).Count)>{});
}

template <Kind kind, int level, class V>
PV_BLEND_INLINE void Mixed(const V &n, const V &o, V &v)
{
    if constexpr (level <= 32) Value<kind, level>(n, o, v);
    else Value<kind, 64 - level>(o, n, v);
}

// One word; words equal in both pictures keep the destination.
template <Kind kind, int level>
PV_BLEND_INLINE void MixWord(const uint32_t *n, const uint32_t *o, uint32_t *d)
{
    if (*n == *o) return;
    uint32_t v; // the destination may be one of the sources
    Mixed<kind, level>(*n, *o, v);
    *d = v;
}

template <Kind kind, int level>
void Kernel(const uint32_t *n, const uint32_t *o, uint32_t *d, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        V4 N, O, D;
        std::memcpy(&N, n + i, sizeof N);
        std::memcpy(&O, o + i, sizeof O);
        std::memcpy(&D, d + i, sizeof D);
        V4 v;
        Mixed<kind, level>(N, O, v);
        // Equal words keep the destination: a select, not a branch.
        const V4 same = (V4)(N == O);
        D = (D & same) | (v & ~same);
        std::memcpy(d + i, &D, sizeof D);
    }
    for (; i < count; ++i) MixWord<kind, level>(n + i, o + i, d + i);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight words at a time. Where all eight differ the mix is stored as it is;
// where none differ nothing is touched; only a mixed group reads the
// destination to keep its equal words. A masked store would be simpler but
// is slow on many processors, and a frame must cost little more than moving
// two pictures in and one out.
using V8 = uint32_t __attribute__((vector_size(32)));

// A frame larger than this many words is written past the caches, as a large
// memcpy writes: a store that goes through the cache first reads the line it
// fills, and a full-HD frame does not stay in the cache anyway.
constexpr size_t kStreamWords = size_t(1) << 19;

template <Kind kind, int level>
__attribute__((target("avx2"))) PV_BLEND_INLINE void MixEight(const uint32_t *n, const uint32_t *o, uint32_t *d, bool stream)
{
    V8 N, O;
    std::memcpy(&N, n, sizeof N);
    std::memcpy(&O, o, sizeof O);
    const V8 differ = (V8)(N != O);
    const int which = _mm256_movemask_ps((__m256)differ);
    if (which == 0) return;
    V8 v;
    Mixed<kind, level>(N, O, v);
    if (which != 0xFF) {
        V8 D;
        std::memcpy(&D, d, sizeof D);
        v = (v & differ) | (D & ~differ);
    }
    if (stream) _mm256_stream_si256(reinterpret_cast<__m256i *>(d), (__m256i)v);
    else std::memcpy(d, &v, sizeof v);
}

template <Kind kind, int level>
__attribute__((target("avx2"))) void KernelAvx2(const uint32_t *n, const uint32_t *o, uint32_t *d, size_t count)
{
    size_t i = 0;
    // Streaming stores need whole aligned lines of 32 bytes: the words before
    // the first one go the ordinary way.
    const bool stream = count >= kStreamWords;
    if (stream)
        for (; i < count && reinterpret_cast<uintptr_t>(d + i) % 32 != 0; ++i) MixWord<kind, level>(n + i, o + i, d + i);
#pragma GCC unroll 2
    for (; i + 8 <= count; i += 8) MixEight<kind, level>(n + i, o + i, d + i, stream);
    if (stream) _mm_sfence();
    for (; i < count; ++i) MixWord<kind, level>(n + i, o + i, d + i);
}
#endif

using KernelFn = void (*)(const uint32_t *, const uint32_t *, uint32_t *, size_t);

// The levels a format blends at; every other level gives the level-32 mix.
constexpr bool ValidLevel(Kind kind, size_t level)
{
    return kind == k888 ? level >= 1 && level <= 63 : level >= 4 && level <= 60 && level % 4 == 0;
}

template <Kind kind, size_t L, bool avx2>
constexpr KernelFn KernelAt()
{
    constexpr int level = ValidLevel(kind, L) ? static_cast<int>(L) : 32;
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (avx2) return &KernelAvx2<kind, level>;
#endif
    return &Kernel<kind, level>;
}

template <Kind kind, bool avx2, size_t... L>
constexpr std::array<KernelFn, 64> KernelsOf(std::index_sequence<L...>)
{
    return {KernelAt<kind, L, avx2>()...};
}

template <bool avx2>
constexpr std::array<std::array<KernelFn, 64>, kKinds> kKernels = {
    KernelsOf<k888, avx2>(std::make_index_sequence<64>{}),
    KernelsOf<k565, avx2>(std::make_index_sequence<64>{}),
    KernelsOf<k555, avx2>(std::make_index_sequence<64>{}),
};

bool g_portableOnly = false;

// The routine set is chosen once, by what the processor offers.
const std::array<std::array<KernelFn, 64>, kKinds> &Kernels()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && !g_portableOnly) return kKernels<true>;
#endif
    return kKernels<false>;
}

}

void SelectRoutineSet(TRoutineSet set) { g_portableOnly = set == TRoutineSet::Portable; }

void BlendLevel(const void *newPixels, const void *oldPixels, void *dest, TPixelFormat format, int level, size_t count)
{
    Kind kind;
    switch (format) {
    case pf24bit:
    case pf32bit: kind = k888; break;
    case pf16bit: kind = k565; break;
    case pf15bit: kind = k555; break;
    default: return;
    }
    if (level < 0 || level > 63) level = 32;
    Kernels()[kind][static_cast<size_t>(level)](static_cast<const uint32_t *>(newPixels), static_cast<const uint32_t *>(oldPixels),
                                               static_cast<uint32_t *>(dest), count);
}

std::unique_ptr<TBitmap> CreateDitherBrush()
{
    auto brush = std::make_unique<TBitmap>(8, 8, pf1bit);
    brush->Canvas().Brush().SetColor(clWhite);
    brush->Canvas().FillRect(TRect(0, 0, 8, 8));
    return brush;
}

void BlackenBrushPixel(TBitmap &brush, int x, int y)
{
    brush.ScanLine(y)[x >> 3] &= static_cast<uint8_t>(~(0x80u >> (x & 7)));
}

void SetDitherPixel(TBitmap &brush, int i)
{
    if (i < 1 || i > 64) return;
    BlackenBrushPixel(brush, DitherOrder[i - 1].X, DitherOrder[i - 1].Y);
}

// Through the pattern-mix raster operation: a mono pattern paints its 1 bits
// in the brush colour (white: all bits set, the destination stays) and its 0
// bits in the font colour (black: the source comes through).
void PatternMix(TCanvas &dest, int x, int y, int w, int h, const TSurface &source, const TBitmap &brush)
{
    const TBrush saved = dest.Brush();
    const TColor savedFont = dest.Font().Color();
    ScopeGuard restore([&] {
        dest.Brush() = saved;
        dest.Font().SetColor(savedFont);
    });
    dest.Brush().SetBitmap(&brush);
    dest.Brush().SetColor(clWhite);
    dest.Font().SetColor(clBlack);
    dest.BitBlt(x, y, w, h, source, 0, 0, ROP_PATTERN_MIX);
}

void DitherBlend(TBitmap &dest, const TBitmap &newBitmap, int level, TBitmap &brush)
{
    for (int i = 1; i <= level; ++i) SetDitherPixel(brush, i);
    PatternMix(dest.Canvas(), 0, 0, dest.Width(), dest.Height(), newBitmap.Surface(), brush);
}

void BlendBitmaps(TBitmap &dest, const TBitmap &newBitmap, const TBitmap &oldBitmap, int level, TPixelFormat format, TBitmap *brush)
{
    if (brush) {
        DitherBlend(dest, newBitmap, level, *brush);
        return;
    }
    if (format == pf15bit || format == pf16bit) level = level <= 0 ? 4 : ((level - 1) / 4 + 1) * 4;
    // The three bitmaps have one size and format; rows are 32-bit aligned,
    // so the pixel memory is one run of words.
    const size_t count = static_cast<size_t>(dest.Height()) * static_cast<size_t>(dest.RowBytes()) / 4;
    if (count == 0 || newBitmap.RowBytes() != dest.RowBytes() || oldBitmap.RowBytes() != dest.RowBytes() ||
        newBitmap.Height() != dest.Height() || oldBitmap.Height() != dest.Height())
        return;
    BlendLevel(newBitmap.Bits(), oldBitmap.Bits(), dest.Bits(), format, level, count);
}

// --- Tints.

namespace {

struct TintTables {
    bool Built = false;
    TPixelFormat Format = pfDevice;
    int Translucency = -1;
    int R = -1, G = -1, B = -1;
    uint8_t Red[256], Green[256], Blue[256];
};

TintTables &Tables()
{
    static TintTables t;
    return t;
}

const TintTables &TablesFor(TPixelFormat format, int translucency, int r, int g, int b)
{
    TintTables &t = Tables();
    if (t.Built && t.Format == format && t.Translucency == translucency && t.R == r && t.G == g && t.B == b) return t;
    auto fill = [](uint8_t *table, int size, int c, int weightOld, int weightColour, int scale) {
        for (int i = 0; i < size; ++i) table[i] = static_cast<uint8_t>((weightOld * (i + 1) + weightColour * (c + 1)) / scale - 1);
    };
    if (format == pf15bit || format == pf16bit) {
        const int e5 = translucency / 8 + 1;
        fill(t.Red, 32, r, e5, 32 - e5, 32);
        fill(t.Blue, 32, b, e5, 32 - e5, 32);
        if (format == pf16bit) {
            const int e6 = translucency / 4 + 1;
            fill(t.Green, 64, g, e6, 64 - e6, 64);
        } else {
            fill(t.Green, 32, g, e5, 32 - e5, 32);
        }
    } else {
        fill(t.Red, 256, r, translucency + 1, 255 - translucency, 256);
        fill(t.Green, 256, g, translucency + 1, 255 - translucency, 256);
        fill(t.Blue, 256, b, translucency + 1, 255 - translucency, 256);
    }
    t.Built = true;
    t.Format = format;
    t.Translucency = translucency;
    t.R = r;
    t.G = g;
    t.B = b;
    return t;
}

}

void DitherTint(TBitmap &bitmap, TBitmap &brush, TColor color, int count, const TRect &rect)
{
    for (int i = 1; i <= count; ++i) SetDitherPixel(brush, i);
    TBitmap solid;
    solid.SetPixelFormat(bitmap.PixelFormat());
    if (PixelFormats::IsIndexed(bitmap.StorageFormat())) solid.SetPalette(bitmap.Palette());
    solid.SetSize(rect.Width(), rect.Height());
    solid.Canvas().Brush().SetColor(color);
    solid.Canvas().FillRect(TRect(0, 0, rect.Width(), rect.Height()));
    PatternMix(bitmap.Canvas(), rect.Left, rect.Top, rect.Width(), rect.Height(), solid.Surface(), brush);
}

void TintArea(TBitmap &bitmap, TBitmap *brush, TPixelFormat format, TColor color, const TRect &rect, int translucency)
{
    color = Colors::ColorToRGB(color);
    if (brush) {
        DitherTint(bitmap, *brush, color, 64 - translucency, rect);
        return;
    }
    const TRect area = Intersection(rect, TRect(0, 0, bitmap.Width(), bitmap.Height()));
    if (area.IsEmpty()) return;
    if (format == pf15bit || format == pf16bit) {
        // The colour's channels as this format stores them.
        const uint32_t raw = TPixelCodec(format, nullptr).ToRaw(color);
        const bool six = format == pf16bit;
        const int r = six ? (raw >> 11) & 31 : (raw >> 10) & 31;
        const int g = six ? (raw >> 5) & 63 : (raw >> 5) & 31;
        const int b = raw & 31;
        const TintTables &t = TablesFor(format, translucency, r, g, b);
        for (int y = area.Top; y < area.Bottom; ++y) {
            auto *row = reinterpret_cast<uint16_t *>(bitmap.ScanLine(y));
            for (int x = area.Left; x < area.Right; ++x) {
                const uint16_t p = row[x];
                if (six)
                    row[x] = static_cast<uint16_t>((t.Red[(p >> 11) & 31] << 11) | (t.Green[(p >> 5) & 63] << 5) | t.Blue[p & 31]);
                else
                    row[x] = static_cast<uint16_t>(0x8000 | (t.Red[(p >> 10) & 31] << 10) | (t.Green[(p >> 5) & 31] << 5) | t.Blue[p & 31]);
            }
        }
        return;
    }
    const int bytes = format == pf24bit ? 3 : 4;
    if (bitmap.BitsPerPixel() != bytes * 8) return;
    const TintTables &t = TablesFor(format, translucency, Colors::GetRValue(color), Colors::GetGValue(color), Colors::GetBValue(color));
    for (int y = area.Top; y < area.Bottom; ++y) {
        uint8_t *p = bitmap.ScanLine(y) + static_cast<ptrdiff_t>(area.Left) * bytes;
        for (int x = area.Left; x < area.Right; ++x, p += bytes) {
            p[0] = t.Blue[p[0]];
            p[1] = t.Green[p[1]];
            p[2] = t.Red[p[2]];
        }
    }
}

}
