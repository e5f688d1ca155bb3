#pragma once
// One run of a probe program (pvtool) as a process of its own, its output
// thrown away: its time, its largest resident size and how it ended. The
// benches of hostile files measure the probes this way, so that what a file
// costs is what a program reading it pays.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace PvBench {

struct TProbeRun {
    double Megabytes = 0;
    double Seconds = 0;
    // Its processor time, user and system.
    double CpuSeconds = 0;
    // The exit status; 128 + the signal when a signal ended it, -1 when it
    // could not be started.
    int Status = -1;
};

// The largest resident size a running process has had, in megabytes (0 once
// it has ended).
inline double PeakMb(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// The words of a program's command line (or environment) as a program is
// given them: the bytes, and the list of pointers to them ending in null.
struct TWords {
    explicit TWords(std::vector<QByteArray> bytes) : Bytes(std::move(bytes))
    {
        for (QByteArray &b : Bytes) Pointers.push_back(b.data());
        Pointers.push_back(nullptr);
    }
    explicit TWords(const QStringList &words) : TWords(Local(words)) {}
    static std::vector<QByteArray> Local(const QStringList &words)
    {
        std::vector<QByteArray> bytes;
        for (const QString &w : words) bytes.push_back(w.toLocal8Bit());
        return bytes;
    }
    TWords(const TWords &) = delete;
    TWords &operator=(const TWords &) = delete;
    char *const *List() { return Pointers.data(); }
    std::vector<QByteArray> Bytes;
    std::vector<char *> Pointers;
};

inline TProbeRun RunProbe(const QString &program, const QStringList &args)
{
    TWords argv(QStringList{program} + args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    TProbeRun run;
    // The rusage of a program started from here counts this process's own
    // largest size as the program's when that is larger (the memory they
    // share until the program is loaded): a bench that made a large show in
    // memory first saw its own size for every probe. The program's own is
    // then read from its status as it runs.
    const double ownPeak = PeakMb(getpid());
    double seen = 0;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv.Pointers[0], &actions, nullptr, argv.List(), environ) == 0) {
        int status = 0;
        rusage usage{};
        pid_t ended = 0;
        while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
            seen = std::max(seen, PeakMb(pid));
            usleep(1000);
        }
        if (ended == pid) {
            run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            const double counted = double(usage.ru_maxrss) / 1024;
            const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
            run.CpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
            run.Megabytes = counted > ownPeak ? counted : seen;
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
