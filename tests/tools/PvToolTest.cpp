/*
 * Runs the pvtool probe as a separate program for each test and checks what it prints, its exit
 * code and its error text. It covers seeded random draws, refusal of malformed numbers, text
 * decoding, refusal of named pipes and missing files, ini rewriting, transition frames drawn as
 * text, dataset filtering, slide placement and PDF printing, and the bytes of a path's parts.
 * Tests that read only printed text go through RunPvTool. Tests that check a refusal call
 * TestEnv::RunTool with places for the exit code and the error text.
 */
#include "platform/base/NativeNames.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {
// Shorthand for the calls whose exit code and error text the test does not read.
QString RunPvTool(const QStringList &args) { return TestEnv::RunTool("pvtool", args); }
}

TEST(PvTool, RandomPrintsTheFormulasDraws)
{
    QString expected;
    // The expected draws come from the same formula: step the 32-bit state, then scale it into the
    // range by taking the high word of state times range. From seed 1 the state becomes 134775814,
    // and 134775814 * 100 = 13477581400, whose top 32 bits give 3.
    uint32_t s = 1;
    for (int i = 0; i < 5; ++i) {
        s = s * 134775813u + 1u;
        // Widening to 64 bits keeps s * 100 from wrapping before the shift.
        expected += QString::number((uint64_t(s) * 100u) >> 32) + "\n";
    }
    // The arguments are seed 1, range 100 and five draws, as the expected text is built.
    EXPECT_EQ(RunPvTool({"random", "1", "100", "5"}), expected);
}

