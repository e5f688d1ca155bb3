#include "kits/metadata/ExifData.h"
#include "kits/metadata/IptcData.h"
#include "kits/metadata/JpegSegments.h"
#include "platform/base/Exceptions.h"
#include "tests/support/CameraJpeg.h"
#include "tests/support/IptcCases.h"
#include "tests/support/MetadataOracle.h"
#include "tests/support/TestEnv.h"

#include <QFile>

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Metadata;

namespace {

QString CopyFixtureToTemp(const char *name)
{
    const QString path = TestEnv::MakeTempDir() + QLatin1Char('/') + QString::fromLatin1(name);
    TestEnv::WriteFile(path, TestEnv::ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/") + QString::fromLatin1(name)));
    return path;
}

QString Exiv2Iptc(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-pi"), path});
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray ScanData(const QByteArray &jpeg) { return jpeg.mid(ScanJpegSegments(jpeg).scanStart); }

} // namespace

TEST(IptcData, KeywordsCollectIntoOneEntryAndAreWrittenBackAsThree)
{
    const QString path = CopyFixtureToTemp("iptc_only.jpg");
    const QByteArray before = TestEnv::ReadFile(path);
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    ASSERT_TRUE(d.IptcObj);
    TIPTCdata &iptc = *d.IptcObj;
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("keywords")), QStringLiteral("sea,boats,evening"));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("ObjectName")), QStringLiteral("Harbour"));
    EXPECT_EQ(iptc.IndexOfName(QStringLiteral("SKIP")), -1);  // the record version is not held
    EXPECT_EQ(iptc.Count(), 4);

    iptc.AppendToTag(QStringLiteral("Keywords"), QStringLiteral("night"));
    iptc.AddTag(QStringLiteral("City"), QStringLiteral("Luebeck"));
    iptc.WriteIptcFile(path);

    const QString shown = Exiv2Iptc(path);
    EXPECT_EQ(shown.count(QStringLiteral("Iptc.Application2.Keywords")), 4) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("night")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Luebeck")));
    EXPECT_EQ(ScanData(TestEnv::ReadFile(path)), ScanData(before));

    TimgData again(BuildAll);
    ASSERT_TRUE(again.ReadFile(path));
    EXPECT_EQ(again.IptcObj->ValueOfTag(QStringLiteral("Keywords")), QStringLiteral("sea,boats,evening,night"));
}

TEST(IptcData, AnEmptyListGivesTheRecordVersionBlock)
{
    TimgData d(BuildAll);
    TIPTCdata iptc(&d);
    const QByteArray expected = QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x08" "\x1C\x02\0\0\x02\0\x02\0"
                                           "8BIM\x04\x0B\0\0\0\0\0\0", 46);
    EXPECT_EQ(iptc.BuildBlock(), expected);
    d.SetIptcSection(iptc.BuildBlock());
    const QByteArray section = d.Sections[d.IptcSection].Bytes;
    EXPECT_EQ(section.left(2), QByteArray("\x00\x30", 2));  // written as FF ED 00 30 ...

    // An odd body gets no pad byte: version plus body is then even.
    // The resource size stands after "Photoshop 3.0", 0, "8BIM", the id and the empty name.
    iptc.AddTag(QStringLiteral("Urgency"), QStringLiteral("5"));  // 1C 02 0A 00 01 '5': an even body of 6
    EXPECT_EQ(iptc.BuildBlock().mid(22, 4), QByteArray("\0\0\0\x0E", 4));  // version 7 + 6 + 1 pad
    iptc.AddTag(QStringLiteral("Category"), QStringLiteral("AB"));  // 7 more bytes: body 13, odd
    EXPECT_EQ(iptc.BuildBlock().mid(22, 4), QByteArray("\0\0\0\x14", 4));  // 7 + 13, no pad
}

