#include "platform/system/Processes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <sys/resource.h>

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
