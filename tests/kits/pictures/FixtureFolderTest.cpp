// A test binary run on its own, from another folder and without the
// variable ctest sets, still finds its fixtures.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

TEST(FixtureFolder, FoundWhenTheBinaryRunsOnItsOwn)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PV_TEST_DATA"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(TestEnv::MakeTempDir());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=GbmImageMagick.FilesItMadeLoadWithItsPixels")});
    ASSERT_TRUE(p.waitForFinished(TestEnv::kHangMs));
    const QString out = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}
