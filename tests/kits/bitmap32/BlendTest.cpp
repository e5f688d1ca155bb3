#include "kits/bitmap32/Blend.h"
#include "kits/bitmap32/RoutineSet.h"

#include <gtest/gtest.h>

namespace {

// The arithmetic every set must give, written channel by channel.
uint32_t Formula(uint32_t f, uint32_t b, uint32_t w)
{
    uint32_t r = 0;
    for (int c = 0; c < 32; c += 8) {
        const uint32_t fc = (f >> c) & 0xFF, bc = (b >> c) & 0xFF;
        r |= ((fc * w + bc * (256 - w) + 128) >> 8) << c;
    }
    return r;
}

// Runs a test body once for every routine set the processor supports.
class EverySet : public ::testing::TestWithParam<TRoutineSet> {
protected:
    void SetUp() override
    {
        if (!RoutineSetSupported(GetParam())) GTEST_FAIL() << "set not supported here";
        m_saved = ActiveRoutineSet();
        UseRoutineSet(GetParam());
    }
    void TearDown() override { UseRoutineSet(m_saved); }

private:
    TRoutineSet m_saved = TRoutineSet::Plain;
};

std::vector<TRoutineSet> SupportedSets()
{
    std::vector<TRoutineSet> sets;
    for (TRoutineSet s : {TRoutineSet::Plain, TRoutineSet::Sse2, TRoutineSet::Avx2})
        if (RoutineSetSupported(s)) sets.push_back(s);
    return sets;
}

}

TEST(RoutineSet, StartUpInstallsTheBestSupportedSet)
{
    EXPECT_EQ(ActiveRoutineSet(), BestRoutineSet());
    EXPECT_TRUE(RoutineSetSupported(TRoutineSet::Plain));
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2.
    EXPECT_TRUE(RoutineSetSupported(TRoutineSet::Sse2));
    EXPECT_NE(BestRoutineSet(), TRoutineSet::Plain);
#endif
}

TEST_P(EverySet, GivesTheDocumentedResults)
{
    EXPECT_EQ(MixColors(TColor32(0xFF0000FF), TColor32(0xFF00FF00), 128), TColor32(0xFF008080));

    TColor32 b = TColor32(0xFF000000);
    BlendPixel(TColor32(0x80FFFFFF), b);
    EXPECT_EQ(b, TColor32(0xC0808080));
    EXPECT_EQ(BlendColors(TColor32(0x80FFFFFF), TColor32(0xFF000000)), TColor32(0xC0808080));

    // Alpha 0 leaves the background, alpha 255 replaces it, including its alpha.
    b = TColor32(0x12345678);
    BlendPixel(TColor32(0x00FFFFFF), b);
    EXPECT_EQ(b, TColor32(0x12345678));
    BlendPixel(TColor32(0xFF102030), b);
    EXPECT_EQ(b, TColor32(0xFF102030));

    // Master alpha 0 on an opaque pixel: w = (1 * 255) >> 8 = 0, unchanged.
    b = TColor32(0x11223344);
    BlendPixelWithAlpha(TColor32(0xFFFFFFFF), b, 0);
    EXPECT_EQ(b, TColor32(0x11223344));
    // Master alpha 255 on an opaque pixel: w = 255, not a plain copy.
    BlendPixelWithAlpha(TColor32(0xFFFFFFFF), b, 255);
    EXPECT_EQ(b, TColor32(Formula(0xFFFFFFFF, 0x11223344, 255)));
    EXPECT_NE(b, TColor32(0xFFFFFFFF));

    // The row blend with master alpha weighs (Fa + 1) * M: M = 255 and Fa = 255
    // give 255, so the destination keeps 1/256 of its value.
    const TColor32 src[1] = {TColor32(0xFFFFFFFF)};
    TColor32 dst[1] = {TColor32(0xFF000000)};
    BlendRowWithAlpha(src, dst, 1, 255);
    EXPECT_EQ(dst[0], TColor32(0xFFFEFEFE));
    // Fa = 0 with the row weights: ((0 + 1) * 255) >> 8 = 0, skipped.
    const TColor32 clear[1] = {TColor32(0x00FFFFFF)};
    BlendRowWithAlpha(clear, dst, 1, 255);
    EXPECT_EQ(dst[0], TColor32(0xFFFEFEFE));
    // The two master-alpha weights differ: Fa = 128, M = 1 weighs
    // (2 * 128) >> 8 = 1 in the pixel form and (129 * 1) >> 8 = 0 in the row form.
    TColor32 px = TColor32(0);
    BlendPixelWithAlpha(TColor32(0x80FFFFFF), px, 1);
    EXPECT_EQ(px, TColor32(Formula(0x80FFFFFF, 0, 1)));
    TColor32 row[1] = {TColor32(0)};
    const TColor32 half[1] = {TColor32(0x80FFFFFF)};
    BlendRowWithAlpha(half, row, 1, 1);
    EXPECT_EQ(row[0], TColor32(0));

    TColor32 y = TColor32(0xFF00FF00);
    MixColorsInPlace(TColor32(0xFF0000FF), y, 128);
    EXPECT_EQ(y, TColor32(0xFF008080));
}

