/*
 * Tests writing EXIF back into JPEG files through TimgData. Each test reads a temporary copy of a
 * fixture, may change the user comment, and calls WriteJpeg with a picture's bytes, a target path
 * and a flag. Results are checked with the kit's segment scanner, a fresh read, and outside tools:
 * exiv2, djpeg, and ImageMagick's identify and convert. Recurring rules are that the compressed
 * scan data never changes, segments that are not rewritten keep their bytes and order, and a
 * failed write leaves the target file as it was.
 */
#include "kits/metadata/ExifData.h"
#include "kits/metadata/JpegSegments.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Metadata;

namespace {

QString WriteFixture(const QString &name) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + name; }

// Tests write into a fresh temporary copy, so the fixtures themselves never change.
QString CopyToTemp(const QString &name)
{
    const QString path = TestEnv::MakeTempDir() + QLatin1Char('/') + name;
    TestEnv::WriteFile(path, TestEnv::ReadFile(WriteFixture(name)));
    return path;
}

// Returns exiv2's standard output. A run longer than kHangMs fails the test through EXPECT_TRUE.
QString Exiv2(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("exiv2"), args);
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The bytes from scanStart to the end are the compressed picture. Comparing them shows that a
// write touched only the headers.
QByteArray ScanBytes(const QByteArray &jpeg) { return jpeg.mid(ScanJpegSegments(jpeg).scanStart); }

} // namespace

