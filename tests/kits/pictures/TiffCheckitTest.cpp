// The TIFF files the kit writes, checked by checkit_tiff against a profile
// of what the kit writes (fixtures/tiff/written.cfg): the structure of the
// file, the tags of each format and compression, the date stamp's form.
#include "tests/kits/pictures/PictureFileTestSupport.h"
#include "tests/kits/pictures/PictureTestUtil.h"

#include "kits/pictures/TiffGraphic.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const QString kProfile = QStringLiteral("tiff/written.cfg");

// checkit_tiff's verdict: true when the file passes the profile.
bool Valid(const QString &file, QString *report = nullptr)
{
    int code = -1;
    const QString out = RunProgram("checkit_tiff", {FixturePath(kProfile), file}, &code);
    if (report) *report = out;
    return code == 0 && out.contains("Yes, the given tif is valid");
}

}

TEST(TiffCheckit, EveryFormatAndCompressionIsAValidFile)
{
    const QString dir = TestEnv::MakeTempDir();
    for (TImageFormat f : PictureTest::kAllFormats) {
        for (int c = tcNone; c <= tcJPEG; ++c) {
            const auto compression = static_cast<TTiffCompression>(c);
            if (!TiffCompressionAllowed(compression, f)) continue;
            TTiffGraphic p;
            p.Assign(*PictureTest::Pattern(33, 19, f));
            p.SetCompression(compression);
            const QString file = dir + QStringLiteral("/f%1c%2.tif").arg(int(f)).arg(c);
            p.SaveToFile(file);
            QString report;
            EXPECT_TRUE(Valid(file, &report)) << file.toStdString() << "\n" << report.toStdString();
        }
    }
}

// The profile does catch a date written with another separator.
TEST(TiffCheckit, ProfileRefusesAnotherDateForm)
{
    const QString file = TestEnv::MakeTempDir() + "/dated.tif";
    TTiffGraphic p;
    p.Assign(*PictureTest::Pattern(8, 8, ifGray256));
    p.SaveToFile(file);
    ASSERT_TRUE(Valid(file));
    RunProgram("tiffset", {"-s", "306", "2024:03:05 07.08.09", file});
    EXPECT_FALSE(Valid(file));
}
