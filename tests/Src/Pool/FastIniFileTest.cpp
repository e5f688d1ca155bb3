/*
 * Checks the in-memory ini container by giving it text or a file, changing it through typed
 * writes, and comparing what reads, section lists and the rewritten text return. Most reader cases
 * go through Normalized, which parses bytes at construction and hands them straight back through
 * Text. One expected string therefore fixes the line rules, the section order and the layout: CR
 * LF line ends, with a blank line closing each section. The file tests use fresh TestEnv folders
 * to show that reading happens once at construction, that writing happens only on UpdateFile, and
 * that failures throw. The last test uses a subclass that supplies only the string slots, to show
 * the typed reads and writes are built on them.
 */
#include "Src/Pool/FastIniFile.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <limits>
#include <map>

namespace {

// Parses content with no file name and returns the writer's text for it, so each expectation shows
// both what the reader kept and how the writer lays it out.
QByteArray Normalized(const QByteArray &content)
{
    // The file name is empty, so content is the only input to the parser.
    TFastMemIniFile ini(QString(), content);
    return ini.Text();
}

}

// Every non-empty result ends in CR LF CR LF, which is the blank line the writer puts after each
// section. An empty result means no section survived.
TEST(FastMemIniFile, ReaderRules)
{
    struct Case {
        const char *what;
        // A QByteArray rather than a char pointer, so inputs can hold a NUL. The NUL case passes
        // its length of 16 explicitly, because the literal alone would stop at the NUL.
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"lines before the first section, comments and empty lines are dropped; a line without '=' has an empty key",
         "junk\r\n[A]\r\nk=v=w\r\n;c\r\n\r\nplain", "[A]\r\nk=v=w\r\n=plain\r\n\r\n"},
        {"lone CR, lone LF and CR LF all end lines", "[A]\rk=1\nj=2\r\n\r\ni=3", "[A]\r\n"
                                                      "k=1\r\n"
                                                      "j=2\r\n"
                                                      "i=3\r\n"
                                                      "\r\n"},
        {"CR CR LF is two line ends", "[A]\r\r\nk=1", "[A]\r\nk=1\r\n\r\n"},
        {"a NUL byte ends the text", QByteArray("[A]\nk=1\0\n[B]\nx=2", 16), "[A]\r\nk=1\r\n\r\n"},
        {"a leading blank makes a header an entry", "[A]\n [B]\n", "[A]\r\n= [B]\r\n\r\n"},
        {"a lone '[' is an entry", "[A]\n[\n", "[A]\r\n=[\r\n\r\n"},
        {"header names keep their blanks", "[ a ]\nk=1", "[ a ]\r\nk=1\r\n\r\n"},
        {"blanks around '=' stay in key and value", "[S]\nLoop = 1", "[S]\r\nLoop = 1\r\n\r\n"},
        {"the empty name sorts first", "[B]\nb=1\n[]\nCount=3", "[]\r\nCount=3\r\n\r\n[B]\r\nb=1\r\n\r\n"},
        {"a repeated header keeps both sections, in file order", "[A]\nx=1\n[B]\ny=2\n[a]\nz=3",
         "[A]\r\nx=1\r\n\r\n[a]\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n"},
        {"a repeated key keeps both entries", "[A]\nk=1\nK=2", "[A]\r\nk=1\r\nK=2\r\n\r\n"},
        {"sections of the same keys keep their own spelling and entries",
         "[A]\nKind=1\nbare\n=v\nX=2\n[B]\nkind=3\nbare\n=w\nX=4\nKind=5\n[C]\nKind=6",
         "[A]\r\nKind=1\r\n=bare\r\n=v\r\nX=2\r\n\r\n[B]\r\nkind=3\r\n=bare\r\n=w\r\nX=4\r\nKind=5\r\n\r\n"
         "[C]\r\nKind=6\r\n\r\n"},
        {"sections repeating the lines of one a few sections before keep their own keys and values",
         "[N0]\nKind=10\nSig=a\n[N0 O0]\nType=3\nW=800\n[N0 O1]\nType=1\nW=800\nP=0\n"
         "[N1]\nKind=10\nSig=b\n[N1 O0]\nType=3\nw=600\n[N1 O1]\nType=1\nW=800\nP=1\n[N2]\nkind=10\nSig=a",
         "[N0]\r\nKind=10\r\nSig=a\r\n\r\n[N0 O0]\r\nType=3\r\nW=800\r\n\r\n[N0 O1]\r\nType=1\r\nW=800\r\nP=0\r\n\r\n"
         "[N1]\r\nKind=10\r\nSig=b\r\n\r\n[N1 O0]\r\nType=3\r\nw=600\r\n\r\n[N1 O1]\r\nType=1\r\nW=800\r\nP=1\r\n\r\n"
         "[N2]\r\nkind=10\r\nSig=a\r\n\r\n"},
        {"sections sort by their names in lower case, beyond ASCII too",
         "[\xc3\x9c" "2]\nk=1\n[\xc3\xbc" "1]\nk=2\n[Z]\nk=3\n[a]\nk=4",
         "[a]\r\nk=4\r\n\r\n[Z]\r\nk=3\r\n\r\n[\xc3\xbc" "1]\r\nk=2\r\n\r\n[\xc3\x9c" "2]\r\nk=1\r\n\r\n"},
        {"an empty section is kept", "[A]\n[B]\nb=", "[A]\r\n\r\n[B]\r\nb=\r\n\r\n"},
        {"Windows-1252 text is written back as UTF-8", "[A]\nk=caf\xe9 \x80", "[A]\r\nk=caf\xc3\xa9 \xe2\x82\xac\r\n\r\n"},
        {"UTF-8 text stays", "[A]\nk=caf\xc3\xa9", "[A]\r\nk=caf\xc3\xa9\r\n\r\n"},
        {"nothing but lines before a section", "k=1\njunk\n", ""},
        {"empty", "", ""},
    };
    // For example, "[B]\nb=1\n[]\nCount=3" comes back with [] first, because sections are written
    // in name order and the empty name sorts before every other.
    for (const auto &c : cases) EXPECT_EQ(Normalized(c.in), c.out) << c.what;
}

