#pragma once
// Starting other programs: always a program and an argument list, never a
// shell, so no text a caller passes can change what runs.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Processes {

// Runs a program and waits until it ends (killing it after timeoutMs), so
// that it is always reaped. Returns its exit code, or -1 when it could not be
// started, crashed or ran out of time. Its standard output goes to *output
// when given.
int RunAndWait(const QString &program, const QStringList &args, QByteArray *output = nullptr, int timeoutMs = 30000);

// Starts a program that outlives the call; it is not our child, so there is
// nothing to reap. An empty folder keeps the current one. False when it could
// not be started.
bool StartDetached(const QString &program, const QStringList &args, const QString &workDir = QString());

// How a program started with StartWatched stood when the call returned.
struct WatchedStart {
    bool Started = false; // it was started
    bool Ended = false;   // it ended within the time given
    int ExitCode = -1;    // when it ended: its exit code, -1 when it crashed
};
// Starts a program that may outlive the call, as StartDetached does, and
// waits up to verdictMs for it to end (a negative verdictMs: until it ends),
// so that a program that decides whether it can do its job (a desktop's
// opener looking for a program to hand a document to) can say so by its exit
// code. One that is still running then goes on alone; it is reaped whenever
// it ends, or left to the system once the watches end (EndWatches).
WatchedStart StartWatched(const QString &program, const QStringList &args, int verdictMs);

// Runs body on a thread of its own named "pv-watch", a watch that EndWatches
// ends and joins (body looks at WatchesEnding). False when the watches are
// ending: nothing runs.
bool StartWatch(std::function<void()> body);
// True while EndWatches is ending the watches: a body returns soon.
bool WatchesEnding();
// Ends every watch and waits until its thread is gone: a thread still
// running at the process's exit races the leak checker's look at every
// thread and the teardown of what it uses. Called when the application
// object goes and at exit; a program that started none has nothing to wait
// for. A child a watch waited for goes on alone and is reaped by the system.
// Watches started afterwards run as before.
void EndWatches();

// The full path of a program named without a folder, looked for in PATH; a
// name with a folder is returned when that file is executable. Empty when
// there is none.
QString FindProgram(const QString &program);

// How Launch waits for the program it started.
enum class WaitMode {
    None,       // return once it runs; it outlives the call and is no child of ours
    Block,      // block the calling thread until it ends, or until a signal asks this program to end
    KeepEvents, // wait while the calling thread's events keep being handled (a quit ends the wait)
};

// The errors of a program that could not be started which callers name
// themselves: there is no such program, the file is no program.
extern const int kErrorNotFound;
extern const int kErrorNotExecutable;

struct LaunchResult {
    bool Started = false;
    int Error = 0;     // an errno value when it could not be started
    int ExitCode = -1; // after a wait: its exit code, -1 when it crashed
    int Signal = 0;    // after a wait: the signal that ended it, 0 when it exited
    qint64 Pid = 0;
    // KeepEvents: the application was told to quit during the wait, with
    // this code; Block: a signal asked this program to end (EndSignals). The
    // wait ended at once; the program was ended with it when the caller
    // asked so (Ending::WithCaller), and plays on otherwise.
    bool Quit = false;
    int QuitCode = 0;
};

// Whether a program waited for ends when this one ends before it: a program
// of the user's (a document's viewer) plays on, as a program started from a
// desktop does; one that only serves this program's work (its replayer of a
// show it made) ends with it, also when this one ends at once (AbruptEnd).
enum class Ending { Outlives, WithCaller };

// Starts a program with an argument list. niceness > 0 lowers the new
// process's scheduling priority, < 0 asks for a higher one (which needs the
// right to raise it and is silently kept at normal otherwise). An empty
// folder keeps the current one.
LaunchResult Launch(const QString &program, const QStringList &args, WaitMode wait, int niceness = 0,
                    const QString &workDir = QString(), Ending ending = Ending::Outlives);

}
