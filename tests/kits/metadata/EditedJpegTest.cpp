// A picture edited from a camera JPEG and encoded afresh, written with what
// the photo held besides its picture; held against exiv2 and djpeg.
#include "kits/metadata/EditedJpeg.h"
#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/JpegSegments.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/ExtendedAttributes.h"
#include "tests/support/RequireTools.h"
#include "tests/support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace Metadata;

namespace {

// The SHA-256 of the picture as djpeg decodes it to PPM. Two files give the same digest when their
// scans decode alike, whatever segments surround them.
QByteArray Pixels(const QString &jpeg) { return QCryptographicHash::hash(RunProgram("djpeg", {"-ppm", jpeg}).toLatin1(), QCryptographicHash::Sha256); }

// A cut of the photo as another program encodes it: no metadata at all.
QString FreshCut(const QString &photo, const QString &out, const QString &geometry)
{
    // A geometry such as "400x300+100+50" takes 400 by 300 pixels from x 100, y 50. +repage drops
    // the offset so the cut stands at the origin. -strip leaves no profile, comment or EXIF, so
    // any metadata found in a written file must have come from the writer.
    RunProgram("convert", {photo, "-crop", geometry, "+repage", "-strip", "-quality", "85", out});
    return out;
}

// Returns the payload of the first segment with this marker whose payload begins with the
// signature, or an empty array when there is none. Two absent segments therefore compare equal.
QByteArray SegmentPayload(const QByteArray &jpeg, uint8_t marker, const QByteArray &signature)
{
    // "Exif" finds the APP1 EXIF block and the XMP namespace finds the APP1 XMP packet. Only the
    // first match counts, so later copies of a block are not looked at here.
    for (const JpegSegment &s : ScanJpegSegments(jpeg).segments)
        if (s.marker == marker && s.payload.startsWith(signature)) return s.payload;
    return {};
}

// The tags an edit is meant to change: every thumbnail tag and the two pixel dimensions. Handed to
// TagsBut, it makes the rest of two tag lists comparable line for line.
const QString kSizeOrThumbnail = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension";

} // namespace

TEST(EditedJpeg, KeepsEveryTagAndSegmentButTheSizeAndTheThumbnail)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 640, 480);
    const QByteArray original = TestEnv::ReadFile(photo);
    // The trailing space keeps the filter from also matching JPEGInterchangeFormatLength, so
    // exactly one line is expected. Without a thumbnail in the photo, the checks below would prove
    // nothing about leaving it out.
    ASSERT_EQ(CameraJpeg::Tags(photo).filter("Exif.Thumbnail.JPEGInterchangeFormat ").size(), 1) << "the photo has a thumbnail";
    // exiv2 -et extracts the thumbnail next to the photo as cam-thumb.jpg, and -f overwrites any
    // such file already there.
    RunProgram("exiv2", {"-f", "-et", photo});
    const QByteArray thumbnail = TestEnv::ReadFile(dir + "/cam-thumb.jpg");
    // At least 500 bytes, so the 400-byte slice taken from offset 20 below lies wholly inside the
    // thumbnail.
    ASSERT_GT(thumbnail.size(), 500);
    const QString cut = FreshCut(photo, dir + "/cut.jpg", "400x300+100+50");

    const QString out = dir + "/out.jpg";
    // The last argument says whether the new encoding is already turned upright. Here it is not.
    WriteEditedJpeg(original, TestEnv::ReadFile(cut), out, false);

    EXPECT_EQ(CameraJpeg::TagsBut(out, kSizeOrThumbnail), CameraJpeg::TagsBut(photo, kSizeOrThumbnail));
    EXPECT_TRUE(CameraJpeg::Tags(out).contains("Exif.Photo.PixelXDimension Long 1 400"));
    EXPECT_TRUE(CameraJpeg::Tags(out).contains("Exif.Photo.PixelYDimension Long 1 300"));
    EXPECT_TRUE(CameraJpeg::Tags(out).filter("Exif.Thumbnail.").isEmpty());
    // This checks the source photo's GPS. The comparison two lines up then shows the same latitude
    // reached the output.
    EXPECT_TRUE(CameraJpeg::Tags(photo).contains("Exif.GPSInfo.GPSLatitude Rational 3 51deg 30' 0\""));

    const QByteArray written = TestEnv::ReadFile(out);
    // Skipping the first 20 bytes keeps out header bytes that any JPEG might share. The remaining
    // 400 must appear nowhere in the written file.
    EXPECT_EQ(written.indexOf(thumbnail.mid(20, 400)), -1) << "no trace of the old thumbnail";
    // Leaving out the thumbnail shrinks the EXIF payload by more than the thumbnail's size. For
    // example, with a 20000-byte block and a 6000-byte thumbnail, the new block must be under
    // 14000 bytes.
    EXPECT_LT(SegmentPayload(written, 0xE1, "Exif").size(), SegmentPayload(original, 0xE1, "Exif").size() - thumbnail.size())
        << "the block ends before where the thumbnail lay";
    EXPECT_EQ(SegmentPayload(written, 0xE2, "ICC_PROFILE"), SegmentPayload(original, 0xE2, "ICC_PROFILE"));
    EXPECT_EQ(SegmentPayload(written, 0xE1, "http://ns.adobe.com/xap/1.0/"),
              SegmentPayload(original, 0xE1, "http://ns.adobe.com/xap/1.0/"));
    // Exactly one segment of each kind: nothing is doubled from the two inputs.
    QStringList kinds = CameraJpeg::Segments(written);
    EXPECT_EQ(kinds.filter("APP0 JFIF").size(), 1);
    EXPECT_EQ(kinds.filter("APP1 Exif").size(), 1);
    EXPECT_EQ(kinds.filter("COM Taken at the").size(), 1);
    // exiv2 -pc prints the JPEG comment, which must reach the output unchanged.
    EXPECT_EQ(RunProgram("exiv2", {"-pc", out}).trimmed(), "Taken at the harbour");
    EXPECT_EQ(Pixels(out), Pixels(cut)) << "the new picture's data, copied";
}