// The seven lines are [], FrameWidth=800, a blank line, [Settings], Loop=0, UseClicks=1 and a
// blank line, all with CR LF. The boolean is written as 1.
TEST(FastMemIniFile, WritesTheSevenLineExampleByteForByte)
{
    // A fresh folder means the file does not exist yet, so the container starts empty.
    const QString path = TestEnv::MakeTempDir() + "/GlobalDefaults.dat";
    TFastMemIniFile ini(path);
    ini.WriteInteger("Settings", "Loop", 0);
    ini.WriteBool("Settings", "UseClicks", true);
    ini.WriteInteger("", "FrameWidth", 800);
    // Nothing reaches the disk before this call.
    ini.UpdateFile();
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[]\r\nFrameWidth=800\r\n\r\n[Settings]\r\nLoop=0\r\nUseClicks=1\r\n\r\n"));
}

// Names compare as text ignoring case, not as numbers. Nodes10 comes before Nodes2, Nodes1 comes
// before "Nodes1 Object0" because it is a prefix, and the blank sorts before the digit 0 of
// Nodes10.
TEST(FastMemIniFile, SectionsAreOrderedAsTextWithoutRegardToCase)
{
    // Braces are needed because ini(QString()) would declare a function instead of an object.
    TFastMemIniFile ini{QString()};
    for (const char *name : {"Nodes2", "Div", "Nodes1 Object0", "", "Nodes10", ".styles", "Nodes1"})
        ini.WriteString(name, "k", "v");
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"", ".styles", "Div", "Nodes1", "Nodes1 Object0", "Nodes10", "Nodes2"}));

    // 'Nodes', 'NODES' and 'nodes' name one section.
    ini.WriteString("NODES", "Count", "2");
    // This write goes into the section that NODES created instead of adding a new one, which the
    // filter count of one confirms.
    ini.WriteString("nodes", "Other", "x");
    ini.ReadSections(sections);
    EXPECT_EQ(sections.filter(QRegularExpression("^nodes$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
    EXPECT_EQ(ini.ReadString("Nodes", "count", "-"), "2");
    // Case folding reaches beyond ASCII: an upper-case letter with a mark and its lower-case form
    // name the same section.
    ini.WriteString(QString::fromUtf8("\xc3\x9c" "ber"), "k", "1");
    EXPECT_EQ(ini.ReadString(QString::fromUtf8("\xc3\xbc" "BER"), "k", "-"), "1");

    // A section added after loading takes its sorted place after Nodes10, not the end of the file.
    TFastMemIniFile loaded(QString(), "[Nodes1]\n[Nodes10]\n");
    loaded.WriteString("Nodes2", "Kind", "6");
    loaded.ReadSections(sections);
    EXPECT_EQ(sections, QStringList({"Nodes1", "Nodes10", "Nodes2"}));
}

TEST(FastMemIniFile, KeysAreFoundWithoutRegardToCaseAndKeepTheirPlace)
{
    // Both the section name and the key are matched ignoring case.
    TFastMemIniFile ini(QString(), "[Settings]\nVersion=3\nLoop=0\nUseClicks=1\n");
    EXPECT_EQ(ini.ReadString("settings", "LOOP", "-"), "0");
    EXPECT_TRUE(ini.ValueExists("SETTINGS", "useclicks"));
    EXPECT_FALSE(ini.ValueExists("Settings", "Missing"));
    EXPECT_FALSE(ini.ValueExists("Missing", "Loop"));
    EXPECT_EQ(ini.ReadString("Missing", "Loop", "-"), "-");

    // The existing line is updated in place and takes the new spelling LOOP. It keeps its position
    // between Version and UseClicks.
    ini.WriteString("Settings", "LOOP", "1");
    EXPECT_EQ(ini.Text(), QByteArray("[Settings]\r\nVersion=3\r\nLOOP=1\r\nUseClicks=1\r\n\r\n"));

    // The first of two equal keys wins, for reads and writes alike.
    TFastMemIniFile twice(QString(), "[A]\nk=1\nk=2\n");
    EXPECT_EQ(twice.ReadString("A", "K", "-"), "1");
    // Only the first k changes. The second line stays as it is, with value 2.
    twice.WriteString("A", "k", "3");
    EXPECT_EQ(twice.Text(), QByteArray("[A]\r\nk=3\r\nk=2\r\n\r\n"));
}

TEST(FastMemIniFile, SmallAndLargeSectionsFindKeysByTheSameRule)
{
    // Sections of a few keys are scanned, large ones hashed: both follow the
    // rule, including letters beyond ASCII and the first of equal keys.
    for (const int filler : {2, 200}) {
        QByteArray text = "[S]\n";
        for (int i = 0; i < filler; ++i) text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        // Dup and DUP are equal ignoring case. The last key begins with a character beyond ASCII
        // that the case rule matches against a plain k, as the kelvin lookup shows.
        text += "Dup=first\nDUP=second\n\xc3\x84pfel=apple\n\xe2\x84\xaa" "elvin=kelvin\n";
        TFastMemIniFile ini(QString(), text);
        // "KEY1 " misses because keys are not trimmed. "Apfel" misses because a letter with a mark
        // does not match the plain letter. The empty key matches nothing here.
        const std::pair<QString, QString> cases[] = {
            {"dup", "first"},   {"DuP", "first"}, {QString::fromUtf8("\xc3\xa4PFEL"), "apple"}, {"kelvin", "kelvin"},
            {"key1", "1"},      {"KEY1 ", "-"},   {"Apfel", "-"},                                  {"", "-"},
        };
        for (const auto &[key, value] : cases)
            EXPECT_EQ(ini.ReadString("s", key, "-"), value) << filler << " " << key.toStdString();
        // This replaces the first of Dup and DUP and takes the spelling dUP. New is appended after
        // the last key.
        ini.WriteString("S", "dUP", "changed");
        ini.WriteString("S", "New", "added");
        EXPECT_EQ(ini.ReadString("S", "DUP", "-"), "changed");
        EXPECT_EQ(ini.ReadString("S", "new", "-"), "added");
        QStringList keys;
        ini.ReadSection("S", keys);
        // mid(filler) skips the filler keys, so only the tail is compared.
        EXPECT_EQ(keys.mid(filler), (QStringList{"dUP", "DUP", QString::fromUtf8("\xc3\x84pfel"),
                                                 QString::fromUtf8("\xe2\x84\xaa" "elvin"), "New"}));
    }
}

// The new line is split at its first '=' when stored. The key becomes "a", and the rest joins the
// value as "b=c".
TEST(FastMemIniFile, ANewKeyHoldingAnEqualsSignIsCutThere)
{
    TFastMemIniFile ini{QString()};
    ini.WriteString("A", "a=b", "c");
    QStringList keys;
    ini.ReadSection("A", keys);
    EXPECT_EQ(keys, QStringList({"a"}));
    EXPECT_EQ(ini.ReadString("A", "a", "-"), "b=c");
}

// A NUL ends the text for the reader: written into a value, a key or a
// section it is left out, and every key after it survives a reload.
TEST(FastMemIniFile, ANulWrittenDoesNotEndTheFile)
{
    const QString path = TestEnv::MakeTempDir() + "/nul.ini";
    const QChar nul(u'\0');
    {
        TFastMemIniFile ini(path);
        // The NUL is dropped from the value, so it reads back as "before".
        ini.WriteString("A", "first", QString("be") + nul + "fore");
        ini.WriteString("A", QString("k") + nul + "ey", "v");
        ini.WriteString(QString("B") + nul, "x", "y");
        ini.WriteString("C", "last", "z");
        ini.UpdateFile();
    }
    // No NUL reaches the file, so a reload reads past where each one was.
    EXPECT_FALSE(TestEnv::ReadFile(path).contains('\0'));
    TFastMemIniFile back(path);
    EXPECT_EQ(back.ReadString("A", "first", "-"), "before");
    EXPECT_EQ(back.ReadString("A", "key", "-"), "v");
    EXPECT_EQ(back.ReadString("B", "x", "-"), "y");
    EXPECT_EQ(back.ReadString("C", "last", "-"), "z");
}

// Hex takes 0x, 0X or $, and a sign may come before $. Blanks around the number are allowed, but a
// blank inside it is not. Values beyond 32 bits give the default, while $FFFFFFFF fits in 32 bits
// and reads as -1.
TEST(FastMemIniFile, ReadsIntegersAndBooleans)
{
    struct Case {
        const char *value;
        int expected; // 99 is the default
    } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"$1F", 31}, {"-7", -7}, {"+5", 5}, {" 5", 5}, {"800", 800},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()}, {"$FFFFFFFF", -1}, {"-$1F", -31},
        {"0x", 99}, {"12abc", 99}, {"abc", 99}, {"", 99}, {"5 ", 5}, {"5 5", 99}, {"$", 99}, {"-", 99},
        {"2147483648", 99}, {"$100000000", 99}, {"1.5", 99}, {"True", 99},
        {" 0x1F", 31}, {"\t0x1F ", 31}, {"0x1F ", 31}, {" 0x", 99}, {"0 x1F", 99},
    };
    for (const auto &c : cases) {
        // Each case gets a fresh container, so no earlier value can leak into it.
        TFastMemIniFile ini{QString()};
        ini.WriteString("S", "k", c.value);
        EXPECT_EQ(ini.ReadInteger("S", "k", 99), c.expected) << c.value;
    }
    TFastMemIniFile ini{QString()};
    EXPECT_EQ(ini.ReadInteger("S", "missing", 99), 99);

    struct BoolCase {
        const char *value;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } bools[] = {{"1", true, true}, {"2", true, true}, {"-1", true, true}, {"0", false, false},
                 {"True", false, true}, {"yes", false, true}, {"", false, true}};
    // Any text that reads as an integer is true unless it is 0, so 2 and -1 count as true. Text
    // that is no integer, such as True or empty, gives the default.
    for (const auto &c : bools) {
        ini.WriteString("B", "k", c.value);
        EXPECT_EQ(ini.ReadBool("B", "k", false), c.whenDefaultFalse) << c.value;
        EXPECT_EQ(ini.ReadBool("B", "k", true), c.whenDefaultTrue) << c.value;
    }
    // Booleans are stored as 1 and 0, and integers as plain decimal with a sign.
    ini.WriteBool("B", "t", true);
    ini.WriteBool("B", "f", false);
    ini.WriteInteger("B", "n", -2147483643);
    EXPECT_EQ(ini.ReadString("B", "t", ""), "1");
    EXPECT_EQ(ini.ReadString("B", "f", ""), "0");
    EXPECT_EQ(ini.ReadString("B", "n", ""), "-2147483643");
}

