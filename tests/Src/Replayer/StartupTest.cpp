// Where the replayer finds its project, the no-splash switch and the texts of
// its refusals.
#include "Src/Replayer/UserInterface/Startup_QVV.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace ReplayerStartup;

namespace {

// program is built from root, so root must stay declared first for member initialisation to give
// it a value.
struct Folders {
    QString root = TestEnv::MakeTempDir();
    QString program = root + "/show/bin";
    Folders() { QDir().mkpath(program); }
};

TEST(ReplayerStartup, AnArgumentIsUsedAndMadeAbsoluteAgainstTheWorkingFolder)
{
    Folders f;
    TestEnv::WriteFile(f.root + "/work/my show.QVP", "[Nodes]\r\nCount=0\r\n");
    // The relative first argument is joined to the working folder given as the third parameter;
    // the arguments after it do not affect the choice.
    ProjectChoice c = ChooseProjectFile({"my show.QVP", "extra", "third"}, f.program, f.root + "/work");
    EXPECT_TRUE(c.FromArgument);
    EXPECT_TRUE(c.Exists);
    EXPECT_EQ(c.File, f.root + "/work/my show.QVP");

    // A missing file named as an argument is still the choice: no fallback search is made.
    c = ChooseProjectFile({"/nonexistent/x.QVP"}, f.program, f.root);
    EXPECT_TRUE(c.FromArgument);
    EXPECT_FALSE(c.Exists);
}

TEST(ReplayerStartup, WithoutArgumentsTheTestDataFolderWinsOverTheProgramFolder)
{
    Folders f;
    ProjectChoice c = ChooseProjectFile({}, f.program, f.root);
    EXPECT_FALSE(c.FromArgument);
    EXPECT_FALSE(c.Exists);

    // Found under the program folder although it is written in lower case.
    TestEnv::WriteFile(f.program + "/autoshow.qvp", "x"); // any letter case
    c = ChooseProjectFile({}, f.program, f.root);
    EXPECT_TRUE(c.Exists);
    EXPECT_EQ(c.File, f.program + "/autoshow.qvp");

    // The ReplayerTestData folder beside the program's parent folder (show/bin gives
    // show/ReplayerTestData) is chosen over the program folder.
    TestEnv::WriteFile(f.root + "/show/ReplayerTestData/AUTOSHOW.QVP", "x");
    c = ChooseProjectFile({}, f.program, f.root);
    EXPECT_TRUE(c.Exists);
    EXPECT_EQ(c.File, f.root + "/show/ReplayerTestData/AUTOSHOW.QVP");
}

TEST(ReplayerStartup, AProgramAtTheRootLooksBesideItselfWithSingleSeparators)
{
    // The root folder is joined without a doubled separator.
    const ProjectChoice c = ChooseProjectFile({}, "/", "/");
    EXPECT_EQ(c.File, "/AUTOSHOW.QVP");
}

TEST(ReplayerStartup, OnlyTheExactSwitchSuppressesTheSplash)
{
    // The switch works only as the second argument and only in exact letter case; changed letters
    // or a third position leave the splash on.
    EXPECT_TRUE(SplashEnabled({}));
    EXPECT_TRUE(SplashEnabled({"a.QVP"}));
    EXPECT_TRUE(SplashEnabled({"a.QVP", "55061sckyibgi"}));
    EXPECT_TRUE(SplashEnabled({"a.QVP", "x", "55061ScKyibgi"}));
    EXPECT_FALSE(SplashEnabled({"a.QVP", "55061ScKyibgi"}));
}

TEST(ReplayerStartup, TheRefusalTexts)
{
    EXPECT_EQ(NoProjectMessage(),
              "A Pictavio project file must be specified as parameter for the Pictavio Replayer program (Start.exe) or "
              "alternatively the program must be able to find a \"AUTOSHOW.QVP\" file in it's location.");
    EXPECT_EQ(NoSlidesMessage(), "The slide show has no slides.  Terminating program.");
    // The lines are joined by CRLF, and the ninth is empty, so the text ends with CRLF.
    const QStringList lines = ColourMessage().split("\r\n");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[4], "You can change the display mode through: ");
    EXPECT_EQ(lines[6], QString("[Start] ") + QChar(0xBB) + " Settings + Control Panel + Display + Settings + Colors,");
    EXPECT_EQ(lines[7], " and try again.");
    EXPECT_EQ(lines[8], "");
}

}
