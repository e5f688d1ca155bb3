/*
 * Reacts to a new folder by logging entry and exit, setting LocationChanged, bringing the Files
 * tab forward and starting a scan through the owner's callbacks.
 */
#include "Src/Editor/UI/ParallelFilesFinderUpdateHandler_Prj.h"

#include "Src/Editor/JobLog_Prj.h"

void TParallelFilesFinderUpdateHandler::SetLocation(const QString &path)
{
    TPrjJobLog *log = GetPrjJobLog();
    log->LogProcEntry(QStringLiteral("TParallelFilesFinderUpdateHandler"), QStringLiteral("SetLocation"), 2);
    log->LogAction(QStringLiteral("SetLocation ") + path, 3);
    LocationChanged = true;
    // Either callback may be empty, and an empty one is skipped.
    if (OnShowFilesTab) OnShowFilesTab();
    StartScan();
    log->LogProcExit(QStringLiteral("TParallelFilesFinderUpdateHandler"), QStringLiteral("SetLocation"), 2);
}

void TParallelFilesFinderUpdateHandler::StartScan()
{
    if (OnStartScan) OnStartScan();
}
