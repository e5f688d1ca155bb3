// pvtool's JPEG probes, run as a second process.
#include "JpegTestSupport.h"

#include "platform/graphics/Bitmap.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Runs pvtool with the given arguments and returns what it prints. When code and errors are given,
// they receive the exit code and the error output.
QString PvToolJpeg(const QStringList &args, int *code = nullptr, QString *errors = nullptr)
{
    return TestEnv::RunTool(QStringLiteral("pvtool"), args, code, errors);
}

}

TEST(PvToolJpeg, InfoReportsTheHeader)
{
    // The grey fixture's header says 300 dots per inch both ways. The jpeg- lines, with the
    // quality, coding and density read from the file, come after the lines every picture gets.
    EXPECT_EQ(PvToolJpeg({"pic-info", FixturePath("jpeg_grey_300dpi.jpg")}),
              "class TJpegGraphic\nwidth 37\nheight 23\nformat 2 256 shades of gray\nbits 8\ndpi 300 300\npages 1\n"
              "jpeg-quality 90\njpeg-progressive no\njpeg-baseline yes\njpeg-components 1\njpeg-density 1 300 300\n");
    // For the progressive colour file, only the JPEG lines are checked, as one block.
    const QString progressive = PvToolJpeg({"pic-info", FixturePath("jpeg_progressive.jpg")});
    EXPECT_TRUE(progressive.contains("jpeg-quality 80\njpeg-progressive yes\njpeg-baseline no\njpeg-components 3\n"))
        << progressive.toStdString();
}

TEST(PvToolJpeg, ConvertWritesTheOptionsAndRefusesUnknownFormats)
{
    const QString dir = TestEnv::MakeTempDir();
    // The source's density of 118 dots per centimetre, about 300 per inch, comes out as 300 in the
    // written file, with the quality and progressive coding the options asked for.
    EXPECT_EQ(PvToolJpeg({"pic-convert", FixturePath("jpeg_colour_118dpcm.jpg"), dir + "/a.jpg", "--quality", "60",
                      "--progressive"}),
              "TJpegGraphic 37x23 format 5 -> " + dir + "/a.jpg\n");
    const TJpegFileInfo a = JpegTest::InfoOf(TestEnv::ReadFile(dir + "/a.jpg"));
    EXPECT_EQ(a.Quality, 60);
    EXPECT_TRUE(a.Progressive);
    EXPECT_EQ(a.XDensity, 300);

    // Through another registered format and back.
    EXPECT_EQ(PvToolJpeg({"pic-convert", dir + "/a.jpg", dir + "/a.png"}), "TJpegGraphic 37x23 format 5 -> " + dir + "/a.png\n");
    // Read back from PNG the picture is a TPngGraphic, and --quality still sets the JPEG written
    // from it.
    EXPECT_EQ(PvToolJpeg({"pic-convert", dir + "/a.png", dir + "/c.jpg", "--quality", "70"}),
              "TPngGraphic 37x23 format 5 -> " + dir + "/c.jpg\n");
    EXPECT_EQ(JpegTest::InfoOf(TestEnv::ReadFile(dir + "/c.jpg")).Quality, 70);

    // From a format the framework reads, with the JPEG defaults.
    TBitmap b(8, 6, pf24bit);
    b.SaveToFile(dir + "/b.bmp");
    // A .bmp source is reported as TDibGraphic. It is saved as JPEG with no options given.
    EXPECT_EQ(PvToolJpeg({"pic-convert", dir + "/b.bmp", dir + "/b.jpeg"}), "TDibGraphic 8x6 format 5 -> " + dir + "/b.jpeg\n");
    const TJpegFileInfo info = JpegTest::InfoOf(TestEnv::ReadFile(dir + "/b.jpeg"));
    // With no options the file has quality 80 and baseline coding.
    EXPECT_EQ(info.Quality, 80);
    EXPECT_TRUE(info.Baseline);

    int code = 0;
    QString errors;
    // The target exists beforehand, so the test can show that a refused format leaves its bytes as
    // they were.
    TestEnv::WriteFile(dir + "/keep.xyz", "keep");
    PvToolJpeg({"pic-convert", dir + "/b.bmp", dir + "/keep.xyz"}, &code, &errors);
    // Exit code 1 means the conversion was refused after the arguments were accepted.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Graphic files of .xyz format are not supported or not registered"))
        << errors.toStdString();
    EXPECT_EQ(TestEnv::ReadFile(dir + "/keep.xyz"), "keep");
    // A quality of 0 ends with code 2, apart from the 1 of a refused format, like the bad-argument
    // runs of pic-transform.
    PvToolJpeg({"pic-convert", dir + "/b.bmp", dir + "/c.jpg", "--quality", "0"}, &code);
    EXPECT_EQ(code, 2);
}
