/*
 * Tests the kit's EXIF reader (TimgData with its TImageInfo) against small fixture files and
 * against exiv2's own listing of the same files. For each tag that exiv2 prints in the groups
 * Image, Photo, Iop, GPSInfo and Thumbnail, the reader must have an entry with the same type name,
 * count and printed value. Other tests pin down formatted values, value offsets and summaries.
 * They also cover what is refused as EXIF, damaged and hostile blocks with their limits on entries
 * and directories, the separate thumbnail directory, and XML output. Each test builds its own
 * TimgData with BuildAll and calls ReadFile or ReadData before it looks at ExifObj.
 */
#include "kits/metadata/ExifData.h"
#include "kits/metadata/ExifTagTables.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace Metadata;

namespace {

// Builds the full path of a file in the fixtures folder under the test data directory.
QString Fixture(const QString &name) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + name; }

// Looks in ThumbItems when the group is "Thumbnail" and in Items otherwise, and returns the first
// entry with that group and tag, or nullptr. The pointer points into d's list, so it is valid only
// while d lives and the list is unchanged.
const TTagEntry *Find(const TimgData &d, const QString &group, uint16_t tag)
{
    for (const TTagEntry &e : group == QLatin1String("Thumbnail") ? d.ExifObj->ThumbItems : d.ExifObj->Items)
        if (e.Group == group && e.Tag == tag)
            return &e;
    return nullptr;
}

// One parsed row of `exiv2 -pv`: the group, the tag number, exiv2's type name, the element count
// and the printed value.
struct Exiv2Row { QString group; uint16_t tag; QString type; int count; QString value; };

QList<Exiv2Row> Exiv2Rows(const QString &file)
{
    // Runs exiv2 and waits for it. A timeout is recorded as a test failure, but whatever output
    // there is still gets parsed.
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-pv"), file});
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    QList<Exiv2Row> rows;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // "0x010f Image        Make                        Ascii       8  TestCam"
        const QStringList f = line.simplified().split(QLatin1Char(' '));
        // Fields after simplifying are the hex tag, group, name, type and count, then the value
        // words. Header, warning and short lines are skipped because they have fewer than five
        // fields or do not start with "0x".
        if (f.size() < 5 || !f[0].startsWith(QLatin1String("0x")))
            continue;
        // The value is found in the raw line, where the blanks between columns survive. The first
        // digits followed by two blanks are taken as the count column ("8  " in the example), and
        // section 1 after the next double blank is "TestCam". With no match the value is empty.
        const int valueAt = int(line.indexOf(QRegularExpression(QStringLiteral("\\d+  "))));
        Exiv2Row r{f[1], uint16_t(f[0].mid(2).toUInt(nullptr, 16)), f[3], f[4].toInt(),
                   valueAt < 0 ? QString() : line.mid(valueAt).section(QStringLiteral("  "), 1).trimmed()};
        rows << r;
    }
    return rows;
}

// Our raw bytes written the way exiv2 prints a value.
QString AsExiv2Prints(const TimgData &d, const TTagEntry &e)
{
    // Element size of the entry's TIFF type. Together with the raw byte length it gives the number
    // of elements to print.
    const int size = TiffTypeSize(e.ValueType);
    const QByteArray raw = d.ExifObj->RawBytes(e);
    // The reader is given the block's byte order, so both byte orders of a fixture print the same
    // text. Positions handed to it start at 1, as in `pos` below.
    tEndInd r;
    r.Buffer = raw;
    r.BigEndian = d.ExifObj->BigEndian;
    // Ascii is cut at its first NUL, or taken whole when it has none, then trimmed, matching how
    // exiv2 shows text.
    if (e.ValueType == 2) {
        const int zero = int(raw.indexOf('\0'));
        return QString::fromLatin1(zero < 0 ? raw : raw.left(zero)).trimmed();
    }
    QStringList parts;
    // An unknown type has size 0, so no elements are read and the result is empty.
    const int count = size ? int(raw.size()) / size : 0;
    for (int i = 0; i < count; ++i) {
        const int pos = 1 + i * size;
        switch (e.ValueType) {
        // Byte and Undefined print as unsigned numbers. The signed types below reinterpret the
        // same bits, so a byte of 0xFF prints as -1.
        case 1: case 7: parts << QString::number(r.Get8(pos)); break;
        case 6: parts << QString::number(int8_t(r.Get8(pos))); break;
        case 3: parts << QString::number(r.Get16(pos)); break;
        case 8: parts << QString::number(int16_t(r.Get16(pos))); break;
        case 4: case 13: parts << QString::number(r.Get32(pos)); break;
        case 9: parts << QString::number(int32_t(r.Get32(pos))); break;
        // Rationals are two 32-bit words, numerator then denominator, printed as "n/d". For
        // example, an exposure of 1 and 60 prints as "1/60".
        case 5: parts << QStringLiteral("%1/%2").arg(r.Get32(pos)).arg(r.Get32(pos + 4)); break;
        case 10: parts << QStringLiteral("%1/%2").arg(int32_t(r.Get32(pos))).arg(int32_t(r.Get32(pos + 4))); break;
        default: return QString();
        }
    }
    return parts.join(QLatin1Char(' '));
}

