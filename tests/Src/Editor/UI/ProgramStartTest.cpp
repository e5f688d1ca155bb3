#include "EditorSession.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Runs the real editor with a test script in a program folder; returns the
// script's log.
QStringList RunEditor(const QString &programDir, const QString &script, int *exitCode)
{
    const QString scriptFile = TestEnv::WriteFile(TestEnv::MakeTempDir() + "/script.txt", script.toUtf8());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PICTAVIO_PROGRAM_DIR", programDir);
    env.insert("PICTAVIO_TEST_SCRIPT", scriptFile);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(PV_PICTAVIO, {});
    EXPECT_TRUE(p.waitForFinished(120000));
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    QString log = QString::fromUtf8(TestEnv::ReadFile(scriptFile + ".log"));
    log.chop(1);
    return log.split(u'\n');
}

}

TEST(EditorProgram, AFirstStartInAFreshProgramFolder)
{
    const QString programDir = EditorSession::FreshProgramDir();
    int rc = -1;
    const QStringList log = RunEditor(programDir, "wait 200\nstate\nclose\n", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(log, QStringList({"wait 200", "title=Pictavio", "menus=&File|&Edit|&View|Thumb&nail|&Tools|&Help",
                                "status=Ready||No thumbnails in files tab.|", "close"}));
    EXPECT_TRUE(QFileInfo(programDir + "/Data").isDir());
    EXPECT_TRUE(TestEnv::ReadFile(programDir + "/JobLog.txt").contains("Action: Program started"));
}
