#include "tools/pvtool/Commands.h"

#include "kits/controls/Execfile.h"
#include "kits/controls/FilterKernels.h"
#include "kits/controls/VersionInfo.h"
#include "platform/base/FileSystem.h"

#include <QFile>

#include <vector>

PV_COMMAND("version-info", "[FILE]   the version strings of a program file (default: pvtool itself)")
{
    // The version data leaves a file it cannot read without values; the
    // probe says why.
    if (!args.isEmpty()) {
        QFile readable;
        FileSystem::OpenForReading(readable, args[0]);
    }
    const TVersionInfo info = args.isEmpty() ? TVersionInfo() : TVersionInfo(args[0]);
    for (int i = 0; i < 10; ++i) out << TVersionInfo::KeyOf(i) << "=" << info.GetInfo(i) << "\n";
    return 0;
}

PV_COMMAND("filter-kernels", "X...   each resampling kernel's value at each distance X")
{
    std::vector<float> distances;
    for (const QString &x : args) distances.push_back(static_cast<float>(PvTool::RealArg(x)));
    for (const TFilterEntry &e : ResampleFilters) {
        out << e.Name << " support " << e.Support;
        for (const float x : distances) out << " " << e.Filter(x);
        out << "\n";
    }
    return 0;
}

PV_COMMAND("exec-wait", "PROGRAM [ARG...]   starts a program, waits for it and prints how it went")
{
    if (args.isEmpty()) return 2;
    TExecFile exec;
    exec.CommandLine = args[0];
    exec.Parameters = args.mid(1);
    exec.Wait = true;
    exec.WaitStyle = wSuspend;
    if (!exec.Execute()) {
        out << "failed, error " << exec.LastError() << "\n";
        return 1;
    }
    out << "ended, exit code " << exec.ExitCode() << "\n";
    return 0;
}
