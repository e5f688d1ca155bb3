#include "Src/Editor/System/DefaultPrjProperties_Prj.h"
#include "Src/Editor/System/ExtraObjects/RunMode.h"
#include "Src/Editor/System/GlobalPrjProperties_Prj.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Folders.h"
#include "platform/ui/Prompts.h"
#include "tests/support/FreshGlobalDefaults.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

class ProjectDefaultsTest : public ::testing::Test {
protected:
    FreshGlobalDefaults fresh;

    static QString DefaultsFile() { return Folders::WritableFile(TGlobalPrjProperties::FileName); }
    static void WriteDefaults(const QByteArray &text) { TestEnv::WriteFile(DefaultsFile(), text); }
    static TGlobalPrjProperties &Global() { return TGlobalPrjProperties::Instance(); }
    static int Int(const char *name) { return Global().ValueByName(name)->GetInt(); }
    static bool InheritsFrameSize() { return Global().ValueByName("InheritFrameSize")->GetBool(); }
};

TEST_F(ProjectDefaultsTest, BuiltInDefaultsAreTheFixedFrameAndWipeZero)
{
    TDefaultPrjProperties &d = TDefaultPrjProperties::Instance();
    EXPECT_EQ(&d, &TDefaultPrjProperties::Instance());
    EXPECT_EQ(d.Parent(), nullptr);
    EXPECT_EQ(d.ValueByName("FrameWidth")->GetInt(), 800);
    EXPECT_EQ(d.ValueByName("FrameHeight")->GetInt(), 600);
    EXPECT_EQ(d.ValueByName("WipeGroupIdx")->GetInt(), 0);
    EXPECT_FALSE(d.ValueByName("WipeIdx")->IsAssigned());
    EXPECT_EQ(d.ValueByName("WipeIdx")->GetDescr()->Section, QString("Settings"));
    EXPECT_EQ(Global().Parent(), &d);
}

TEST_F(ProjectDefaultsTest, AUserChoiceIsWrittenByteForByte)
{
    Global().ValueByName("FrameWidth")->SetInt(1024);
    Global().ValueByName("FrameHeight")->SetInt(768);
    Global().ValueByName("WipeGroupIdx")->SetInt(3);
    Global().ValueByName("WipeIdx")->SetInt(0);
    TGlobalPrjProperties::ReleaseInstance();
    EXPECT_EQ(TestEnv::ReadFile(DefaultsFile()), QByteArray("[]\r\nInheritFrameSize=0\r\nFrameWidth=1024\r\nFrameHeight=768\r\n\r\n"
                                                           "[Settings]\r\nWipeGroupIdx=3\r\nWipeIdx=0\r\n\r\n"));
    // And the next run reads it back.
    EXPECT_EQ(Int("FrameWidth"), 1024);
    EXPECT_EQ(Int("FrameHeight"), 768);
    EXPECT_EQ(Int("WipeGroupIdx"), 3);
    EXPECT_FALSE(InheritsFrameSize());
}