// Replace Original writes the cut over the photo itself: a photo of the
// longest name a folder takes is replaced all the same, and keeps the tags,
// comment and rating the desktop holds in its extended attributes.
TEST(EditedJpeg, TheCutReplacesAPhotoOfTheLongestNameAndKeepsItsExtendedAttributes)
{
    const QString dir = TestEnv::MakeTempDir();
    // 251 characters plus ".jpg" make 255 bytes, checked on the next line in the file system's
    // encoding. 255 bytes is the common name limit of Linux file systems, so no longer name fits
    // in this folder.
    const QString photo = CameraJpeg::Make(dir + "/" + QString(251, 'p') + ".jpg", 640, 480);
    ASSERT_EQ(QFile::encodeName(QFileInfo(photo).fileName()).size(), 255);
    const ExtendedAttributes::List attributes = ExtendedAttributes::DesktopOnes();
    PV_NEED_MACHINE(ExtendedAttributes::Set(photo, attributes));
    const QString cut = FreshCut(photo, dir + "/cut.jpg", "400x300+100+50");

    // The output path is the photo itself. Both inputs are read into memory before the call.
    WriteEditedJpeg(TestEnv::ReadFile(photo), TestEnv::ReadFile(cut), photo, false);

    EXPECT_EQ(Pixels(photo), Pixels(cut));
    EXPECT_TRUE(CameraJpeg::Tags(photo).contains("Exif.Photo.PixelXDimension Long 1 400"));
    for (const auto &[name, value] : attributes) EXPECT_EQ(ExtendedAttributes::Get(photo, name), value) << name;
    // QDir::Hidden counts hidden entries too, so a hidden file left over from the write would also
    // fail the count of two.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2) << "the photo and the cut, nothing left over";
}

TEST(EditedJpeg, ATurnedPictureStandsUpright)
{
    const QString dir = TestEnv::MakeTempDir();
    // The camera stores 320 by 240 with orientation 6, which exiv2 prints as "right, top".
    const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 320, 240, 6);
    // Turned by 90 degrees, the picture is 240 by 320 and stripped of all metadata.
    RunProgram("convert", {photo, "-rotate", "90", "-strip", dir + "/turned.jpg"});
    const struct {
        bool turned;
        const char *orientation;
    } cases[] = {{false, "Exif.Image.Orientation Short 1 right, top"}, {true, "Exif.Image.Orientation Short 1 top, left"}};
    for (const auto &c : cases) {
        // The bool is formatted as a number, giving out0.jpg and out1.jpg.
        const QString out = dir + QString("/out%1.jpg").arg(c.turned);
        WriteEditedJpeg(TestEnv::ReadFile(photo), TestEnv::ReadFile(dir + "/turned.jpg"), out, c.turned);
        EXPECT_TRUE(CameraJpeg::Tags(out).contains(c.orientation)) << CameraJpeg::Tags(out).filter("Orientation").join(' ').toStdString();
        const QString other = kSizeOrThumbnail + "|Exif\\.Image\\.Orientation";
        EXPECT_EQ(CameraJpeg::TagsBut(out, other), CameraJpeg::TagsBut(photo, other));
        // In both cases the encoding handed in is the turned one, so its width is 240 whatever the
        // flag says.
        EXPECT_TRUE(CameraJpeg::Tags(out).contains("Exif.Photo.PixelXDimension Long 1 240"));
    }
}