TEST(FastMemIniFile, DatesTimesAndNumbersRoundTripAndBadOnesGiveTheDefault)
{
    TFastMemIniFile ini{QString()};
    // 29 February 2004 is a leap day, so the date must survive exactly, not be rolled over.
    const QDate date(2004, 2, 29);
    const QTime time(23, 59, 58);
    ini.WriteDate("S", "d", date);
    ini.WriteTime("S", "t", time);
    ini.WriteDateTime("S", "dt", QDateTime(date, time));
    ini.WriteFloat("S", "f", 0.1);
    EXPECT_EQ(ini.ReadDate("S", "d", QDate()), date);
    EXPECT_EQ(ini.ReadTime("S", "t", QTime()), time);
    EXPECT_EQ(ini.ReadDateTime("S", "dt", QDateTime()), QDateTime(date, time));
    // Exact equality for 0.1 means the written text carries enough digits to give back the same
    // double.
    EXPECT_EQ(ini.ReadFloat("S", "f", 0), 0.1);

    ini.WriteString("S", "bad", "not a value");
    const QDate defDate(1999, 1, 1);
    EXPECT_EQ(ini.ReadDate("S", "bad", defDate), defDate);
    EXPECT_EQ(ini.ReadTime("S", "bad", QTime(1, 2)), QTime(1, 2));
    EXPECT_EQ(ini.ReadFloat("S", "bad", 2.5), 2.5);
    EXPECT_EQ(ini.ReadFloat("S", "missing", 2.5), 2.5);
    // Only finite numbers are numbers: an infinite or undefined size or
    // position would poison every computation that reads it.
    for (const char *bad : {"inf", "-inf", "INF", "infinity", "nan", "NaN", "1e400"}) {
        // 1e400 overflows a double to infinity, so it is refused like the named infinities.
        ini.WriteString("S", "bad", bad);
        EXPECT_EQ(ini.ReadFloat("S", "bad", 2.5), 2.5) << bad;
    }
    // Blanks around a number are accepted, and exponents are read: -1.25e2 is -125.
    ini.WriteString("S", "f", " -1.25e2 ");
    EXPECT_EQ(ini.ReadFloat("S", "f", 0), -125.0);
}