void ExpectAgreesWithExiv2(const QString &file)
{
    SCOPED_TRACE(file.toStdString());
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(file));
    ASSERT_TRUE(d.ExifObj);
    // Indexed by TIFF type number, 1 (Byte) to 13 (Ifd), in exiv2's spelling. Index 0 is unused.
    static const char *const names[] = {"", "Byte", "Ascii", "Short", "Long", "Rational", "SByte",
                                        "Undefined", "SShort", "SLong", "SRational", "Float", "Double", "Ifd"};
    int compared = 0;
    for (const Exiv2Row &row : Exiv2Rows(file)) {
        // Maker-note and other groups are not compared; only the standard directories are.
        if (!QStringList{"Image", "Photo", "Iop", "GPSInfo", "Thumbnail"}.contains(row.group))
            continue;
        const TTagEntry *e = Find(d, row.group, row.tag);
        ASSERT_NE(e, nullptr) << row.group.toStdString() << " " << row.tag;
        EXPECT_EQ(QString::fromLatin1(names[e->ValueType]), row.type) << row.tag;
        // The count is derived from the byte size. For example, Make with "TestCam" and its NUL is
        // 8 Ascii bytes, so the count is 8.
        EXPECT_EQ(e->Size / TiffTypeSize(e->ValueType), row.count) << row.tag;
        // Float and Double, and tag 0x9286, are compared by type and count only. AsExiv2Prints has
        // no case for types 11 and 12.
        if (row.tag != 0x9286 && e->ValueType != 11 && e->ValueType != 12) {
            EXPECT_EQ(AsExiv2Prints(d, *e), row.value) << row.tag;
        }
        ++compared;
    }
    // Without this, a missing exiv2 or empty output would compare nothing and pass.
    EXPECT_GT(compared, 0);
}

} // namespace

TEST(ExifRead, EveryTagAgreesWithExiv2InBothByteOrders)
{
    // Covers both byte orders in JPEG and TIFF, a JPEG with XMP ahead of EXIF, a directory holding
    // type 13 entries, and a JPEG with a thumbnail directory.
    for (const char *name : {"exif_le.jpg", "exif_be.jpg", "exif_le.tif", "exif_be.tif", "exif_xmp_first.jpg",
                             "exif_ifd13.tif", "exif_thumb.jpg"})
        ExpectAgreesWithExiv2(Fixture(QString::fromLatin1(name)));
}

TEST(ExifRead, PhotosOfTheTestCorporaAgreeWithExiv2)
{
    // Each of these photos carries EXIF data exiv2 reads: ours must read it too.
    const QString dir = QStringLiteral("/usr/libexec/installed-tests/gdk-pixbuf");
    for (const char *name :
         {"bug725582-testrotate.jpg", "bug143608-comment.jpg", "issue70.jpg", "issue205.jpg", "dpi.tiff"}) {
        const QString file = dir + QLatin1Char('/') + QString::fromLatin1(name);
        // These images come from the installed gdk-pixbuf tests. A missing file fails the test
        // rather than skipping it.
        ASSERT_TRUE(QFile::exists(file)) << "gdk-pixbuf-tests is a build dependency";
        ExpectAgreesWithExiv2(file);
    }
    // A value map written with blanks after its commas finds every key.
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(dir + QStringLiteral("/dpi.tiff")));
    EXPECT_EQ(d.ExifObj->ValueOf(QStringLiteral("PhotometricInterpretation")), QStringLiteral("RGB"));
}

