#pragma once
// A probe run as the programs would read a hostile file, in a process of its
// own under a memory and processor-time bound: the runner is a fresh Python
// process that sets the bounds and reports the probe's own largest resident
// size (a child forked from the test process would carry the test's peak into
// the figure).
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace BoundedProbe {

struct TRun {
    int Status = -1; // the exit code; 128 + the signal that ended it
    long PeakMegabytes = 0;
    QString Output; // standard output and error together
};

inline constexpr const char *kRunner = R"(
import resource, subprocess, sys
megabytes, seconds, hang, sanitized, report = sys.argv[1:6]
def bounds():
    resource.setrlimit(resource.RLIMIT_CPU, (int(seconds), int(seconds)))
    if sanitized == "0":
        resource.setrlimit(resource.RLIMIT_DATA, (int(megabytes) << 20, int(megabytes) << 20))
try:
    code = subprocess.run(sys.argv[6:], preexec_fn=bounds, timeout=int(hang)).returncode
except subprocess.TimeoutExpired:
    code = -9
with open(report, "w") as f:
    f.write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
sys.exit(code if code >= 0 else 128 - code)
)";

// pvtool ARGS within MEGABYTES and SECONDS of processor time. Under
// AddressSanitizer the process's address space is mostly the sanitizer's
// reservations, so the sanitizer's own resident-size limit bounds it there,
// with the freed memory it holds back (a quarter of a gigabyte by default)
// kept small, as no build without it holds any; otherwise the data segment's
// limit.
inline TRun Pvtool(const QStringList &args, long megabytes, int seconds)
{
#ifdef __SANITIZE_ADDRESS__
    const char *sanitized = "1";
#else
    const char *sanitized = "0";
#endif
    QByteArray options = qgetenv("ASAN_OPTIONS");
    if (!options.isEmpty()) options += ':';
    const EnvironmentVariable asan("ASAN_OPTIONS", options + "hard_rss_limit_mb=" + QByteArray::number(qlonglong(megabytes)) +
                                                       ":quarantine_size_mb=16");
    const QString report = TestEnv::MakeTempDir() + "/peak.txt";
    const int hangSeconds = TestEnv::kHangMs / 1000;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("python3", QStringList{"-c", kRunner, QString::number(megabytes), QString::number(seconds),
                                   QString::number(hangSeconds), sanitized, report, TestEnv::ToolPath("pvtool")} +
                           args);
    TRun run;
    if (!p.waitForStarted(TestEnv::kHangMs) || !p.waitForFinished(TestEnv::kHangMs + 10000)) {
        ADD_FAILURE() << "the bounded run did not end";
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.Status = p.exitCode();
    run.Output = QString::fromUtf8(p.readAll());
    run.PeakMegabytes = TestEnv::ReadFile(report).trimmed().toLong() / 1024;
    return run;
}

}