TEST(IptcData, EditingByName)
{
    TimgData d(BuildAll);
    TIPTCdata iptc(&d);
    EXPECT_EQ(iptc.AddTag(QStringLiteral("NoSuchField"), QStringLiteral("x")), -1);
    EXPECT_EQ(iptc.AddTag(QStringLiteral("SKIP"), QStringLiteral("x")), -1);
    EXPECT_EQ(iptc.AddTag(QStringLiteral("city"), QStringLiteral("Kiel")), 0);
    EXPECT_EQ(iptc.GetEntry(0).Name, QStringLiteral("City"));
    EXPECT_EQ(iptc.GetEntry(0).Size, 32);
    EXPECT_EQ(iptc.AddTag(QStringLiteral("City"), QString()), 0);  // an empty value leaves it
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("City")), QStringLiteral("Kiel"));
    iptc.AppendToTag(QStringLiteral("City"), QStringLiteral("Bonn"));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("City")), QStringLiteral("Kiel,Bonn"));
    iptc.SetDateTime(QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7)));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("DateCreated")), QStringLiteral("20261212"));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("TimeCreated")), QStringLiteral("090507"));
    iptc.RemoveTag(QStringLiteral("City"));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("City"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(iptc.GetEntry(0).Name, QStringLiteral("DateCreated"));

    // A keyword appended to an empty entry is written, not lost behind the empty piece.
    iptc.AddTag(QStringLiteral("Keywords"), QString());
    iptc.AppendToTag(QStringLiteral("Keywords"), QStringLiteral("late"));
    TIPTCdata reread(&d);
    reread.Parse(iptc.BuildBlock());
    EXPECT_EQ(reread.ValueOfTag(QStringLiteral("Keywords")), QStringLiteral("late"));

    iptc.AddTag(QStringLiteral("ImageCaption"), QString(70000, QLatin1Char('x')));
    EXPECT_THROW(iptc.BuildBlock(), Exception);
}

TEST(IptcData, OtherPhotoshopResourcesSurviveAnEdit)
{
    const QString path = CopyFixtureToTemp("iptc_resources.jpg");
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    const QByteArray oldBlock = d.Sections[d.IptcSection].Bytes;
    d.IptcObj->AddTag(QStringLiteral("City"), QStringLiteral("Hamburg"));
    d.IptcObj->WriteIptcFile(path);

    TimgData again(BuildAll);
    ASSERT_TRUE(again.ReadFile(path));
    const QByteArray block = again.Sections[again.IptcSection].Bytes;
    EXPECT_TRUE(block.contains(QByteArray("8BIM\x03\xED", 6)));
    EXPECT_TRUE(block.contains(QByteArray("8BIM\x04\x0A\0\0\0\0\0\x01\x01", 13)));
    EXPECT_EQ(again.IptcObj->ValueOfTag(QStringLiteral("City")), QStringLiteral("Hamburg"));
    EXPECT_TRUE(Exiv2Iptc(path).contains(QStringLiteral("Hamburg")));
    EXPECT_NE(block, oldBlock);
}

TEST(IptcData, DatasetLengthsAreClippedToTheBlock)
{
    TimgData d(BuildAll);
    TIPTCdata iptc(&d);
    // A City dataset claiming 60000 bytes in a block of a few.
    iptc.Parse(QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x0A" "\x1C\x02\x5A\xEA\x60Kiel", 35));
    EXPECT_EQ(iptc.ValueOfTag(QStringLiteral("City")), QStringLiteral("Kiel"));
    iptc.Parse(QByteArray("\x1C\x02", 2));
    EXPECT_FALSE(iptc.HasTags());
}

TEST(IptcData, DatasetsWithoutARowAreKeptInRecordOrder)
{
    const QString path = CopyFixtureToTemp("iptc_unknown.jpg");
    const QString before = Exiv2Iptc(path);
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(path));
    TIPTCdata &iptc = *d.IptcObj;
    ASSERT_EQ(iptc.Unknown.size(), 5);  // 1:0, 1:90, 2:62, 2:63, 2:200
    EXPECT_EQ(iptc.Unknown[1].Record, 1);
    EXPECT_EQ(iptc.Unknown[1].Dataset, 90);
    EXPECT_EQ(iptc.Unknown[1].Data, QByteArray("\x1B%G"));
    iptc.AddTag(QStringLiteral("Source"), QStringLiteral("Archive"));
    iptc.RemoveTag(QStringLiteral("ObjectName"));
    iptc.WriteIptcFile(path);

    // exiv2 sees every dataset it saw before, but the one removed, and the new one.
    QStringList expected = before.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    expected.removeIf([](const QString &line) {
        return line.startsWith(QLatin1String("Iptc.Application2.ObjectName"))
            || line.startsWith(QLatin1String("Iptc.Application2.RecordVersion"));
    });
    QStringList after = Exiv2Iptc(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(after.size(), expected.size() + 2) << after.join(QLatin1Char('\n')).toStdString();
    after.removeIf([](const QString &line) {
        return line.startsWith(QLatin1String("Iptc.Application2.Source"))
            || line.startsWith(QLatin1String("Iptc.Application2.RecordVersion"));
    });
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);

    // The records stand in ascending order: envelope, version, fields, kept, ...
    const QByteArray block = d.Sections[d.IptcSection].Bytes;
    QList<int> records;
    for (qsizetype at = block.indexOf("\x1C\x01"); at >= 0 && at + 4 < block.size() && block[at] == '\x1C';
         at += 5 + (uint8_t(block[at + 3]) << 8 | uint8_t(block[at + 4])))
        records << block[at + 1];
    EXPECT_EQ(records.size(), 9);  // 5 kept, the version, Keywords, City, Source
    EXPECT_TRUE(std::is_sorted(records.begin(), records.end()));
    EXPECT_EQ(records.value(0), 1);

    // Removing every field keeps the kept datasets.
    TimgData again(BuildAll);
    ASSERT_TRUE(again.ReadFile(path));
    while (again.IptcObj->Count() > 0)
        again.IptcObj->RemoveTag(again.IptcObj->GetEntry(0).Name);
    TIPTCdata reread(&again);
    reread.Parse(again.IptcObj->BuildBlock());
    EXPECT_EQ(reread.Unknown.size(), 5);
    EXPECT_FALSE(reread.HasTags());
}

