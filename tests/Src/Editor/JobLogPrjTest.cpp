#include "Src/Editor/JobLog_Prj.h"
#include "platform/base/Clock.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {
class PrjJobLog : public ::testing::Test {
protected:
    PrjJobLog() : m_override(m_clock) { m_clock.SetNow(QDateTime(QDate(2024, 1, 2), QTime(23, 59, 58))); }
    void TearDown() override { FreePrjJobLog(); }

    TFakeClock m_clock;
    ClockOverride m_override;
    QString m_file = TestEnv::MakeTempDir() + "/JobLog.txt";
};
}

TEST_F(PrjJobLog, AtLevelZeroNothingIsWrittenOrTruncated)
{
    TPrjJobLog *log = GetPrjJobLog();
    EXPECT_EQ(log, GetPrjJobLog());
    log->SetFileName(m_file);
    log->LogAction("Program started", 2);
    log->LogProcEntry("TMainForm", "FormShow", 2);
    EXPECT_FALSE(QFileInfo::exists(m_file));

    TestEnv::WriteFile(m_file, "old log");
    log->LogProcExit("TMainForm", "FormShow", 1);
    EXPECT_EQ(TestEnv::ReadFile(m_file), "old log");
}

TEST_F(PrjJobLog, CallsUpToTheLevelAreWritten)
{
    TPrjJobLog *log = GetPrjJobLog();
    log->SetFileName(m_file);
    log->SetLogLevel(2);
    log->LogAction("Program started", 2);
    log->LogAction("Too detailed", 3);
    log->LogProcEntry("TPrjView", "Relayout", 1);
    log->LogProcExit("TPrjView", "Relayout", 3);
    FreePrjJobLog();
    EXPECT_EQ(TestEnv::ReadFile(m_file), "\r\nAction: Program started\r\nCurrent time is: 23:59:58\r\n"
                                         "\r\nProc entry: TPrjView.Relayout\r\nCurrent time is: 23:59:58\r\n");
}
