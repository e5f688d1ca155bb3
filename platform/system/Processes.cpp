#include "platform/system/Processes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>

#include "platform/base/AbruptEnd.h"
#include "platform/base/FileSystem.h"
#include "platform/base/NativeNames.h"
#include "platform/base/Paths.h"
#include "platform/ui/EndSignals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Processes {

const int kErrorNotFound = ENOENT;
const int kErrorNotExecutable = ENOEXEC;

namespace {
// QProcess hands arguments to the program as UTF-8 text, which cannot carry a
// file name that is no text (NativeNames keeps such bytes as lone
// surrogates): the program and its arguments as the file system's bytes,
// made before the new process is, which may then only call the system.
class TNativeArgv {
public:
    TNativeArgv(const QString &program, const QStringList &args)
    {
        m_bytes.push_back(NativeNames::Encode(program));
        for (const QString &a : args) m_bytes.push_back(NativeNames::Encode(a));
        for (QByteArray &b : m_bytes) m_pointers.push_back(b.data());
        m_pointers.push_back(nullptr);
    }
    // Runs the program in place of the calling process; returns only when it could not.
    void Exec() const { ::execv(m_pointers[0], m_pointers.data()); }
    const char *Program() const { return m_pointers[0]; }
    char *const *Argv() const { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};
}

int RunAndWait(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) return -1;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    // The new process runs the program with the arguments' own bytes just
    // before QProcess would run it with their text.
    const auto argv = std::make_shared<const TNativeArgv>(path, args);
    p.setChildProcessModifier([argv] { argv->Exec(); });
    p.start(path, args);
    if (!p.waitForStarted()) return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(-1);
        return -1;
    }
    if (output) *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool StartDetached(const QString &program, const QStringList &args, const QString &workDir)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) return false;
    // Started by a child that ends at once, so the program is no child of
    // ours; a pipe that closes as the program starts tells whether it did.
    const TNativeArgv argv(path, args);
    const QByteArray dir = NativeNames::Encode(workDir);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t started = ::fork();
        if (started != 0) ::_exit(started < 0 ? 1 : 0);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in > 0) {
            ::dup2(in, 0);
            ::close(in);
        }
        if (dir.isEmpty() || ::chdir(dir.constData()) == 0) argv.Exec();
        const int error = errno;
        [[maybe_unused]] const ssize_t told = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

namespace {

// The watches' threads, each joined before the program ends. A pipe made
// readable by EndWatches wakes a watch that waits for a child.
class TWatches {
public:
    static TWatches &Instance()
    {
        static TWatches watches;
        return watches;
    }
    ~TWatches()
    {
        End();
        ::close(m_stop[0]);
        ::close(m_stop[1]);
    }

    bool Start(std::function<void()> body)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_ending) return false;
        JoinFinished();
        auto *entry = &m_threads.emplace_back();
        entry->thread = std::thread([this, entry, body = std::move(body)] {
            // Named, so that a look at the process's threads tells them.
            ::pthread_setname_np(::pthread_self(), "pv-watch");
            body();
            const std::lock_guard<std::mutex> finishing(m_lock);
            entry->finished = true;
        });
        return true;
    }

    void End()
    {
        std::list<TEntry> running;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_ending) return;
            m_ending = true;
            running.splice(running.end(), m_threads);
        }
        const char wake = 1;
        [[maybe_unused]] const ssize_t woken = ::write(m_stop[1], &wake, 1);
        for (TEntry &entry : running) entry.thread.join();
        char drained[64];
        while (::read(m_stop[0], drained, sizeof drained) > 0) {
        }
        const std::lock_guard<std::mutex> guard(m_lock);
        m_ending = false;
    }

    bool Ending()
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_ending;
    }
    int StopFd() const { return m_stop[0]; }