TEST(IptcData, LongValuesGetAnExtendedLength)
{
    TimgData d(BuildAll);
    TIPTCdata iptc(&d);
    const QString caption(40000, QLatin1Char('c'));
    iptc.AddTag(QStringLiteral("ImageCaption"), caption);
    iptc.AddTag(QStringLiteral("City"), QStringLiteral("Kiel"));
    const QByteArray block = iptc.BuildBlock();
    // 1C 02 78, then 80 04 and the length in four bytes.
    EXPECT_TRUE(block.contains(QByteArray("\x1C\x02\x78\x80\x04\x00\x00\x9C\x40", 9)));
    TIPTCdata reread(&d);
    reread.Parse(block);
    EXPECT_EQ(reread.ValueOfTag(QStringLiteral("ImageCaption")), caption);
    EXPECT_EQ(reread.ValueOfTag(QStringLiteral("City")), QStringLiteral("Kiel"));
    EXPECT_TRUE(reread.Unknown.isEmpty());

    // A dataset cut by the end of the block is kept with the bytes it has:
    // as it was read while nothing follows it, with the length of what it has
    // once a field added after it would fall within the length it claims.
    reread.Parse(QByteArray("Photoshop 3.0\0" "8BIM\x04\x04\0\0\0\0\0\x0A" "\x1C\x02\x3F\x00\x40" "1030", 35));
    ASSERT_EQ(reread.Unknown.size(), 1);
    EXPECT_EQ(reread.Unknown[0].Data, QByteArray("1030"));
    EXPECT_TRUE(reread.BuildBlock().contains(QByteArray("\x1C\x02\x00\x00\x02\x00\x02\x1C\x02\x3F\x00\x40" "1030", 16)));
    reread.AddTag(QStringLiteral("Source"), QStringLiteral("Archive"));
    const QByteArray added = reread.BuildBlock();
    EXPECT_TRUE(added.contains(QByteArray("\x1C\x02\x3F\x00\x04" "1030" "\x1C\x02\x73\x00\x07" "Archive", 21)));
    TIPTCdata last(&d);
    last.Parse(added);
    EXPECT_EQ(last.ValueOfTag(QStringLiteral("Source")), QStringLiteral("Archive"));
}