TEST(FastMemIniFile, ListsSectionsKeysAndValues)
{
    TFastMemIniFile ini(QString(), "[B]\nx=1\n=plain\n[A]\ny=2\n");
    // The list is filled beforehand to show that the Read calls replace its content instead of
    // appending to it.
    QStringList list{"left over"};
    ini.ReadSection("b", list);
    // The "=plain" line has an empty key, so it appears as "".
    EXPECT_EQ(list, QStringList({"x", ""}));
    ini.ReadSectionValues("B", list);
    EXPECT_EQ(list, QStringList({"x=1", "=plain"}));
    // A missing section clears the list and adds nothing.
    ini.ReadSection("missing", list);
    EXPECT_TRUE(list.isEmpty());
    list = QStringList{"left over"};
    ini.ReadSectionValues("missing", list);
    EXPECT_TRUE(list.isEmpty());
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"A", "B"}));
}

TEST(FastMemIniFile, AReleasedSectionStaysWithoutEntriesAndTheOthersKeepTheirs)
{
    // C repeats A's line: released, A takes nothing of C's with it.
    TFastMemIniFile ini(QString(), "[A]\nx=1\n[B]\ny=2\nz=3\n[b]\nw=4\n[C]\nx=1\n");
    EXPECT_EQ(ini.ReadString("B", "y", "none"), QString("2")); // the section the reader found last
    // Releasing b empties the section that lookups under this name reach, the one holding y and z.
    // Its header stays, and the later [b] keeps w=4, as the final text shows.
    EXPECT_TRUE(ini.ReleaseSection("b"));
    // A name with no section gives false and changes nothing.
    EXPECT_FALSE(ini.ReleaseSection("D"));
    EXPECT_FALSE(ini.ValueExists("B", "y"));
    EXPECT_EQ(ini.ReadString("B", "z", "none"), QString("none"));
    EXPECT_EQ(ini.ReadString("A", "x", "none"), QString("1"));
    // Releasing A leaves C's identical x=1 line intact.
    EXPECT_TRUE(ini.ReleaseSection("A"));
    EXPECT_EQ(ini.ReadString("C", "x", "none"), QString("1"));
    ini.WriteString("B", "v", "5");
    ini.WriteString("C", "x", "2");
    // A stays as a bare header. B holds only the entry written after the release.
    EXPECT_EQ(ini.Text(), QByteArray("[A]\r\n\r\n[B]\r\nv=5\r\n\r\n[b]\r\nw=4\r\n\r\n[C]\r\nx=2\r\n\r\n"));
}

