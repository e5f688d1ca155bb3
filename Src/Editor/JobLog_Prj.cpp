/*
 * Filters the job log's calls by level and keeps one log from first use until it is freed, either
 * at program end or by an explicit FreePrjJobLog call.
 */
#include "Src/Editor/JobLog_Prj.h"

#include "Src/Editor/Entities/Config_QV.h"
#include "platform/base/Folders.h"
#include "platform/base/ProgramEnd.h"

#include <QCoreApplication>
#include <memory>

namespace {
std::unique_ptr<TPrjJobLog> g_log;
}

void TPrjJobLog::LogAction(const QString &text, int level)
{
    if (m_logLevel >= level) Action(text);
}

void TPrjJobLog::LogProcEntry(const QString &className, const QString &methodName, int level)
{
    if (m_logLevel >= level) ProcEntry(className, methodName);
}

void TPrjJobLog::LogProcExit(const QString &className, const QString &methodName, int level)
{
    if (m_logLevel >= level) ProcExit(className, methodName);
}

TPrjJobLog *GetPrjJobLog()
{
    if (!g_log) {
        g_log = std::make_unique<TPrjJobLog>();
        ProgramEnd::FreeAtEnd(FreePrjJobLog);
    }
    return g_log.get();
}

void FreePrjJobLog()
{
    if (!g_log) return;
    // Takes FreePrjJobLog off Qt's post routines, so it is not run again when the program exits.
    qRemovePostRoutine(FreePrjJobLog);
    g_log.reset();
}

void StartPrjJobLog()
{
    TPrjJobLog *log = GetPrjJobLog();
    // The level is set before the first action, so "Program started" reaches the file only when
    // the configured level is 2 or higher.
    log->SetFileName(Folders::WritableFile(QStringLiteral("JobLog.txt")));
    log->SetLogLevel(GetPrjConfig().LogLevel());
    log->LogAction(QStringLiteral("Program started"), 2);
}