TEST(IptcData, XmlOfTheFile)
{
    TimgData d(BuildAll);
    ASSERT_TRUE(d.ReadFile(TestEnv::DataDir() + QStringLiteral("/fixtures/iptc_only.jpg")));
    const QStringList xml = d.MetaDataToXML();
    EXPECT_TRUE(xml.contains(QStringLiteral("   <ITPCdata>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("      <![CDATA[Boats <in> the harbour]]>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("      Kiel")));
}

namespace {

QByteArray Resource(int id, const QByteArray &data)
{
    QByteArray r = QByteArray("8BIM", 4) + char(id >> 8) + char(id & 0xFF) + QByteArray(2, '\0');
    r += char(data.size() >> 24) + QByteArray(1, char(data.size() >> 16)) + char(data.size() >> 8) + char(data.size() & 0xFF);
    return r + data + (data.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}

QByteArray Segment(const QByteArray &payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xED", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// The file's Photoshop resources other than the IPTC data, each with its id
// and bytes: the payloads of its APP13 segments joined, each after its
// signature, as readers join a block split over segments.
QList<QByteArray> OtherResources(const QByteArray &jpeg)
{
    QByteArray block;
    for (const JpegSegment &s : ScanJpegSegments(jpeg).segments)
        if (s.marker == 0xED && s.payload.startsWith(QByteArray("Photoshop 3.0\0", 14))) block += s.payload.mid(14);
    QList<QByteArray> out;
    qsizetype pos = 0;
    while (pos + 12 <= block.size() && block.mid(pos, 4) == "8BIM") {
        const qsizetype size = qsizetype(uint8_t(block[pos + 8])) << 24 | uint8_t(block[pos + 9]) << 16 | uint8_t(block[pos + 10]) << 8 |
                               uint8_t(block[pos + 11]);
        const QByteArray r = block.mid(pos, 12 + size + (size & 1));
        // The IPTC data and the list of addresses the writer ends a block with.
        if (!r.startsWith(QByteArray("8BIM\x04\x04", 6)) && !r.startsWith(QByteArray("8BIM\x04\x0B", 6))) out << r;
        pos += r.size();
    }
    return out;
}

} // namespace

TEST(IptcData, EveryPhotoshopResourceSurvivesTheDialogsOkWhereverTheBlockLies)
{
    // Resolution, a thumbnail and the version; the block split over two
    // segments as Photoshop stores one over 64 KB (through the thumbnail, or
    // through the IPTC data), or ending in zeros that fill its segment up.
    const QString dir = TestEnv::MakeTempDir();
    const QString plainPath = dir + "/plain.jpg";
    RunProgram("convert", {"-size", "64x48", "gradient:navy-orange", plainPath});
    const QByteArray plain = TestEnv::ReadFile(plainPath);
    const QByteArray signature("Photoshop 3.0\0", 14);
    const QByteArray iptc = Resource(0x0404, QByteArray("\x1C\x02\x00\x00\x02\x00\x02\x1C\x02\x5A\x00\x04Kiel", 16));
    const QByteArray resolution = Resource(0x03ED, QByteArray("\0\x48\0\0\0\x01\0\x01\0\x48\0\0\0\x01\0\x01", 16));
    const QByteArray version = Resource(0x0421, QByteArray("\0\0\0\x01\x01\0\0\0\x0Fwriter of tests", 24));
    auto thumbnail = [](int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) bytes[i] = char(i * 31 % 251);
        return Resource(0x040C, bytes);
    };
    // Over 64 KB: written back over two segments again.
    const QByteArray big = thumbnail(70000), small = thumbnail(60000);
    const QByteArray splitThumb = resolution + big + iptc + version;
    const QByteArray splitIptc = resolution + small + iptc + version;
    auto split = [&](const QByteArray &resources, qsizetype at) {
        return Segment(signature + resources.left(at)) + Segment(signature + resources.mid(at));
    };
    const struct {
        const char *what;
        QByteArray segments;
    } cases[] = {
        {"split in the thumbnail", split(splitThumb, 65000)},
        {"split in the IPTC data's header", split(splitIptc, resolution.size() + small.size() + 6)},
        {"padded with zeros", Segment(signature + resolution + iptc + version + QByteArray(6, '\0'))},
        {"one segment", Segment(signature + resolution + iptc + version)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir + "/photo.jpg";
        TestEnv::WriteFile(path, plain.left(20) + c.segments + plain.mid(20));
        const QList<QByteArray> before = OtherResources(TestEnv::ReadFile(path));
        ASSERT_GE(before.size(), 2);
        ASSERT_TRUE(Exiv2Iptc(path).contains("Kiel"));

        // The dialog's OK.
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(path));
        ASSERT_EQ(data.IptcObj->ValueOfTag("City"), "Kiel");
        data.IptcObj->SetTagByName("City", "Luebeck");
        data.IptcObj->WriteIptcFile(path, path);

        const QByteArray written = TestEnv::ReadFile(path);
        EXPECT_EQ(OtherResources(written), before);
        EXPECT_TRUE(Exiv2Iptc(path).contains("Luebeck")) << Exiv2Iptc(path).toStdString();
        for (const JpegSegment &s : ScanJpegSegments(written).segments) EXPECT_LE(s.length, 0xFFFF + 2);
        EXPECT_EQ(ScanData(written), ScanData(plain));
        TimgData again(BuildAll);
        ASSERT_TRUE(again.ReadFile(path));
        EXPECT_EQ(again.IptcObj->ValueOfTag("City"), "Luebeck");
    }
}

namespace {

// exiv2's IPTC listing, its bytes as they are (a Latin-1 value stays a byte).
QByteArray Exiv2IptcBytes(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("exiv2"), {QStringLiteral("-pi"), path});
    EXPECT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    return p.readAllStandardOutput();
}

// The lines of a listing but those of the key.
QList<QByteArray> LinesBut(const QByteArray &listing, const QByteArray &key)
{
    QList<QByteArray> lines = listing.split('\n');
    lines.removeIf([&](const QByteArray &line) { return line.startsWith(key + ' ') || line.isEmpty(); });
    return lines;
}

QString PlainJpeg(const QString &dir)
{
    const QString path = dir + "/plain.jpg";
    if (!QFile::exists(path)) RunProgram("convert", {"-size", "48x32", "gradient:navy-orange", path});
    return path;
}

} // namespace

// Every case of the table, through the kit's writer: OK with nothing changed
// leaves the file as it is; a new City changes its dataset and nothing else,
// byte for byte (the other datasets, their order and character set, the
// bytes between them, the file around the segment), and exiv2 reads every
// other dataset as before.
TEST(IptcData, AFieldTheUserDidNotChangeIsWrittenAsItWasRead)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray plain = TestEnv::ReadFile(PlainJpeg(dir));
    for (const IptcCases::TCase &c : IptcCases::Cases()) {
        SCOPED_TRACE(c.Name);
        const QString path = dir + "/photo.jpg";
        const QByteArray before = IptcCases::Jpeg(plain, c.Data);
        TestEnv::WriteFile(path, before);
        const QByteArray listed = Exiv2IptcBytes(path);

        TimgData untouched(BuildAll);
        ASSERT_TRUE(untouched.ReadFile(path));
        ASSERT_EQ(untouched.IptcObj->ValueOfTag("City"), "Shelbyville");
        untouched.IptcObj->WriteIptcFile(path, path);
        EXPECT_TRUE(TestEnv::ReadFile(path) == before);

        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(path));
        const QList<TTagEntry> fields = data.IptcObj->Tags;
        data.IptcObj->SetTagByName("City", "Springfield");
        data.IptcObj->WriteIptcFile(path, path);
        const QByteArray after = TestEnv::ReadFile(path);
        EXPECT_EQ(IptcCases::IptcData(after).toHex().toStdString(),
                  IptcCases::WithCity(c.Data, "Springfield").toHex().toStdString());
        EXPECT_TRUE(IptcCases::OutsidePhotoshop(after) == IptcCases::OutsidePhotoshop(before));
        const QByteArray now = Exiv2IptcBytes(path);
        EXPECT_EQ(LinesBut(now, "Iptc.Application2.City"), LinesBut(listed, "Iptc.Application2.City")) << now.toStdString();
        EXPECT_TRUE(now.contains("Springfield")) << now.toStdString();

        // Read back, every other field is what it was.
        TimgData again(BuildAll);
        ASSERT_TRUE(again.ReadFile(path));
        ASSERT_EQ(again.IptcObj->Count(), fields.size());
        for (int i = 0; i < fields.size(); ++i)
            EXPECT_EQ(again.IptcObj->GetEntry(i).Value, fields[i].Name == "City" ? "Springfield" : fields[i].Value)
                << fields[i].Name.toStdString();
    }
}