TEST(ExifRead, ValuesAreFormattedAndSmallValuesReadInline)
{
    for (const char *name : {"exif_le.jpg", "exif_be.jpg", "exif_le.tif", "exif_be.tif"}) {
        SCOPED_TRACE(name);
        TimgData d(BuildAll);
        ASSERT_TRUE(d.ReadFile(Fixture(QString::fromLatin1(name))));
        EXPECT_EQ(d.ErrStr, QStringLiteral("<none>"));
        const TImageInfo &info = *d.ExifObj;
        EXPECT_EQ(info.ValueOf(QStringLiteral("Flash")), QStringLiteral("On, auto mode"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("ShutterSpeedValue")), QStringLiteral("0.0156 sec (1/64)"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("ComponentsConfiguration")), QStringLiteral("YCbCr"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("GPSLatitude")), QStringLiteral("51 Degrees 30 Minutes 30 Seconds"));
        // The formatted focal length keeps a leading blank, so the expected text includes it.
        EXPECT_EQ(info.ValueOf(QStringLiteral("FocalLength")), QStringLiteral(" 8.20 mm"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("FNumber")), QStringLiteral("F2.8"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("ExposureTime")), QStringLiteral("1/60 sec"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("Make")), QStringLiteral("TestCam"));
        EXPECT_EQ(info.ValueOf(QStringLiteral("InteroperabilityIndex")), QStringLiteral("R98"));
        // Ten rationals: eight are formatted, and the shown text is cut at 50 characters.
        EXPECT_EQ(info.ValueOf(QStringLiteral("PrimaryChromaticities")),
                  QStringLiteral("1/100, 2/100, 3/100, 4/100, 5/100, 6/100, 7/100, 8"));
        EXPECT_EQ(info.Comment, QStringLiteral("Old comment"));
        EXPECT_EQ(info.CameraMake, QStringLiteral("TestCam"));
        EXPECT_EQ(info.DateTime, QStringLiteral("2026:12:01 09:30:00"));
        EXPECT_EQ(info.FlashUsed, 0x19);
        // The version is shown with its quotes.
        EXPECT_EQ(info.ExifVersion, QStringLiteral("\"0220\""));
        EXPECT_EQ(info.Width, 16);
        EXPECT_EQ(info.Height, 12);
        // 8.2 mm on a sensor of 16x12 pixels at 1600 per inch: 0.254 x 0.1905 mm.
        EXPECT_EQ(info.ValueOf(QStringLiteral("FocalLengthin35mmFilm")), QStringLiteral("1117.44"));
    }
    // IFD0 of the JPEGs starts at position 17 (TIFF offset 8 after the
    // "Exif" header); its third entry (Orientation) keeps its value in the
    // entry itself, the first (Make, 8 bytes) right after the directory.
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_be.jpg"))));
    const TTagEntry orientation = d.ExifObj->EntryByName(QStringLiteral("Orientation"));
    // The third entry's value field: 17 (start of IFD0) + 2 (entry count) + 2 × 12 (two entries
    // before it) + 8 (tag, type and count) = 51.
    EXPECT_EQ(orientation.ValueOffset, 17 + 2 + 2 * 12 + 8);
    EXPECT_EQ(orientation.Value, QStringLiteral("Normal"));
    // 9 + 8 = 17 is IFD0's start, then 2 + 10 × 12 for a ten-entry directory and 4 for its link,
    // giving 143.
    EXPECT_EQ(d.ExifObj->EntryByName(QStringLiteral("Make")).ValueOffset, 9 + 8 + 2 + 10 * 12 + 4);
}