TEST(FastMemIniFile, FileLifecycle)
{
    const QString dir = TestEnv::MakeTempDir();

    // A missing file is an empty container; UpdateFile creates it, empty.
    const QString empty = dir + "/empty.ini";
    // A temporary object is enough: UpdateFile creates the missing file with no bytes.
    TFastMemIniFile(empty).UpdateFile();
    ASSERT_TRUE(QFile::exists(empty));
    EXPECT_EQ(TestEnv::ReadFile(empty), QByteArray());

    // Reading happens once, at creation; destruction never writes.
    const QString path = TestEnv::WriteFile(dir + "/a.ini", "[A]\nk=1\n");
    {
        TFastMemIniFile ini(path);
        // The file changes after construction, but the container still shows the content it read
        // at creation.
        TestEnv::WriteFile(path, "[B]\nchanged=1\n");
        EXPECT_EQ(ini.ReadString("A", "k", "-"), "1");
        // This write is lost when the object goes out of scope, because only UpdateFile saves.
        ini.WriteString("A", "k", "2");
    }
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[B]\nchanged=1\n"));

    // Clear drops the content and keeps the file name.
    TFastMemIniFile ini(path);
    // Clear empties the content but keeps the path, so UpdateFile below overwrites the same file.
    ini.Clear();
    QStringList sections;
    ini.ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
    ini.WriteString("C", "k", "v");
    ini.UpdateFile();
    EXPECT_EQ(TestEnv::ReadFile(path), QByteArray("[C]\r\nk=v\r\n\r\n"));
}