TEST_F(ProjectDefaultsTest, FilesReadAndWrittenBack)
{
    struct Case {
        const char *file; // nullptr: no file
        int width, height;
        bool inherits;
        const char *writtenBack;
    } cases[] = {
        {nullptr, 800, 600, true, ""},
        {"", 800, 600, true, ""},
        // Without the flag in the file, it keeps its default: on.
        {"[]\nFrameWidth=1024\nFrameHeight=768\n", 800, 600, true, ""},
        // A width of 0 switches back to the built-in size; no frame keys are written then.
        {"[]\nInheritFrameSize=0\nFrameWidth=0\n", 800, 600, true, ""},
        // A height without own value or default reads the built-in one.
        {"[]\nInheritFrameSize=0\nFrameWidth=1024\n", 1024, 600, false,
         "[]\r\nInheritFrameSize=0\r\nFrameWidth=1024\r\n\r\n"},
        // Unreadable numbers read as -1 and are kept; only 0 means "built in".
        {"[]\r\nInheritFrameSize=0\r\nFrameWidth=wide\r\nFrameHeight=700\r\n", -1, 700, false,
         "[]\r\nInheritFrameSize=0\r\nFrameWidth=-1\r\nFrameHeight=700\r\n\r\n"},
        // Section and key names in any letter case; wipe values written whenever assigned, 0 too.
        {"[SETTINGS]\nwipegroupidx=5\nWIPEIDX=0\n", 800, 600, true, "[Settings]\r\nWipeGroupIdx=5\r\nWipeIdx=0\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        FreshGlobalDefaults::Drop();
        if (c.file) WriteDefaults(c.file);
        EXPECT_EQ(Int("FrameWidth"), c.width);
        EXPECT_EQ(Int("FrameHeight"), c.height);
        EXPECT_EQ(InheritsFrameSize(), c.inherits);
        // Only read, the list writes nothing at its end: what another editor
        // wrote meanwhile stays.
        const QByteArray before = c.file ? TestEnv::ReadFile(DefaultsFile()) : QByteArray();
        TGlobalPrjProperties::ReleaseInstance();
        EXPECT_EQ(TestEnv::ReadFile(DefaultsFile()), before);
        EXPECT_EQ(QFile::exists(DefaultsFile()), c.file != nullptr);
        // Saved (OK in the dialog), it is written as it reads.
        TGlobalPrjProperties::Instance().Save();
        EXPECT_EQ(TestEnv::ReadFile(DefaultsFile()), QByteArray(c.writtenBack));
        EXPECT_FALSE(Global().IsModified());
    }
}

TEST_F(ProjectDefaultsTest, SettingTheWidthTakesTheHeightAsItIsNow)
{
    Global().ValueByName("FrameWidth")->SetInt(1000);
    EXPECT_FALSE(InheritsFrameSize());
    TPropValue *height = Global().ValueByName("FrameHeight");
    EXPECT_TRUE(height->IsAssigned());
    EXPECT_EQ(height->GetInt(), 600);
    // Inheriting again brings back the built-in size.
    Global().ValueByName("FrameWidth")->ResetToInherited(false);
    EXPECT_EQ(Int("FrameWidth"), 800);
}

TEST_F(ProjectDefaultsTest, TheWritableCopyIsReadFirstInAnyLetterCase)
{
    // The program folder of the tests is writable, so it is the writable folder too.
    TestEnv::WriteFile(Folders::ProgramDir() + "/GLOBALDEFAULTS.DAT", "[Settings]\nWipeGroupIdx=7\n");
    EXPECT_EQ(Int("WipeGroupIdx"), 7);
    Global().ValueByName("WipeGroupIdx")->SetInt(8);
    TGlobalPrjProperties::ReleaseInstance();
    // Written back where it was found, not beside it under another spelling.
    EXPECT_EQ(TestEnv::ReadFile(Folders::ProgramDir() + "/GLOBALDEFAULTS.DAT"),
              QByteArray("[Settings]\r\nWipeGroupIdx=8\r\n\r\n"));
    EXPECT_FALSE(QFile::exists(Folders::ProgramDir() + "/GlobalDefaults.dat"));
    QFile::remove(Folders::ProgramDir() + "/GLOBALDEFAULTS.DAT");
}

// The release is the editor's way out: a failed write there never raises (it
// runs as the data module goes), and it is told once: in a box of its own,
// or not again when a failed Save already told the user these values are not
// on disk. Either way the instance is gone and the end goes on.
TEST_F(ProjectDefaultsTest, AFailedWriteAtTheEndIsToldOnceAndTheInstanceIsGone)
{
    struct Case {
        const char *name;
        bool savedFirst; // OK in the dialog, whose write failed and was raised
        int boxesAtTheEnd;
    } cases[] = {
        {"changed, never saved", false, 1},
        {"a failed save told the user", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FreshGlobalDefaults::Drop();
        // A folder where the file should go: it is not read, and it cannot be written.
        ASSERT_TRUE(QDir().mkpath(DefaultsFile()));
        Global().ValueByName("WipeIdx")->SetInt(2);
        if (c.savedFirst) {
            Global().ValueByName("FrameWidth")->SetInt(1920);
            EXPECT_THROW(Global().Save(), EStreamError);
        }
        TestEnv::Prompts().Clear();
        for (int i = 0; i < c.boxesAtTheEnd; ++i) TestEnv::Prompts().Answer(mrOk);
        EXPECT_NO_THROW(TGlobalPrjProperties::ReleaseInstance());
        ASSERT_EQ(TestEnv::Prompts().Requests().size(), size_t(c.boxesAtTheEnd));
        if (c.boxesAtTheEnd) {
            EXPECT_TRUE(TestEnv::Prompts().Texts().first().contains(TGlobalPrjProperties::FileName));
        }
        EXPECT_EQ(Int("WipeIdx"), 0); // a new instance, read afresh
        QDir(DefaultsFile()).removeRecursively();
    }
    FreshGlobalDefaults::Drop();
}

// A failed Save leaves the values changed: the release writes them once the
// disk takes them again, without a word.
TEST_F(ProjectDefaultsTest, ValuesWhoseSaveFailedAreWrittenAtTheEndWhenTheDiskTakesThem)
{
    ASSERT_TRUE(QDir().mkpath(DefaultsFile()));
    Global().ValueByName("FrameWidth")->SetInt(1280);
    EXPECT_THROW(Global().Save(), EStreamError);
    ASSERT_TRUE(QDir(DefaultsFile()).removeRecursively());
    TestEnv::Prompts().Clear();
    TGlobalPrjProperties::ReleaseInstance();
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
    EXPECT_TRUE(TestEnv::ReadFile(DefaultsFile()).contains("FrameWidth=1280"));
}

TEST_F(ProjectDefaultsTest, TheReplayerNeverWritesNorMarks)
{
    WriteDefaults("[Settings]\nWipeGroupIdx=4\n");
    RunMode::Scope replayer(RunMode::TRunMode::Replayer);
    EXPECT_EQ(Int("WipeGroupIdx"), 4);
    Global().ValueByName("WipeGroupIdx")->SetInt(9);
    EXPECT_FALSE(Global().IsModified());
    TGlobalPrjProperties::ReleaseInstance();
    EXPECT_EQ(TestEnv::ReadFile(DefaultsFile()), QByteArray("[Settings]\nWipeGroupIdx=4\n"));
}

}
