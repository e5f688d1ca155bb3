/*
 * Checks the resampling filter table against each kernel's formula, computed on its own in double
 * precision. The first test fixes the order of the table's entries, their names, supports and peak
 * values, and checks that every kernel is zero at and past its support. The second samples each
 * kernel every hundredth from -4 to 4 and compares it with Formula, which is picked by the entry's
 * index, so the order of the cases in Formula must follow the order of the table.
 */
#include "kits/controls/FilterKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The published formulas, in double precision, of |x|.
double Sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// The entry index picks the formula: 0 box, 1 triangle, 2 Hermite, 3 bell, 4 B-spline, 5 Lanczos3
// and 6 Mitchell, in the order the table test expects.
double Formula(int entry, double x)
{
    const double t = std::fabs(x);
    switch (entry) {
    // The box is open on the left and closed on the right, so x = 0.5 gives 1 and x = -0.5 gives
    // 0.
    case 0: return x > -0.5 && x <= 0.5 ? 1 : 0;
    case 1: return t < 1 ? 1 - t : 0;
    // At t = 0.5 this gives (1 - 3) * 0.25 + 1 = 0.5, which is half the peak.
    case 2: return t < 1 ? (2 * t - 3) * t * t + 1 : 0;
    case 3: return t < 0.5 ? 0.75 - t * t : t < 1.5 ? 0.5 * (t - 1.5) * (t - 1.5) : 0;
    case 4: return t < 1 ? 0.5 * t * t * t - t * t + 2.0 / 3 : t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0;
    case 5: return t < 3 ? Sinc(t) * Sinc(t / 3) : 0;
    case 6: {
        // Mitchell-Netravali with B = C = 1/3, from its general form.
        const double B = 1.0 / 3, C = 1.0 / 3;
        // At t = 0 only the constant term is left: (6 - 2/3) / 6 = 8/9, the Mitchell peak the
        // table test expects.
        if (t < 1) return ((12 - 9 * B - 6 * C) * t * t * t + (-18 + 12 * B + 6 * C) * t * t + (6 - 2 * B)) / 6;
        if (t < 2)
            return ((-B - 6 * C) * t * t * t + (6 * B + 30 * C) * t * t + (-12 * B - 48 * C) * t + (8 * B + 24 * C)) / 6;
        return 0;
    }
    }
    // An index with no formula gives NaN, and EXPECT_NEAR fails on NaN, so an extra table entry
    // cannot pass unnoticed.
    return NAN;
}

}

TEST(FilterKernels, TableNamesEachKernelWithItsSupport)
{
    const struct {
        const char *name;
        float support, peak;
    } expected[] = {{"Box", 0.5f, 1}, {"Triangle", 1, 1}, {"Hermite", 1, 1}, {"Bell", 1.5f, 0.75f},
                    {"B-Spline", 2, 2.0f / 3}, {"Lanczos3", 3, 1}, {"Mitchell", 2, 8.0f / 9}};
    // The expected list is in table order, so an entry added, dropped or moved fails here or on
    // its name.
    ASSERT_EQ(ResampleFilters.size(), std::size(expected));
    for (size_t i = 0; i < ResampleFilters.size(); ++i) {
        const TFilterEntry &e = ResampleFilters[i];
        SCOPED_TRACE(e.Name);
        EXPECT_STREQ(e.Name, expected[i].name);
        EXPECT_EQ(e.Support, expected[i].support);
        // 2/3 and 8/9 cannot be held exactly in float, so the peak is compared with a tolerance.
        EXPECT_NEAR(e.Filter(0), expected[i].peak, 1e-6);
        // Nothing at or beyond the support, on either side (the box keeps
        // its closed right end).
        for (float beyond : {0.0f, 0.01f, 1.0f, 100.0f}) {
            // The box skips only its right end at the support itself, where the closed end gives
            // 1.
            if (!(i == 0 && beyond == 0.0f)) {
                EXPECT_EQ(e.Filter(e.Support + beyond), 0.0f) << beyond;
            }
            EXPECT_EQ(e.Filter(-e.Support - beyond), 0.0f) << beyond;
        }
    }
    EXPECT_EQ(FilterKernels::Box(0.5f), 1.0f);
    EXPECT_EQ(FilterKernels::Box(-0.5f), 0.0f);
    EXPECT_EQ(FilterKernels::Mitchell(0), 8.0f / 9.0f);
}

// x runs from -4 to 4 in steps of 0.01, which takes in the widest support of 3 and the zeros past
// it; the 2e-6 tolerance allows for float against double.
TEST(FilterKernels, EveryKernelFollowsItsFormula)
{
    for (size_t i = 0; i < ResampleFilters.size(); ++i) {
        const TFilterEntry &e = ResampleFilters[i];
        for (int k = -400; k <= 400; ++k) {
            const float x = k / 100.0f;
            EXPECT_NEAR(e.Filter(x), Formula(static_cast<int>(i), x), 2e-6) << e.Name << " at " << x;
        }
    }
}