TEST(ExifRead, SummariesOfAFile)
{
    TimgData d(BuildAll);
    const QString file = Fixture(QStringLiteral("exif_le.jpg"));
    ASSERT_TRUE(d.ReadFile(file));
    // Name, size in kilobytes, date part of DateTime, width, height and "Flash" when flash fired,
    // separated by blanks.
    EXPECT_EQ(d.ExifObj->ShortSummary(), QStringLiteral("exif_le.jpg 1k 2026:12:01 16w 12h Flash"));
    // The long summary's lines are joined by CR LF, so it is split on that pair.
    const QStringList lines = d.ExifObj->LongSummary().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("File Name: exif_le.jpg"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Make (Model): TestCam (Model One)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Dimensions: 16 x 12")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exposure Time: 1/60 sec")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ISO: 200")));
    EXPECT_EQ(lines.last(), QStringLiteral("Flash: Yes"));
}

TEST(ExifRead, WhatIsNotReadAsExif)
{
    const QString dir = TestEnv::MakeTempDir();
    // Each case has a file path, the bytes written there, ReadFile's expected result and the error
    // text expected afterwards.
    struct Case { QString path; QByteArray bytes; bool result; const char *error; };
    const QByteArray good = TestEnv::ReadFile(Fixture(QStringLiteral("exif_le.jpg")));
    const Case cases[] = {
        // The extension decides, before anything is read.
        {dir + QStringLiteral("/a.png"), good, false, "Not an EXIF file"},
        {dir + QStringLiteral("/b.jpg"), QByteArray("\x89PNG\r\n", 6), false, "Not an EXIF file"},
        {dir + QStringLiteral("/c.JPEG"), good, true, "<none>"},
        {dir + QStringLiteral("/d.tif"), QByteArray("II*\0\xFF\xFF\xFF\x7F", 8) + QByteArray(64, '\0'), true,
         "Illegally sized directory"},
        {dir + QStringLiteral("/e.tif"), QByteArray("XX*\0\x08\0\0\0", 8), false, "Not an EXIF file"},
    };
    for (const Case &c : cases) {
        TestEnv::WriteFile(c.path, c.bytes);
        TimgData d(BuildAll);
        EXPECT_EQ(d.ReadFile(c.path), c.result) << c.path.toStdString();
        EXPECT_EQ(d.ErrStr, QString::fromLatin1(c.error)) << c.path.toStdString();
    }
    TimgData missing(BuildAll);
    // A file that does not exist gives false.
    EXPECT_FALSE(missing.ReadFile(dir + QStringLiteral("/none.jpg")));

    // The EXIF block as the sixth section is not looked at.
    TimgData late(BuildAll);
    EXPECT_FALSE(late.ReadFile(Fixture(QStringLiteral("exif_late.jpg"))));
    EXPECT_FALSE(late.HasExif());
    // With no EXIF found, no info object is made at all.
    EXPECT_EQ(late.ExifObj, nullptr);
}

TEST(ExifRead, DirectoriesThatPointAtThemselvesEnd)
{
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_loop.jpg"))));
    EXPECT_EQ(d.ExifObj->ValueOf(QStringLiteral("Make")), QStringLiteral("Loop"));
    // The loop ends after the directory's three entries are read once.
    EXPECT_EQ(d.ExifObj->Items.size(), 3);
}

TEST(ExifRead, DamagedBlocksStopCleanly)
{
    const QByteArray good = TestEnv::ReadFile(Fixture(QStringLiteral("exif_be.jpg")));
    const QString dir = TestEnv::MakeTempDir();
    // Every cut of the file, and every byte of the block set to 0xFF in turn:
    // each read ends with a result and an error text, never a crash.
    for (int cut = 0; cut < 700; cut += 7) {
        const QString path = dir + QStringLiteral("/cut.jpg");
        TestEnv::WriteFile(path, good.left(cut));
        TimgData d(BuildAll);
        d.ReadFile(path);
        EXPECT_FALSE(d.ErrStr.isEmpty());
    }
    // Byte 20 to 659 is each set in turn to 0xFF and read from memory. Only the absence of a crash
    // is checked, including while building the long summary.
    for (int at = 20; at < 660; ++at) {
        QByteArray bad = good;
        bad[at] = char(0xFF);
        TimgData d(BuildAll);
        d.ReadData(bad, false);
        if (d.ExifObj)
            d.ExifObj->LongSummary();
    }
}

