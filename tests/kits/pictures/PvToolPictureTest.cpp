// pvtool's picture commands, run as a second process.
#include "tests/support/TestEnv.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Icon.h"

#include <gtest/gtest.h>

namespace {

// Same as the JPEG tests' helper: pvtool's printed text is returned, and the exit code and error
// output go to code and errors when given.
QString PvTool(const QStringList &args, int *code = nullptr, QString *errors = nullptr)
{
    return TestEnv::RunTool(QStringLiteral("pvtool"), args, code, errors);
}

// A 3 x 2 bitmap of 8 bits with a grey palette: pixel (x, y) has grey 40 x + 100 y.
QString GreyBitmap(const QString &dir)
{
    // With the 256-grey palette each byte is both palette index and grey level. The pixels are 0,
    // 40, 80 in row 0 and 100, 140, 180 in row 1, all within a byte.
    TBitmap b(3, 2, pf8bit);
    b.SetPalette(TPalette::Grays(256));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(40 * x + 100 * y);
    const QString file = dir + "/grey.bmp";
    b.SaveToFile(file);
    return file;
}

}

TEST(PvToolPicture, InfoOfFilesTheFrameworkReads)
{
    const QString dir = TestEnv::MakeTempDir();
    // The grey palette is still reported as format 4, 256 color, and a class the framework reads
    // is marked (framework).
    EXPECT_EQ(PvTool({"pic-info", GreyBitmap(dir)}),
              "class TBitmap (framework)\nwidth 3\nheight 2\nformat 4 256 color\nbits 8\ndpi 96 96\npages 1\n");

    // An ARGB32 image saved as an icon is reported as true colour of 24 bits.
    QImage img(5, 4, QImage::Format_ARGB32);
    img.fill(qRgba(1, 2, 3, 255));
    TIcon icon;
    icon.SetImage(img);
    icon.SaveToFile(dir + "/i.ico");
    EXPECT_EQ(PvTool({"pic-info", dir + "/i.ico"}),
              "class TIcon (framework)\nwidth 5\nheight 4\nformat 5 True color\nbits 24\ndpi 96 96\npages 1\n");

    // An extension no one registered makes pic-info end with code 1 and the kit's message.
    int code = 0;
    QString errors;
    TestEnv::WriteFile(dir + "/x.xyz", "data");
    PvTool({"pic-info", dir + "/x.xyz"}, &code, &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Graphic files of .xyz format are not supported or not registered"))
        << errors.toStdString();
}

TEST(PvToolPicture, TransformsApplyAndSave)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString in = GreyBitmap(dir);
    // The negative keeps the size and the format, 3x2 in format 4 before and after.
    EXPECT_EQ(PvTool({"pic-transform", in, dir + "/neg.bmp", "negative"}),
              "TNegativeTransform 3x2 format 4 -> 3x2 format 4\n");
    TBitmap neg;
    neg.LoadFromFile(dir + "/neg.bmp");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Every grey becomes 255 minus itself: pixel (1, 1), grey 140, reads back as 115.
            const int v = 255 - (40 * x + 100 * y);
            EXPECT_EQ(neg.PixelColor(x, y), Colors::RGB(v, v, v)) << x << "," << y;
        }

    // Turning by 90 swaps the sides, so 3x2 becomes 2x3.
    EXPECT_EQ(PvTool({"pic-transform", in, dir + "/rot.bmp", "rotate", "90"}),
              "TRotateTransform 3x2 format 4 -> 2x3 format 4\n");
    TBitmap rot;
    rot.LoadFromFile(dir + "/rot.bmp");
    EXPECT_EQ(rot.PixelColor(0, 0), Colors::RGB(100, 100, 100)); // the bottom-left pixel goes to the top left
    // The source's top-right pixel (2, 0), grey 80, ends at the bottom right.
    EXPECT_EQ(rot.PixelColor(1, 2), Colors::RGB(80, 80, 80));

    // The last argument asks for format 0 and the transform reports format 0. The saved .bmp still
    // reads back as format 5 true colour, the fourth line of pic-info, taken by section 3.
    EXPECT_EQ(PvTool({"pic-transform", in, dir + "/small.bmp", "resize", "6", "4", "0"}),
              "TResizeTransform 3x2 format 4 -> 6x4 format 0\n");
    EXPECT_EQ(PvTool({"pic-info", dir + "/small.bmp"}).section('\n', 3, 3), "format 5 True color");

    int code = 0;
    QString errors;
    // These crop numbers parse but are refused when applied: code 1 with the message.
    PvTool({"pic-transform", in, dir + "/c.bmp", "crop", "2", "0", "0", "0"}, &code, &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Invalid crop parameters")) << errors.toStdString();
    // An output extension no one registered also ends with code 1, after the transform.
    PvTool({"pic-transform", in, dir + "/c.xyz", "negative"}, &code, &errors);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(errors.contains("error: Graphic files of .xyz format are not supported or not registered"))
        << errors.toStdString();
    // An unknown transform, a missing angle, a size that is no number and grey with 9 are each
    // rejected as arguments, with code 2.
    for (const QStringList &bad : {QStringList{"swirl"}, QStringList{"rotate"}, QStringList{"resize", "2", "x"},
                                   QStringList{"grey", "9"}}) {
        PvTool(QStringList{"pic-transform", in, dir + "/bad.bmp"} + bad, &code);
        EXPECT_EQ(code, 2) << bad.join(' ').toStdString();
    }
}

// pic-info reports what a file's header says and decodes no pixel: a PNG
// whose image data stops a few bytes in is reported all the same, with its
// size.
TEST(PvToolPicture, InfoReadsOnlyTheHeader)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString whole = dir + "/whole.png";
    // The 3x2 bitmap is grown to 640x480 in true colour and saved as PNG by its extension, so the
    // file is long enough to cut.
    PvTool({"pic-transform", GreyBitmap(dir), whole, "resize", "640", "480", "5"});
    const QByteArray bytes = TestEnv::ReadFile(whole);
    // Over 1000 bytes, so keeping 600 cuts well into the image data.
    ASSERT_GT(bytes.size(), 1000);
    // The header and the first bytes of the pixels.
    const QString cut = TestEnv::WriteFile(dir + "/cut.png", bytes.left(600));
    // Starting at -1, a run that never sets the code cannot pass as 0.
    int code = -1;
    QString errors;
    const QString info = PvTool({"pic-info", cut}, &code, &errors);
    // The cut file is read without failing, so the header alone gave the size and format.
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_TRUE(info.contains("width 640\nheight 480\nformat 5 True color\n")) << info.toStdString();
}
