#pragma once
// One run of a probe program (pvtool) as a process of its own, its output
// thrown away: its time, its largest resident size and how it ended. The
// benches of hostile files measure the probes this way, so that what a file
// costs is what a program reading it pays.
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace PvBench {

struct TProbeRun {
    double Megabytes = 0;
    double Seconds = 0;
    // The exit status; 128 + the signal when a signal ended it, -1 when it
    // could not be started.
    int Status = -1;
};

inline TProbeRun RunProbe(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> bytes{program.toLocal8Bit()};
    for (const QString &a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TProbeRun run;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            run.Megabytes = double(usage.ru_maxrss) / 1024;
        }
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// pvtool beside this bench's build, or where PICTAVIO_PVTOOL says; empty,
// and said on the error output, when there is none.
inline QString FindPvtool()
{
    const QString pvtool = qEnvironmentVariable("PICTAVIO_PVTOOL",
                                                QCoreApplication::applicationDirPath() + "/../tools/pvtool/pvtool");
    if (QFileInfo(pvtool).isExecutable()) return pvtool;
    std::fprintf(stderr, "no probe at %s: build pvtool or set PICTAVIO_PVTOOL\n", qPrintable(pvtool));
    return QString();
}

}
