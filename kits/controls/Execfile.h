#pragma once
// Starting another program, or the program the desktop associates with a
// document, and optionally waiting until it has ended. The program and its
// arguments are handed over as a list, never through a shell, so what a
// caller passes (file names with blanks, quotes or "$(...)") reaches the
// program unchanged.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// How the new program's first window is meant to show. Kept for callers that
// set it; window managers here decide placement themselves.
enum TWindowStyle { wsNorm, wsMinimize, wsMaximize, wsHide, wsMinNoActivate, wsShowNoActivate };
enum TPriorityClass { pcNormal, pcIdle, pcHigh, pcRealTime };
// wRegular keeps the caller's events running while it waits; wSuspend blocks
// the calling thread until the program ends.
enum TWaitStyle { wRegular, wSuspend };

class TExecFile : public QObject {
    Q_OBJECT
public:
    explicit TExecFile(QObject *owner = nullptr) : QObject(owner) {}

    // When CommandLine cannot be started as a program, start the program
    // associated with it as a document (with the document as an argument).
    bool Associate = false;
    // The program (a path, or a name looked for in PATH) or document.
    QString CommandLine;
    // The arguments, one list element each, passed after the program (after
    // the document when the associated program is started).
    QStringList Parameters;
    TPriorityClass Priority = pcNormal;
    bool Wait = false;
    TWaitStyle WaitStyle = wRegular;
    TWindowStyle WindowStyle = wsNorm;
    // Empty: the caller's current folder.
    QString WorkingFolder;
    // A program waited for that only serves this program's work (a replayer
    // of a show made for it) ends when this program ends before it, by any
    // way; otherwise (a document's program, the user's own) it plays on.
    bool EndWithCaller = false;
    // Called when the program cannot be started.
    std::function<void(TExecFile &)> OnFail;
    // Called when a program waited for ended by a signal (it crashed, or was
    // killed), but not when the wait itself ended it at a quit.
    std::function<void(TExecFile &)> OnKilled;

    // Starts the program as configured: true when it started (with Wait, once
    // it has ended), false when it could not be started.
    bool Execute();

    // The errno value of the last failed start, 0 after a start.
    int LastError() const { return m_lastError; }
    // While Execute waits for the started program.
    bool Waiting() const { return m_waiting; }
    // The associated program found for the last document started.
    QString AssociatedProgram() const { return m_associated; }
    // The last started program's process id, and its exit code once waited
    // for (-1 when it crashed or was not waited for).
    qint64 ProcessId() const { return m_pid; }
    int ExitCode() const { return m_exitCode; }
    // The signal that ended the last program waited for, 0 when it exited.
    int EndSignal() const { return m_endSignal; }
    // A wRegular wait ends at once when the application is told to quit; the
    // started program is then ended (with EndWithCaller), Execute returns
    // true, and the caller's own event loop ends with the quit's code
    // (QuitCode).
    bool QuitDuringWait() const { return m_quit; }
    int QuitCode() const { return m_quitCode; }

private:
    int m_lastError = 0;
    bool m_waiting = false;
    QString m_associated;
    qint64 m_pid = 0;
    int m_exitCode = -1;
    int m_endSignal = 0;
    bool m_quit = false;
    int m_quitCode = 0;
};