// What the user types into a field of several values is split at its
// commas, but each value read that the text still holds whole is written as
// it was read (a comma and blanks in it, its bytes).
TEST(IptcData, KeywordsTheTextHoldsWholeAreKeptAndTheRestIsSplit)
{
    const QByteArray read = IptcCases::kVersion + IptcCases::Dataset(2, 25, "Smith, John") + IptcCases::Dataset(2, 25, "holiday") +
                            IptcCases::Dataset(2, 25, " spaced ") + IptcCases::Dataset(2, 25, "Caf\xE9") + IptcCases::kCity;
    const struct {
        const char *Typed;
        QList<QByteArray> Written;
    } cases[] = {
        {"Smith, John,holiday, spaced ,Caf\u00e9", {"Smith, John", "holiday", " spaced ", "Caf\xE9"}},
        {"Smith, John,holiday, spaced ,Caf\u00e9,new one", {"Smith, John", "holiday", " spaced ", "Caf\xE9", "new one"}},
        {"Smith, John, spaced ", {"Smith, John", " spaced "}},
        {"Caf\u00e9,holiday,Smith, John", {"Caf\xE9", "holiday", "Smith, John"}},
        {"Smith,John , holiday", {"Smith", "John", "holiday"}},
        {"holiday,holiday", {"holiday", "holiday"}},
        {"", {}},
    };
    const QString dir = TestEnv::MakeTempDir();
    const QString path = dir + "/photo.jpg";
    const QByteArray plain = TestEnv::ReadFile(PlainJpeg(dir));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed);
        TestEnv::WriteFile(path, IptcCases::Jpeg(plain, read));
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(path));
        ASSERT_EQ(data.IptcObj->ValueOfTag("Keywords"), QString::fromUtf8("Smith, John,holiday, spaced ,Caf\u00e9"));
        data.IptcObj->SetValue(data.IptcObj->IndexOfName("Keywords"), QString::fromUtf8(c.Typed));
        data.IptcObj->WriteIptcFile(path, path);
        QList<QByteArray> written;
        for (const QString &d : MetadataOracle::Detail::Datasets(IptcCases::IptcData(TestEnv::ReadFile(path))))
            if (d.startsWith("2:25 ")) written << QByteArray::fromHex(d.section(' ', 1).toLatin1());
        EXPECT_EQ(written, c.Written);
        EXPECT_TRUE(IptcCases::IptcData(TestEnv::ReadFile(path)).endsWith(IptcCases::kCity));
    }
}