TEST(FastMemIniFile, AFailedWriteKeepsTheContentForARetry)
{
    const QString dir = TestEnv::MakeTempDir() + "/not-yet";
    TFastMemIniFile ini(dir + "/a.ini");
    ini.WriteString("A", "k", "v");
    // The folder does not exist yet, so the write throws. The content stays in memory.
    EXPECT_THROW(ini.UpdateFile(), EStreamError);
    ASSERT_TRUE(QDir().mkpath(dir));
    // After the folder is created, the same object writes what it kept.
    ini.UpdateFile();
    EXPECT_EQ(TestEnv::ReadFile(dir + "/a.ini"), QByteArray("[A]\r\nk=v\r\n\r\n"));
}

TEST(FastMemIniFile, AFileThatCannotBeReadFailsTheConstruction)
{
    const QString dir = TestEnv::MakeTempDir();
    // A folder is not a readable file, so the constructor throws EFOpenError.
    EXPECT_THROW(TFastMemIniFile ini(dir), EFOpenError);
}

TEST(CustomFastIniFile, TypedOperationsGoThroughTheStringSlots)
{
    // Strings are stored under "section/key". The other slots do nothing, because only the typed
    // calls built on ReadString and WriteString are tested.
    class MapIni : public TCustomFastIniFile {
    public:
        MapIni() : TCustomFastIniFile("map") {}
        std::map<QString, QString> values;
        QString ReadString(const QString &s, const QString &k, const QString &def) override
        {
            const auto it = values.find(s + "/" + k);
            return it == values.end() ? def : it->second;
        }
        void WriteString(const QString &s, const QString &k, const QString &v) override { values[s + "/" + k] = v; }
        void ReadSection(const QString &, QStringList &) override {}
        void ReadSections(QStringList &) override {}
        void ReadSectionValues(const QString &, QStringList &) override {}
        void UpdateFile() override {}
    } ini;
    ini.WriteBool("S", "b", true);
    ini.WriteInteger("S", "i", -12);
    // A value placed directly in the map is read as 16 by ReadInteger, which shows the typed read
    // parses what the string slot returns.
    ini.values["S/h"] = "0x10";
    EXPECT_EQ(ini.values["S/b"], "1");
    EXPECT_TRUE(ini.ReadBool("S", "b", false));
    EXPECT_EQ(ini.ReadInteger("S", "i", 0), -12);
    EXPECT_EQ(ini.ReadInteger("S", "h", 0), 16);
}