TEST_P(EverySet, MixColorsFollowsTheFormulaForEveryByteAndWeight)
{
    for (uint32_t f = 0; f < 256; ++f)
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t x = f * 0x01010101u, yv = b * 0x01010101u;
            for (uint32_t w = 0; w < 256; ++w) {
                const uint32_t got = MixColors(TColor32(x), TColor32(yv), int(w));
                const uint32_t expected = ((f * w + b * (256 - w) + 128) >> 8) * 0x01010101u;
                if (got != expected) {
                    ADD_FAILURE() << "f " << f << " b " << b << " w " << w << ": " << std::hex << got;
                    return;
                }
            }
        }
}

TEST_P(EverySet, RowBlendsMatchThePixelRules)
{
    const TColor32 src[] = {TColor32(0x00FFFFFF), TColor32(0xFF123456), TColor32(0x80FF0000), TColor32(0x01ABCDEF),
                            TColor32(0xFE00FF00), TColor32(0x7F7F7F7F), TColor32(0xFFFFFFFF), TColor32(0x40000000),
                            TColor32(0xC0102030)};
    const int n = int(std::size(src));
    std::vector<TColor32> bg(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) bg[size_t(i)] = TColor32(0x89ABCDEFu ^ (uint32_t(i) * 0x01020304u));

    std::vector<TColor32> row = bg;
    BlendRow(src, row.data(), n);
    for (int i = 0; i < n; ++i) {
        const uint32_t fa = src[i] >> 24;
        const uint32_t expected = fa == 0 ? bg[size_t(i)] : fa == 255 ? uint32_t(src[i]) : Formula(src[i], bg[size_t(i)], fa);
        EXPECT_EQ(uint32_t(row[size_t(i)]), expected) << i;
    }
    for (int m : {0, 1, 100, 254, 255}) {
        row = bg;
        BlendRowWithAlpha(src, row.data(), n, m);
        for (int i = 0; i < n; ++i) {
            const uint32_t w = (((src[i] >> 24) + 1) * uint32_t(m)) >> 8;
            EXPECT_EQ(uint32_t(row[size_t(i)]), w == 0 ? uint32_t(bg[size_t(i)]) : Formula(src[i], bg[size_t(i)], w)) << i << " m " << m;
        }
    }
    // Nothing happens for a count below 1.
    row = bg;
    BlendRow(src, row.data(), 0);
    BlendRowWithAlpha(src, row.data(), -3, 128);
    EXPECT_EQ(row, bg);
}

INSTANTIATE_TEST_SUITE_P(Sets, EverySet, ::testing::ValuesIn(SupportedSets()),
                         [](const ::testing::TestParamInfo<TRoutineSet> &info) { return std::string(RoutineSetName(info.param)); });
