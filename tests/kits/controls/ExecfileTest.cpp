#include "kits/controls/Execfile.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <vector>

namespace {

// Scripts live in a folder whose name has blanks and shell characters, so
// that any quoting fault in the start shows.
class ExecFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TestEnv::MakeTempDir() + "/my programs $HOME 'x'"; }

    QString Script(const QString &name, const QByteArray &body)
    {
        const QString path = TestEnv::WriteFile(m_dir + "/" + name, "#!/bin/sh\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        return path;
    }
    QString Marker(const QString &name) const { return m_dir + "/" + name; }

    QString m_dir;
};

}

TEST_F(ExecFileTest, WaitingStartsReturnOnlyAfterTheChildEnded)
{
    const QString child = Script("sleeper", "sleep 0.3\necho done > \"$1\"\nexit 7\n");
    for (TWaitStyle style : {wSuspend, wRegular}) {
        const QString marker = Marker(QString("done %1").arg(style));
        TExecFile exec;
        exec.CommandLine = child;
        exec.Parameters = {marker};
        exec.Wait = true;
        exec.WaitStyle = style;
        ASSERT_TRUE(exec.Execute()) << style;
        EXPECT_TRUE(QFileInfo::exists(marker)) << style;
        EXPECT_EQ(exec.ExitCode(), 7);
        EXPECT_GT(exec.ProcessId(), 0);
        EXPECT_EQ(exec.LastError(), 0);
        EXPECT_FALSE(exec.Waiting());
    }
}

TEST_F(ExecFileTest, RegularWaitKeepsEventsRunningAndSuspendBlocksThem)
{
    // The child ends once the timer has run (it leaves a file) or after
    // POLLS twentieths of a second: a wait that keeps events running ends on
    // the timer however busy the machine is, and a suspended wait cannot run
    // it before the child's own short end.
    const QString marker = Marker("fired");
    const QString child = Script("sleeper", "i=0\nwhile [ ! -e \"$1\" ] && [ $i -lt \"$2\" ]; do sleep 0.05; i=$((i + 1)); done\n");
    for (TWaitStyle style : {wRegular, wSuspend}) {
        QFile::remove(marker);
        TExecFile exec;
        exec.CommandLine = child;
        exec.Parameters = {marker, QString::number(style == wRegular ? TestEnv::kHangMs / 50 : 6)};
        exec.Wait = true;
        exec.WaitStyle = style;
        bool fired = false, waitingSeen = false;
        QTimer::singleShot(30, [&] {
            fired = true;
            waitingSeen = exec.Waiting();
            TestEnv::WriteFile(marker, "x");
        });
        ASSERT_TRUE(exec.Execute());
        EXPECT_EQ(fired, style == wRegular) << style;
        EXPECT_EQ(waitingSeen, style == wRegular) << style;
        // The blocked timer fires now, before the next round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, TestEnv::kHangMs));
    }
}

