/*
 * Checks the EXIF and GPS tag tables that are built from the raw TagRow arrays. It covers their
 * size and uniqueness, lookup by number and by case-insensitive name, descriptions derived from
 * names, and the value maps and formatters kept on each row. The last test parses the decode text
 * of every row, including the maker-note rows, and requires DecodeField on the built map to return
 * each key's first name.
 */
#include "kits/metadata/ExifTagTables.h"
#include "kits/metadata/ExifValueFormat.h"
#include "kits/metadata/MakerNoteTables.h"

#include <QSet>
#include <gtest/gtest.h>

#include <set>

using namespace Metadata;

TEST(ExifTables, RowsAreUniqueAndTheClosingRowIsNeverFound)
{
    // A std::set drops repeated tags, so a set size equal to the table size (250 for both) proves
    // that no EXIF tag number appears twice.
    std::set<int> exif, gps;
    for (int i = 0; i < ExifTableSize(); ++i)
        exif.insert(ExifTableRow(i).Tag);
    for (int i = 0; i < GpsTableSize(); ++i)
        gps.insert(GpsTableRow(i).Tag);
    EXPECT_EQ(exif.size(), 250u);
    EXPECT_EQ(ExifTableSize(), 250);
    EXPECT_EQ(gps.size(), 31u);
    // Neither the name "Unknown" nor tag 0 may reach a row, so the table's closing row is never
    // returned by a lookup.
    EXPECT_EQ(FindExifTagByName(QStringLiteral("Unknown")), nullptr);
    EXPECT_EQ(FindExifTag(0x0000), nullptr);
    EXPECT_EQ(FindExifTag(0x1234), nullptr);
    ASSERT_NE(FindGpsTag(0x0017), nullptr);
    EXPECT_EQ(FindGpsTag(0x0017)->Name, QStringLiteral("GPSDestBearingkRef"));
}

TEST(ExifTables, NameLookupTakesTheFirstMatchCaseInsensitively)
{
    // The lowercase name still matches. Tags 0x9210 and 0xA210 carry the same name, as the check
    // at 36 shows, and the lookup returns the earlier one in table order, 0x9210.
    const TTagEntry *unit = FindExifTagByName(QStringLiteral("focalplaneresolutionunit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Tag, 0x9210);
    ASSERT_NE(FindExifTag(0xA210), nullptr);
    EXPECT_EQ(FindExifTag(0xA210)->Name, unit->Name);
}

TEST(ExifTables, DescriptionsAreMadeFromNamesUnlessGiven)
{
    struct Case { uint16_t tag; const char *description; };
    // Derived descriptions put a space before a capital that follows a non-capital:
    // "FocalPlaneXResolution" splits at "eX" but not at "XR". Rows whose text the rule would not
    // produce, such as "IPTC/NAA", carry their own description.
    const Case cases[] = {
        {0xA20E, "Focal Plane XResolution"},
        {0x0100, "Image Width"},
        {0xA405, "Focal Length in 35mm Film"},
        {0x83BB, "IPTC/NAA"},
        {0xA216, "TIFF/EPStandardID"},
        {0x9216, "TIFF/ EPStandard ID"},  // the rule counts "/" as a non-capital
        {0x0122, "Gray Reponse Unit"},
    };
    for (const Case &c : cases) {
        const TTagEntry *e = FindExifTag(c.tag);
        ASSERT_NE(e, nullptr) << c.tag;
        EXPECT_EQ(e->Description, QString::fromUtf8(c.description)) << c.tag;
    }
    // The GPS row's description is its name left whole, although SplitNameIntoWords would split it
    // as the next line shows.
    EXPECT_EQ(FindGpsTag(0x0002)->Description, QStringLiteral("GPSLatitude"));
    EXPECT_EQ(SplitNameIntoWords(QStringLiteral("GPSDestLatitude")), QStringLiteral("GPSDest Latitude"));
}

TEST(ExifTables, ValueMapsAndFormattersAreOnTheirRows)
{
    const TTagEntry *orientation = FindExifTag(0x0112);
    // DecodeField finds "3" in the row's "key:name" text. "2" has no entry, so the result is empty
    // rather than the number.
    EXPECT_EQ(DecodeField(orientation->Decode, QStringLiteral("3")), QString::fromUtf8("Rotated 180°"));
    EXPECT_EQ(DecodeField(orientation->Decode, QStringLiteral("2")), QString());
    EXPECT_EQ(FindExifTag(0x9209)->Formatter, TagFormatter::Flash);
    EXPECT_EQ(FindExifTag(0x9C9E)->Formatter, TagFormatter::WindowsText);
    EXPECT_EQ(FindExifTag(0x829D)->Format, QStringLiteral("F%0.1f"));
    EXPECT_EQ(FindGpsTag(0x0005)->Decode, QStringLiteral("0:Sealevel"));
    EXPECT_EQ(FindGpsTag(0x0007)->Formatter, TagFormatter::GpsTimeStamp);
}

TEST(ExifTables, EveryKeyOfEveryValueMapIsFound)
{
    // Some maps are written with blanks after their commas ("1:Monochrome, 2:RGB"):
    // each key of the text written must still find its own name.
    auto check = [](const TagRow &row, const QString &built) {
        if (!row.decode)
            return;
        QSet<QString> seen;
        // Each pair is split at its first colon. The key and name are trimmed so that blanks after
        // commas in the written text do not count.
        for (const QString &pair : QString::fromUtf8(row.decode).split(QLatin1Char(','))) {
            const QString key = pair.section(QLatin1Char(':'), 0, 0).trimmed();
            if (seen.contains(key))
                continue;  // a repeated key finds its first name
            seen.insert(key);
            EXPECT_EQ(DecodeField(built, key), pair.section(QLatin1Char(':'), 1).trimmed()) << row.name << " " << pair.toStdString();
        }
    };
    // Table rows are checked through the entry that FindExifTag returns. Maker rows have no
    // lookup, so their text goes through ValueMap directly.
    for (int i = 0; i < ExifTagRowsCount; ++i)
        check(ExifTagRows[i], FindExifTag(ExifTagRows[i].tag)->Decode);
    for (int i = 0; i < GpsTagRowsCount; ++i)
        check(GpsTagRows[i], FindGpsTag(GpsTagRows[i].tag)->Decode);
    const std::pair<const TagRow *, int> makers[] = {
        {NikonHeaderRows, NikonHeaderRowsCount}, {NikonPlainRows, NikonPlainRowsCount}, {OlympusRows, OlympusRowsCount},
        {CasioRows, CasioRowsCount}, {FujiRows, FujiRowsCount}, {CanonRows, CanonRowsCount},
        {SeikoRows, SeikoRowsCount}, {SanyoRows, SanyoRowsCount}, {MinoltaRows, MinoltaRowsCount}};
    for (const auto &[rows, count] : makers)
        for (int i = 0; i < count; ++i)
            check(rows[i], ValueMap(rows[i].decode));
    EXPECT_EQ(DecodeField(FindExifTag(0x0106)->Decode, QStringLiteral("2")), QStringLiteral("RGB"));
}
