/*
 * Tests TqxJobLog writing to a file while a fake clock is installed through ClockOverride. The
 * fixture fixes the clock and points the log at a fresh temp file before each test. The tests
 * check the text of each entry kind and the effect of enabling and disabling. They also check what
 * happens when the file cannot be created or written, and how a log path that is a hard link to
 * another file is treated.
 */
#include "Src/Pool/quorixJobLog.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "tests/support/ClosedFolder.h"
#include "tests/support/RequireTools.h"
#include "tests/support/ScratchVolume.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <optional>
#include <unistd.h>

namespace {

class JobLog : public ::testing::Test {
protected:
    // m_clock is declared before m_override, so it exists when the override is built from it.
    // m_log is declared last and so is destroyed first, while the fake clock is still installed.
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
    // The file's earlier contents are gone after the first write: the log replaces the last run's
    // file instead of appending to it.
    TestEnv::WriteFile(m_file, "left from the last run\r\n");
    m_log.ProcEntry("TMainForm", "FormShow");
    // 07:05:09 plus 61000 ms gives the 07:06:10 seen in the later time lines.
    m_clock.AdvanceMs(61000);
    m_log.ProcExit("TMainForm", "FormShow");
    m_log.Action("Layout");
    // ProcEntry, ProcExit and Action each write a blank line, a tagged line and a time line.
    // WriteEntry with 3 writes only its text, and the final time line comes from WriteTime.
    m_log.WriteEntry(3, "plain");
    m_log.WriteTime();
    EXPECT_EQ(TestEnv::ReadFile(m_file), "\r\nProc entry: TMainForm.FormShow\r\nCurrent time is: 07:05:09\r\n"
                                         "\r\nProc exit: TMainForm.FormShow\r\nCurrent time is: 07:06:10\r\n"
                                         "\r\nAction: Layout\r\nCurrent time is: 07:06:10\r\n"
                                         "plain\r\nCurrent time is: 07:06:10\r\n");
}

TEST_F(JobLog, DisabledWritesNothingAndKeepsTheFileOpen)
{
    // While disabled, not even an empty file is created.
    m_log.SetEnabled(false);
    m_log.Action("hidden");
    EXPECT_FALSE(QFileInfo::exists(m_file));
    m_log.SetEnabled(true);
    m_log.WriteLine("one");
    // Disabling after the file is open does not reopen or truncate it, so "two" follows "one".
    m_log.SetEnabled(false);
    m_log.Action("hidden");
    m_log.SetEnabled(true);
    m_log.WriteLine("two");
    EXPECT_EQ(TestEnv::ReadFile(m_file), "one\r\ntwo\r\n");
}

TEST_F(JobLog, AFileThatCannotBeMadeSilencesTheLogForTheRun)
{
    const QString folder = TestEnv::MakeTempDir() + "/later";
    // The folder doesn't exist yet, so opening fails. The log swallows the failure and clears its
    // file name.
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
    ScratchVolume volume(256 * 1024);
    PV_NEED_MACHINE(volume.Reason().toStdString());
    m_log.SetFileName(volume.Path() + "/JobLog.txt");
    m_log.WriteLine("first");
    ASSERT_TRUE(volume.Fill());
    // Once Fill has used up the space, an 8192-character line cannot be written. Unlike the open
    // failure above, this EInOutError reaches the caller.
    EXPECT_THROW(m_log.WriteLine(QString(8192, u'x')), EInOutError);
}

// The log's name is the program's: a file that is also the user's notes
// (a hard link) is replaced by the log, and where the folder takes no new
// file the log stays silent; the notes keep their bytes either way. A plain
// log of the last run is rewritten in either folder.
TEST_F(JobLog, ALogHardLinkedToTheUsersNotesLeavesTheNotesAlone)
{
    // Four runs cross an open or closed logs folder with a log that is either a hard link to
    // notes.txt or a plain log left from the last run.
    for (const bool closed : {false, true}) {
        for (const bool linked : {false, true}) {
            SCOPED_TRACE(std::string(closed ? "a closed folder" : "an open folder") +
                         (linked ? ", the log hard linked to the notes" : ", the last run's log"));
            const QString dir = TestEnv::MakeTempDir();
            const QString notes = TestEnv::WriteFile(dir + "/notes.txt", "the user's notes");
            const QString log = dir + "/logs/JobLog.txt";
            if (linked) {
                QDir().mkpath(dir + "/logs");
                ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(log).constData()), 0);
            } else {
                // The old log is longer than this run's two lines, so any leftover tail would show
                // in the comparison.
                TestEnv::WriteFile(log, "left from the last run, longer than this run's log\r\n");
            }
            TqxJobLog jobLog;
            jobLog.SetFileName(log);
            {
                // The folder is closed only for the two writes and is reopened when this block
                // ends, before the files are read.
                std::optional<ClosedFolder> closing;
                if (closed) {
                    closing.emplace(dir + "/logs");
                    ASSERT_TRUE(closing->RefusesNewFiles());
                }
                EXPECT_NO_THROW(jobLog.WriteLine("one"));
                EXPECT_NO_THROW(jobLog.WriteLine("two"));
            }
            EXPECT_EQ(TestEnv::ReadFile(notes), "the user's notes");
            // Only a linked log in a closed folder keeps the notes' bytes, silences the log and
            // clears its file name. The other three cases end with exactly the two lines, with no
            // old tail left.
            EXPECT_EQ(TestEnv::ReadFile(log), linked && closed ? QByteArray("the user's notes") : QByteArray("one\r\ntwo\r\n"));
            EXPECT_EQ(jobLog.FileName().isEmpty(), linked && closed);
        }
    }
}