// A quit ends the wait at once. The program waited for ends with it only
// when it serves the caller's work; a program of the user's plays on.
TEST_F(ExecFileTest, QuittingDuringARegularWaitEndsItAtOnce)
{
    for (bool endWithCaller : {true, false}) {
        SCOPED_TRACE(endWithCaller ? "ends with the caller" : "outlives the caller");
        // The wait runs inside the application's loop, as the editor's Run does.
        const QString marker = Marker(QString("late %1").arg(endWithCaller));
        // Far longer than the quit takes, however busy the machine: only the quit
        // can end the wait. The sleep outlives the killed script, away from the
        // test's output.
        const QString child = Script("long", "sleep 30 >/dev/null 2>&1\necho late > \"$1\"\n");
        TExecFile exec;
        exec.CommandLine = child;
        exec.Parameters = {marker};
        exec.Wait = true;
        exec.WaitStyle = wRegular;
        exec.EndWithCaller = endWithCaller;
        bool started = false;
        qint64 waited = -1;
        QTimer::singleShot(0, [&] {
            QElapsedTimer clock;
            clock.start();
            started = exec.Execute();
            waited = clock.elapsed();
        });
        QTimer::singleShot(200, [] { QCoreApplication::exit(9); });
        QTimer guard;  // a wait that does not end fails the test instead of hanging it
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(TestEnv::kHangMs);
        EXPECT_EQ(QCoreApplication::exec(), 9);  // the application's own loop ends too
        EXPECT_TRUE(started);
        EXPECT_TRUE(exec.QuitDuringWait());
        EXPECT_EQ(exec.QuitCode(), 9);
        EXPECT_EQ(exec.ExitCode(), -1);
        EXPECT_GE(waited, 150);
        EXPECT_LT(waited, 30000); // not the program's 30 s
        EXPECT_FALSE(exec.Waiting());
        const pid_t pid = pid_t(exec.ProcessId());
        if (endWithCaller) {
            // The program was ended and reaped: no such process any more.
            EXPECT_NE(::kill(pid, 0), 0);
        } else {
            // Still running, and still running its script (not a zombie).
            QFile stat(QString("/proc/%1/stat").arg(pid));
            ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
            const QByteArray fields = stat.readAll();
            const QByteArray state = fields.mid(fields.lastIndexOf(')') + 2, 1);
            EXPECT_NE(state, "Z");
            EXPECT_NE(state, "X");
            ::kill(pid, SIGKILL);
        }
        EXPECT_FALSE(QFileInfo::exists(marker));

        // A wait that is not interrupted reports no quit.
        exec.CommandLine = Script("short", "exit 4\n");
        ASSERT_TRUE(exec.Execute());
        EXPECT_FALSE(exec.QuitDuringWait());
        EXPECT_EQ(exec.ExitCode(), 4);
    }
}

// A program waited for that a signal ended (killed, crashed) is told to the
// owner once, with the signal; one that exited, whatever its code, is not.
TEST_F(ExecFileTest, AProgramEndedByASignalIsToldWithItsSignal)
{
    struct Case {
        const char *body;
        int signal;
    } cases[] = {
        {"kill -KILL $$\n", SIGKILL},
        {"kill -SEGV $$\n", SIGSEGV},
        {"kill -TERM $$\n", SIGTERM},
        {"exit 1\n", 0},
        {"exit 0\n", 0},
    };
    for (TWaitStyle style : {wSuspend, wRegular})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.body) + (style == wSuspend ? " suspended" : " regular"));
            TExecFile exec;
            exec.CommandLine = Script("ends", c.body);
            exec.Wait = true;
            exec.WaitStyle = style;
            std::vector<int> told;
            exec.OnKilled = [&told](TExecFile &e) { told.push_back(e.EndSignal()); };
            ASSERT_TRUE(exec.Execute());
            EXPECT_EQ(exec.EndSignal(), c.signal);
            EXPECT_EQ(told, c.signal ? std::vector<int>{c.signal} : std::vector<int>{});
            EXPECT_EQ(exec.ExitCode(), c.signal ? -1 : QByteArray(c.body).mid(5, 1).toInt());
        }
}

