/*
 * Table-checks small integer and graphics helpers. They are: rounding-up division and its
 * divide-by-zero error, centring offsets, min/max aliases, colour channel extraction,
 * display-depth queries under a Screen override, aspect-keeping fits, and image placement with
 * optional max and min boxes.
 */
#include "Src/Pool/quorixGfxUtils.h"
#include "Src/Pool/quorixIntUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(IntUtils, DivisionsTruncate)
{
    const struct {
        int a, b, up;
    } cases[] = {{7, 2, 4}, {6, 2, 3}, {-7, 2, -3}, {0, 5, 0}, {1, 5, 1}, {-6, 2, -3}};
    for (const auto &c : cases) EXPECT_EQ(DivRoundUp(c.a, c.b), c.up) << c.a << "/" << c.b;
    // A zero divisor raises EDivByZero instead of crashing.
    EXPECT_THROW(DivRoundUp(1, 0), EDivByZero);

    EXPECT_EQ(CenterOffset(5, 10), 3);
    EXPECT_EQ(CenterOffset(3, 7), 2);
    EXPECT_EQ(CenterOffset(10, 5), -3);
    EXPECT_EQ(CenterOffset(-3, 0), 1) << "truncating toward zero";

    EXPECT_EQ(MinOf(3, -2), -2);
    EXPECT_EQ(LowerOf(3, -2), -2);
    EXPECT_EQ(MaxOf(3, -2), 3);
    EXPECT_EQ(HigherOf(3, -2), 3);
}

TEST(GfxUtils, ColourParts)
{
    // Red sits in the low byte, so 0x00332211 splits into red 0x11, green 0x22 and blue 0x33.
    const TColor c = TColor(0x00332211);
    EXPECT_EQ(RedOf(c), 0x11);
    EXPECT_EQ(GreenOf(c), 0x22);
    EXPECT_EQ(BlueOf(c), 0x33);
    // For the system colour clBtnFace, the expected values come from its stored number, not from
    // the colour the screen shows.
    EXPECT_EQ(RedOf(clBtnFace), 0x0F);
    EXPECT_EQ(GreenOf(clBtnFace), 0);
    EXPECT_EQ(BlueOf(clBtnFace), 0xFF00) << "the system colour's flag byte comes with blue";
}

TEST(GfxUtils, DisplayDepth)
{
    const struct {
        int bpp;
        bool eightOrMore, palette;
    } cases[] = {{4, false, false}, {8, true, true}, {16, true, false}, {32, true, false}};
    for (const auto &c : cases) {
        Screen::SetOverride({0, 0, c.bpp});
        EXPECT_EQ(DisplayHas8BitsOrMore(), c.eightOrMore) << c.bpp;
        EXPECT_EQ(IsPaletteDisplay(), c.palette) << c.bpp;
    }
    // Clearing the override means later tests see the real screen again.
    Screen::SetOverride({});
}

TEST(GfxUtils, FitSizeKeepAspect)
{
    const struct {
        int maxW, maxH, w, h;
        QSize out;
    } cases[] = {
        {200, 200, 400, 300, {200, 150}}, // shrinks
        {400, 400, 100, 50, {400, 200}},  // grows
        {200, 200, 0, 10, {0, 0}},
        {200, 200, 10, 0, {0, 0}},
        {5, 5, 4, 2, {5, 2}},             // 2.5 rounds half to even
        {7, 100, 2, 1, {7, 4}},           // 3.5 rounds half to even
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH);
        // The size is scaled by the smaller of maxW / w and maxH / h, up or down. For 400x300 into
        // 200x200 the scale is 0.5, giving 200x150, and for 4x2 into 5x5 it is 1.25, giving 5x2.5.
        // Both variants must agree on every row, and a zero side gives 0x0.
        EXPECT_EQ(FitSizeKeepAspect(c.maxW, c.maxH, c.w, c.h), c.out);
        EXPECT_EQ(FitSizeKeepAspectDbl(c.maxW, c.maxH, c.w, c.h), c.out);
    }
}

TEST(GfxUtils, CalcImagePlacement)
{
    const struct {
        const char *name;
        int w, h, maxW, maxH, minW, minH;
        bool useMax, useMin, keepAspect, center;
        QRect out;
    } cases[] = {
        {"no limits, no centring", 400, 300, 200, 200, 100, 100, false, false, true, true, {0, 0, 400, 300}},
        {"shrunk into max", 400, 300, 200, 200, 0, 0, true, false, true, false, {0, 0, 200, 150}},
        {"grown into min", 100, 50, 0, 0, 400, 400, false, true, true, false, {0, 0, 400, 200}},
        {"smaller in one direction only stays", 100, 500, 0, 0, 400, 400, false, true, true, false, {0, 0, 100, 500}},
        {"max wins over min", 400, 300, 200, 200, 1000, 1000, true, true, true, false, {0, 0, 200, 150}},
        {"fits: unchanged", 150, 100, 200, 200, 100, 100, true, true, true, false, {0, 0, 150, 100}},
        {"sides clamped by themselves", 400, 50, 200, 200, 100, 100, true, true, false, false, {0, 0, 200, 100}},
        {"centred in the min box", 100, 50, 0, 0, 400, 400, false, true, true, true, {0, 100, 400, 200}},
        {"centred after shrinking", 400, 300, 200, 200, 200, 200, true, false, true, true, {0, 25, 200, 150}},
    };
    // With neither limit, the size is kept and the centre flag has no effect. Otherwise the result
    // is centred inside the box that applied, so 400x300 shrunk to 200x150 in a 200x200 box sits
    // at y = (200 - 150) / 2 = 25.
    for (const auto &c : cases)
        EXPECT_EQ(CalcImagePlacement(c.w, c.h, c.maxW, c.maxH, c.minW, c.minH, c.useMax, c.useMin, c.keepAspect,
                                     c.center),
                  c.out)
            << c.name;
}

}
