#pragma once
// Starting other programs: always a program and an argument list, never a
// shell, so no text a caller passes can change what runs.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Processes {

// Runs a program and waits until it ends (killing it after timeoutMs), so
// that it is always reaped. Returns its exit code, or -1 when it could not be
// started, crashed or ran out of time. Its standard output goes to *output
// when given.
int RunAndWait(const QString &program, const QStringList &args, QByteArray *output = nullptr, int timeoutMs = 30000);

// Starts a program that outlives the call; it is not our child, so there is
// nothing to reap. An empty folder keeps the current one. False when it could
// not be started.
bool StartDetached(const QString &program, const QStringList &args, const QString &workDir = QString());

// The full path of a program named without a folder, looked for in PATH; a
// name with a folder is returned when that file is executable. Empty when
// there is none.
QString FindProgram(const QString &program);

}
