#include "Src/Pool/quorixJobLog.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

class JobLog : public ::testing::Test {
protected:
    JobLog() : m_override(m_clock)
    {
        m_clock.SetNow(QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)));
        m_log.SetFileName(m_file);
    }

    TFakeClock m_clock;
    ClockOverride m_override;
    QString m_file = TestEnv::MakeTempDir() + "/JobLog.txt";
    TqxJobLog m_log;
};

}

TEST_F(JobLog, EntryKindsAndTimeLines)
{
    TestEnv::WriteFile(m_file, "left from the last run\r\n");
    m_log.ProcEntry("TMainForm", "FormShow");
    m_clock.AdvanceMs(61000);
    m_log.ProcExit("TMainForm", "FormShow");
    m_log.Action("Layout");
    m_log.WriteEntry(3, "plain");
    m_log.WriteTime();
    EXPECT_EQ(TestEnv::ReadFile(m_file), "\r\nProc entry: TMainForm.FormShow\r\nCurrent time is: 07:05:09\r\n"
                                         "\r\nProc exit: TMainForm.FormShow\r\nCurrent time is: 07:06:10\r\n"
                                         "\r\nAction: Layout\r\nCurrent time is: 07:06:10\r\n"
                                         "plain\r\nCurrent time is: 07:06:10\r\n");
}

TEST_F(JobLog, DisabledWritesNothingAndKeepsTheFileOpen)
{
    m_log.SetEnabled(false);
    m_log.Action("hidden");
    EXPECT_FALSE(QFileInfo::exists(m_file));
    m_log.SetEnabled(true);
    m_log.WriteLine("one");
    m_log.SetEnabled(false);
    m_log.Action("hidden");
    m_log.SetEnabled(true);
    m_log.WriteLine("two");
    EXPECT_EQ(TestEnv::ReadFile(m_file), "one\r\ntwo\r\n");
}

TEST_F(JobLog, AFileThatCannotBeMadeSilencesTheLogForTheRun)
{
    const QString folder = TestEnv::MakeTempDir() + "/later";
    m_log.SetFileName(folder + "/JobLog.txt");
    EXPECT_NO_THROW(m_log.Action("lost"));
    EXPECT_TRUE(m_log.FileName().isEmpty());
    // Even once the folder exists no later line tries again.
    QDir().mkpath(folder);
    m_log.Action("also lost");
    EXPECT_FALSE(QFileInfo::exists(folder + "/JobLog.txt"));
}

TEST_F(JobLog, AFailedWriteIsRaised)
{
    m_log.SetFileName("/dev/full");
    EXPECT_THROW(m_log.WriteLine("no room"), EInOutError);
}
