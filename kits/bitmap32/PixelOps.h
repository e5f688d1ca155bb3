#pragma once
// Small helpers of the pixel loops: clamping, filling and moving runs of
// pixels, ordering and clipping spans, and the arithmetic shifts of the
// fixed-point coordinates.
#include "platform/base/Colors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

constexpr int ClampByte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

constexpr int ClampToRange(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Stores c into n cells from p; nothing for n <= 0.
inline void FillPixels(TColor32 *p, int n, TColor32 c)
{
    if (n > 0) std::fill_n(p, n, c);
}

// Moves n cells from src to dst; the two runs may overlap.
inline void MovePixels(const TColor32 *src, TColor32 *dst, int n)
{
    if (n > 0 && src != dst) std::memmove(dst, src, size_t(n) * sizeof(TColor32));
}

template <typename T> constexpr void OrderPair(T &a, T &b)
{
    if (b < a) std::swap(a, b);
}

// Orders a and b, then clamps them to 0..size-1; true when something is left.
constexpr bool ClipSpan(int &a, int &b, int size)
{
    OrderPair(a, b);
    a = std::max(a, 0);
    b = std::min(b, size - 1);
    return b >= a;
}

// Right shifts that keep the sign, for fixed-point values with 4, 8 and 12
// fraction bits. (C++20 defines >> on negative values as arithmetic.)
constexpr int32_t Sar4(int32_t v) { return v >> 4; }
constexpr int32_t Sar8(int32_t v) { return v >> 8; }
constexpr int32_t Sar12(int32_t v) { return v >> 12; }
