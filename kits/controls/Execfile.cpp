#include "kits/controls/Execfile.h"

#include "platform/system/DesktopOpen.h"
#include "platform/system/Processes.h"

namespace {

// Scheduling niceness standing for each priority class; a higher priority
// than normal is only granted to a user allowed to raise one.
int NicenessOf(TPriorityClass p)
{
    switch (p) {
    case pcIdle: return 19;
    case pcHigh: return -5;
    case pcRealTime: return -15;
    case pcNormal: break;
    }
    return 0;
}

}

bool TExecFile::Execute()
{
    const Processes::WaitMode mode = !Wait ? Processes::WaitMode::None
                                     : WaitStyle == wSuspend ? Processes::WaitMode::Block
                                                             : Processes::WaitMode::KeepEvents;
    const int niceness = NicenessOf(Priority);
    const Processes::Ending ending = EndWithCaller ? Processes::Ending::WithCaller : Processes::Ending::Outlives;
    m_exitCode = -1;
    m_endSignal = 0;
    m_pid = 0;
    m_quit = false;
    m_quitCode = 0;

    // The waiting flag is raised before the start, as a waited program may
    // already run (and the caller's events be handled) inside Launch.
    m_waiting = Wait;
    Processes::LaunchResult r = Processes::Launch(CommandLine, Parameters, mode, niceness, WorkingFolder, ending);
    if (!r.Started && Associate && !CommandLine.isEmpty()) {
        Desktop::OpenResult why = Desktop::OpenResult::Failed;
        const QStringList cmd = Desktop::AssociatedCommand(CommandLine, &why);
        if (!cmd.isEmpty()) {
            m_associated = cmd.first();
            r = Processes::Launch(cmd.first(), cmd.mid(1) + Parameters, mode, niceness, WorkingFolder, ending);
        } else if (why == Desktop::OpenResult::NotFound) {
            r.Error = Processes::kErrorNotFound;
        }
    }
    m_waiting = false;
    if (!r.Started) {
        m_lastError = r.Error ? r.Error : Processes::kErrorNotExecutable;
        if (OnFail) OnFail(*this);
        return false;
    }
    m_lastError = 0;
    m_pid = r.Pid;
    m_exitCode = Wait && !r.Quit ? r.ExitCode : -1;
    m_quit = r.Quit;
    m_quitCode = r.QuitCode;
    if (Wait && !r.Quit && r.Signal != 0) {
        m_endSignal = r.Signal;
        if (OnKilled) OnKilled(*this);
    }
    return true;
}
