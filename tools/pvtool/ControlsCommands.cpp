/*
 * Registers three probes: the version strings of a program file, each resampling kernel's values
 * at given distances, and starting a program through TExecFile. The program is waited for either
 * blocking or with the application's event loop running. In the event-loop case, the start and two
 * quit requests are queued as timers. Execute therefore runs inside QCoreApplication::exec, and
 * the outcome is printed once the loop ends.
 */
#include "tools/pvtool/Commands.h"

#include "kits/controls/Execfile.h"
#include "kits/controls/FilterKernels.h"
#include "kits/controls/VersionInfo.h"
#include "platform/base/FileSystem.h"

#include <QFile>

#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

PV_COMMAND("version-info", "[FILE]   the version strings of a program file (default: pvtool itself)")
{
    // The version data leaves a file it cannot read without values; the
    // probe says why.
    if (!args.isEmpty()) {
        QFile readable;
        FileSystem::OpenForReading(readable, args[0]);
    }
    const TVersionInfo info = args.isEmpty() ? TVersionInfo() : TVersionInfo(args[0]);
    // Ten keys, indexes 0 to 9, each printed as KEY=value.
    for (int i = 0; i < 10; ++i) out << TVersionInfo::KeyOf(i) << "=" << info.GetInfo(i) << "\n";
    return 0;
}

PV_COMMAND("filter-kernels", "X...   each resampling kernel's value at each distance X")
{
    std::vector<float> distances;
    // Each distance must be a finite number. With no arguments, each kernel prints only its name
    // and support.
    for (const QString &x : args) distances.push_back(static_cast<float>(PvTool::RealArg(x)));
    for (const TFilterEntry &e : ResampleFilters) {
        out << e.Name << " support " << e.Support;
        for (const float x : distances) out << " " << e.Filter(x);
        out << "\n";
    }
    return 0;
}

PV_COMMAND("exec-wait", "[--regular [--quit-after MS]] PROGRAM [ARG...]   starts a program, waits for it (blocking, "
                        "or keeping events running; the application told to quit after MS) and prints how it went")
{
    QStringList rest = args;
    bool regular = false;
    int quitAfter = -1;
    // --regular must come first, with --quit-after directly after it; anywhere else they are taken
    // as the program and its arguments.
    if (!rest.isEmpty() && rest.first() == QLatin1String("--regular")) {
        regular = true;
        rest.removeFirst();
        if (rest.size() >= 2 && rest.first() == QLatin1String("--quit-after")) {
            bool ok = false;
            quitAfter = rest[1].toInt(&ok);
            if (!ok || quitAfter < 0) return 2;
            rest = rest.mid(2);
        }
    }
    if (rest.isEmpty()) return 2;
    TExecFile exec;
    exec.CommandLine = rest[0];
    exec.Parameters = rest.mid(1);
    exec.Wait = true;
    exec.WaitStyle = regular ? wRegular : wSuspend;
    // Without --quit-after, Execute is called directly with no event loop, whichever wait style
    // was chosen.
    if (quitAfter < 0) {
        if (!exec.Execute()) {
            out << "failed, error " << exec.LastError() << "\n";
            return 1;
        }
        out << "ended, exit code " << exec.ExitCode() << "\n";
        return 0;
    }
    // As in the editor: the wait runs inside the application's own loop, and
    // the application is told to quit (code 3) while it waits.
    bool started = false;
    QElapsedTimer clock;
    // Execute is queued to run once the loop is running, and the clock starts there, so the
    // reported time covers only the wait.
    QTimer::singleShot(0, [&] {
        clock.start();
        started = exec.Execute();
    });
    // exit(3) is the quit request made during the wait; exit(4), ten seconds later, ends the loop
    // if that one did not.
    QTimer::singleShot(quitAfter, [] { QCoreApplication::exit(3); });
    QTimer::singleShot(quitAfter + 10000, [] { QCoreApplication::exit(4); });  // never hangs
    const int code = QCoreApplication::exec();
    if (!started) {
        out << "failed, error " << exec.LastError() << "\n";
        return 1;
    }
    // The elapsed time is rounded down to a multiple of 100 ms, so 1234 ms prints as 1200.
    if (exec.QuitDuringWait())
        out << "quit during the wait after " << (clock.elapsed() / 100) * 100 << " ms, code " << exec.QuitCode()
            << "; the program was ended\n";
    else
        out << "ended, exit code " << exec.ExitCode() << "\n";
    out << "application loop ended with " << code << "\n";
    return 0;
}
