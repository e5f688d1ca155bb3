// The edge painter: which colour each ring takes on each side.
#include "platform/graphics/Edges.h"

#include "GraphicsTestUtil.h"

#include <gtest/gtest.h>

namespace {

// One DrawEdge call and the colour each of its two rings should show on the top-left and
// bottom-right sides; a colour of none means the pixel keeps the background fill.
struct TEdgeCase {
    const char *Name;
    unsigned Edge, Flags;
    TColor OuterTL, OuterBR, InnerTL, InnerBR;
};

// System colour constants are resolved to RGB so they compare with the pixels read back from the
// bitmap.
TColor Resolved(TColor c) { return Colors::ColorToRGB(c); }

}

TEST(DrawEdge, RingsTakeTheirSystemColoursSideBySide)
{
    const TColor none = clFuchsia;
    const TEdgeCase cases[] = {
        {"raised", EDGE_RAISED, BF_RECT, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
        {"sunken", EDGE_SUNKEN, BF_RECT, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
        {"etched", EDGE_ETCHED, BF_RECT, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow},
        {"bump", EDGE_BUMP, BF_RECT, cl3DLight, cl3DDkShadow, cl3DDkShadow, cl3DLight},
        {"raised soft", EDGE_RAISED, BF_RECT | BF_SOFT, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow},
        {"etched flat", EDGE_ETCHED, BF_RECT | BF_FLAT, clBtnShadow, clBtnShadow, clBtnFace, clBtnFace},
        {"raised mono", EDGE_RAISED, BF_RECT | BF_MONO | BF_FLAT, clWindowFrame, clWindowFrame, clWindow, clWindow},
        // No ring bits: nothing, whatever the flags.
        {"none mono", 0, BF_RECT | BF_MONO, none, none, none, none},
        {"none flat soft", 0, BF_RECT | BF_FLAT | BF_SOFT, none, none, none, none},
    };
    for (const TEdgeCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the two outermost rows and columns are rings, so pixel (4, 4) checks that the
        // middle keeps the background fill.
        auto b = GraphicsTest::Filled(10, 8, pf32bit, none);
        TRect r(0, 0, 10, 8);
        ASSERT_TRUE(DrawEdge(b->Canvas(), r, c.Edge, c.Flags));
        EXPECT_EQ(b->PixelColor(0, 0), Resolved(c.OuterTL));
        EXPECT_EQ(b->PixelColor(4, 0), Resolved(c.OuterTL));
        EXPECT_EQ(b->PixelColor(0, 4), Resolved(c.OuterTL));
        EXPECT_EQ(b->PixelColor(9, 7), Resolved(c.OuterBR));
        // The far corners belong to the bottom and right lines.
        EXPECT_EQ(b->PixelColor(9, 0), Resolved(c.OuterBR));
        EXPECT_EQ(b->PixelColor(0, 7), Resolved(c.OuterBR));
        // The inner ring lies one pixel in: row and column 1 on the top-left, row 6 and column 8
        // on the bottom-right.
        EXPECT_EQ(b->PixelColor(1, 1), Resolved(c.InnerTL));
        EXPECT_EQ(b->PixelColor(8, 6), Resolved(c.InnerBR));
        EXPECT_EQ(b->PixelColor(8, 1), Resolved(c.InnerBR));
        EXPECT_EQ(b->PixelColor(4, 4), none);
        // Without BF_ADJUST the rectangle comes back unchanged.
        EXPECT_EQ(r, TRect(0, 0, 10, 8));
    }
}

TEST(DrawEdge, SidesMiddleAndAdjust)
{
    auto b = GraphicsTest::Filled(6, 6, pf32bit, clFuchsia);
    TRect r(0, 0, 6, 6);
    ASSERT_TRUE(DrawEdge(b->Canvas(), r, EDGE_SUNKEN, BF_TOP | BF_MIDDLE | BF_ADJUST));
    // Only the top side: two rows, the rest filled with button face.
    EXPECT_EQ(GraphicsTest::Count(*b, Colors::ColorToRGB(clBtnShadow)), 6);
    EXPECT_EQ(b->PixelColor(0, 1), Colors::ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(b->PixelColor(3, 4), Colors::ColorToRGB(clBtnFace));
    // BF_ADJUST moves the top in by the two rings drawn, from 0 to 2.
    EXPECT_EQ(r, TRect(0, 2, 6, 6));

    // A rectangle of zero width, left equal to right, is refused: DrawEdge returns false.
    TRect empty(3, 3, 3, 5);
    EXPECT_FALSE(DrawEdge(b->Canvas(), empty, EDGE_RAISED, BF_RECT));
}