TEST(ExifWrite, UserCommentKeepsItsFieldAndEndsWithZero)
{
    // Both byte orders are covered, so the field is located and written in each.
    for (const char *name : {"exif_le.jpg", "exif_be.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = CopyToTemp(QString::fromLatin1(name));
        const QByteArray before = TestEnv::ReadFile(path);
        TimgData d(BuildAll);
        ASSERT_TRUE(d.ReadFile(path));
        const TTagEntry field = d.ExifObj->EntryByName(QStringLiteral("UserComment"));
        // The field is 32 bytes long, and the new comment must fit inside it rather than grow it.
        ASSERT_EQ(field.Size, 32);
        // Longer than the field: cut so that the last byte stays zero.
        d.ExifObj->SetUserComment(QStringLiteral("A new comment that is far too long for the field"));
        // The last argument is false here. The sizes test passes true to have the stored picture
        // sizes follow the new picture.
        d.WriteJpeg(before, path, false);

        TimgData again(BuildAll);
        ASSERT_TRUE(again.ReadFile(path));
        const TTagEntry after = again.ExifObj->EntryByName(QStringLiteral("UserComment"));
        EXPECT_EQ(after.Size, 32);
        // The eight-byte character-code header stays, leaving 24 bytes. The last of these stays
        // zero, so 23 characters of the comment remain: "A new comment that is f".
        EXPECT_EQ(again.ExifObj->RawBytes(after).left(8), QByteArray("ASCII\0\0\0", 8));
        EXPECT_EQ(again.ExifObj->RawBytes(after).at(31), '\0');
        EXPECT_EQ(again.ExifObj->Comment, QStringLiteral("A new comment that is f"));
        EXPECT_EQ(ScanBytes(TestEnv::ReadFile(path)), ScanBytes(before));
        EXPECT_TRUE(Exiv2({QStringLiteral("-pv"), QStringLiteral("-g"), QStringLiteral("UserComment"), path})
                        .contains(QStringLiteral("A new comment that is f")));
    }
}

TEST(ExifWrite, RewritingDropsOnlyTheSegmentsWrittenAgain)
{
    const QString path = CopyToTemp(QStringLiteral("exif_xmp_first.jpg"));
    const QByteArray before = TestEnv::ReadFile(path);
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    d.ExifObj->SetUserComment(QStringLiteral("Rewritten"));
    d.WriteJpeg(before, path, false);

    const QByteArray after = TestEnv::ReadFile(path);
    EXPECT_EQ(ScanBytes(after), ScanBytes(before));
    // Segments are counted by marker and payload signature. Exactly one of each shows that the
    // rewritten EXIF replaced the old one instead of being added, and that XMP, Adobe and the
    // comment were kept.
    int exif = 0, xmp = 0, adobe = 0, comments = 0;
    for (const JpegSegment &s : ScanJpegSegments(after).segments) {
        exif += s.marker == 0xE1 && s.payload.startsWith("Exif");
        xmp += s.marker == 0xE1 && s.payload.startsWith("http://ns.adobe.com/xap/1.0/");
        adobe += s.marker == 0xEE && s.payload.startsWith("Adobe");
        comments += s.marker == 0xFE;
    }
    EXPECT_EQ(exif, 1);
    EXPECT_EQ(xmp, 1);
    EXPECT_EQ(adobe, 1);
    EXPECT_EQ(comments, 1);
    EXPECT_TRUE(Exiv2({QStringLiteral("-pv"), path}).contains(QStringLiteral("Rewritten")));
    // A djpeg exit code of 0 shows that the written file still decodes.
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"), {path});
    ASSERT_TRUE(djpeg.waitForFinished(TestEnv::kHangMs));
    EXPECT_EQ(djpeg.exitCode(), 0);
}

TEST(ExifWrite, ARewriteOfTheFileReadChangesNothingElse)
{
    // Nothing changed: every file comes back byte for byte, whatever its
    // segments (JFIF beside EXIF, XMP, Adobe, a late EXIF block, two comments,
    // Photoshop resources, a thumbnail).
    const QDir dir(TestEnv::DataDir() + QStringLiteral("/fixtures"));
    // Counting the files guards against an empty or missing fixtures folder passing with no checks
    // run.
    int files = 0;
    for (const QString &name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = CopyToTemp(name);
        const QByteArray before = TestEnv::ReadFile(path);
        TimgData d(BuildAll);
        // The result of ReadFile is not asserted, so even a file the reader cannot take must come
        // back unchanged.
        d.ReadFile(path);
        d.WriteJpeg(before, path, false);
        EXPECT_EQ(TestEnv::ReadFile(path), before);
        ++files;
    }
    EXPECT_GE(files, 20);

    // A changed comment replaces its own segment in place; the second comment stays.
    const QString path = CopyToTemp(QStringLiteral("exif_jfif300.jpg"));
    const QByteArray before = TestEnv::ReadFile(path);
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    d.ExifObj->SetUserComment(QStringLiteral("Changed"));
    d.WriteJpeg(before, path, false);
    const QList<JpegSegment> was = ScanJpegSegments(before).segments, now = ScanJpegSegments(TestEnv::ReadFile(path)).segments;
    ASSERT_EQ(now.size(), was.size());
    for (int i = 0; i < was.size(); ++i) {
        EXPECT_EQ(now[i].marker, was[i].marker) << i;
        // Only APP1 payloads may differ. Every other segment, including both comments, must keep
        // its payload and position.
        if (!(was[i].marker == 0xE1)) {
            EXPECT_EQ(now[i].payload, was[i].payload) << i;
        }
    }
}

TEST(ExifWrite, AnotherPictureTakesTheFilesSectionsInPlaceOfItsOwn)
{
    // The picture written is not the file read (as after an edit of its
    // pixels): its first JFIF, EXIF and comment segments give way to the
    // file's, its other segments stay.
    const QString path = CopyToTemp(QStringLiteral("exif_jfif300.jpg"));
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    const QByteArray other = TestEnv::ReadFile(WriteFixture(QStringLiteral("exif_xmp_first.jpg")));
    const QString out = TestEnv::MakeTempDir() + QStringLiteral("/out.jpg");
    d.WriteJpeg(other, out, false);
    // Records each comment with its text, and each APPn segment by its signature: the payload up
    // to the first zero byte, cut to 12 characters.
    QStringList kinds;
    for (const JpegSegment &s : ScanJpegSegments(TestEnv::ReadFile(out)).segments) {
        if (s.marker == 0xFE)
            kinds << QStringLiteral("COM ") + QString::fromLatin1(s.payload);
        else if (s.marker >= 0xE0 && s.marker <= 0xEF)
            kinds << QString::fromLatin1(s.payload.left(s.payload.indexOf('\0')).left(12));
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("JFIF"), QStringLiteral("http://ns.ad"), QStringLiteral("Adobe"),
                                  QStringLiteral("Exif"), QStringLiteral("COM First comment")}));
    EXPECT_EQ(ScanBytes(TestEnv::ReadFile(out)), ScanBytes(other));
    // A density of 300 by 300 pixels per inch shows that the JFIF header came from the file read,
    // not from the other picture.
    EXPECT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %y %U"), out}),
              QStringLiteral("300 300 PixelsPerInch"));

    // A picture with no header of its own, for a file that had none either, gets the default one.
    TimgData bare(BuildAll);
    ASSERT_TRUE(bare.ReadFile(WriteFixture(QStringLiteral("iptc_only.jpg"))));
    const QByteArray stripped = TestEnv::ReadFile(WriteFixture(QStringLiteral("maker_kodak.jpg")));
    // Keeps the two start bytes and drops segment 0, so the picture carries no header segment of
    // its own.
    QByteArray plain = stripped.left(2) + stripped.mid(ScanJpegSegments(stripped).segments.at(1).start);
    bare.WriteJpeg(plain, out, false);
    EXPECT_EQ(RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%x %y %U"), out}),
              QStringLiteral("300 300 PixelsPerInch"));
}

