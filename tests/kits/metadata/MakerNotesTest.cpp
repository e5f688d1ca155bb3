/*
 * Checks how the EXIF reader decodes maker notes, using fixture JPEGs laid out the way several
 * camera makes write them. Each test reads a fixture into a TimgData built with BuildAll. It then
 * walks the entries of table 1 through ResetIterator and NextEntry, which MakerEntries gathers
 * into a map keyed by name. The checks cover the decoded text for each layout, hidden skip rows
 * and traced unknown tags, a note whose byte order differs from its block, an unrecognised make,
 * Canon's spelled-out settings, and whether damage inside a note leaves the standard entries
 * around it whole.
 */
#include "kits/metadata/ExifData.h"
#include "kits/metadata/ExifValueFormat.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace Metadata;

namespace {

// The fixture name is taken as Latin-1 and looked up under the fixtures folder of
// TestEnv::DataDir.
QString NotesFixture(const char *name) { return TestEnv::DataDir() + QStringLiteral("/fixtures/") + QString::fromLatin1(name); }

// name -> value of the maker-note entries (table id 1) of a fixture.
QMap<QString, QString> MakerEntries(const char *name, TimgData &d)
{
    // A failed read is reported with the fixture's name but does not stop the test. With no
    // ExifObj the map comes back empty, so each value check then fails against "<absent>" rather
    // than crashing.
    EXPECT_TRUE(d.ReadFile(NotesFixture(name))) << name;
    QMap<QString, QString> out;
    if (!d.ExifObj)
        return out;
    // The iterator is state kept on ExifObj, so it must be reset before the walk starts. If a name
    // repeats, insert keeps the last value.
    d.ExifObj->ResetIterator();
    TTagEntry e;
    while (d.ExifObj->NextEntry(1, e))
        out.insert(e.Name, e.Value);
    return out;
}

} // namespace

TEST(MakerNotes, EachLayoutDecodesToItsTexts)
{
    struct Case { const char *file; const char *name; const char *value; };
    // Text values come back in double quotes with their padding spaces kept, as in "AF-C    ".
    // Numeric lists are joined by a comma and a space, as in "0, 200".
    const Case cases[] = {
        {"maker_nikon3.jpg", "ISOSpeed", "0, 200"},
        {"maker_nikon3.jpg", "LensInformation", "18.0-55.0(mm)  F3.5-F5.6"},
        {"maker_nikon3.jpg", "ColorMode", "Mode 2 (Adobe RGB)"},
        {"maker_nikon3_be.jpg", "ISOSpeed", "0, 400"},
        {"maker_nikon3_be.jpg", "LensInformation", "18.0-55.0(mm)  F3.5-F5.6"},
        {"maker_nikon_header.jpg", "Quality", "Vga Fine"},
        {"maker_nikon_header.jpg", "WhiteBalance", "Daylight"},
        {"maker_nikon_header.jpg", "Focus", "\"AF-C    \""},
        {"maker_nikon_plain.jpg", "Quality", "\"FINE  \""},
        {"maker_nikon_plain.jpg", "ImageSharpening", "\"NORMAL \""},
        {"maker_olympus.jpg", "JpegQual", "HQ"},
        {"maker_olympus.jpg", "Firmware", "\"OLYMPUS \""},  // read from the EXIF block
        {"maker_olympus.jpg", "CameraID", "\"OLYMPUS-CAM-ID..\""},
        {"maker_casio.jpg", "RecordingMode", "Single Shutter"},
        {"maker_casio.jpg", "Quality", "Fine"},
        {"maker_casio.jpg", "CCDSensitivity", "+1.0"},
        {"maker_fuji_be.jpg", "Version", "\"0130\""},
        {"maker_fuji_be.jpg", "Sharpness", "Normal"},
        {"maker_fuji_be.jpg", "PictureMode", "Aperture prior AE"},
        {"maker_fuji_be.jpg", "ContTake/Bracket", "On"},
        {"maker_canon.jpg", "ImageType", "\"IMG:PowerShot JPEG\""},
        {"maker_seiko.jpg", "JpegQuality", "2"},
        {"maker_seiko.jpg", "Width", "640"},
        {"maker_sanyo.jpg", "JpegQuality", "1"},
        {"maker_sanyo.jpg", "DataDump", "1, 2, 3"},
        {"maker_minolta.jpg", "ModelID", "\"MLY0\""},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh TimgData, so nothing decoded from an earlier fixture carries
        // over.
        TimgData d(BuildAll);
        const QMap<QString, QString> entries = MakerEntries(c.file, d);
        EXPECT_TRUE(d.ExifObj && d.ExifObj->MakerNoteDecoded) << c.file;
        // The "<absent>" default makes a missing entry fail as its own mismatch, apart from an
        // entry that is present but empty.
        EXPECT_EQ(entries.value(QString::fromLatin1(c.name), QStringLiteral("<absent>")), QString::fromLatin1(c.value))
            << c.file << " " << c.name;
    }
}