TEST(EditedJpeg, SegmentsOfTheOldEncodingAreLeftOut)
{
    const QString dir = TestEnv::MakeTempDir();
    QByteArray original = TestEnv::ReadFile(CameraJpeg::Make(dir + "/cam.jpg", 160, 120));
    // The explicit lengths carry the embedded zero bytes, which would end a plain C string early.
    // These Adobe APP14, MPF APP2 and JFXX APP0 segments belong to the old encoding.
    original = CameraJpeg::WithSegment(original, 0xEE, QByteArray("Adobe\0\x64\0\0\0\0\x01", 12));
    original = CameraJpeg::WithSegment(original, 0xE2, QByteArray("MPF\0MM\0*\0\0\0\x08", 12));
    original = CameraJpeg::WithSegment(original, 0xE0, QByteArray("JFXX\0\x13", 6) + QByteArray(30, '\x7F'));
    // The cut comes from the file on disk, which lacks the three added segments; those exist only
    // in the in-memory original.
    const QString cut = FreshCut(dir + "/cam.jpg", dir + "/cut.jpg", "80x60+0+0");
    const QString out = dir + "/out.jpg";
    WriteEditedJpeg(original, TestEnv::ReadFile(cut), out, false);
    const QStringList kinds = CameraJpeg::Segments(TestEnv::ReadFile(out));
    EXPECT_TRUE(kinds.filter("Adobe").isEmpty()) << kinds.join(" | ").toStdString();
    EXPECT_TRUE(kinds.filter("MPF").isEmpty()) << kinds.join(" | ").toStdString();
    EXPECT_TRUE(kinds.filter("JFXX").isEmpty()) << kinds.join(" | ").toStdString();
    EXPECT_EQ(kinds.filter("ICC_PROFILE").size(), 1);
    // With the picture sent to a file, djpeg is expected to print nothing about the written JPEG.
    EXPECT_EQ(RunProgram("djpeg", {"-ppm", "-outfile", dir + "/out.ppm", out}), QString());
}

TEST(EditedJpeg, AnOriginalThatIsNoJpegAddsNothing)
{
    const QString dir = TestEnv::MakeTempDir();
    RunProgram("convert", {"-size", "40x30", "xc:teal", dir + "/a.png"});
    RunProgram("convert", {"-size", "40x30", "xc:teal", "-strip", dir + "/new.jpg"});
    const QByteArray fresh = TestEnv::ReadFile(dir + "/new.jpg");
    // A PNG as the original offers nothing to carry over. Even with the turned flag set, the
    // output must be the fresh encoding byte for byte.
    WriteEditedJpeg(TestEnv::ReadFile(dir + "/a.png"), fresh, dir + "/out.jpg", true);
    EXPECT_EQ(TestEnv::ReadFile(dir + "/out.jpg"), fresh);
    // What is not a JPEG is refused, and nothing is written.
    EXPECT_THROW(WriteEditedJpeg(fresh, QByteArray("not a picture"), dir + "/none.jpg", false), Exception);
    EXPECT_FALSE(QFile::exists(dir + "/none.jpg"));
}

