/*
 * Tests the editor's job log. A call is written only when its level is at most the log level,
 * which starts at zero, and each entry is followed by the time from the clock. StartPrjJobLog
 * takes the level from the configuration file and logs the start.
 */
#include "Src/Editor/JobLog_Prj.h"
#include "Src/Editor/Entities/Config_QV.h"
#include "platform/base/Clock.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {
// Fixes the clock at 23:59:58 through a ClockOverride for the fixture's lifetime. The shared log
// is freed after each test, so the next test starts at level zero.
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

    // A call at level 1 is also above level zero, so the existing file is neither written to nor
    // truncated.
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
    // Of the four calls, only those at levels 2 and 1 appear. The file is read only after
    // FreePrjJobLog.
    FreePrjJobLog();
    EXPECT_EQ(TestEnv::ReadFile(m_file), "\r\nAction: Program started\r\nCurrent time is: 23:59:58\r\n"
                                         "\r\nProc entry: TPrjView.Relayout\r\nCurrent time is: 23:59:58\r\n");
}

TEST_F(PrjJobLog, StartUpAtLevelTwoWritesProgramStarted)
{
    const QString program = qEnvironmentVariable("PICTAVIO_PROGRAM_DIR");
    TestEnv::WriteFile(program + "/Config.dat", "[Settings]\r\nLogLevel=258\r\n"); // low 8 bits: 2
    // The old log is longer than the new one, so the expected text also proves the file is
    // truncated rather than overwritten in place.
    TestEnv::WriteFile(program + "/JobLog.txt", "the last run's log, longer than this one's");
    // Freeing the configuration first makes StartPrjJobLog read Config.dat afresh. Freeing it
    // again afterwards keeps this test's settings away from the tests that follow.
    FreePrjConfig();
    StartPrjJobLog();
    FreePrjJobLog();
    FreePrjConfig();
    EXPECT_EQ(TestEnv::ReadFile(program + "/JobLog.txt"), "\r\nAction: Program started\r\nCurrent time is: 23:59:58\r\n");
}

TEST_F(PrjJobLog, StartUpWithoutConfigurationCreatesNoFile)
{
    const QString program = qEnvironmentVariable("PICTAVIO_PROGRAM_DIR");
    QFile::remove(program + "/Config.dat");
    QFile::remove(program + "/JobLog.txt");
    FreePrjConfig();
    StartPrjJobLog();
    FreePrjJobLog();
    FreePrjConfig();
    EXPECT_FALSE(QFileInfo::exists(program + "/JobLog.txt"));
}
