#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

// The expected output was checked by hand against the fixture: every setting
// in the order of the project's table with its effective value (constructor
// values and defaults where the file has none), then the nodes as stored.
TEST(ProjectTool, PrjDumpPrintsSettingsInTableOrderAndTheNodes)
{
    const QString data = TestEnv::DataDir() + "/fixtures/";
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"prj-dump", data + "audio_show.qvp"}),
              QString::fromUtf8(TestEnv::ReadFile(data + "audio_show.prj-dump.txt")));
}

TEST(ProjectTool, NodeDumpPrintsTheNodeAndItsProperties)
{
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"node-dump", TestEnv::DataDir() + "/fixtures/bell.qvn"}),
              QString("Nodes0 Kind=13 Class=TAudioNode FilePath=C:\\sounds\\bell.wav Signature=bell\n"
                      "Kind=9\nShortCut=1\nMediaFilePath=C:\\sounds\\bell.wav\nSignature=bell\nDescription=rings twice\n"
                      "HideInMenu=1\nVolume=40\nSecondChannelSelected=0\nFadeOutPreviousOn=1\n"));
}

TEST(ProjectTool, UnreadableInputIsAClearError)
{
    const QString dir = TestEnv::MakeTempDir();
    const struct {
        const char *command;
        QString file;
        const char *error;
    } cases[] = {
        {"prj-dump", dir + "/missing.qvp", "no such file"},
        {"node-dump", dir + "/missing.qvn", "no such file"},
        {"prj-dump", TestEnv::WriteFile(dir + "/bad.qvp", "[Nodes]\nCount=1\n[Nodes0]\n"),
         "is damaged: slide 1 of the 1 it names is missing or has no kind"},
        {"prj-dump", TestEnv::WriteFile(dir + "/huge.qvp", "[Nodes]\nCount=2000000000\n"),
         "is damaged: it names 2000000000 slides but holds only 1 sections"},
        {"node-dump", TestEnv::WriteFile(dir + "/slide.qvn", "[Nodes0]\nKind=7\n"), "is damaged: it names no kind of slide"},
    };
    for (const auto &c : cases) {
        int rc = 0;
        QString errors;
        TestEnv::RunTool("pvtool", {c.command, c.file}, &rc, &errors);
        EXPECT_EQ(rc, 1) << c.command << " " << c.file.toStdString();
        EXPECT_TRUE(errors.contains(c.error)) << errors.toStdString();
    }
}

// A slide from outside whose text no reader can make, as a project and as a
// node file: refused with the file's name in the user's words, by every
// reader of either (the probe's dumps and the drawing of a project), never
// as the program's own fault.
TEST(ProjectTool, DamagedSlidesAreRefusedInTheUsersWords)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray first = "[Nodes0 Object0]\nType=0\nParentIdx=-1\n";
    const struct {
        QByteArray slide;
        const char *inProject; // "%1" the subject
        const char *inNodeFile;
    } cases[] = {
        {"Kind=10\nObjectCount=2\n" + first, "object 2 of the 2 that slide 1 names is missing",
         "object 2 of the 2 that its slide names is missing"},
        {"Kind=10\nObjectCount=1\n[Nodes0 Object0]\nParentIdx=-1\nLeft=3\n", "object 1 of slide 1 has no type",
         "object 1 of its slide has no type"},
        {"Kind=10\nObjectCount=2\n" + first + "[Nodes0 Object1]\nType=77\nParentIdx=0\n",
         "object 2 of slide 1 is of type 77, which this program does not know",
         "object 2 of its slide is of type 77, which this program does not know"},
        {"Kind=4\nObjectCount=2000000000\n" + first, "object 2 of the 2000000000 that slide 1 names is missing",
         "object 2 of the 2000000000 that its slide names is missing"},
        {"Kind=999\n", "slide 1 is of kind 999, which this program does not know", "it names no kind of slide"},
        // A complex or template slide is shown by its objects: without one it
        // could be neither shown nor edited (a sound slide whose kind was
        // damaged into a complex slide's has no count at all).
        {"Kind=10\nObjectCount=0\n", "slide 1 is a complex slide without objects",
         "its slide is a complex slide without objects"},
        {"Kind=10\nFilePath=\"tune.wav\"\n", "slide 1 is a complex slide without objects",
         "its slide is a complex slide without objects"},
        {"Kind=5\nObjectCount=-1\n", "slide 1 is a complex slide without objects",
         "its slide is a complex slide without objects"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.slide.toStdString());
        const QString project = TestEnv::WriteFile(dir + "/damaged.qvp", "[Nodes]\nCount=1\n[Nodes0]\n" + c.slide);
        const QString node = TestEnv::WriteFile(dir + "/damaged.qvn", "[Nodes0]\n" + c.slide);
        const struct {
            QStringList command;
            QString error;
        } runs[] = {
            {{"prj-dump", project}, QStringLiteral("The project file \"damaged.qvp\" is damaged: %1.").arg(c.inProject)},
            {{"prj-render", project, "0", dir + "/out.png"},
             QStringLiteral("The project file \"damaged.qvp\" is damaged: %1.").arg(c.inProject)},
            {{"node-dump", node}, QStringLiteral("The node file \"%1\" is damaged: %2.").arg(node, c.inNodeFile)},
        };
        for (const auto &r : runs) {
            SCOPED_TRACE(r.command.front().toStdString());
            int rc = 0;
            QString errors;
            TestEnv::RunTool("pvtool", r.command, &rc, &errors);
            EXPECT_EQ(rc, 1);
            EXPECT_TRUE(errors.contains(r.error)) << errors.toStdString();
        }
    }
}

