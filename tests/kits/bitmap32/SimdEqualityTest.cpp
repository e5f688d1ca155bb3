// Every SIMD routine against the plain one, on random inputs that stress the
// special cases (alpha 0 and 255, runs of them, unaligned rows, odd tails,
// negative and wide weights).
#include "kits/bitmap32/RoutineSet.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Runs every check against the plain routine set and one SIMD set per instance. All inputs come
// from a single seeded generator, so each run draws the same sequence and a failure reproduces.
class SimdSet : public ::testing::TestWithParam<TRoutineSet> {
protected:
    const TBlendRoutines &plain = BlendRoutinesOf(TRoutineSet::Plain);
    const TBlendRoutines &simd = BlendRoutinesOf(GetParam());
    const TResampleKernels &plainK = ResampleKernelsOf(TRoutineSet::Plain);
    const TResampleKernels &simdK = ResampleKernelsOf(GetParam());
    std::mt19937 rng{20240611u};

    TColor32 Colour()
    {
        // The ends of the alpha range and their neighbours, plus the two values around the middle.
        static const uint32_t alphas[] = {0, 1, 127, 128, 254, 255};
        const uint32_t rgb = rng() & 0xFFFFFFu;
        // One draw in three takes a uniform alpha; the rest pick from the list above.
        const uint32_t a = rng() % 3 == 0 ? rng() & 0xFF : alphas[rng() % std::size(alphas)];
        return TColor32((a << 24) | rgb);
    }
    // A row whose pixels come in runs, so that whole SIMD blocks are opaque or clear.
    std::vector<TColor32> Row(int n)
    {
        // Runs are 1 to 12 pixels long. Kind 0 forces alpha 255, kind 1 forces alpha 0, and kinds
        // 2 and 3 keep the drawn alpha; the check i < n cuts the last run short.
        std::vector<TColor32> row(static_cast<size_t>(n));
        for (int i = 0; i < n;) {
            const int run = 1 + int(rng() % 12);
            const int kind = int(rng() % 4);
            for (int k = 0; k < run && i < n; ++k, ++i) {
                const TColor32 c = Colour();
                row[size_t(i)] = kind == 0 ? TColor32(c | 0xFF000000u) : kind == 1 ? TColor32(c & 0x00FFFFFFu) : c;
            }
        }
        return row;
    }
};

// Only sets that RoutineSetSupported accepts on this machine are listed; when none is, the list is
// empty and no instance runs.
std::vector<TRoutineSet> SimdSets()
{
    std::vector<TRoutineSet> sets;
    for (TRoutineSet s : {TRoutineSet::Sse2, TRoutineSet::Avx2})
        if (RoutineSetSupported(s)) sets.push_back(s);
    return sets;
}

}

TEST_P(SimdSet, SinglePixelRoutinesEqualThePlainOnes)
{
    for (int i = 0; i < 200000; ++i) {
        const TColor32 f = Colour(), b = Colour();
        // w and m cover 0 to 255.
        const int w = int(rng() % 256), m = int(rng() % 256);
        ASSERT_EQ(simd.MixColors(f, b, w), plain.MixColors(f, b, w));
        ASSERT_EQ(simd.BlendColors(f, b), plain.BlendColors(f, b));
        ASSERT_EQ(simd.BlendColorsWithAlpha(f, b, m), plain.BlendColorsWithAlpha(f, b, m));
        TColor32 b1 = b, b2 = b;
        simd.BlendPixel(f, b1);
        plain.BlendPixel(f, b2);
        ASSERT_EQ(b1, b2);
        // b1 and b2 are reset from b before each in-place routine, so a difference in one step
        // cannot carry into the next.
        b1 = b2 = b;
        simd.BlendPixelWithAlpha(f, b1, m);
        plain.BlendPixelWithAlpha(f, b2, m);
        ASSERT_EQ(b1, b2);
        b1 = b2 = b;
        simd.MixColorsInPlace(f, b1, w);
        plain.MixColorsInPlace(f, b2, w);
        ASSERT_EQ(b1, b2);
    }
}