TEST(PvTool, BadNumbersAreRefusedWithTheirText)
{
    // The prj-print case below must refuse "abc" before it writes this file; the check after the
    // loop relies on that.
    const QString pdf = TestEnv::MakeTempDir() + "/o.pdf";
    const struct {
        QStringList args;
        const char *error;
    } bad[] = {{{"random", "x", "5", "2"}, "\"x\" is not a whole number"},
               {{"random", "1", "5x", "2"}, "\"5x\" is not a whole number"},
               {{"random", "1", "5", "-1"}, "\"-1\" is not a whole number"},
               {{"random", "4294967296", "5", "2"}, "\"4294967296\" is not a whole number"},
               {{"random", "1", "", "2"}, "\"\" is not a whole number"},
               {{"random", "1", "1.5", "2"}, "\"1.5\" is not a whole number"},
               {{"settings-set", "K", "n", "seven", "int"}, "\"seven\" is not a whole number"},
               {{"prj-print", "AUTOSHOW.QVP", "2", "abc", pdf}, "\"abc\" is not a whole number"},
               {{"filter-kernels", "0.5", "abc"}, "\"abc\" is not a number"},
               {{"filter-kernels", "nan"}, "\"nan\" is not a number"},
               {{"filter-kernels", " 1"}, "\" 1\" is not a number"}};
    // Each refusal prints nothing on standard output, exits with 1 and names the rejected text.
    // Negative, fractional, empty, trailing-garbage and 2^32 values are all refused as whole
    // numbers.
    for (const auto &c : bad) {
        const std::string what = c.args.join(' ').toStdString();
        int rc = 0;
        QString errors;
        EXPECT_EQ(TestEnv::RunTool("pvtool", c.args, &rc, &errors), QString()) << what;
        EXPECT_EQ(rc, 1) << what;
        EXPECT_TRUE(errors.contains(QStringLiteral("error: ") + c.error)) << errors.toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    // A sign and an exponent are accepted as a number, unlike a leading blank or "nan".
    EXPECT_TRUE(RunPvTool({"filter-kernels", "0.5", "-1e0"}).startsWith("Box support 0.5 "));
    // The whole unsigned range of seeds is taken: the largest gives the
    // draws of its signed spelling.
    EXPECT_EQ(RunPvTool({"random", "4294967295", "100", "3"}), RunPvTool({"random", "-1", "100", "3"}));
}

TEST(PvTool, TextDecodePrintsUtf8)
{
    // The expected output reads 0xE9 as é and 0x80 as the euro sign, as Windows-1252 reads them.
    const QString f = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/t.txt", "caf\xe9 \x80");
    EXPECT_EQ(RunPvTool({"text-decode", f}).toUtf8(), QByteArray("caf\xc3\xa9 \xe2\x82\xac"));
}

// A named pipe has no writer here: a reader that opened it would wait for
// ever. Each probe refuses it, and a missing file, at once, says why and
// fails.
TEST(PvTool, ReadersOfANamedFileRefuseAPipeOrAMissingFile)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString pipe = dir + "/pipe.jpg", missing = dir + "/missing.jpg";
    // The FIFO is made in the test's own folder; without it none of the pipe cases below would
    // test anything.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString picture = dir + "/page.bmp";
    // A real picture for dcx-append's second argument, so that only the pipe can be the cause of
    // its refusal.
    RunProgram("convert", {"-size", "8x6", "xc:red", picture});
    // Only the end of the error text is matched, so the probe may put more before these words.
    const QString notRegular = "error: Cannot open file \"" + pipe + "\". Not a regular file\n";
    const QString notThere = "error: Cannot open file \"" + missing + "\". No such file or directory\n";
    const struct {
        QStringList args;
        QString error;
    } cases[] = {
        {{"text-decode", pipe}, notRegular},
        {{"version-info", pipe}, notRegular},
        {{"exif", pipe}, notRegular},
        {{"exif", missing}, notThere},
        {{"exif", pipe, "--xml"}, notRegular},
        {{"exif-comment", pipe, "hi"}, notRegular},
        {{"exif-comment", missing, "hi"}, notThere},
        {{"iptc", pipe}, notRegular},
        {{"iptc", missing}, notThere},
        {{"dcx-append", pipe, picture}, notRegular},
    };
    for (const auto &c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        int rc = 0;
        QString errors;
        EXPECT_EQ(TestEnv::RunTool("pvtool", c.args, &rc, &errors), QString()) << what;
        EXPECT_EQ(rc, 1) << what;
        EXPECT_TRUE(errors.endsWith(c.error)) << what << ": " << errors.toStdString();
    }
    // Neither exif-comment nor iptc may create the file they were refused.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(PvTool, IniNormalizeWritesWhatUpdateFileWrites)
{
    // The input has junk before the first section, a comment line, an empty section name, a lone
    // CR, a CRLF, no final newline and a non-UTF-8 byte. In the expected output the junk and
    // comment are gone, sections come in name order, every line ends in CRLF with a blank line
    // after each section, and é is UTF-8.
    const QString f = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/p.qvp",
                                         "junk\n[Settings]\nLoop=0\r\n;c\n[]\rFrameWidth=800\n[Div]\nInfo=caf\xe9");
    EXPECT_EQ(RunPvTool({"ini-normalize", f}).toUtf8(), QByteArray("[]\r\nFrameWidth=800\r\n\r\n[Div]\r\nInfo=caf\xc3\xa9\r\n\r\n"
                                                                 "[Settings]\r\nLoop=0\r\n\r\n"));
}

