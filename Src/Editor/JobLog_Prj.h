#pragma once
// The editor's single job log, "JobLog.txt" beside the program: every call
// names the level it belongs to, and only calls at or below the configured
// log level reach the file. At the default level 0 nothing is written and an
// old file is left alone.
#include "Src/Pool/quorixJobLog.h"

#include <cstdint>

class TPrjJobLog : public TqxJobLog {
    Q_OBJECT
public:
    explicit TPrjJobLog(QObject *owner = nullptr) : TqxJobLog(owner) {}

    uint8_t LogLevel() const { return m_logLevel; }
    void SetLogLevel(uint8_t level) { m_logLevel = level; }

    void LogAction(const QString &text, int level);
    void LogProcEntry(const QString &className, const QString &methodName, int level);
    void LogProcExit(const QString &className, const QString &methodName, int level);

private:
    uint8_t m_logLevel = 0;
};

// The single log, created on first use; the program frees it when it ends,
// which closes the file. FreePrjJobLog does that at once.
TPrjJobLog *GetPrjJobLog();
void FreePrjJobLog();

// What the editor's start-up does with the log: "JobLog.txt" beside the
// program (or in the writable data folder when the program folder is
// read-only), the log level of "Config.dat", and the action "Program started"
// at level 2.
void StartPrjJobLog();
