#pragma once
// Starting the unpacked replayer and waiting for it, with the signals that
// end a program (SIGINT, SIGTERM, SIGHUP) passed on to it, so that the stub
// outlives it and can clean up.
#include <string>
#include <vector>

namespace ShowRunner {

// From now on SIGINT, SIGTERM and SIGHUP are caught: while the replayer
// runs they are passed on to it, before that they are kept as pending.
void CatchSignals();
// The last signal caught while no replayer ran; 0 when none.
int PendingSignal();

// Why no program can run from folder (its file system is mounted without the
// right to run programs); empty when the file system allows it or cannot be
// asked.
std::string NoProgramsReason(const std::string &folder);

// The start of a child program, shared by the ways this program starts one:
// the child reports a failed exec through a pipe (O_CLOEXEC) that a
// successful exec closes.
// The argument vector for execv: program, the arguments, a null; it points
// into the strings given.
std::vector<char *> ExecArguments(const std::string &program, const std::vector<std::string> &arguments);
// In the child after its exec failed: reports errno through fd and ends.
[[noreturn]] void FailStart(int fd);
// In the parent: the errno of the child's failed exec, 0 once the program
// runs. Closes fd.
int StartReport(int fd);

// Runs program with the arguments (no shell) in folder and waits for it.
// Returns its exit code, or 128 + the signal that ended it. Raises
// SingleFilePackage::PackageError saying why it could not start.
int Run(const std::string &folder, const std::string &program, const std::vector<std::string> &arguments);

}