private:
    struct TEntry {
        std::thread thread;
        bool finished = false;
    };

    TWatches()
    {
        if (::pipe2(m_stop, O_CLOEXEC | O_NONBLOCK) != 0) m_stop[0] = m_stop[1] = -1;
        // Before the application object's teardown, while what a watch hands
        // its result to is still there.
        qAddPostRoutine([] { TWatches::Instance().End(); });
    }

    // Called with the lock held.
    void JoinFinished()
    {
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (!it->finished) {
                ++it;
                continue;
            }
            it->thread.join();
            it = m_threads.erase(it);
        }
    }

    std::mutex m_lock;
    std::list<TEntry> m_threads;
    bool m_ending = false;
    int m_stop[2] = {-1, -1};
};

// Waits until the child pid ends and returns its wait status, or nothing
// once the watches end first (the child then stays unreaped).
std::optional<int> AwaitChild(pid_t pid)
{
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    std::optional<int> status;
    while (true) {
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {TWatches::Instance().StopFd(), POLLIN, 0}};
        // Without a pidfd (an old kernel) the child is looked at ten times a second.
        const int ready = ::poll(fds, 2, pidfd >= 0 ? -1 : 100);
        if (ready < 0 && errno != EINTR) break;
        int st = 0;
        const pid_t waited = ::waitpid(pid, &st, WNOHANG);
        if (waited == pid) {
            status = st;
            break;
        }
        if (waited < 0 && errno != EINTR) {
            status = -1;
            break;
        }
        if (TWatches::Instance().Ending()) break;
    }
    if (pidfd >= 0) ::close(pidfd);
    return status;
}

}

bool StartWatch(std::function<void()> body) { return TWatches::Instance().Start(std::move(body)); }

bool WatchesEnding() { return TWatches::Instance().Ending(); }

void EndWatches() { TWatches::Instance().End(); }

WatchedStart StartWatched(const QString &program, const QStringList &args, int verdictMs)
{
    WatchedStart result;
    const QString path = FindProgram(program);
    if (path.isEmpty()) return result;
    const TNativeArgv argv(path, args);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own, as a detached program has, with the signals it
    // would get from a shell.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv.Program(), &files, &attributes, argv.Argv(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return result;
    result.Started = true;

    struct Verdict {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;   // the watch is over
        bool exited = false; // the program ended
        int code = -1;
    };
    auto verdict = std::make_shared<Verdict>();
    // The program is our child: a watch waits for it however long it runs,
    // until the watches end.
    const auto watch = [pid, verdict] {
        const std::optional<int> status = AwaitChild(pid);
        const std::lock_guard<std::mutex> guard(verdict->lock);
        verdict->done = true;
        verdict->exited = status.has_value();
        verdict->code = status && *status >= 0 && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
        verdict->ended.notify_all();
    };
    if (!StartWatch(watch)) return result;
    std::unique_lock<std::mutex> lock(verdict->lock);
    const auto ended = [&] { return verdict->done; };
    if (verdictMs < 0) verdict->ended.wait(lock, ended);
    if (verdict->ended.wait_for(lock, std::chrono::milliseconds(std::max(0, verdictMs)), ended) && verdict->exited) {
        result.Ended = true;
        result.ExitCode = verdict->code;
    }
    return result;
}

QString FindProgram(const QString &program)
{
    if (program.isEmpty()) return QString();
    if (program.contains(u'/')) {
        return FileSystem::IsExecutable(program) ? Paths::Absolute(program) : QString();
    }
    return QStandardPaths::findExecutable(program);
}


namespace {

// Why a program named by the caller cannot run, as the system would say.
int StartError(const QString &program)
{
    if (!program.contains(u'/')) return ENOENT;
    if (!FileSystem::Exists(program)) return ENOENT;
    if (!FileSystem::IsExecutable(program)) return EACCES;
    return ENOEXEC;
}

// Ends a program the caller waited for: asked first, killed after a second.
// One that outlives its caller is left running: its process object, whose
// end would kill it, is kept for the rest of this program's life.
void EndProgram(std::unique_ptr<QProcess> &process, Ending ending)
{
    if (ending == Ending::Outlives) {
        static auto *const kept = new std::vector<QProcess *>;
        kept->push_back(process.release());
        return;
    }
    QProcess &p = *process;
    p.terminate();
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(-1);
    }
}

