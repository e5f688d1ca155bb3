// The pictures a camera's multi-picture JPEG says it holds.
#include "kits/metadata/MultiPicture.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace Metadata;

TEST(MultiPicture, TheIndexTellsHowManyPicturesTheFileHolds)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray three = TestEnv::ReadFile(CameraJpeg::MultiPicture(dir + "/three.jpg", 64, 48, {"red", "green", "blue"}));
    ASSERT_TRUE(RunProgram("exiv2", {"-pS", dir + "/three.jpg"}).contains("MPF")) << "exiv2 sees the index";
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h\n", dir + "/three.jpg"}).trimmed(), "64 48");
    const qsizetype index = three.indexOf("MPF");
    QByteArray noCount = three;
    noCount[index + 4 + 8 + 2 + 12] = char(0xB9);  // the count's tag: the list's length tells
    QByteArray cut = three;
    cut[index + 4 + 4] = char(0x7F);  // the index's directory far beyond the segment
    // Stray bytes before the index, which the decoder skips.
    const QByteArray stray = three.left(index - 4) + QByteArray("\x00\x5A", 2) + three.mid(index - 4);
    const QByteArray plain = TestEnv::ReadFile(CameraJpeg::Make(dir + "/cam.jpg", 64, 48));
    const struct {
        const char *what;
        QByteArray head;
        int pictures;
    } cases[] = {
        {"three pictures", three, 3},
        {"the count left out", noCount, 3},
        {"stray bytes before the index", stray, 3},
        {"an index that points outside itself", cut, 1},
        {"no index", plain, 1},
        {"a header cut before its scan", three.left(index + 20), 1},
        {"no JPEG", QByteArray("GIF89a"), 1},
    };
    for (const auto &c : cases) EXPECT_EQ(JpegPictureCount(c.head), c.pictures) << c.what;
}