TEST(EditedJpeg, TheIptcWriterLeavesAnUneditedExifBlockAsItWas)
{
    // The EXIF block says 999 x 777 for a 160 x 120 picture: saving the IPTC
    // fields writes those fields, nothing of the EXIF block.
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 160, 120);
    // Dimensions that disagree with the picture on purpose. A writer that recomputed them would
    // change the block and fail the comparison below.
    RunProgram("exiv2", {"-M", "set Exif.Photo.PixelXDimension 999", "-M", "set Exif.Photo.PixelYDimension 777", photo});
    const QByteArray exifBefore = SegmentPayload(TestEnv::ReadFile(photo), 0xE1, "Exif");
    TimgData data(BuildAll);
    ASSERT_TRUE(data.ReadFile(photo));
    data.IptcObj->AddTag("City", "Shelbyville");
    // Source and destination are the same path, so the IPTC fields are rewritten in place.
    data.IptcObj->WriteIptcFile(photo, photo);
    EXPECT_EQ(SegmentPayload(TestEnv::ReadFile(photo), 0xE1, "Exif"), exifBefore);
    // 11 is the character count of "Shelbyville".
    EXPECT_TRUE(CameraJpeg::Tags(photo).contains("Iptc.Application2.City String 11 Shelbyville"));

    // An edited block is written, with the picture's true size.
    TimgData again(BuildAll);
    ASSERT_TRUE(again.ReadFile(photo));
    // Orientation 3, which exiv2 prints as "bottom, right". Changing it marks the EXIF block as
    // edited.
    again.ExifObj->SetOrientation(3);
    again.WriteJpeg(TestEnv::ReadFile(photo), photo, true);
    EXPECT_TRUE(CameraJpeg::Tags(photo).contains("Exif.Image.Orientation Short 1 bottom, right"));
    // The rewritten block carries the picture's true width, 160, in place of 999.
    EXPECT_TRUE(CameraJpeg::Tags(photo).contains("Exif.Photo.PixelXDimension Long 1 160"));
}

TEST(EditedJpeg, AFileChangedSinceItWasReadIsNoticed)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 160, 120);
    const QByteArray bytes = TestEnv::ReadFile(photo);
    const QString other = CameraJpeg::Make(dir + "/other.jpg", 160, 120);
    // The same size and picture as the photo, but a different Make tag, so the copied file differs
    // in content.
    RunProgram("exiv2", {"-M", "set Exif.Image.Make OtherMaker", other});
    struct Case {
        const char *what;
        std::function<void()> change;
        bool changed;
    };
    const Case cases[] = {
        {"untouched", [] {}, false},
        {"another photo copied over it", [&] { QFile::remove(photo); QFile::copy(other, photo); }, true},
        {"one byte changed, same size and time",
         [&] {
             const QDateTime time = QFileInfo(photo).lastModified();
             QByteArray changed = bytes;
             // Flips the lowest bit of byte 30. The size stays the same and the modification time
             // is set back below, so only the content shows the change.
             changed[30] = char(changed[30] ^ 1);
             QFile file(photo);
             // The ASSERT returns from the lambda only, not from the test. The later checks still
             // run.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write(changed);
             file.setFileTime(time, QFileDevice::FileModificationTime);
         },
         true},
        {"removed", [&] { QFile::remove(photo); }, true},
    };
    for (const Case &c : cases) {
        // Each case starts from the original bytes again, which also restores the file after the
        // "removed" case.
        TestEnv::WriteFile(photo, bytes);
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(photo));
        // The change comes after the read, so ChangedSinceRead compares the file with what was
        // read.
        c.change();
        EXPECT_EQ(data.ChangedSinceRead(), c.changed) << c.what;
    }
}

