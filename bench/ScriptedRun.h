#pragma once
// One run of a program of the system (the editor or the replayer) as a
// process of its own on the real screen, driven through its test script:
// when each line of the script's log came (the script writes each line
// done), its largest resident size when a given line came, and how it ended.
// The program gets folders of its own (program, settings, data, temp) in the
// run's folder.
#include "bench/ProbeRun.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char **environ;

namespace PvBench {

struct TScriptedRun {
    std::vector<std::pair<QString, double>> Lines; // line, seconds since the start
    // The program's processor time (all its threads) when each line came:
    // apart from the machine's other work, which a busy machine adds to the
    // times of the lines. Read as the line is seen: a figure is exact where
    // the program waits after the line.
    std::vector<double> CpuSeconds;
    // Its window thread's alone, read the same way, to the nanosecond: the
    // work of the script's steps, which run on that thread.
    std::vector<double> WindowCpuSeconds;
    double PeakMbAt = 0;
    bool Ended = false;
    QString Error;
    double At(const QString &prefix, int nth = 1) const { return Of(Lines.size(), prefix, nth, [this](size_t i) { return Lines[i].second; }); }
    double CpuAt(const QString &prefix, int nth = 1) const
    {
        return Of(CpuSeconds.size(), prefix, nth, [this](size_t i) { return CpuSeconds[i]; });
    }
    double WindowCpuAt(const QString &prefix, int nth = 1) const
    {
        return Of(WindowCpuSeconds.size(), prefix, nth, [this](size_t i) { return WindowCpuSeconds[i]; });
    }

private:
    template <class Figure>
    double Of(size_t count, const QString &prefix, int nth, const Figure &figure) const
    {
        for (size_t i = 0; i < count; ++i)
            if (Lines[i].first.startsWith(prefix) && --nth == 0) return figure(i);
        return -1;
    }
};

// The processor time a running process has taken, user and system, in
// seconds (0 once it has ended).
inline double ProcessCpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // The fields after the program's name, which is in brackets.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// The processor time the first thread of a running process (its window
// thread) has taken, in seconds (0 once it has ended).
inline double WindowThreadCpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    return stat.readAll().split(' ').value(0).toDouble() / 1e9;
}

// A program of the build beside this bench's (relative to its folder), or
// where the variable says; empty, and said on the error output, when there is
// none.
inline QString FindProgram(const char *variable, const QString &relative)
{
    const QString program =
        qEnvironmentVariable(variable, QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative);
    if (QFileInfo(program).isExecutable()) return program;
    std::fprintf(stderr, "no program at %s: build it or set %s\n", qPrintable(program), variable);
    return QString();
}

inline QString FindEditor() { return FindProgram("PICTAVIO_EDITOR", QStringLiteral("../bin/Pictavio")); }
inline QString FindReplayer() { return FindProgram("PICTAVIO_START", QStringLiteral("../bin/Elements/Start")); }

// Runs program with args and the script in dir (made here), its largest
// resident size taken when the `peakAt`th line starting with peakLine came
// (0: never). The program's output goes to dir's "program.err"; extraEnv adds
// NAME=VALUE entries.
inline TScriptedRun RunScripted(const QString &program, const QStringList &args, const QString &dir,
                                const QStringList &script, const QString &peakLine, int peakAt,
                                const QStringList &extraEnv = {})
{
    TScriptedRun run;
    if (program.isEmpty()) {
        run.Error = "no program";
        return run;
    }
    QDir().mkpath(dir + "/program/Demos/About Pictavio");
    for (const char *sub : {"/config", "/data", "/tmp", "/state"}) QDir().mkpath(dir + sub);
    QFile config(dir + "/program/Config.dat");
    if (!config.open(QIODevice::WriteOnly) || config.write("[Div]\r\nShowSplash=0\r\n[Settings]\r\nLogLevel=0\r\n") < 0)
        qFatal("cannot write the configuration");
    config.close();
    const QString scriptFile = dir + "/script.txt", log = scriptFile + ".log";
    QFile(log).remove();
    QFile file(scriptFile);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the script");
    file.write((script.join('\n') + '\n').toUtf8());
    file.close();

    // The program's environment: this one's, on the real screen, with its
    // own folders.
    std::vector<QByteArray> environment;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray key = entry.left(entry.indexOf('='));
        if (key == "QT_QPA_PLATFORM" || key.startsWith("PICTAVIO_") || key.startsWith("XDG_") || key == "TMPDIR")
            continue;
        environment.push_back(entry);
    }
    for (const QByteArray &own : TWords::Local(
             QStringList{"PICTAVIO_PROGRAM_DIR=" + dir + "/program", "XDG_CONFIG_HOME=" + dir + "/config",
                         "XDG_DATA_HOME=" + dir + "/data", "XDG_STATE_HOME=" + dir + "/state", "TMPDIR=" + dir + "/tmp",
                         "PICTAVIO_TEST_SCRIPT=" + scriptFile, "PICTAVIO_MSGBOX_LOG=" + dir + "/boxes.log"} +
             extraEnv))
        environment.push_back(own);
    TWords envp(std::move(environment)), argv(QStringList{program} + args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/program.err").toLocal8Bit().constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv.Pointers[0], &actions, nullptr, argv.List(), envp.List());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        run.Error = "the program did not start";
        return run;
    }
    // The log read as it grows: each line stamped when it is first seen.
    QByteArray seen;
    qint64 read = 0;
    const auto seconds = [t0] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };
    int status = 0;
    for (bool ended = false;;) {
        // The lines it wrote before it ended are read once more after it.
        ended = waitpid(pid, &status, WNOHANG) == pid;
        // Opened afresh each time: a log written anew is read all the same.
        QFile logFile(log);
        if (logFile.open(QIODevice::ReadOnly) && logFile.seek(read)) {
            const QByteArray more = logFile.readAll();
            read += more.size();
            seen += more;
            qsizetype end;
            while ((end = seen.indexOf('\n')) >= 0) {
                run.Lines.emplace_back(QString::fromUtf8(seen.left(end)), seconds());
                run.CpuSeconds.push_back(ProcessCpuSeconds(pid));
                run.WindowCpuSeconds.push_back(WindowThreadCpuSeconds(pid));
                seen.remove(0, end + 1);
                if (peakAt > 0 && run.Lines.back().first.startsWith(peakLine) && --peakAt == 0)
                    run.PeakMbAt = PeakMb(pid);
            }
        }
        if (ended) break;
        // A run that never ends (the hang bound of the tests, ten minutes).
        if (seconds() > 600) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.Error = "the program did not end";
            return run;
        }
        QThread::usleep(500);
    }
    run.Ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.Ended) {
        run.Error = WIFEXITED(status) ? QStringLiteral("the program ended with %1").arg(WEXITSTATUS(status))
                                      : QStringLiteral("the program was ended by signal %1").arg(WTERMSIG(status));
        // Its last words, and the script's last line done: the work folder
        // goes with this run.
        QFile err(dir + "/program.err");
        if (err.open(QIODevice::ReadOnly)) {
            const QByteArray text = err.readAll();
            std::fprintf(stderr, "%s: the program's last output:\n%s\n", qPrintable(dir), text.right(4000).constData());
        }
        if (!run.Lines.empty()) run.Error += " after " + run.Lines.back().first;
    }
    return run;
}

}