// Waits for the program in an event loop of its own, so the caller's events
// keep being handled. Quitting the application ends every event loop, this one
// too: then the program is ended (asked first, killed after a second), the
// quit is noted in r and false returned; the caller goes back to its own loop,
// which ends with the quit's code.
bool WaitKeepingEvents(std::unique_ptr<QProcess> &process, LaunchResult &r, Ending ending)
{
    QProcess &p = *process;
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&p, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.exit(0);
    });
    const int code = p.state() == QProcess::NotRunning ? 0 : loop.exec();
    if (ended || p.state() == QProcess::NotRunning) {
        // What the program's end left in the queue is handled before returning.
        QCoreApplication::processEvents();
        return true;
    }
    r.Quit = true;
    r.QuitCode = code;
    EndProgram(process, ending);
    return false;
}

// Blocks until the program ends, but not past a signal that asks this
// program to end (a logout, Ctrl+C): then the program is ended too, the quit
// noted in r and false returned, and the caller goes back to its event loop,
// which learns of the signal there.
bool WaitBlocked(std::unique_ptr<QProcess> &process, LaunchResult &r, Ending ending)
{
    QProcess &p = *process;
    constexpr int kLookMs = 100;
    while (!p.waitForFinished(kLookMs)) {
        if (p.state() == QProcess::NotRunning) return true;
        if (EndSignals::Received() == 0) continue;
        r.Quit = true;
        EndProgram(process, ending);
        return false;
    }
    return true;
}

// The priority is set in the new process before it runs the program, so the
// program never runs a moment at the wrong one. Refused without the right to
// raise a priority: the program then simply runs at normal priority.
void SetNiceness(QProcess &p, int niceness)
{
    if (niceness == 0) return;
    p.setChildProcessModifier([niceness] { ::setpriority(PRIO_PROCESS, 0, niceness); });
}

}

LaunchResult Launch(const QString &program, const QStringList &args, WaitMode wait, int niceness,
                    const QString &workDir, Ending ending)
{
    LaunchResult r;
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        r.Error = StartError(program);
        return r;
    }
    if (wait == WaitMode::None) {
        QProcess p;
        // A program started on its own does not pass through our set-up in
        // the new process, so the system's "nice" starts it at the priority.
        const QString nice = niceness != 0 ? FindProgram(QStringLiteral("nice")) : QString();
        if (nice.isEmpty()) {
            p.setProgram(path);
            p.setArguments(args);
        } else {
            p.setProgram(nice);
            p.setArguments(QStringList{QStringLiteral("-n"), QString::number(niceness), QStringLiteral("--"), path} + args);
        }
        if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
        p.setStandardInputFile(QProcess::nullDevice());
        if (!p.startDetached(&r.Pid)) {
            r.Error = StartError(path);
            return r;
        }
        r.Started = true;
        return r;
    }
    auto process = std::make_unique<QProcess>();
    QProcess &p = *process;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    SetNiceness(p, niceness);
    p.start(path, args);
    if (!p.waitForStarted(-1)) {
        r.Error = StartError(path);
        return r;
    }
    r.Started = true;
    r.Pid = p.processId();
    // A program that serves this one's work ends with it, also when this
    // one ends at once.
    std::optional<AbruptEnd::TChild> waited;
    if (ending == Ending::WithCaller) waited.emplace(pid_t(r.Pid));
    if (!(wait == WaitMode::Block ? WaitBlocked(process, r, ending) : WaitKeepingEvents(process, r, ending))) return r;
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // A program that crashed or was killed: the framework gives its signal
    // in place of an exit code.
    if (p.exitStatus() == QProcess::CrashExit) r.Signal = p.exitCode();
    return r;
}

}
