// pvtool's bitmap commands, run as a second process.
#include "GraphicsTestUtil.h"
#include "tests/support/TestEnv.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>


namespace {
// Runs pvtool as a separate process through TestEnv and returns its exit code; the printed text is
// stored only when output is given.
int RunPvTool(const QStringList &args, QString *output = nullptr)
{
    int code = 0;
    const QString out = TestEnv::RunTool(QStringLiteral("pvtool"), args, &code);
    if (output) *output = out;
    return code;
}
}

TEST(PvToolGraphics, BmpInfoAndConvert)
{
    const QString dir = TestEnv::MakeTempDir();
    auto b = GraphicsTest::Filled(7, 3, pf24bit, clRed);
    b->Canvas().SetPixel(6, 2, clWhite);
    b->SaveToFile(dir + "/in.bmp");

    QString out;
    ASSERT_EQ(RunPvTool({"bmp-info", dir + "/in.bmp"}, &out), 0);
    EXPECT_EQ(out, "width 7\nheight 3\nbits 24\npalette 0\n");

    // Converting to 8 bits adds a 256-entry palette and still keeps the red fill and the white
    // pixel at (6, 2).
    ASSERT_EQ(RunPvTool({"bmp-convert", dir + "/in.bmp", dir + "/out.bmp", "8"}), 0);
    ASSERT_EQ(RunPvTool({"bmp-info", dir + "/out.bmp"}, &out), 0);
    EXPECT_EQ(out, "width 7\nheight 3\nbits 8\npalette 256\n");
    TBitmap back;
    back.LoadFromFile(dir + "/out.bmp");
    EXPECT_EQ(back.PixelColor(0, 0), clRed);
    EXPECT_EQ(back.PixelColor(6, 2), clWhite);

    ASSERT_EQ(RunPvTool({"bmp-convert", dir + "/in.bmp", dir + "/out15.bmp", "15"}), 0);
    ASSERT_EQ(RunPvTool({"bmp-info", dir + "/out15.bmp"}, &out), 0);
    EXPECT_EQ(out, "width 7\nheight 3\nbits 15\npalette 0\n");

    // An unsupported bit count exits with 2 and an unreadable file with 1, so the two failures can
    // be told apart.
    EXPECT_EQ(RunPvTool({"bmp-convert", dir + "/in.bmp", dir + "/bad.bmp", "12"}), 2);
    TestEnv::WriteFile(dir + "/junk.bmp", "BMjunk");
    EXPECT_EQ(RunPvTool({"bmp-info", dir + "/junk.bmp"}), 1);
}