TEST(ExifWrite, AdjustedSizesAreWrittenByTheirEntryType)
{
    // PixelXDimension is a SHORT, PixelYDimension a LONG; in big-endian order
    // a 32-bit write into the SHORT would read back as 0. The picture written
    // is another one, 20 x 10.
    const QString path = CopyToTemp(QStringLiteral("exif_be.jpg"));
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    // Width holds the value read from the file, 16, before the write.
    ASSERT_EQ(d.ExifObj->Width, 16);
    const QString other = TestEnv::MakeTempDir() + QStringLiteral("/other.jpg");
    // Creates a 20 × 10 picture with all metadata stripped, so its sizes can come only from the
    // adjustment.
    RunProgram(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("20x10"), QStringLiteral("xc:teal"),
                                           QStringLiteral("-strip"), other});
    d.WriteJpeg(TestEnv::ReadFile(other), path, true);
    const QString shown = Exiv2({QStringLiteral("-pv"), path});
    // Each dimension must keep its entry type, Short or Long, and hold the new size.
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("PixelXDimension\\s+Short\\s+1\\s+20\\b")))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("PixelYDimension\\s+Long\\s+1\\s+10\\b"))));
    // The object's Width follows the written picture as well.
    EXPECT_EQ(d.ExifObj->Width, 20);
}

TEST(ExifWrite, AFailedWriteLeavesThePhotoAsItWas)
{
    const QString path = CopyToTemp(QStringLiteral("exif_le.jpg"));
    const QByteArray before = TestEnv::ReadFile(path);
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    d.ExifObj->SetUserComment(QStringLiteral("Never written"));
    // Picture data cut inside its headers: nothing may reach the file.
    EXPECT_THROW(d.WriteJpeg(before.left(40), path, false), Exception);
    EXPECT_EQ(TestEnv::ReadFile(path), before);
    // A folder that cannot take the new file: the photo stays as it was.
    const QString blocked = TestEnv::MakeTempDir() + QStringLiteral("/gone/x.jpg");
    EXPECT_THROW(d.WriteJpeg(before, blocked, false), Exception);
    EXPECT_FALSE(QFile::exists(blocked));
    EXPECT_EQ(TestEnv::ReadFile(path), before);
}