TEST_P(SimdSet, RowBlendsEqualThePlainOnes)
{
    for (int i = 0; i < 3000; ++i) {
        // n from 0 to 69 covers empty rows and tails of any length; an offset of 0 to 3 moves the
        // first pixel off the buffer's start.
        const int n = int(rng() % 70);
        const int offset = int(rng() % 4);
        std::vector<TColor32> src = Row(n + offset), dst = Row(n + offset);
        // Every seventh round forces m = 255, so full master alpha is checked regularly as well as
        // at random.
        const int m = i % 7 == 0 ? 255 : int(rng() % 256);
        std::vector<TColor32> a = dst, b = dst;
        simd.BlendRow(src.data() + offset, a.data() + offset, n);
        plain.BlendRow(src.data() + offset, b.data() + offset, n);
        ASSERT_EQ(a, b) << "BlendRow n " << n;
        a = b = dst;
        simd.BlendRowWithAlpha(src.data() + offset, a.data() + offset, n, m);
        plain.BlendRowWithAlpha(src.data() + offset, b.data() + offset, n, m);
        ASSERT_EQ(a, b) << "BlendRowWithAlpha n " << n << " m " << m;
        // In place: source and destination the same run.
        a = b = src;
        // Source and destination alias here, starting at element 0 with no offset.
        simd.BlendRow(a.data(), a.data(), n);
        plain.BlendRow(b.data(), b.data(), n);
        ASSERT_EQ(a, b);
    }
}

TEST_P(SimdSet, ResampleSumsEqualThePlainOnes)
{
    for (int i = 0; i < 2000; ++i) {
        // SumColumns reads pixels first to first + count - 1 of each row, so every row holds first
        // + count pixels.
        const int taps = 1 + int(rng() % 9);
        const int count = int(rng() % 40);
        const int first = int(rng() % 5);
        std::vector<std::vector<TColor32>> rows;
        std::vector<const TColor32 *> ptrs;
        std::vector<int32_t> weights;
        for (int k = 0; k < taps; ++k) {
            rows.push_back(Row(first + count));
            // Mostly filter-sized weights, now and then one too wide for 16 bits.
            weights.push_back(i % 50 == 0 && k == 0 ? 40000 : int32_t(rng() % 900) - 300);
        }
        for (auto &r : rows) ptrs.push_back(r.data());
        // Four sums per column. The two outputs start at different values, so a slot written by
        // only one routine shows up as a mismatch.
        std::vector<int32_t> s1(size_t(count) * 4, -1), s2(size_t(count) * 4, -2);
        simdK.SumColumns(ptrs.data(), weights.data(), taps, first, count, s1.data());
        plainK.SumColumns(ptrs.data(), weights.data(), taps, first, count, s2.data());
        ASSERT_EQ(s1, s2) << "SumColumns taps " << taps << " count " << count;

        // Row sums over random clusters of those column sums.
        if (count == 0) continue;
        const int outCount = 1 + int(rng() % 20);
        // Output o uses entries offsets[o] up to offsets[o + 1]; a cluster may be empty, so
        // cluster sizes 2 and 0 give offsets {0, 2, 2}.
        std::vector<int32_t> offsets{0}, positions, w;
        for (int o = 0; o < outCount; ++o) {
            const int entries = int(rng() % 8);
            for (int e = 0; e < entries; ++e) {
                positions.push_back(int32_t(rng() % uint32_t(count)));
                w.push_back(int32_t(rng() % 1200) - 400);
            }
            offsets.push_back(int32_t(positions.size()));
        }
        // Both SumRow calls read s1, which the assertion above has already shown equal to s2.
        for (bool clamp : {false, true}) {
            std::vector<TColor32> o1(static_cast<size_t>(outCount)), o2 = o1;
            simdK.SumRow(s1.data(), offsets.data(), positions.data(), w.data(), outCount, clamp, o1.data());
            plainK.SumRow(s1.data(), offsets.data(), positions.data(), w.data(), outCount, clamp, o2.data());
            ASSERT_EQ(o1, o2) << "SumRow clamp " << clamp;
        }
    }
}

// Each instance is named by RoutineSetName instead of its index.
INSTANTIATE_TEST_SUITE_P(Sets, SimdSet, ::testing::ValuesIn(SimdSets()),
                         [](const ::testing::TestParamInfo<TRoutineSet> &info) { return std::string(RoutineSetName(info.param)); });