TEST(EditedJpeg, ATurnedPhotoAgreesWithItsPixelsWhereverItsExifLies)
{
    // The profile over four segments ahead of the EXIF block, a second copy
    // of the block after the others, the orientation and size in the XMP:
    // after a turn, every copy tells the new picture.
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = CameraJpeg::WithLateExif(CameraJpeg::Make(dir + "/cam.jpg", 320, 240, 6));
    const QByteArray original = TestEnv::ReadFile(photo);
    QStringList before = CameraJpeg::Segments(original);
    // WithLateExif puts the EXIF block sixth, after the profile's four APP2 segments. It adds a
    // second copy later on.
    ASSERT_EQ(before.indexOf("APP1 Exif"), 5) << before.join(" | ").toStdString();
    ASSERT_EQ(before.filter("APP1 Exif").size(), 2);
    ASSERT_TRUE(CameraJpeg::Tags(photo).contains("Xmp.tiff.Orientation XmpText 1 right, top"));
    RunProgram("convert", {photo, "-rotate", "90", "-strip", dir + "/turned.jpg"});
    const QString out = dir + "/out.jpg";
    WriteEditedJpeg(original, TestEnv::ReadFile(dir + "/turned.jpg"), out, true);

    const QStringList tags = CameraJpeg::Tags(out);
    // "XmpText 3" is the length of "240" and "320". Both the EXIF and the XMP copies must tell the
    // turned size and orientation.
    for (const char *tag : {"Exif.Image.Orientation Short 1 top, left", "Exif.Photo.PixelXDimension Long 1 240",
                            "Exif.Photo.PixelYDimension Long 1 320", "Xmp.tiff.Orientation XmpText 1 top, left",
                            "Xmp.exif.PixelXDimension XmpText 3 240", "Xmp.exif.PixelYDimension XmpText 3 320"})
        EXPECT_TRUE(tags.contains(tag)) << tag << "\n" << tags.join('\n').toStdString();
    EXPECT_TRUE(tags.filter("Exif.Thumbnail").isEmpty());
    const QString other = "Exif\\.Thumbnail\\.|Exif\\.Photo\\.Pixel[XY]Dimension|Exif\\.Image\\.Orientation|Xmp\\.tiff\\.Orientation|"
                          "Xmp\\.exif\\.Pixel[XY]Dimension";
    EXPECT_EQ(CameraJpeg::TagsBut(out, other), CameraJpeg::TagsBut(photo, other));
    const QString verbose = RunProgram("identify", {"-verbose", out});
    for (const char *line : {"Geometry: 240x320+0+0", "Orientation: TopLeft", "exif:PixelXDimension: 240"})
        EXPECT_TRUE(verbose.contains(line)) << line;

    // exiv2 reads the first EXIF block: each one in turn, the other taken
    // out, tells the same.
    const QByteArray written = TestEnv::ReadFile(out);
    // The pointers point into this const list, which stays unchanged for the rest of the test.
    const QList<JpegSegment> segments = ScanJpegSegments(written).segments;
    QList<const JpegSegment *> exif;
    for (const JpegSegment &s : segments)
        if (s.marker == 0xE1 && s.payload.startsWith(QByteArray("Exif\0\0", 6))) exif << &s;
    ASSERT_EQ(exif.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // For i = 0 the second block is cut out and the first stays. For i = 1 it is the other way
        // round. Each block is read alone in turn.
        const JpegSegment &gone = *exif[1 - i];
        const QString alone = dir + QString("/alone%1.jpg").arg(i);
        // Rebuilds the file without the chosen segment's bytes, from its start through its full
        // length.
        TestEnv::WriteFile(alone, written.left(gone.start) + written.mid(gone.start + gone.length));
        const QStringList one = CameraJpeg::Tags(alone);
        EXPECT_TRUE(one.contains("Exif.Image.Orientation Short 1 top, left")) << i;
        EXPECT_TRUE(one.contains("Exif.Photo.PixelXDimension Long 1 240")) << i;
        EXPECT_TRUE(one.filter("Exif.Thumbnail").isEmpty()) << i;
    }
    // The EXIF blocks first, where readers look for them; the profile's
    // segments as they were, in their order.
    const QStringList after = CameraJpeg::Segments(written);
    EXPECT_EQ(after.mid(0, 3), QStringList({"APP0 JFIF", "APP1 Exif", "APP1 Exif"})) << after.join(" | ").toStdString();
    // The same ICC segment lines in the same order. The concatenated payloads below show their
    // bytes are unchanged too.
    EXPECT_EQ(after.filter("ICC_PROFILE"), before.filter("ICC_PROFILE"));
    QByteArray profileBefore, profileAfter;
    for (const JpegSegment &s : ScanJpegSegments(original).segments)
        if (s.payload.startsWith("ICC_PROFILE")) profileBefore += s.payload;
    for (const JpegSegment &s : segments)
        if (s.payload.startsWith("ICC_PROFILE")) profileAfter += s.payload;
    EXPECT_EQ(profileAfter, profileBefore);
    const QString structure = RunProgram("exiv2", {"-pS", out});
    // Four APP2 entries in exiv2's structure listing, one for each profile segment.
    EXPECT_EQ(structure.count("APP2"), 4) << structure.toStdString();
    EXPECT_EQ(Pixels(out), Pixels(dir + "/turned.jpg"));
}

