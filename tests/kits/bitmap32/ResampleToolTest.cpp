/*
 * Runs the resample command of the external pvtool program on BMP files written by the kit and
 * checks what it writes: a nearest-neighbour result against a mapping worked out by hand, a
 * Lanczos result against the kit's own StretchTransfer, and the exit codes for bad arguments and
 * bad input. Pattern gives every pixel a different value, alpha included.
 */
#include "kits/bitmap32/Transfers.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {
// 4 x 2 pixels with alpha, so that the files show it travels along.
void Pattern(TBitmap32 &b)
{
    b.SetSize(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) b.SetPixel(x, y, ComposeColor32(40 * x, 100 * y, 7, 0x40 + 0x30 * x + y));
}
}

TEST(ResampleTool, ResamplesABmpThroughTheKit)
{
    const QString dir = TestEnv::MakeTempDir();
    TBitmap32 src;
    Pattern(src);
    src.SaveToFile(dir + "/in.bmp");

    // On success the tool prints the source and target sizes.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/near.bmp", "8", "4", "nearest"}), "4x2 -> 8x4\n");
    TBitmap32 near;
    near.LoadFromFile(dir + "/near.bmp");
    ASSERT_EQ(near.Width(), 8);
    ASSERT_EQ(near.Height(), 4);
    // Nearest 4 -> 8: Round(x * 3 / 7) = 0 0 1 1 2 2 3 3; 2 -> 4: 0 0 1 1.
    const int cols[8] = {0, 0, 1, 1, 2, 2, 3, 3}, rows[4] = {0, 0, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(near.GetPixel(x, y), src.GetPixel(cols[x], rows[y])) << x << "," << y;

    // A kernel filter gives what the kit gives in process.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/lz.bmp", "3", "5", "Lanczos"}), "4x2 -> 3x5\n");
    TBitmap32 expected, lz;
    expected.SetSize(3, 5);
    // The expected image uses the same filter with opaque drawing over whole rectangles.
    StretchTransfer(&expected, expected.GetBoundsRect(), expected.GetBoundsRect(), &src, src.GetBoundsRect(), sfLanczos, dmOpaque);
    lz.LoadFromFile(dir + "/lz.bmp");
    // An exact match shows the BMP round trip keeps every byte and the tool resamples as the kit
    // does.
    EXPECT_TRUE(lz.IsSameImage(expected));
}

TEST(ResampleTool, RefusesBadArgumentsAndUnreadableFiles)
{
    const QString dir = TestEnv::MakeTempDir();
    TBitmap32 src;
    Pattern(src);
    src.SaveToFile(dir + "/in.bmp");
    int code = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/o.bmp", "8", "4", "bicubic"}, &code);
    // Argument errors, such as an unknown filter name or a zero size, exit with 2.
    EXPECT_EQ(code, 2);
    TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/o.bmp", "0", "4", "linear"}, &code);
    EXPECT_EQ(code, 2);
    TestEnv::WriteFile(dir + "/junk.bmp", "BM not really a bitmap");
    TestEnv::RunTool("pvtool", {"resample", dir + "/junk.bmp", dir + "/o.bmp", "8", "4", "linear"}, &code, &errors);
    // Input that cannot be read exits with 1 and reports "error: " in the error output.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: ")) << errors.toStdString();
    TestEnv::RunTool("pvtool", {"resample", dir + "/in.xyz", dir + "/o.bmp", "8", "4", "linear"}, &code, &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Unknown picture file extension (.xyz)")) << errors.toStdString();
    // No run above leaves an output file behind.
    EXPECT_FALSE(QFileInfo::exists(dir + "/o.bmp"));
}
