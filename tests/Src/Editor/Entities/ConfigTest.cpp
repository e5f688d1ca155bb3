/*
 * Checks how the program's configuration is found in the program folder, parsed, cached and
 * released. GetPrjConfig loads it on first use. Some getters keep the value read then, while
 * others read the file again on each call. FreePrjConfig drops the loaded copy so the next call
 * loads anew. Each test starts and ends with no config file and nothing loaded, so no case sees a
 * configuration cached by another.
 */
#include "Src/Editor/Entities/Config_QV.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    void Clean()
    {
        FreePrjConfig();
        QDir dir(TestEnv::ProgramDir());
        for (const QString &f : dir.entryList({"config.dat"}, QDir::Files)) dir.remove(f);
    }
    static QString Dir() { return TestEnv::ProgramDir(); }
    static void WriteConfig(const QByteArray &text, const QString &name = "Config.dat")
    {
        TestEnv::WriteFile(Dir() + "/" + name, text);
    }
    static QString Parent() { return QFileInfo(Dir()).absolutePath(); }
};

// With no file, the reported path still names Config.dat in the program folder. The help file and
// the menu layouts folder come out absolute under that folder, while Doc and Thumbnails stay bare
// names.
TEST_F(ConfigTest, WithoutAFileEveryValueIsItsDefault)
{
    const TPrjConfig &c = GetPrjConfig();
    EXPECT_EQ(c.GetFileName(), Dir() + "/Config.dat");
    EXPECT_TRUE(c.GetShowSplash());
    EXPECT_EQ(c.LogLevel(), 0);
    EXPECT_EQ(c.HelpFileName(), Dir() + "/Pictavio.chm");
    EXPECT_FALSE(c.GetSaveAllProps());
    EXPECT_EQ(c.GetDocDir(), "Doc");
    EXPECT_EQ(c.GetRuntimeDataDir(), "");
    EXPECT_EQ(c.GetThumbnailsDir(), "Thumbnails");
    EXPECT_EQ(c.GetMenuThumbsLayoutTemplatesDir(), Dir() + "/MenuThumbsLayoutTemplates");
}

TEST_F(ConfigTest, ValuesAreReadWithTheProfileRules)
{
    // Section and key names match in any letter case, and a ';' line is a comment. Lines may end
    // in CR LF, LF or a lone CR. Values lose surrounding blanks and single or double quotes. Of
    // two Doc keys in one section, the first wins.
    WriteConfig("; written by the installer\r\n"
                "[dirs]\r\n"
                "  doc = \"My Docs\"  \r\n"
                "RuntimeData='/srv/pictavio'\r\n"
                "Doc=Second\r\n"
                "[Relative to runtimedata dirs]\n"
                "Thumbnails=Cache\n"
                "[DIV]\r"
                "SaveAllProps=1\r"
                "ShowSplash = 0\r"
                "[Files]\n"
                "HelpFilename=/usr/share/doc/pictavio/index.html\n"
                "[Settings]\n"
                "LogLevel=3\n",
                "CONFIG.DAT");
    const TPrjConfig &c = GetPrjConfig();
    EXPECT_EQ(c.GetFileName(), Dir() + "/CONFIG.DAT") << "found in any letter case";
    EXPECT_EQ(c.GetDocDir(), "My Docs");
    EXPECT_EQ(c.GetRuntimeDataDir(), "/srv/pictavio");
    EXPECT_EQ(c.GetThumbnailsDir(), "Cache");
    EXPECT_FALSE(c.GetShowSplash());
    EXPECT_TRUE(c.GetSaveAllProps());
    EXPECT_EQ(c.HelpFileName(), "/usr/share/doc/pictavio/index.html");
    EXPECT_EQ(c.LogLevel(), 3);
}

TEST_F(ConfigTest, MenuLayoutsFolderIsResolvedAgainstTheProgramFolder)
{
    const struct {
        const char *value;
        QString expected;
    } cases[] = {
        {"..\\Shared\\Layouts", Parent() + "/Shared/Layouts"},
        {"../Shared/Layouts", Parent() + "/Shared/Layouts"},
        {"Layouts", Dir() + "/Layouts"},
        {"D:\\Layouts", "D:\\Layouts"},
        {"/srv/layouts", "/srv/layouts"},
    };
    // There is no FreePrjConfig between cases because this getter reads the file again on each
    // call. Relative values, with either slash, are joined to the program folder; a leading ".."
    // climbs to Parent(). Values with a drive letter or a leading slash are kept as written.
    for (const auto &c : cases) {
        WriteConfig(QByteArray("[Dirs]\nMenuThumbsLayoutTemplates=") + c.value + "\n");
        EXPECT_EQ(GetPrjConfig().GetMenuThumbsLayoutTemplatesDir(), c.expected) << c.value;
    }
}

