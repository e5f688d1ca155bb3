/*
 * Starts child programs with a report pipe and passes the signals that end a program on to the
 * running replayer. g_child holds the replayer's pid while Run waits for it. g_pending holds the
 * last signal caught while no child was known. OnSignal touches only these two and errno, which it
 * restores. CatchSignals must have run before Run for signals to be passed on.
 */
#include "Src/Extractor/ShowRunner.h"

#include "Src/Extractor/PackageFormat.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ShowRunner {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// volatile sig_atomic_t, because OnSignal reads and writes these from a signal handler.
volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_pending = 0;

void OnSignal(int signal)
{
    // The handler may interrupt code that is about to read errno.
    const int saved = errno;
    if (g_child > 0) ::kill(pid_t(g_child), signal);
    else g_pending = signal;
    errno = saved;
}

sigset_t CaughtSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int s : kSignals) sigaddset(&set, s);
    return set;
}

}

std::string NoProgramsReason(const std::string &folder)
{
    struct statvfs fs;
    // When statvfs fails, no reason is claimed, and the folder is tried anyway.
    if (::statvfs(folder.c_str(), &fs) != 0 || !(fs.f_flag & ST_NOEXEC)) return {};
    return "the folder \"" + folder + "\" lies on a file system mounted without the right to run programs";
}

void CatchSignals()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, calls interrupted by a caught signal resume. The loops still retry on
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

int PendingSignal() { return g_pending; }

std::vector<char *> ExecArguments(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

void FailStart(int fd)
{
    const int error = errno;
    // _exit skips the parent's atexit handlers and stdio flushing in the child. 127 is the status
    // waitpid then sees.
    [[maybe_unused]] const ssize_t put = ::write(fd, &error, sizeof error);
    ::_exit(127);
}

int StartReport(int fd)
{
    int error = 0;
    ssize_t got;
    do {
        got = ::read(fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    // Reading 0 bytes means a successful exec closed the pipe through O_CLOEXEC.
    return got == sizeof error ? error : 0;
}

int Run(const std::string &folder, const std::string &program, const std::vector<std::string> &arguments)
{
    using SingleFilePackage::PackageError;
    std::vector<char *> argv = ExecArguments(program, arguments);

    // The child reports a failed start through this pipe; a successful exec
    // closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) throw PackageError(std::string("cannot start: ") + std::strerror(errno));

    // No signal is handled between the fork and the child's pid being known.
    const sigset_t caught = CaughtSet();
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &caught, &previous);
    // Blocking first means OnSignal cannot run until g_child is set. Otherwise a signal could land
    // in g_pending after the fork, and the child would never get it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct sigaction standard;
        std::memset(&standard, 0, sizeof standard);
        standard.sa_handler = SIG_DFL;
        // Handlers are reset before the mask is restored. A signal blocked until then then acts by
        // default in the child instead of running OnSignal there.
        for (const int s : kSignals) ::sigaction(s, &standard, nullptr);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::close(report[0]);
        // A failed chdir also reaches FailStart, with chdir's errno.
        if (::chdir(folder.c_str()) == 0) ::execv(program.c_str(), argv.data());
        FailStart(report[1]);
    }
    // Kept before sigprocmask and close can change errno.
    const int forkError = errno;
    if (pid > 0) {
        g_child = pid;
        // A signal that came just before goes on to the replayer.
        if (g_pending) ::kill(pid, g_pending);
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        throw PackageError(std::string("cannot start the replayer: ") + std::strerror(forkError));
    }

    // Waits until the exec succeeds or the child reports failure.
    const int error = StartReport(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    g_child = 0;
    if (error != 0) throw PackageError("cannot start \"" + program + "\": " + std::strerror(error));
    // Example: a replayer ended by SIGTERM (15) gives 128 + 15 = 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

}
