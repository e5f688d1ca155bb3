#pragma once
// What every test can count on: a QApplication on the offscreen platform, a
// fresh program folder (PICTAVIO_PROGRAM_DIR), a configuration folder
// (XDG_CONFIG_HOME) of its own, empty when the test starts, and the scripted
// prompt service, installed by the test main. A prompt that no test scripted fails the test.
#include "platform/ui/HangBound.h"
#include "platform/ui/Prompts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace TestEnv {
// The bound of a wait for a state that must come (an event, a signal, a
// text). A test waits for the state itself, never for a fixed time.
inline constexpr int kHangMs = kTestHangMs;

// The platform of the test program's own windows: "offscreen", unless the
// program defines this function (a test of what a real X screen shows, run
// on one through tests/support/on-xvfb.sh).
const char *ScreenPlatform();

// Runs the events posted so far and the zero timers started before: a marker
// posted behind them is waited for, not a fixed time.
void RunPosted();

// Lets ms pass with the events running, before a check that something does
// NOT happen (no second note, no late result, no scroll once the drag left).
// The one fixed wait a test makes: a busy machine can only make such a check
// miss a fault, never fail a sound program. What must happen is waited for
// itself, bounded by kHangMs; where a state says that nothing more can come
// (the workers idle, the events run), a test waits for that instead.
void LetPass(int ms);

// A part of the process's state that every test leaves as it found it (a
// registry of the program's own): the test main takes the snapshot before and
// after each test, and a test after which it differs fails.
void WatchProcessState(const char *what, std::function<QStringList()> snapshot);

TScriptedPromptService &Prompts();
QString ProgramDir();
QString ConfigDir();
// A new empty folder for one test, removed when the test binary ends.
QString MakeTempDir();
// A folder of committed test data next to the test's sources: PV_TEST_DATA
// (which ctest sets), else the test binary's source folder.
QString DataDir();
// The test binary's source folder, compiled into each test binary.
QString SourceDataDir();
// Writes bytes to a file, making its folder; returns the path. The paths of
// these helpers go by their file-system bytes (NativeNames), so a name whose
// bytes are no text is the file of those bytes, never another one.
QString WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
// True when the path names anything (a link counts, even a dangling one).
bool Exists(const QString &path);
// Makes symbolic links under root: each a path under root and the target it
// holds as written (a relative one counts from the link's own folder).
void MakeLinks(const QByteArray &root, const QList<QPair<QByteArray, QByteArray>> &links);
// Where a path really leads, every link, "." and ".." resolved by the system.
QByteArray RealPath(const QByteArray &path);
// The names in a folder but "." and "..", sorted.
QStringList Entries(const QString &folder);
// The names every operation on a user's file is tried with, as the file
// system's bytes, each ending in extension: bytes that are no UTF-8 (two that
// differ in one byte), the bytes of U+FFFD that a lossy conversion makes of
// them, a backslash, a literal "%E9" and "+" (what an escaped name may look
// like), a line feed, a carriage return, and a name of 255 bytes, the most a
// name may have.
QList<QByteArray> HostileNames(const QByteArray &extension);
// The name the framework's own file calls reach for a name's bytes (U+FFFD's
// bytes for each byte that is no text): the file a lossy reader would take.
QByteArray LookAlike(const QByteArray &name);
// The built tools folder (pvtool and friends), for tests that run a second process.
QString ToolPath(const QString &name);
// Runs a built tool (a second process, with this process's environment) and
// returns what it printed on stdout; a non-zero exit fails the test unless
// the caller takes the exit code.
QString RunTool(const QString &name, const QStringList &args, int *exitCode = nullptr, QString *errors = nullptr);
// The same with arguments given as bytes, which the tool receives as they are
// (the framework's process class hands a byte that is no text on as another
// one): a name of any bytes names its own file. Returns stdout's bytes.
QByteArray RunToolBytes(const QString &name, const QList<QByteArray> &args, int *exitCode = nullptr,
                        QByteArray *errors = nullptr);
// Reads what process prints on its standard output, after seen, until the
// whole holds text, the process has ended, or the hang bound has passed;
// returns the whole. It polls: on a busy machine one wait for output can end
// before any came (a signal), and a line can come in pieces.
QByteArray ReadOutputUntil(QProcess &process, const QByteArray &text, QByteArray seen = {});
}

// An environment variable set (or, with a null value, removed) for as long as
// the object lives, then given back the value it had.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char *name, const QByteArray &value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

// Runs a program of the system (not one of ours) and returns what it printed
// on stdout and stderr; the test fails when it cannot be started or does not
// end within the hang bound (it is then killed and the exit code is -1, as
// for a crash).
QString RunProgram(const QString &program, const QStringList &args, int *exitCode = nullptr);
