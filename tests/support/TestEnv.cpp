#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<QTemporaryDir>> g_dirs;
TScriptedPromptService g_prompts;
}

namespace TestEnvDetail {
std::vector<std::pair<const char *, std::function<QStringList()>>> &WatchedStates()
{
    static std::vector<std::pair<const char *, std::function<QStringList()>>> states;
    return states;
}
}

namespace TestEnv {

TScriptedPromptService &Prompts() { return g_prompts; }

QByteArray ReadOutputUntil(QProcess &process, const QByteArray &text, QByteArray seen)
{
    QElapsedTimer waited;
    waited.start();
    seen += process.readAllStandardOutput();
    while (!seen.contains(text) && waited.elapsed() < kHangMs) {
        if (process.state() == QProcess::NotRunning) {
            process.waitForFinished(0);
            seen += process.readAllStandardOutput();
            break;
        }
        process.waitForReadyRead(50);
        seen += process.readAllStandardOutput();
    }
    return seen;
}

void WatchProcessState(const char *what, std::function<QStringList()> snapshot)
{
    TestEnvDetail::WatchedStates().emplace_back(what, std::move(snapshot));
}

void RunPosted()
{
    const auto reached = std::make_shared<bool>(false);
    QTimer::singleShot(0, [reached] { *reached = true; });
    EXPECT_TRUE(QTest::qWaitFor([reached] { return *reached; }, kHangMs)) << "the event loop hangs";
}

void LetPass(int ms) { QTest::qWait(ms); }

QString ProgramDir() { return QString::fromLocal8Bit(qgetenv("PICTAVIO_PROGRAM_DIR")); }
QString ConfigDir() { return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")); }

QString MakeTempDir()
{
    g_dirs.push_back(std::make_unique<QTemporaryDir>());
    return g_dirs.back()->path();
}

QString DataDir()
{
    const QString set = QString::fromLocal8Bit(qgetenv("PV_TEST_DATA"));
    return set.isEmpty() ? SourceDataDir() : set;
}

QString WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ToolPath(const QString &name)
{
    return QStringLiteral(PV_BUILD_DIR "/tools/pvtool/") + name;
}

QString RunTool(const QString &name, const QStringList &args, int *exitCode, QString *errors)
{
    QProcess p;
    p.start(ToolPath(name), args);
    p.waitForFinished(kHangMs);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (errors) *errors = err;
    if (exitCode) *exitCode = p.exitCode();
    else EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

EnvironmentVariable::EnvironmentVariable(const char *name, const QByteArray &value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
{
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
}

EnvironmentVariable::~EnvironmentVariable()
{
    if (m_wasSet) qputenv(m_name, m_old);
    else qunsetenv(m_name);
}

QString RunProgram(const QString &program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(TestEnv::kHangMs)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return QString();
    }
    const bool ended = p.waitForFinished(TestEnv::kHangMs);
    if (!ended) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                      << " did not end within the hang bound";
        p.kill();
        p.waitForFinished();
    }
    if (exitCode) *exitCode = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}