// A file's counts against its sections: a slide or an object beyond its
// count would open without a word and be gone at the next save, so every
// reader refuses the file in plain words: the dumps, the drawing of a slide,
// a round trip through a save, a paste of the text. A well-formed file
// beside them opens, and a save keeps every section it read.
TEST(ProjectTool, CountsAgreeWithTheSectionsOrTheFileIsRefused)
{
    const QString dir = TestEnv::MakeTempDir();
    const QByteArray sound = "Kind=13\nFilePath=\"tune.wav\"\n";
    QByteArray seven;
    for (int i = 0; i < 7; ++i) seven += "[Nodes" + QByteArray::number(i) + "]\n" + sound;
    const QByteArray objects = "[Nodes0 Object0]\nType=0\nParentIdx=-1\n[Nodes0 Object1]\nType=0\nParentIdx=0\n";
    const struct {
        const char *what;
        QByteArray text;
        const char *reason; // empty: opens
    } cases[] = {
        {"a well-formed show", "[Nodes]\nCount=3\n[Nodes0]\nKind=10\nObjectCount=2\n" + objects +
                                   "[Nodes1]\n" + sound + "[Nodes2]\nKind=4\nObjectCount=2\n" +
                                   QByteArray(objects).replace("Nodes0 ", "Nodes2 "),
         ""},
        {"no slides", "[Settings]\nVersion=3\n", ""},
        {"no count", "[Nodes]\n" + seven, "it names no slides but holds the section [Nodes0]"},
        {"no section of the count", seven, "it names no slides but holds the section [Nodes0]"},
        {"a count of 0", "[Nodes]\nCount=0\n" + seven, "it names no slides but holds the section [Nodes0]"},
        {"a count one short", "[Nodes]\nCount=6\n" + seven, "it names 6 slides but holds the section [Nodes6]"},
        {"a slide past a gap", "[Nodes]\nCount=1\n[Nodes0]\n" + sound + "[Nodes5]\n" + sound,
         "it names 1 slide but holds the section [Nodes5]"},
        {"a slide in small letters", "[Nodes]\nCount=1\n[Nodes0]\n" + sound + "[nodes1]\n" + sound,
         "it names 1 slide but holds the section [nodes1]"},
        {"an object of a slide past the count", "[Nodes]\nCount=1\n[Nodes0]\n" + sound + "[Nodes1 Object0]\nType=0\n",
         "it names 1 slide but holds the section [Nodes1 Object0]"},
        {"a complex slide's object past its count",
         "[Nodes]\nCount=1\n[Nodes0]\nKind=10\nObjectCount=1\n" + objects,
         "slide 1 names 1 object but holds the section [Nodes0 Object1]"},
        {"a menu without an object count", "[Nodes]\nCount=1\n[Nodes0]\nKind=4\n" + objects,
         "slide 1 names no objects but holds the section [Nodes0 Object0]"},
        {"a menu whose object count is no number", "[Nodes]\nCount=1\n[Nodes0]\nKind=4\nObjectCount=two\n" + objects,
         "slide 1 names \"two\" objects but holds the section [Nodes0 Object0]"},
        {"an object of a sound slide", "[Nodes]\nCount=1\n[Nodes0]\n" + sound + "[Nodes0 Object0]\nType=0\n",
         "slide 1 holds the section [Nodes0 Object0], but a slide of its kind holds no objects"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString project = TestEnv::WriteFile(dir + "/show.qvp", c.text);
        const QString saved = dir + "/saved.qvp";
        QFile::remove(saved);
        const QString error = QStringLiteral("The project file \"show.qvp\" is damaged: %1.").arg(c.reason);
        const QString clipboardError = QStringLiteral("The clipboard holds no slides that can be pasted: %1").arg(c.reason);
        const QString empty = TestEnv::WriteFile(dir + "/empty.qvp", "");
        const struct {
            QStringList command;
            QString error;
        } runs[] = {
            {{"prj-dump", project}, error},
            {{"prj-render", project, "0", dir + "/out.png"}, error},
            {{"prj-roundtrip", project, saved}, error},
            {{"nodes-paste", empty, project, "0", dir + "/pasted.qvp"}, clipboardError},
        };
        for (const auto &r : runs) {
            SCOPED_TRACE(r.command.front().toStdString());
            // A show of no slides has none to draw or paste.
            if (!c.text.contains("[Nodes0]") && *c.reason == 0 && r.command.front() != "prj-dump" &&
                r.command.front() != "prj-roundtrip")
                continue;
            int rc = 0;
            QString errors;
            TestEnv::RunTool("pvtool", r.command, &rc, &errors);
            if (*c.reason == 0) {
                EXPECT_EQ(rc, 0) << errors.toStdString();
                continue;
            }
            EXPECT_EQ(rc, 1);
            EXPECT_TRUE(errors.contains(r.error)) << errors.toStdString();
        }
        if (*c.reason != 0) {
            EXPECT_FALSE(QFile::exists(saved)) << "a file refused was saved";
            continue;
        }
        // Every section of a slide or object the file held is in the saved file.
        const QByteArray out = TestEnv::ReadFile(saved);
        for (const QByteArray &line : c.text.split('\n')) {
            if (line.startsWith("[Nodes")) {
                EXPECT_TRUE(out.contains(line + "\r\n")) << line.toStdString();
            }
        }
    }

    // A node file holds one slide, and as many objects as it names.
    const struct {
        QByteArray text;
        const char *reason;
    } nodeFiles[] = {
        {"[Nodes0]\n" + sound, ""},
        {"[Nodes0]\n" + sound + "[Nodes1]\n" + sound, "it holds the section [Nodes1], but a node file holds one slide"},
        {"[Nodes0]\nKind=10\nObjectCount=1\n" + objects, "its slide names 1 object but holds the section [Nodes0 Object1]"},
    };
    for (const auto &n : nodeFiles) {
        SCOPED_TRACE(n.text.toStdString());
        const QString node = TestEnv::WriteFile(dir + "/slide.qvn", n.text);
        int rc = 0;
        QString errors;
        TestEnv::RunTool("pvtool", {"node-dump", node}, &rc, &errors);
        EXPECT_EQ(rc, *n.reason == 0 ? 0 : 1);
        if (*n.reason != 0) {
            EXPECT_TRUE(errors.contains(QStringLiteral("The node file \"%1\" is damaged: %2.").arg(node, n.reason)))
                << errors.toStdString();
        }
    }
}

TEST(ProjectTool, PrjNewWritesTheFileOfANewShow)
{
    const QString file = TestEnv::MakeTempDir() + "/new.qvp";
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"prj-new", file}), QString());
    EXPECT_EQ(TestEnv::ReadFile(file), TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/new_project.qvp"));
}