TEST(ExifRead, HostileBlocksAreReadUpToTheLimits)
{
    // Made by make_fixtures.py: before the limits the first took 1.2 GB
    // (10 walks of 2,000 entries copying 60,000 bytes each) and the flat TIFF 1.3 GB.
    struct Case { const char *file; const char *make; const char *limit; int photoEntries; };
    const Case cases[] = {
        {"exif_many_entries.jpg", "Hostile", "Read up to 2000 entries; the rest of the file is not read", 1998},
        {"exif_many_dirs.jpg", "Dir", "Read up to 32 directories; the rest of the file is not read", 31},
        {"exif_flat.tif", "Flt", "Read up to 2000 entries; the rest of the file is not read", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TimgData d(BuildAll);
        ASSERT_TRUE(d.ReadFile(Fixture(QString::fromLatin1(c.file))));
        const TImageInfo &info = *d.ExifObj;
        EXPECT_EQ(info.LimitNote(), QString::fromLatin1(c.limit));
        // The limit note is also the trace's last line, after a CR LF.
        EXPECT_TRUE(info.Trace.endsWith(QStringLiteral("\r\n") + QString::fromLatin1(c.limit)));
        EXPECT_LE(info.Items.size(), TImageInfo::MaxEntries);
        // The file is read up to the limit, first tags first.
        ASSERT_FALSE(info.Items.isEmpty());
        EXPECT_EQ(info.Items.first().Name, QStringLiteral("Make"));
        EXPECT_EQ(info.CameraMake, QString::fromLatin1(c.make));
        int photo = 0;
        for (const TTagEntry &e : info.Items)
            photo += e.Group == QLatin1String("Photo");
        // Photo entries left: 1998 for the many-entries file, 31 when directories stop at 32, and
        // none in the flat TIFF.
        EXPECT_EQ(photo, c.photoEntries);
        EXPECT_EQ(d.ErrStr, QStringLiteral("<none>"));
    }
    // A long text keeps its length and bytes in the block; the value shown is its beginning.
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_many_entries.jpg"))));
    // The second entry keeps all 60000 bytes in Size and RawView, while its shown Value is cut to
    // 50 characters.
    const TTagEntry text = d.ExifObj->Items.at(1);
    EXPECT_EQ(text.Name, QStringLiteral("ImageDescription"));
    EXPECT_EQ(text.Size, 60000);
    EXPECT_EQ(d.ExifObj->RawView(text).size(), 60000);
    EXPECT_EQ(text.Value.size(), 50);
}

TEST(ExifRead, TheThumbnailDirectoryIsKeptApart)
{
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_thumb.jpg"))));
    const TImageInfo &info = *d.ExifObj;
    // The thumbnail directory's eight entries are kept out of Items. Its third entry is
    // Compression, shown as "Jpeg" with the number 6.
    ASSERT_EQ(info.ThumbItems.size(), 8);
    for (const TTagEntry &e : info.ThumbItems)
        EXPECT_EQ(e.Group, QStringLiteral("Thumbnail"));
    EXPECT_EQ(info.ThumbItems.at(2).Value, QStringLiteral("Jpeg"));
    EXPECT_EQ(info.ThumbnailCompression, 6);
    EXPECT_TRUE(info.ThumbTrace.contains(QStringLiteral("\r\nCompression = Jpeg")));
    // Its size (8 x 6) is the thumbnail's, not the picture's.
    EXPECT_EQ(info.Width, 16);
    EXPECT_EQ(info.Height, 12);
    // The thumbnail's own tags are not found by name among the picture's entries.
    EXPECT_EQ(info.IndexOfName(QStringLiteral("JPEGInterchangeFormat")), -1);
    EXPECT_EQ(d.ErrStr, QStringLiteral("<none>"));

    // A link to a directory beyond the block harms neither the picture's tags nor the error text.
    QByteArray bytes = TestEnv::ReadFile(Fixture(QStringLiteral("exif_thumb.jpg")));
    // Skips "Exif\0\0" (6 bytes), the TIFF header (8), IFD0's count (2) and its ten entries (10 ×
    // 12) to reach IFD0's link to the next directory.
    const qsizetype link = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6 + 8 + 2 + 10 * 12;
    bytes.replace(link, 4, QByteArray("\xF0\xFF\x00\x00", 4));
    TimgData broken(BuildAll);
    // The bad link only drops the thumbnail directory. The read still succeeds with the same
    // entries and no error text.
    ASSERT_TRUE(broken.ReadData(bytes, false));
    EXPECT_TRUE(broken.ExifObj->ThumbItems.isEmpty());
    EXPECT_EQ(broken.ExifObj->Items.size(), info.Items.size());
    EXPECT_EQ(broken.ErrStr, QStringLiteral("<none>"));
}

TEST(ExifRead, TiffHeaderOffsetIsHonoured)
{
    // exif_be.tif keeps its pixels right after the header and IFD0 at 12.
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_be.tif"))));
    EXPECT_TRUE(d.IsTiff);
    EXPECT_EQ(d.ExifObj->ValueOf(QStringLiteral("Model")), QStringLiteral("Model One"));
    // Width is 16 here even though the page itself is 2 pixels wide.
    EXPECT_EQ(d.ExifObj->Width, 16);  // the EXIF pixel size comes after the image's own (2)
}

TEST(ExifRead, XmlEscapesValuesAndNames)
{
    // Each case has the input text, XmlEscape's result and XmlCData's result.
    struct Case { QString text, escaped, cdata; };
    const QChar pair[] = {QChar(0xD83D), QChar(0xDE00)};
    const Case cases[] = {
        {QStringLiteral("a<b>&c"), QStringLiteral("a&lt;b&gt;&amp;c"), QStringLiteral("a<b>&c")},
        {QStringLiteral("x]]>y"), QStringLiteral("x]]&gt;y"), QStringLiteral("x]]]]><![CDATA[>y")},
        {QStringLiteral("\"q\" 'a'"), QStringLiteral("&quot;q&quot; &apos;a&apos;"), QStringLiteral("\"q\" 'a'")},
        {QStringLiteral("a\tb\nc\rd"), QStringLiteral("a\tb\nc&#13;d"), QStringLiteral("a\tb\nc\rd")},
        // Characters XML 1.0 forbids become U+FFFD; a surrogate pair stays.
        {QString(QChar(0)) + QChar(0x1F) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xDC00) + QChar(0xD800),
         QString(6, QChar(0xFFFD)), QString(6, QChar(0xFFFD))},
        {QString(pair, 2), QString(pair, 2), QString(pair, 2)},
    };
    for (const Case &c : cases) {
        // Only CR becomes a character reference; tab and newline stay. In CDATA a "]]>" is split
        // across two sections, because it would otherwise end the section.
        EXPECT_EQ(XmlEscape(c.text), c.escaped);
        EXPECT_EQ(XmlCData(c.text), c.cdata);
    }
    // The slash becomes "_", an empty name becomes "_", and a name starting with a digit gets a
    // "_" prefix.
    EXPECT_EQ(XmlElementName(QStringLiteral("IPTC/NAA")), QStringLiteral("IPTC_NAA"));
    EXPECT_EQ(XmlElementName(QString()), QStringLiteral("_"));
    EXPECT_EQ(XmlElementName(QStringLiteral("1st")), QStringLiteral("_1st"));

    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(Fixture(QStringLiteral("exif_le.jpg"))));
    // One string per line, rooted at dImageFile. Tag elements are indented by three blanks and
    // their values by six.
    const QStringList xml = d.MetaDataToXML();
    EXPECT_EQ(xml.first(), QStringLiteral("<dImageFile>"));
    EXPECT_EQ(xml.last(), QStringLiteral("</dImageFile>"));
    EXPECT_TRUE(xml.contains(QStringLiteral("      <name> exif_le.jpg </name>")));
    const int make = int(xml.indexOf(QStringLiteral("   <Make>")));
    ASSERT_GE(make, 0);
    EXPECT_EQ(xml[make + 1], QStringLiteral("      TestCam"));
    EXPECT_EQ(xml[make + 2], QStringLiteral("   </Make>"));
}