// New text goes into the data in the character set its other text is in:
// as the envelope names it (1:90), else as its bytes show (Latin-1 read in
// the Windows code page, or UTF-8, which is then named). Text that set has
// no letters for is refused with the reason, and the file stays as it was.
TEST(IptcData, NewTextIsWrittenInTheCharacterSetOfTheTextKept)
{
    using IptcCases::Dataset;
    const QByteArray latin1 = Dataset(2, 120, "Caf\xE9"), utf8 = Dataset(2, 120, "Caf\xC3\xA9"), ascii = Dataset(2, 120, "Cafe");
    const QByteArray named = Dataset(1, 90, "\x1B%G"), namedLatin1 = Dataset(1, 90, "\x1B-A"), other = Dataset(1, 90, "\x1B%/L");
    const QByteArray &v = IptcCases::kVersion, &city = IptcCases::kCity;
    const struct {
        const char *What;
        QByteArray Data;
        const char *City;
        QByteArray Written;  // the data then; empty: refused
    } cases[] = {
        {"Latin-1 without a name", v + city + latin1, "Z\u00fcrich", v + Dataset(2, 90, "Z\xFCrich") + latin1},
        {"Latin-1 without a name, the Windows code page's letters", v + city + latin1, "1 \u20ac", v + Dataset(2, 90, "1 \x80") + latin1},
        {"Latin-1 without a name, letters it has not", v + city + latin1, "\u6771\u4eac", {}},
        {"Latin-1 without a name, plain ASCII", v + city + latin1, "Kiel", v + Dataset(2, 90, "Kiel") + latin1},
        {"UTF-8 named", named + v + city + utf8, "Z\u00fcrich", named + v + Dataset(2, 90, "Z\xC3\xBCrich") + utf8},
        {"UTF-8 without a name", v + city + utf8, "Z\u00fcrich", named + v + Dataset(2, 90, "Z\xC3\xBCrich") + utf8},
        {"plain ASCII without a name", v + city + ascii, "\u6771\u4eac", named + v + Dataset(2, 90, "\xE6\x9D\xB1\xE4\xBA\xAC") + ascii},
        {"no version, plain ASCII without a name", city + ascii, "Z\u00fcrich", named + Dataset(2, 90, "Z\xC3\xBCrich") + ascii},
        {"Latin-1 named", namedLatin1 + v + city + latin1, "Z\u00fcrich", namedLatin1 + v + Dataset(2, 90, "Z\xFCrich") + latin1},
        {"Latin-1 named, a letter of the Windows code page", namedLatin1 + v + city + latin1, "1 \u20ac", {}},
        {"another set named", other + v + city + ascii, "Z\u00fcrich", {}},
        {"another set named, plain ASCII", other + v + city + ascii, "Kiel", other + v + Dataset(2, 90, "Kiel") + ascii},
    };
    const QString dir = TestEnv::MakeTempDir();
    const QString path = dir + "/photo.jpg";
    const QByteArray plain = TestEnv::ReadFile(PlainJpeg(dir));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QByteArray before = IptcCases::Jpeg(plain, c.Data);
        TestEnv::WriteFile(path, before);
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(path));
        data.IptcObj->SetTagByName("City", QString::fromUtf8(c.City));
        if (c.Written.isEmpty()) {
            try {
                data.IptcObj->WriteIptcFile(path, path);
                ADD_FAILURE() << "written";
            } catch (const EInvalidOperation &e) {
                EXPECT_TRUE(e.Message().contains("new City") && e.Message().contains("nothing was written")) << e.Message().toStdString();
            }
            EXPECT_TRUE(TestEnv::ReadFile(path) == before);
            continue;
        }
        data.IptcObj->WriteIptcFile(path, path);
        EXPECT_EQ(IptcCases::IptcData(TestEnv::ReadFile(path)).toHex().toStdString(), c.Written.toHex().toStdString());
        TimgData again(BuildAll);
        ASSERT_TRUE(again.ReadFile(path));
        EXPECT_EQ(again.IptcObj->ValueOfTag("City"), QString::fromUtf8(c.City));
        // exiv2 takes the data for UTF-8 where it is named so.
        if (c.Written.contains(named)) {
            EXPECT_TRUE(QString::fromUtf8(Exiv2IptcBytes(path)).contains(QString::fromUtf8(c.City)));
        }
    }
}