TEST_F(ExecFileTest, ArgumentsReachTheChildUnchanged)
{
    const QString record = Marker("args.txt");
    const QString child = Script("recorder", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    const QString trap = Marker("trap");
    const QStringList args{"a \"quoted\" arg", "$(touch '" + trap + "')", "it's; rm -rf x", "`id`", "*", "  blanks  "};
    TExecFile exec;
    exec.CommandLine = child;
    exec.Parameters = args;
    exec.Wait = true;
    exec.WaitStyle = wSuspend;
    ASSERT_TRUE(exec.Execute());
    QString text = QString::fromUtf8(TestEnv::ReadFile(record));
    text.chop(1);
    EXPECT_EQ(text.split(u'\n'), args);
    EXPECT_FALSE(QFileInfo::exists(trap));
}

TEST_F(ExecFileTest, AProgramThatCannotStartFailsOnceWithItsReason)
{
    const QString notExecutable = TestEnv::WriteFile(m_dir + "/plain.txt", "text\n");
    const struct {
        QString commandLine;
        int error;
    } cases[] = {{m_dir + "/missing program", ENOENT}, {"pictavio-no-such-program", ENOENT},
                 {notExecutable, EACCES}, {m_dir, EACCES}};
    for (const auto &c : cases) {
        TExecFile exec;
        exec.CommandLine = c.commandLine;
        exec.Wait = true;
        int failures = 0;
        exec.OnFail = [&](TExecFile &sender) {
            EXPECT_EQ(&sender, &exec);
            ++failures;
        };
        EXPECT_FALSE(exec.Execute()) << c.commandLine.toStdString();
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(exec.LastError(), c.error) << c.commandLine.toStdString();
    }
    // No message of its own: the scripted prompts would fail on any.
    EXPECT_TRUE(TestEnv::Prompts().Requests().empty());
}

TEST_F(ExecFileTest, StartingWithoutWaitReturnsWhileTheChildRuns)
{
    const QString marker = Marker("late");
    TExecFile exec;
    exec.CommandLine = Script("sleeper", "sleep 0.3\necho done > \"$1\"\n");
    exec.Parameters = {marker};
    ASSERT_TRUE(exec.Execute());
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_GT(exec.ProcessId(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(marker); }, TestEnv::kHangMs));
}

TEST_F(ExecFileTest, IdlePriorityLowersTheChildsScheduling)
{
    const QString child = Script("nicer", "nice > \"$1.part\"\nmv \"$1.part\" \"$1\"\n");
    for (bool wait : {true, false}) {
        const QString record = Marker(wait ? "waited.txt" : "detached.txt");
        TExecFile exec;
        exec.CommandLine = child;
        exec.Parameters = {record};
        exec.Wait = wait;
        exec.WaitStyle = wSuspend;
        exec.Priority = pcIdle;
        ASSERT_TRUE(exec.Execute());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, TestEnv::kHangMs));
        EXPECT_EQ(TestEnv::ReadFile(record).trimmed(), "19") << wait;
    }
}

TEST_F(ExecFileTest, ADocumentStartsWithItsAssociatedProgramOnlyWhenAsked)
{
    for (const char *v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        qunsetenv(v);
    const QString viewer = Script("viewer", "sleep 0.2\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened.txt\"\n");
    // The desktop entry names its program by a name found on PATH (a link
    // to it), as entries do: the desktop's look-up of its default program
    // takes the first word of the Exec line as it stands, which a path with
    // blanks would break.
    const QString plainDir = TestEnv::MakeTempDir();
    const QString plainViewer = plainDir + "/pvtest-viewer";
    const QString record = plainDir + "/opened.txt";
    ASSERT_TRUE(QFile::link(viewer, plainViewer));
    const EnvironmentVariable path("PATH", plainDir.toUtf8() + ':' + qgetenv("PATH"));
    TestEnv::WriteFile(qEnvironmentVariable("XDG_DATA_HOME") + "/applications/pvtest-viewer.desktop",
                       "[Desktop Entry]\nType=Application\nName=Viewer\nExec=pvtest-viewer %f\n");
    TestEnv::WriteFile(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list",
                       "[Default Applications]\ntext/plain=pvtest-viewer.desktop\n");
    const QString document = TestEnv::WriteFile(m_dir + "/read me.txt", "hello\n");

    TExecFile exec;
    exec.CommandLine = document;
    exec.Parameters = {"--page", "2"};
    exec.Wait = true;
    exec.WaitStyle = wSuspend;
    EXPECT_FALSE(exec.Execute());
    EXPECT_EQ(exec.LastError(), EACCES);

    exec.Associate = true;
    ASSERT_TRUE(exec.Execute());
    EXPECT_EQ(exec.AssociatedProgram(), "pvtest-viewer");
    QString text = QString::fromUtf8(TestEnv::ReadFile(record));
    text.chop(1);
    EXPECT_EQ(text.split(u'\n'), QStringList({document, "--page", "2"}));
}
