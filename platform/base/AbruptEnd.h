#pragma once
// What a program that ends at once still does: the same end signal a second
// time (a user who does not wait) and the display's end skip the program's
// own close, but a program it started and waits for (a Run's replayer) must
// not play on without it, and a folder it made for one run must not stay.
// Their owners register them for their lives; Now() asks each such program
// to end (SIGTERM) and removes each such folder with all it holds.
//
// Now() only calls the system and touches no lock or heap, so that a signal
// handler may call it; registering and its end are for the owners' threads.
#include <QString>

#include <sys/types.h>

namespace AbruptEnd {

// A started program, from just after its start until it was waited for. It
// is reached through a process file descriptor, never its number, so that a
// number the system has given to another process since is never signalled.
class TChild {
public:
    explicit TChild(pid_t pid);
    ~TChild();
    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

private:
    int m_slot = -1;
    int m_pidfd = -1;
};

// A folder the program made for a run and removes at the run's end. Links
// inside are removed as links: what they lead to stays.
class TFolder {
public:
    explicit TFolder(const QString &path);
    ~TFolder();
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

private:
    int m_slot = -1;
};

// Asks every registered program to end and removes every registered folder.
// Safe inside a signal handler. Some of it may be left when more programs
// or folders are registered at once than it keeps room for (8 each), or when
// another thread writes into a folder meanwhile: the next run of the same
// name removes a folder whose run ended.
void Now();

}
