// The preferences' two style lists and their file in the Data folder.
#include "Src/Editor/PreferenceStyles.h"
#include "Src/Editor/Globals_Prj.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
// Each test starts without a styles file.
class PreferenceStyles : public ::testing::Test {
protected:
    // Removing the whole Data folder, not just the one file name, also drops a file saved under
    // another letter case.
    void SetUp() override { QDir(GetDataDir()).removeRecursively(); }
};
}

TEST_F(PreferenceStyles, WithoutAFileAProjectListInheritsTheProgramDefaults)
{
    // Without a file, the user list has no own styles and falls back to the defaults, which end
    // the chain.
    TPreferenceStyles prefs;
    EXPECT_TRUE(prefs.UserStyles().OwnStyles().empty());
    EXPECT_EQ(prefs.UserStyles().ParentStyles(), &prefs.Defaults());
    EXPECT_EQ(prefs.Defaults().ParentStyles(), nullptr);

    // A project list parented to the user styles resolves each kind through the chain, so all
    // these values come from the defaults.
    TElementStyles project;
    project.SetParentStyles(&prefs.UserStyles());
    const TElementStyle *headline = project.GetStyle(ekHeadline);
    EXPECT_EQ(headline->FontName, "Courier New");
    EXPECT_EQ(headline->FontSize, 40);
    EXPECT_EQ(headline->FontStyle, fsBold);
    EXPECT_EQ(headline->FontColor, 0);
    EXPECT_EQ(headline->WipeIdx, 1);
    const TElementStyle *main = project.GetStyle(ekMainText);
    EXPECT_EQ(main->FontName, "Times New Roman");
    EXPECT_EQ(main->FontSize, 20);
    EXPECT_EQ(main->FontStyle, 0u);
    EXPECT_EQ(main->WipeIdx, 0);
    const TElementStyle *footer = project.GetStyle(ekFooter);
    EXPECT_EQ(footer->FontName, "Arial");
    EXPECT_EQ(footer->FontSize, 30);
    EXPECT_EQ(footer->FontStyle, fsItalic);
    EXPECT_EQ(footer->FontColor, 0);
    // Nothing is written until the preferences are confirmed.
    EXPECT_FALSE(QFile::exists(TPreferenceStyles::FileName()));
}

TEST_F(PreferenceStyles, AConfirmedHeadlineIsSavedAndReadAtTheNextStart)
{
    {
        TPreferenceStyles prefs;
        // The new style is filled from the inherited headline before its font changes. It
        // therefore keeps size 40, bold and wipe 1, as the saved file shows.
        auto *headline = new TElementStyle(&prefs.UserStyles());
        headline->AssignStyle(*prefs.UserStyles().GetStyle(ekHeadline));
        headline->FontName = "Verdana";
        prefs.UserStyles().SetStyle(ekHeadline, headline);
        // Only own styles are saved, so Count is 1, and ElementKind 1 is the headline.
        prefs.SaveUserStyles();
    }
    EXPECT_EQ(TPreferenceStyles::FileName(), GetDataDir() + "/PrefsElementStyles.DAT");
    EXPECT_EQ(TestEnv::ReadFile(TPreferenceStyles::FileName()),
              QByteArray("[.styles]\r\nCount=1\r\n\r\n"
                         "[.styles.ElemStyle0]\r\nElementKind=1\r\nFont.Name=Verdana\r\nFont.Color=0\r\n"
                         "Font.Size=40\r\nFont.Style.Bold=1\r\nFont.Style.Italic=0\r\nFont.Style.Underline=0\r\n"
                         "Font.Style.Strikeout=0\r\nWipeIdx=1\r\n\r\n"));

    // A new instance reads the file when it is constructed. The footer is not in the file, so it
    // still comes from the defaults.
    TPreferenceStyles next;
    EXPECT_EQ(next.UserStyles().GetStyle(ekHeadline)->FontName, "Verdana");
    EXPECT_EQ(next.UserStyles().GetStyle(ekFooter)->FontName, "Arial");
}

TEST_F(PreferenceStyles, LoadingAgainDiscardsEditsTheFileDoesNotHold)
{
    // The file has LF line endings and a lower-case name. ElementKind 3 is the footer, as the
    // pvtool listing below names it.
    TestEnv::WriteFile(GetDataDir() + "/prefselementstyles.dat",
                       "[.styles]\nCount=1\n[.styles.ElemStyle0]\nElementKind=3\nFont.Name=Georgia\nFont.Size=12\n");
    TPreferenceStyles prefs;
    // A file under another letter case is found.
    EXPECT_EQ(prefs.UserStyles().GetStyle(ekFooter)->FontName, "Georgia");

    auto *edited = new TElementStyle(&prefs.UserStyles());
    edited->ElementKind = ekMainText;
    edited->FontName = "Edited";
    prefs.UserStyles().SetStyle(ekMainText, edited);
    // LoadUserStyles replaces the own styles with the file's. The unsaved main-text edit is
    // dropped, and GetStyle falls back to the default Times New Roman.
    prefs.LoadUserStyles();
    EXPECT_EQ(prefs.UserStyles().FindStyle(ekMainText), nullptr);
    EXPECT_EQ(prefs.UserStyles().GetStyle(ekMainText)->FontName, "Times New Roman");
    EXPECT_EQ(prefs.UserStyles().GetStyle(ekFooter)->FontName, "Georgia");
}

TEST_F(PreferenceStyles, PvtoolShowsAFilesStylesOverTheDefaults)
{
    const QString file = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/show.qvp",
                                            "[.styles]\nCount=1\n[.styles.ElemStyle0]\nElementKind=3\n"
                                            "Font.Name=Georgia\nFont.Color=255\nFont.Size=12\nFont.Style.Underline=1\n"
                                            "WipeIdx=4\n");
    // Each kind is listed as own or inherited. Style fields the file leaves out read as 0, such as
    // Bold and Strikeout for the footer.
    EXPECT_EQ(TestEnv::RunTool("pvtool", {"styles-dump", file}),
              "Headline inherited Font.Name=Courier New Font.Color=0 Font.Size=40 Bold=1 Italic=0 Underline=0 "
              "Strikeout=0 WipeIdx=1\n"
              "Maintext inherited Font.Name=Times New Roman Font.Color=0 Font.Size=20 Bold=0 Italic=0 Underline=0 "
              "Strikeout=0 WipeIdx=0\n"
              "Footer own Font.Name=Georgia Font.Color=255 Font.Size=12 Bold=0 Italic=0 Underline=1 Strikeout=0 "
              "WipeIdx=4\n");
}