// The fixture was written by hand: its node of the old audio code 9 is
// written as 13, settings of a new show that it lacks are written with their
// values, and a second round changes nothing more.
TEST(ProjectTool, PrjRoundtripLoadsAndSaves)
{
    const QString dir = TestEnv::MakeTempDir();
    const QString once = dir + "/once.qvp", twice = dir + "/twice.qvp";
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"prj-roundtrip", TestEnv::DataDir() + "/fixtures/audio_show.qvp", once}),
              QString());
    const QByteArray saved = TestEnv::ReadFile(once);
    EXPECT_TRUE(saved.contains("[Nodes1]\r\nKind=13\r\n"));
    EXPECT_TRUE(saved.contains("\r\nFilePath=\"C:\\music\\intro.mp3\"\r\n")); // stored paths as they were
    EXPECT_TRUE(saved.contains("\r\nAutoTextTVTextExtraHeight=5\r\n"));
    EXPECT_TRUE(saved.startsWith("[.styles]\r\nCount=0\r\n\r\n[Div]\r\n"));
    TestEnv::RunTool("pvtool", {"prj-roundtrip", once, twice});
    EXPECT_EQ(TestEnv::ReadFile(twice), saved);

    int rc = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"prj-roundtrip", dir + "/missing.qvp", twice}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(errors.contains("no such file")) << errors.toStdString();
    TestEnv::RunTool("pvtool", {"prj-new", dir + "/no folder/new.qvp"}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(errors.contains("error: ")) << errors.toStdString();
}

// A project saved over its file on a full volume (the routine File > Save
// calls): the probe fails with the reason and the file keeps every byte.
TEST(ProjectTool, ASaveThatDoesNotFitLeavesTheProjectAsItWas)
{
    ScratchVolume volume(256 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    const QString file = volume.Path() + "/show/AUTOSHOW.QVP";
    const QByteArray before = TestEnv::ReadFile(TestEnv::DataDir() + "/fixtures/audio_show.qvp");
    TestEnv::WriteFile(file, before);
    ASSERT_TRUE(volume.Fill());
    int rc = 0;
    QString errors;
    TestEnv::RunTool("pvtool", {"prj-roundtrip", file, file}, &rc, &errors);
    EXPECT_EQ(rc, 1);
    // (Qt may say things of its own first.)
    EXPECT_TRUE(errors.endsWith("error: Cannot write file \"" + file + "\". No space left on device\n")) << errors.toStdString();
    EXPECT_TRUE(TestEnv::ReadFile(file) == before) << "the project changed";
}
