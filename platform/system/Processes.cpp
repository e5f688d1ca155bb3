#include "platform/system/Processes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace Processes {

const int kErrorNotFound = ENOENT;
const int kErrorNotExecutable = ENOEXEC;

int RunAndWait(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) return -1;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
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
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

WatchedStart StartWatched(const QString &program, const QStringList &args, int verdictMs)
{
    WatchedStart result;
    const QString path = FindProgram(program);
    if (path.isEmpty()) return result;
    std::vector<QByteArray> text{QFile::encodeName(path)};
    for (const QString &a : args) text.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &t : text) argv.push_back(t.data());
    argv.push_back(nullptr);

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
    const int failed = ::posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) return result;
    result.Started = true;

    struct Verdict {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        int code = -1;
    };
    auto verdict = std::make_shared<Verdict>();
    // The program is our child: a thread waits for it however long it runs.
    std::thread([pid, verdict] {
        int status = 0;
        pid_t waited;
        do {
            waited = ::waitpid(pid, &status, 0);
        } while (waited < 0 && errno == EINTR);
        const std::lock_guard<std::mutex> guard(verdict->lock);
        verdict->done = true;
        verdict->code = waited == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        verdict->ended.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(verdict->lock);
    if (verdict->ended.wait_for(lock, std::chrono::milliseconds(std::max(0, verdictMs)), [&] { return verdict->done; })) {
        result.Ended = true;
        result.ExitCode = verdict->code;
    }
    return result;
}

QString FindProgram(const QString &program)
{
    if (program.isEmpty()) return QString();
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}


namespace {

// Why a program named by the caller cannot run, as the system would say.
int StartError(const QString &program)
{
    if (!program.contains(u'/')) return ENOENT;
    const QFileInfo info(program);
    if (!info.exists()) return ENOENT;
    if (info.isDir() || !info.isExecutable()) return EACCES;
    return ENOEXEC;
}

// Waits for the program in an event loop of its own, so the caller's events
// keep being handled. Quitting the application ends every event loop, this one
// too: then the program is ended (asked first, killed after a second), the
// quit is noted in r and false returned; the caller goes back to its own loop,
// which ends with the quit's code.
bool WaitKeepingEvents(QProcess &p, LaunchResult &r)
{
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
    p.terminate();
    if (!p.waitForFinished(1000)) {
        p.kill();
        p.waitForFinished(-1);
    }
    return false;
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
                    const QString &workDir)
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
    QProcess p;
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
    if (wait == WaitMode::Block) {
        p.waitForFinished(-1);
    } else if (!WaitKeepingEvents(p, r)) {
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

}
