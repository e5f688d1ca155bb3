// The editor's sound preview (made on first use, stopped by the next preview,
// by StopMedia and by Run; its end updates the main window) and its help
// router, made at start with the configuration's help file: F1 on the main
// window asks for the main window's page of the shipped help, Help > Contents
// for its contents.
#include "EditorSession.h"
#include "kits/controls/HelpRouter.h"
#include "kits/controls/MidiPlayer_QV.h"
#include "platform/system/WaveFile.h"
#include "tests/support/FileUrl.h"
#include "tests/support/RecordingDesktopProgram.h"

#include <gtest/gtest.h>

namespace {

class SoundPreview : public ::testing::Test {
protected:
    QString dir = TestEnv::MakeTempDir();
    void SetUp() override { qputenv("PICTAVIO_AUDIO_SINK", "fakesink sync=true"); }
    QString Wav(const QString &name, double seconds)
    {
        return TestEnv::WriteFile(dir + "/" + name, WaveFile::Tone(seconds, 440));
    }
};

}

TEST_F(SoundPreview, PlayMediaPlaysAndStopMediaStopsAndClosesOnlyWhatPlays)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->StopMedia(); // nothing made yet, nothing to stop
    EXPECT_EQ(s.dm->MediaPlayer(), nullptr);

    s.dm->PlayMedia(Wav("long.wav", 5.0));
    TqxMediaPlayer *player = s.dm->MediaPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetMode(), mpPlaying);
    s.dm->StopMedia();
    EXPECT_FALSE(player->IsOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->NotifyValue() == nvAborted; }, TestEnv::kHangMs));

    // The same player plays the next preview; its end updates the main
    // window (its caption comes back).
    s.dm->PlayMedia(Wav("short.wav", 0.3));
    EXPECT_EQ(s.dm->MediaPlayer(), player);
    s.form->setWindowTitle("stale");
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.form->windowTitle() == "Pictavio"; }, TestEnv::kHangMs));
    EXPECT_EQ(player->NotifyValue(), nvSuccessful);
    EXPECT_EQ(player->GetMode(), mpStopped);
    // Nothing plays: StopMedia leaves the player as it is.
    s.dm->StopMedia();
    EXPECT_TRUE(player->IsOpen());

    // A new preview stops the one playing; a file that cannot play says so.
    s.dm->PlayMedia(Wav("long.wav", 5.0));
    s.dm->PlayMedia(Wav("other.wav", 5.0));
    EXPECT_EQ(player->FileName, dir + "/other.wav");
    EXPECT_EQ(player->GetMode(), mpPlaying);
    EXPECT_THROW(s.dm->PlayMedia(TestEnv::WriteFile(dir + "/text.wav", "no sound\n")), EMCIDeviceError);
    EXPECT_FALSE(player->IsOpen());
}

TEST_F(SoundPreview, RunStopsAPreviewOnceThereIsAShowToRun)
{
    EditorSession s(EditorSession::FreshProgramDir());
    s.dm->DocHandler().New();
    s.form->UpdateUI();
    s.dm->PlayMedia(Wav("long.wav", 5.0));
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("RunPrjAction")->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"There are no slides in the project."}));
    EXPECT_EQ(s.dm->MediaPlayer()->GetMode(), mpPlaying);

    // With a slide, the show is made (its replayer is missing here).
    TPrjDataSaved &project = s.View()->Project();
    project.AddNode(TQVNodeData::CreateOfKind(13, &project.Properties(), &project));
    s.form->UpdateUI();
    TestEnv::Prompts().Clear();
    TestEnv::Prompts().Answer(mrOk);
    s.actions->Action("RunPrjAction")->trigger();
    EXPECT_EQ(TestEnv::Prompts().Texts(), QStringList({"Failed to run external program."}));
    EXPECT_FALSE(s.dm->MediaPlayer()->IsOpen());
    project.SetModified(false);
}

TEST(EditorHelp, TheRouterServesTheConfiguredHelpFileAndF1AsksForTheWindowsPage)
{
    // The pages that ship with the editor, as the configuration names them.
    const QString pages = QStringLiteral(PV_SHIPPED_HELP);
    const QString help = QFileInfo(pages).absolutePath() + "/Pictavio.chm";
    TRecordingDesktopProgram browser;
    {
        EditorSession s(EditorSession::FreshProgramDir("[Div]\r\nShowSplash=0\r\n[Files]\r\nHelpFilename=" +
                                                       help.toUtf8() + "\r\n"));
        ASSERT_NE(s.dm->HtmlHelpRouter(), nullptr);
        EXPECT_EQ(THTMLhelpRouter::Instance(), s.dm->HtmlHelpRouter());
        EXPECT_EQ(s.dm->HtmlHelpRouter()->HelpType(), htAuto);
        EXPECT_EQ(AppHelp::HelpFile(), help);
        s.form->activateWindow();
        QTest::keyClick(s.form.get(), Qt::Key_F1);
        EXPECT_EQ(browser.Recorded(), QStringList({TestEnv::FileUrl(pages + "/main-window.html")}));
        // Help > Contents: the contents page.
        s.actions->Action("HelpContentsAction")->trigger();
        EXPECT_EQ(browser.Recorded(), QStringList({TestEnv::FileUrl(pages + "/index.html")}));
    }
    // Gone with the data module, which a second start makes again.
    EXPECT_EQ(THTMLhelpRouter::Instance(), nullptr);
    EXPECT_FALSE(AppHelp::HelpCommand(HELP_CONTENTS));
}