TEST(EditedJpeg, StrayBytesBetweenSegmentsLoseNothing)
{
    // The decoder skips anything between a segment's end and the next
    // marker (with a warning) and shows the picture: its metadata goes with
    // every edit and every dialog's rewrite as with a clean file.
    const QString dir = TestEnv::MakeTempDir();
    const QString photo = CameraJpeg::Make(dir + "/cam.jpg", 160, 120);
    const QByteArray clean = TestEnv::ReadFile(photo);
    const QList<JpegSegment> segments = ScanJpegSegments(clean).segments;
    auto after = [&](const char *kind) {
        for (const JpegSegment &s : segments)
            if (CameraJpeg::Segments(clean.left(2) + clean.mid(s.start, s.length)).value(0).startsWith(kind)) return s.start + s.length;
        ADD_FAILURE() << kind;
        // Records a failure and falls back to offset 2, just after the SOI. The int64_t type
        // matches the lambda's other return.
        return int64_t(2);
    };
    int64_t beforeScan = 0;
    // The end of the last segment the scanner lists, which the cases below take as the point just
    // before the scan.
    for (const JpegSegment &s : segments) beforeScan = s.start + s.length;
    const struct {
        const char *what;
        int64_t at;
        QByteArray stray;
    } cases[] = {
        {"a zero after the SOI", 2, QByteArray(1, '\0')},
        {"a byte after the JFIF header", after("APP0 JFIF"), "\x5A"},
        {"bytes after the EXIF block", after("APP1 Exif"), "\x12\x34\x56"},
        {"a stuffed 0xFF 0x00 after the comment", after("COM"), QByteArray("\xFF\x00\x07", 3)},
        {"a byte before the scan", beforeScan, "\x01"},
    };
    // The IPTC writer adds the record's version.
    const QString kCity = "Iptc\\.Application2\\.(City|RecordVersion)";
    for (const auto &c : cases) {
        // Inserts the stray bytes at the case's offset, shifting every later byte.
        const QByteArray stray = clean.left(c.at) + c.stray + clean.mid(c.at);
        const QString strayPath = dir + "/stray.jpg";
        TestEnv::WriteFile(strayPath, stray);
        int code = -1;
        RunProgram("djpeg", {"-ppm", "-outfile", dir + "/stray.ppm", strayPath}, &code);
        // Only exit code 1, djpeg's failure, fails here. A file with a warning from the stray
        // bytes still passes.
        ASSERT_NE(code, 1) << c.what << ": the decoder reads the picture";

        // The cut comes from the clean photo, so any difference in the output traces back to the
        // stray original.
        const QString cut = FreshCut(photo, dir + "/cut.jpg", "80x60+0+0");
        const QString out = dir + "/out.jpg";
        WriteEditedJpeg(stray, TestEnv::ReadFile(cut), out, false);
        EXPECT_EQ(CameraJpeg::TagsBut(out, kSizeOrThumbnail), CameraJpeg::TagsBut(photo, kSizeOrThumbnail)) << c.what;
        EXPECT_EQ(RunProgram("exiv2", {"-pc", out}).trimmed(), "Taken at the harbour") << c.what;

        // The EXIF dialog reads the file and writes its IPTC fields back.
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(strayPath)) << c.what;
        // Both blocks must be found despite the stray bytes. Otherwise the IPTC write below would
        // start from nothing.
        ASSERT_TRUE(data.HasExif() && data.HasIptc()) << c.what;
        data.IptcObj->AddTag("City", "Shelbyville");
        data.IptcObj->WriteIptcFile(strayPath, strayPath);
        // The City and RecordVersion tags are left out of the comparison because this write adds
        // or changes them.
        EXPECT_TRUE(CameraJpeg::Tags(strayPath).contains("Iptc.Application2.City String 11 Shelbyville")) << c.what;
        EXPECT_EQ(CameraJpeg::TagsBut(strayPath, kCity).join('\n').toStdString(), CameraJpeg::TagsBut(photo, kCity).join('\n').toStdString())
            << c.what;
        // The in-place IPTC rewrite must leave the picture decoding as the clean photo does.
        EXPECT_EQ(Pixels(strayPath), Pixels(photo)) << c.what;
    }
}