// A block that lists no resources is written anew from its datasets: one
// with bytes between them that start none is not written over when a field
// changed, and left alone when none did.
TEST(IptcData, ABlockOfBareDatasetsWithAStrayByteIsNotWrittenOver)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray plain = TestEnv::ReadFile(PlainJpeg(dir));
    const QByteArray datasets = IptcCases::kCity + IptcCases::Dataset(2, 120, "Boats");
    const QString path = dir + "/bare.jpg";
    for (const QByteArray &between : {QByteArray(), QByteArray("\x01", 1)}) {
        SCOPED_TRACE(between.toHex().toStdString());
        const QByteArray payload = QByteArray("Photoshop 3.0\0", 14) + datasets + between + IptcCases::Dataset(2, 116, "(c) Jo");
        const QByteArray before = CameraJpeg::WithSegment(plain, 0xED, payload);
        TestEnv::WriteFile(path, before);
        TimgData data(BuildAll);
        ASSERT_TRUE(data.ReadFile(path));
        EXPECT_EQ(data.IptcObj->ValueOfTag("Copyright"), "(c) Jo");
        // Nothing changed: nothing to write, nor to refuse.
        data.IptcObj->WriteIptcFile(path, path);
        EXPECT_TRUE(TestEnv::ReadFile(path) == before);
        data.IptcObj->SetTagByName("City", "Springfield");
        if (between.isEmpty()) {
            data.IptcObj->WriteIptcFile(path, path);
            const QStringList written = MetadataOracle::IptcDatasets(TestEnv::ReadFile(path));
            EXPECT_TRUE(written.contains("2:116 " + QByteArray("(c) Jo").toHex())) << written.join(' ').toStdString();
        } else {
            EXPECT_THROW(data.IptcObj->WriteIptcFile(path, path), EInvalidOperation);
            EXPECT_TRUE(TestEnv::ReadFile(path) == before);
        }
    }
}
