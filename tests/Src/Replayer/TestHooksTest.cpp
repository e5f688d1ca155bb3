// The trace window and the message-box log that the replayer's test hooks
// rely on.
#include "Src/Replayer/UserInterface/TestHooks_QVV.h"
#include "Src/Replayer/UserInterface/TraceF_Prj.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QListWidget>

TEST(TraceWindow, ListsTheNewestLineFirstAndAppendsToTheTraceFileInOrder)
{
    const QString file = TestEnv::MakeTempDir() + "/trace.log";
    // The trace file path is set before the form is built and removed afterwards, so the variable
    // does not reach other tests.
    qputenv("PICTAVIO_TRACE_FILE", file.toLocal8Bit());
    {
        // The inner scope ends the form before the file is read.
        TTraceForm trace;
        EXPECT_EQ(trace.windowTitle(), "TraceForm");
        EXPECT_TRUE(trace.windowFlags() & Qt::WindowStaysOnTopHint);
        trace.Trace("StartPreload #0");
        trace.Trace("ClearPreloading");
        ASSERT_EQ(trace.ListBox()->count(), 2);
        // The list puts the newest line in row 0, while the file keeps the order of the calls.
        EXPECT_EQ(trace.ListBox()->item(0)->text(), "ClearPreloading");
        EXPECT_EQ(trace.ListBox()->item(1)->text(), "StartPreload #0");
    }
    qunsetenv("PICTAVIO_TRACE_FILE");
    EXPECT_EQ(TestEnv::ReadFile(file), "StartPreload #0\nClearPreloading\n");
}

// Each entry is kind|caption|text, with CRLF inside the text written as a literal backslash-n, so
// each box takes one line.
TEST(MessageBoxLog, WritesEachBoxOnOneLineAndAnswersItsDefault)
{
    const QString file = TestEnv::MakeTempDir() + "/boxes.log";
    TLoggingPromptService log(file);
    PromptRequest question;
    question.Caption = "Pictavio Replayer";
    question.Text = "Line one\r\nLine two";
    question.Buttons = mbYesNo;
    question.DefaultButton = mbNo;
    // A message box is answered with its DefaultButton, here mrNo.
    EXPECT_EQ(log.Ask(question).Result, mrNo);
    PromptRequest input;
    input.Kind = PromptKind::Input;
    input.Caption = "Pictavio - Replayer";
    input.Text = "Please specify seconds between each slide (min 1)";
    input.Value = "5";
    // An input box is answered mrOk with the Value it offers unchanged.
    const PromptAnswer a = log.Ask(input);
    EXPECT_EQ(a.Result, mrOk);
    EXPECT_EQ(a.Value, "5");
    EXPECT_EQ(TestEnv::ReadFile(file), "message|Pictavio Replayer|Line one\\nLine two\n"
                                       "input|Pictavio - Replayer|Please specify seconds between each slide (min 1)\n");
}

TEST(MessageBoxLog, AnswersTheSaveDialogWithTheTestsFileOrCancels)
{
    const QString file = TestEnv::MakeTempDir() + "/boxes.log";
    TLoggingPromptService log(file);
    PromptRequest save;
    save.Kind = PromptKind::SaveFile;
    save.DefaultExt = "bmp";
    // With PICTAVIO_SAVE_FILE unset, the save dialog is cancelled; when it is set, that path is
    // the one file returned, and the variable is removed at once afterwards.
    qunsetenv("PICTAVIO_SAVE_FILE");
    EXPECT_EQ(log.Ask(save).Result, mrCancel);
    qputenv("PICTAVIO_SAVE_FILE", "/tmp/s.jpg");
    const PromptAnswer a = log.Ask(save);
    qunsetenv("PICTAVIO_SAVE_FILE");
    EXPECT_EQ(a.Result, mrOk);
    EXPECT_EQ(a.Files, QStringList{"/tmp/s.jpg"});
    // Both saves are logged as "save||" because the request has no caption and no text.
    EXPECT_EQ(TestEnv::ReadFile(file), "save||\nsave||\n");
}