TEST(EditedJpeg, WhatTheEditCannotKeepIsNamedAndLeftOut)
{
    const QString dir = TestEnv::MakeTempDir();
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", dir + "/plain.jpg"});
    const QByteArray plain = TestEnv::ReadFile(dir + "/plain.jpg");
    RunProgram("convert", {"-size", "64x48", "gradient:", "-colorspace", "Gray", dir + "/grey.jpg"});
    const QByteArray grey = TestEnv::ReadFile(dir + "/grey.jpg");
    // ImageMagick writes the grey gradient with one component, which the grey-profile cases rely
    // on.
    ASSERT_EQ(ScanJpegSegments(grey).components, 1);
    const QByteArray video = CameraJpeg::Video();
    const QByteArray three = TestEnv::ReadFile(CameraJpeg::MultiPicture(dir + "/three.jpg", 64, 48, {"red", "green", "blue"}));
    const struct {
        const char *what;
        QByteArray jpeg;
        QStringList lost;
    } cases[] = {
        {"a photo", plain, {}},
        {"a photo with a colour profile", CameraJpeg::WithSegment(plain, 0xE2, CameraJpeg::IccPayload()), {}},
        {"a motion photo's video after the picture", CameraJpeg::MotionPhoto(plain), {"its video"}},
        {"a video its XMP does not tell of", plain + video, {"its video"}},
        {"zeros after the picture", plain + QByteArray(500, '\0'), {}},
        {"other data after the picture", plain + QByteArray("trailer of another program"), {"what follows its picture"}},
        {"three pictures", three, {}},
        {"three pictures and a video", three + video, {"its video"}},
        {"a grey photo with a grey profile", CameraJpeg::WithSegment(grey, 0xE2, CameraJpeg::GreyProfilePayload()), {"its colour profile"}},
        {"a grey photo", grey, {}},
        {"no JPEG", QByteArray("GIF89a"), {}},
    };
    // The lists are compared whole, order included. Trailing zeros and the three-picture file lose
    // nothing, while any other trailing data is named.
    for (const auto &c : cases) EXPECT_EQ(WhatEditedJpegCannotKeep(c.jpeg), c.lost) << c.what;

    // The copy of a motion photo holds no video: its XMP claims none.
    const QString motion = dir + "/motion.jpg", motionCopy = dir + "/motion-copy.jpg";
    TestEnv::WriteFile(motion, CameraJpeg::MotionPhoto(plain));
    // Two MicroVideo tags in the XMP tell of the appended video.
    ASSERT_EQ(CameraJpeg::Tags(motion).filter("Xmp.GCamera.MicroVideo").size(), 2) << CameraJpeg::Tags(motion).join('\n').toStdString();
    WriteEditedJpeg(TestEnv::ReadFile(motion), plain, motionCopy, false);
    // The copy must drop every GCamera tag, since it holds no video for them to describe.
    EXPECT_EQ(CameraJpeg::Tags(motionCopy).filter("Xmp.GCamera"), QStringList{});
    EXPECT_TRUE(TestEnv::ReadFile(motionCopy).contains("http://ns.adobe.com/xap/1.0/")) << "the packet stays";
    // "ftyp" is the box type that opens an MP4 file, so its absence shows the video bytes were not
    // copied.
    EXPECT_FALSE(TestEnv::ReadFile(motionCopy).contains("ftyp"));

    // A grey profile does not go with a colour picture; it goes with a grey one.
    const QString original = dir + "/grey-profile.jpg";
    TestEnv::WriteFile(original, CameraJpeg::WithSegment(grey, 0xE2, CameraJpeg::GreyProfilePayload()));
    // identify lists a "Profile-icc:" entry when the file carries an ICC profile.
    ASSERT_TRUE(RunProgram("identify", {"-verbose", original}).contains("Profile-icc:"));
    const struct {
        const char *type;
        bool kept;
    } writes[] = {{"TrueColor", false}, {"Grayscale", true}};
    for (const auto &w : writes) {
        RunProgram("convert", {original, "-crop", "32x24+0+0", "-strip", "-type", w.type, dir + "/cut.jpg"});
        const QString out = dir + "/out.jpg";
        WriteEditedJpeg(TestEnv::ReadFile(original), TestEnv::ReadFile(dir + "/cut.jpg"), out, false);
        const QString verbose = RunProgram("identify", {"-verbose", out});
        EXPECT_EQ(verbose.contains("Profile-icc:"), w.kept) << w.type << "\n" << verbose.toStdString();
        EXPECT_EQ(CameraJpeg::Segments(TestEnv::ReadFile(out)).filter("ICC_PROFILE").size(), w.kept ? 1 : 0) << w.type;
        int code = -1;
        RunProgram("djpeg", {"-outfile", dir + "/out.pnm", out}, &code);
        // In both cases the written file must decode with exit code 0, with or without the
        // profile.
        EXPECT_EQ(code, 0) << w.type;
    }
}