TEST(MakerNotes, SkipRowsAreHiddenAndUnknownTagsOnlyTraced)
{
    TimgData d(BuildAll);
    const QMap<QString, QString> nikon = MakerEntries("maker_nikon3.jpg", d);
    EXPECT_FALSE(nikon.contains(QStringLiteral("Skip")));
    // A size of exactly 3 shows that the skip row and the unknown tag both stay out of table 1.
    EXPECT_EQ(nikon.size(), 3);  // ISOSpeed, LensInformation, ColorMode; $000A skipped, $0099 unknown
    // Unknown tags appear only in MakerTrace, each on a line of its own that starts with CRLF.
    EXPECT_TRUE(d.ExifObj->MakerTrace.contains(QStringLiteral("\r\nUnknown = 7")));
    EXPECT_FALSE(d.ExifObj->MakerTrace.contains(QStringLiteral("Skip")));

    TimgData fuji(BuildAll);
    EXPECT_FALSE(MakerEntries("maker_fuji_be.jpg", fuji).contains(QStringLiteral("Skip")));
}

TEST(MakerNotes, FujiNotesAreReadLittleEndianInABigEndianFile)
{
    TimgData d(BuildAll);
    // After the note is decoded, BigEndian must still be set and Make must still read as text, so
    // the note's own byte order has not leaked into the rest of the block.
    MakerEntries("maker_fuji_be.jpg", d);
    // The EXIF block keeps its own order for everything after the note.
    EXPECT_TRUE(d.ExifObj->BigEndian);
    EXPECT_EQ(d.ExifObj->ValueOf(QStringLiteral("Make")), QStringLiteral("FUJIFILM"));
}

TEST(MakerNotes, AnUnknownMakeAddsNothing)
{
    TimgData d(BuildAll);
    EXPECT_TRUE(MakerEntries("maker_kodak.jpg", d).isEmpty());
    EXPECT_FALSE(d.ExifObj->MakerNoteDecoded);
    // The make is not recognised, so nothing is decoded, yet the raw note bytes are still kept.
    EXPECT_FALSE(d.ExifObj->MakerNote.isEmpty());
}

TEST(MakerNotes, CanonRoutinesSpellOutTheSettings)
{
    TimgData d(BuildAll);
    const QMap<QString, QString> canon = MakerEntries("maker_canon.jpg", d);
    // The value spans several lines split by CRLF: the first holds the raw numbers, and each later
    // line is "label = text". Labels without text, such as "Image Size = ", still get a line.
    const QStringList settings = canon.value(QStringLiteral("ExposureInfo1")).split(QStringLiteral("\r\n"));
    EXPECT_EQ(settings.value(0), QStringLiteral("68, 1, 2, 3, 4, 1, 0, 0"));
    for (const char *line : {"Macro mode = Macro", "Self Timer = 1", "Compression Rate = Basic", "Flash Mode = Slow sync",
                             "Drive Mode = Continuous", "Focus Mode = One-Shot", "Image Size = ", "Long focal = "})
        EXPECT_TRUE(settings.contains(QString::fromLatin1(line))) << line;
    const QStringList shot = canon.value(QStringLiteral("ExposureInfo2")).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(shot.contains(QStringLiteral("White balance = Flourescent")));
    EXPECT_TRUE(shot.contains(QStringLiteral("Sequence Number = ")));  // item 9: past the eight shown values
    // CustomFunctions is compared whole, so the order of its lines and their separators count as
    // well.
    EXPECT_EQ(canon.value(QStringLiteral("CustomFunctions")),
              QStringLiteral("16, 257, 513, 768, 5000, 1281, 0, 0\r\nNoise Reduction = On\r\n"
                             "Shutter AE Lock Button = AE lock/AF\r\nMirror Lockup = Disable\r\n"
                             "AF Assist = Off"));
}

TEST(MakerNotes, DamagedNotesEndTheirWalkOnly)
{
    const QByteArray good = TestEnv::ReadFile(NotesFixture("maker_canon.jpg"));
    TimgData whole(BuildAll);
    ASSERT_TRUE(whole.ReadData(good, false));
    // The standard entries (group, tag and value; the note's own entry shows
    // its bytes, so only its place) of the undamaged file.
    auto standard = [](const TimgData &d) {
        QStringList out;
        for (const TTagEntry &e : d.ExifObj->Items)
            if (e.TableId == 0)
                out << e.Group + QLatin1Char(' ') + QString::number(e.Tag) + QStringLiteral(" = ")
                        + (e.Tag == 0x927C ? QString::number(e.RawOffset) : e.Value);
        return out;
    };
    const QStringList expected = standard(whole);
    ASSERT_GE(expected.size(), 4);
    // The EXIF Buffer is found inside the file's bytes so that offsets within the block can be
    // turned into positions in the file.
    const qsizetype block = good.indexOf(whole.ExifObj->Buffer);
    ASSERT_GE(block, 0);
    // The minus one treats MakerNoteStart as one-based within Buffer. For example, a block found
    // at 30 with a start of 200 makes the first damaged byte 229.
    const qsizetype from = block + whole.ExifObj->MakerNoteStart - 1;
    const qsizetype to = from + whole.ExifObj->MakerNote.size();
    // Every byte of the note damaged in turn: the note's own walk may end
    // early, the directories around it stay whole.
    for (qsizetype at = from; at < to; ++at) {
        // Each byte is set once to 0xFF and once to 0x00, so a note of N bytes means 2N full
        // reads.
        for (const char damage : {char(0xFF), char(0x00)}) {
            QByteArray bad = good;
            bad[at] = damage;
            TimgData d(BuildAll);
            // A damaged note must never make the whole read fail; only the note's own walk may
            // stop early.
            ASSERT_TRUE(d.ReadData(bad, false)) << at;
            EXPECT_EQ(standard(d), expected) << "byte " << at;
            EXPECT_EQ(d.ExifObj->ValueOf(QStringLiteral("Make")), QStringLiteral("Canon"));
        }
    }
}
