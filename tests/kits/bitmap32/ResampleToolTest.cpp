#include "kits/bitmap32/Transfers.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {
QImage Pattern()
{
    QImage img(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) img.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    return img;
}
}

TEST(ResampleTool, WritesTheKitsResamplingAsABmp)
{
    const QString dir = TestEnv::MakeTempDir();
    ASSERT_TRUE(Pattern().save(dir + "/in.bmp", "BMP"));

    EXPECT_EQ(TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/near.bmp", "8", "4", "nearest"}), "4x2 -> 8x4\n");
    const QImage near(dir + "/near.bmp");
    ASSERT_EQ(near.size(), QSize(8, 4));
    // Nearest 4 -> 8: Round(x * 3 / 7) = 0 0 1 1 2 2 3 3; 2 -> 4: 0 0 1 1.
    const int cols[8] = {0, 0, 1, 1, 2, 2, 3, 3}, rows[4] = {0, 0, 1, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(near.pixel(x, y) | 0xFF000000u, Pattern().pixel(cols[x], rows[y])) << x << "," << y;

    // A kernel filter gives what the kit gives in process.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/lz.bmp", "3", "5", "Lanczos"}), "4x2 -> 3x5\n");
    TBitmap32 src, expected;
    src.AssignImage(Pattern());
    expected.SetSize(3, 5);
    StretchTransfer(&expected, expected.GetBoundsRect(), expected.GetBoundsRect(), &src, src.GetBoundsRect(), sfLanczos, dmOpaque);
    const QImage lz(dir + "/lz.bmp");
    ASSERT_EQ(lz.size(), QSize(3, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(lz.pixel(x, y), uint32_t(expected.GetPixel(x, y))) << x << "," << y;
}

TEST(ResampleTool, RefusesBadArgumentsAndUnreadableFiles)
{
    const QString dir = TestEnv::MakeTempDir();
    ASSERT_TRUE(Pattern().save(dir + "/in.bmp", "BMP"));
    int code = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/o.bmp", "8", "4", "bicubic"}, &code);
    EXPECT_EQ(code, 2);
    TestEnv::RunTool("pvtool", {"resample", dir + "/in.bmp", dir + "/o.bmp", "0", "4", "linear"}, &code);
    EXPECT_EQ(code, 2);
    TestEnv::WriteFile(dir + "/junk.bmp", "BM not really a bitmap");
    TestEnv::RunTool("pvtool", {"resample", dir + "/junk.bmp", dir + "/o.bmp", "8", "4", "linear"}, &code, &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Cannot read the picture")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir + "/o.bmp"));
}