TEST(PvTool, TransitionShowsFramesOfARegisteredClass)
{
    // The frame count heads the output; "end" shows the last frame and a number shows that frame.
    EXPECT_EQ(RunPvTool({"transition", "TFlickerFreeTransition", "--size", "3x2", "--show", "end"}), "frames 1\n###\n###\n");
    EXPECT_EQ(RunPvTool({"transition", "TFlickerFreeTransition", "--size", "3x2", "--depth", "16", "--show", "0"}),
              "frames 1\n...\n...\n");
    // Published settings by name: a two-pass fuse of style 2 reversed, seen at its end and after frame 1.
    EXPECT_EQ(RunPvTool({"transition", "TFuseTransition", "--size", "8x2", "Style=2", "Reversed=1", "PassSetting=1", "--show", "end"}),
              "frames 8\n########\n########\n");
    // Booleans are accepted both as 1 and as true.
    EXPECT_EQ(RunPvTool({"transition", "TFuseTransition", "--size", "8x8", "Style=4", "Reversed=true", "--show", "1"}),
              "frames 8\n" + QString(".......#\n").repeated(8));
    // An unknown class, a zero width, an unknown setting and a frame past the last each exit with
    // 2 and give an error text.
    for (const QStringList &bad : {QStringList{"transition", "TNoSuchTransition", "--size", "3x2"},
                                   QStringList{"transition", "TFlickerFreeTransition", "--size", "0x2"},
                                   QStringList{"transition", "TFlickerFreeTransition", "--size", "3x2", "Nonsense=1"},
                                   QStringList{"transition", "TFlickerFreeTransition", "--size", "3x2", "--show", "5"}}) {
        int code = 0;
        QString errors;
        TestEnv::RunTool("pvtool", bad, &code, &errors);
        EXPECT_EQ(code, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
    }
}

// Every published setting goes through the editor forms' path: directions by
// name or number, and the class's own settings; the pictures' codes tell
// pixels apart far beyond 256 pixels.
TEST(PvTool, TransitionTakesDirectionsAndEverySetting)
{
    // Every final frame below is fully '#'. The drip's 27 frames match the height and the push's
    // 41 frames match the width.
    const QString whole = QString(QString(41, QLatin1Char('#')) + QLatin1Char('\n')).repeated(27);
    EXPECT_EQ(RunPvTool({"transition", "TDripTransition", "Direction=tedUp", "--size", "41x27", "--show", "end"}), "frames 27\n" + whole);
    EXPECT_EQ(RunPvTool({"transition", "TPushTransition", "Direction=tedLeft", "--size", "41x27", "--show", "end"}), "frames 41\n" + whole);
    EXPECT_EQ(RunPvTool({"transition", "TWipeTransition", "Direction=tedOut", "--size", "41x27", "--show", "end"}), "frames 20\n" + whole);
    // The direction is taken: a hard wipe from the right, by name and by number.
    EXPECT_EQ(RunPvTool({"transition", "TWipeTransition", "Direction=tedLeft", "BandWidth=0", "--size", "10x1", "--show", "3"}),
              "frames 10\n.......###\n");
    // The number 2 gives the same frame as tedLeft.
    EXPECT_EQ(RunPvTool({"transition", "TWipeTransition", "Direction=2", "BandWidth=0", "--size", "10x1", "--show", "3"}),
              "frames 10\n.......###\n");
    // The product's own classes, built by name.
    EXPECT_EQ(RunPvTool({"transition", "TSideBlindsWipeTransition", "Direction=tedLeft", "CellSize=4", "--size", "8x1", "--show", "1"}),
              "frames 4\n..#...#.\n");
    // A drip moves the new picture's first column over the area: beyond 256
    // pixels the moved copies still read as moved.
    const QString drip = RunPvTool({"transition", "TDripTransition", "--size", "800x1", "--show", "1"});
    // Header, then 800 characters and the row's newline.
    ASSERT_EQ(drip.size(), QString("frames 800\n").size() + 801) << drip.left(40).toStdString();
    const QString row = drip.section(QLatin1Char('\n'), 1, 1);
    // These columns are the multiples of 256 within the 800.
    for (int x : {256, 512, 768}) EXPECT_EQ(row[x], QLatin1Char('+')) << x;

    // The refusals are a direction the drip does not take, an unknown name, an out-of-range
    // number, a non-numeric style and a non-boolean flag; each exits with 2.
    for (const QStringList &bad : {QStringList{"transition", "TDripTransition", "Direction=tedIn", "--size", "4x4"},
                                   QStringList{"transition", "TDripTransition", "Direction=sideways", "--size", "4x4"},
                                   QStringList{"transition", "TDripTransition", "Direction=11", "--size", "4x4"},
                                   QStringList{"transition", "TFuseTransition", "Style=x", "--size", "4x4"},
                                   QStringList{"transition", "TFuseTransition", "Reversed=maybe", "--size", "4x4"}}) {
        int code = 0;
        QString errors;
        TestEnv::RunTool("pvtool", bad, &code, &errors);
        EXPECT_EQ(code, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
    }
}

TEST(PvTool, DatasetFilterPrintsTheKeptRowsInIndexOrder)
{
    // "Size:int" types the column; plum's empty Size is its null.
    const QString f = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/t.tsv",
                                         "Name\tSize:int\nPear\t3\nApple\t7\nplum\t\nApricot\t1\n");
    // 'a*' keeps Apple and Apricot, so LIKE ignores case here; plum is kept by its null and Pear
    // is dropped. The Name index puts plum after Apricot, again without regard to case.
    EXPECT_EQ(RunPvTool({"dataset-filter", f, "Name LIKE 'a*' OR Size IS NULL", "Name:C"}),
              QStringLiteral("Apple\t7\nApricot\t1\nplum\t\n3 of 4 rows\n"));
}

TEST(PvTool, PrintPlaceAndPrjPrintPlaceTheSlideOnThePage)
{
    // At 50% the slide is 4960 * 0.5 = 2480 wide and 2480 * 768 / 1024 = 1860 high, centred at
    // (4960 - 2480) / 2 = 1240 and (7016 - 1860) / 2 = 2578.
    EXPECT_EQ(RunPvTool({"print-place", "1024", "768", "4960", "7016", "50"}), "1240 2578 2480 1860\n");
    const QString dir = TestEnv::MakeTempDir();
    RunPvTool({"demo-show", dir + "/demo"});
    // Slide 4 is the complex slide; slide 0 is the tune, which prints nothing.
    const QString printed = RunPvTool({"prj-print", dir + "/demo/AUTOSHOW.QVP", "4", "100", dir + "/s.pdf"});
    EXPECT_TRUE(printed.startsWith("1024x768 on ")) << printed.toStdString();
    EXPECT_TRUE(printed.endsWith(" -> " + dir + "/s.pdf\n")) << printed.toStdString();
    int refused = -1;
    // Slide 0 prints nothing, so the command exits with 1 and leaves no PDF behind.
    TestEnv::RunTool("pvtool", {"prj-print", dir + "/demo/AUTOSHOW.QVP", "0", "100", dir + "/tune.pdf"}, &refused);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(QFile::exists(dir + "/tune.pdf"));
    int rc = -1;
    // pdfinfo must read the written file and find exactly one page in it.
    const QString info = RunProgram("pdfinfo", {dir + "/s.pdf"}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
}

// The probe of a path's parts gives the bytes the programs take: for a name
// that is no text, and for a link in another folder to a file in a folder
// whose name is no text, where the file the link leads to lies.
TEST(PvTool, PathPartsAreTheBytesTheProgramsTake)
{
    // Raw bytes, since 0xE9 alone is not valid UTF-8 and such a name would not survive a round
    // trip through QString.
    const QByteArray dir = NativeNames::Encode(TestEnv::MakeTempDir());
    ASSERT_EQ(::mkdir((dir + "/caf\xE9").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/links").constData(), 0755), 0);
    TestEnv::WriteFile(NativeNames::Decode(dir + "/caf\xE9/show.\xE9QVP"), "x");
    // A relative link, so the canonical path must come from following it.
    TestEnv::MakeLinks(dir, {{"/links/show.QVP", "../caf\xE9/show.\xE9QVP"}});
    // The temp folder may itself lie behind links, so canonical paths start from its resolved
    // form.
    const QByteArray real = TestEnv::RealPath(dir);
    const struct {
        QByteArray Path, Parts;
    } cases[] = {
        {dir + "/caf\xE9/show.\xE9QVP", "suffix=\xE9QVP\nfolder=" + dir + "/caf\xE9\nabsolute=" + dir +
                                            "/caf\xE9/show.\xE9QVP\ncanonical=" + real + "/caf\xE9/show.\xE9QVP\nfile-folder=" +
                                            dir + "/caf\xE9\n"},
        {dir + "/links/show.QVP", "suffix=QVP\nfolder=" + dir + "/links\nabsolute=" + dir + "/links/show.QVP\ncanonical=" +
                                      real + "/caf\xE9/show.\xE9QVP\nfile-folder=" + real + "/caf\xE9\n"},
        {dir + "/links/none", "suffix=\nfolder=" + dir + "/links\nabsolute=" + dir + "/links/none\ncanonical=\nfile-folder=" +
                                  dir + "/links\n"},
    };
    // Compared as bytes, so the non-UTF-8 names are checked exactly as the probe writes them.
    // Through the link, canonical and file-folder lead to the target; for a missing file canonical
    // is empty.
    for (const auto &c : cases) EXPECT_EQ(TestEnv::RunToolBytes("pvtool", {"path-parts", c.Path}), c.Parts) << c.Path.constData();
}