TEST_F(ConfigTest, NumbersOutOfRangeOrNotNumbers)
{
    // The level keeps only the low byte of the number read: 300 gives 44, -1 gives 255, and "$1FF"
    // (hex 511) gives 255. Text that is not a number gives 0, including the "0x" spelling and a
    // value past the int range.
    const struct {
        const char *value;
        int logLevel;
    } logLevels[] = {
        {"2", 2}, {"300", 44}, {"-1", 255}, {"$1FF", 255}, {"256", 0},
        {"99999999999", 0}, {"abc", 0}, {"", 0}, {"0x10", 0},
    };
    for (const auto &c : logLevels) {
        WriteConfig(QByteArray("[Settings]\nLogLevel=") + c.value + "\n");
        // The level is kept from the first load, so the configuration must be freed before each
        // rewritten value can show.
        FreePrjConfig();
        EXPECT_EQ(GetPrjConfig().LogLevel(), c.logLevel) << c.value;
    }
    // The splash is off only when the value reads as zero, in decimal or '$' hex. Anything else,
    // even a value that is no number or is empty, leaves it on.
    const struct {
        const char *value;
        bool show;
    } splashes[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"no", true}, {"", true}, {"$0", false}};
    for (const auto &c : splashes) {
        WriteConfig(QByteArray("[Div]\nShowSplash=") + c.value + "\n");
        EXPECT_EQ(GetPrjConfig().GetShowSplash(), c.show) << c.value;
    }
}

TEST_F(ConfigTest, LoadedFieldsStayWhileGettersSeeChanges)
{
    WriteConfig("[Settings]\nLogLevel=1\n[Div]\nShowSplash=1\n");
    const TPrjConfig &c = GetPrjConfig();
    EXPECT_EQ(c.LogLevel(), 1);
    // The rewrite shows in the splash getter at once, while the level stays 1 until a free forces
    // a new load.
    WriteConfig("[Settings]\nLogLevel=5\n[Div]\nShowSplash=0\n");
    EXPECT_FALSE(c.GetShowSplash());
    EXPECT_EQ(c.LogLevel(), 1);
    FreePrjConfig();
    EXPECT_EQ(GetPrjConfig().LogLevel(), 5);
}

TEST_F(ConfigTest, AnUnreadableFileGivesTheDefaults)
{
    // A folder in the place of the file cannot be read as one.
    QDir(Dir()).mkdir("Config.dat");
    EXPECT_TRUE(GetPrjConfig().GetShowSplash());
    EXPECT_EQ(GetPrjConfig().GetDocDir(), "Doc");
    FreePrjConfig();
    // The folder is removed after the free; the fixture's clean-up only deletes files.
    QDir(Dir()).rmdir("Config.dat");
}

TEST_F(ConfigTest, TheEndOfProgramCheckWantsTheConfigurationFreed)
{
    GetPrjConfig();
    try {
        CheckPrjConfigFreed();
        ADD_FAILURE() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_EQ(e.Message(), "Assertion failure (Src\\Editor\\Entities\\Config_QV, line 139)");
    }
    FreePrjConfig();
    EXPECT_NO_THROW(CheckPrjConfigFreed());
}

TEST_F(ConfigTest, PvToolDumpsEveryValue)
{
    WriteConfig("[Dirs]\nDoc=Docs\nMenuThumbsLayoutTemplates=..\\Layouts\n[Settings]\nLogLevel=258\n");
    const QString expected = "File=" + Dir() + "/Config.dat\n"
                             "Doc=Docs\n"
                             "RuntimeData=\n"
                             "Thumbnails=Thumbnails\n"
                             "MenuThumbsLayoutTemplates=" + Parent() + "/Layouts\n"
                             "ShowSplash=1\n"
                             "SaveAllProps=0\n"
                             "LogLevel=2\n"
                             "HelpFilename=" + Dir() + "/Pictavio.chm\n";
    // The tool runs apart from the test and loads the file itself. Level 258 prints as 2, the ".."
    // layouts folder is resolved, and unset values print their defaults.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"config-dump"}), expected);
}

}
