#include "platform/system/Processes.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Processes {

int RunAndWait(const QString &program, const QStringList &args, QByteArray *output, int timeoutMs)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) return -1;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(path, args);
    if (!p.waitForStarted()) return -1;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(-1);
        return -1;
    }
    if (output) *output = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool StartDetached(const QString &program, const QStringList &args, const QString &workDir)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) return false;
    QProcess p;
    p.setProgram(path);
    p.setArguments(args);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

QString FindProgram(const QString &program)
{
    if (program.isEmpty()) return QString();
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

}
