// The pictures a camera's multi-picture JPEG says it holds.
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/MultiPicture.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace Metadata;

TEST(MultiPicture, TheIndexTellsHowManyPicturesTheFileHolds)
{
    const QString dir = TestEnv::MakeTempDir();
    // The file is also run through exiv2 and identify, so the fixture counts as a valid
    // multi-picture JPEG outside this code.
    const QByteArray three = TestEnv::ReadFile(CameraJpeg::MultiPicture(dir + "/three.jpg", 64, 48, {"red", "green", "blue"}));
    ASSERT_TRUE(RunProgram("exiv2", {"-pS", dir + "/three.jpg"}).contains("MPF")) << "exiv2 sees the index";
    EXPECT_EQ(RunProgram("identify", {"-format", "%w %h\n", dir + "/three.jpg"}).trimmed(), "64 48");
    const qsizetype index = three.indexOf("MPF");
    QByteArray noCount = three;
    // This overwrites the first byte of the index's second entry, so no count tag is found and the
    // three pictures must come from the list's length.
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
    // For each broken or missing index, JpegPictureCount falls back to 1 instead of failing.
    for (const auto &c : cases) EXPECT_EQ(JpegPictureCount(c.head), c.pictures) << c.what;
}

namespace {

// Every picture, where the file's index says it lies (the first at the
// file's start) and as long as it says.
QList<QByteArray> IndexedPictures(const QByteArray &file)
{
    // Offsets in the index count from the byte just after "MPF\0".
    const qsizetype header = file.indexOf(QByteArray("MPF\0", 4)) + 4;
    auto le32 = [&](qsizetype at) {
        return uint32_t(uint8_t(file[at])) | uint32_t(uint8_t(file[at + 1])) << 8 | uint32_t(uint8_t(file[at + 2])) << 16 |
               uint32_t(uint8_t(file[at + 3])) << 24;
    };
    // This assumes exactly three 12-byte directory entries. Each picture record is 16 bytes long,
    // with its size at +4 and its offset at +8, both read little-endian.
    const qsizetype list = header + 8 + 2 + 12 * 3 + 4;  // as the fixture lays the index out
    QList<QByteArray> pictures;
    for (int i = 0; i < 3; ++i)
        pictures << file.mid(i == 0 ? 0 : header + le32(list + 16 * i + 8), le32(list + 16 * i + 4));
    return pictures;
}

QByteArray IptcSegment(const QByteArray &city)
{
    QByteArray data("\x1C\x02\x00\x00\x02\x00\x02", 7);
    data += QByteArray("\x1C\x02\x19\x00\x07", 5) + "harbour";
    // The city's length is stored in one byte, so names longer than 255 bytes would not fit.
    data += QByteArray("\x1C\x02\x5A\x00", 4) + char(city.size()) + city;
    if (data.size() % 2) data += '\0';
    // With "Springfield" the data is 7+12+16=35 bytes, padded to 36, so the size bytes are 0, 0,
    // 0, 36.
    const QByteArray size(QByteArray(1, '\0') + char(0) + char(data.size() >> 8) + char(data.size() & 0xFF));
    return CameraJpeg::Segment(0xED, QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22) + size + data);
}

} // namespace

TEST(MultiPicture, TheIndexStillFindsThePicturesAfterTheIptcFieldsAreWritten)
{
    // The IPTC block before or after the index, or none yet; its fields
    // made longer or shorter: the first picture grows or shrinks and the
    // pictures after it move, and the index tells both.
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray iptc = IptcSegment("Springfield");
    const struct {
        const char *what;
        QByteArray before, after;
        const char *city;
    } cases[] = {
        {"after the index, longer", {}, iptc, "Shelbyville Heights"},
        {"after the index, shorter", {}, iptc, "X"},
        {"before the index, longer", iptc, {}, "Shelbyville Heights"},
        {"none yet", {}, {}, "Shelbyville"},
    };
    for (const auto &c : cases) {
        const QString path = dir + "/three.jpg";
        CameraJpeg::MultiPicture(path, 64, 48, {"red", "green", "blue"}, c.before, c.after);
        const QList<QByteArray> pictures = IndexedPictures(TestEnv::ReadFile(path));
        ASSERT_TRUE(pictures[1].startsWith("\xFF\xD8") && pictures[2].startsWith("\xFF\xD8")) << c.what;
        ASSERT_TRUE(pictures[0].endsWith("\xFF\xD9")) << c.what;
        // exiv2 -pi prints nothing exactly when neither case adds an IPTC segment.
        ASSERT_EQ(RunProgram("exiv2", {"-pi", path}).isEmpty(), c.before.isEmpty() && c.after.isEmpty()) << c.what;

        TimgData data(BuildAll);
        data.ReadFile(path);
        // In the "none yet" case there is no IptcObj, so an empty one is made before AddTag.
        if (!data.HasIptc()) data.MakeEmptyIptc();
        data.IptcObj->AddTag("City", c.city);
        data.IptcObj->WriteIptcFile(path, path);
        EXPECT_TRUE(RunProgram("exiv2", {"-pi", path}).contains(c.city)) << c.what;
        const QList<QByteArray> after = IndexedPictures(TestEnv::ReadFile(path));
        // The pictures are found again through the rewritten index and must match byte for byte,
        // even though they have moved.
        EXPECT_EQ(after.mid(1), pictures.mid(1)) << c.what;
        EXPECT_TRUE(after[0].endsWith("\xFF\xD9")) << c.what << ": the first picture ends where its size says";
        for (int i = 0; i < 3; ++i) {
            const QString one = dir + QString("/picture%1.jpg").arg(i + 1);
            TestEnv::WriteFile(one, after[i]);
            int exitCode = 0;
            // djpeg must decode each picture silently and exit with 0, and identify must still
            // report 64 by 48.
            EXPECT_EQ(RunProgram("djpeg", {"-outfile", "/dev/null", one}, &exitCode), "") << c.what << " " << i + 1;
            EXPECT_EQ(exitCode, 0) << c.what << " " << i + 1;
            EXPECT_EQ(RunProgram("identify", {"-format", "%w %h\n", one}).trimmed(), "64 48") << c.what << " " << i + 1;
        }
    }
}
