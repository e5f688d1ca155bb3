#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {
struct Result {
    int code;
    QString out;
};
Result RunGbmCommand(const QStringList &args)
{
    QProcess p;
    p.start(TestEnv::ToolPath("pvtool"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}
}

TEST(GbmCommands, ConvertAndInspect)
{
    const QString dir = TestEnv::MakeTempDir();
    // A 2 x 1 true-colour Targa file; through PCX it keeps its 24 bits and comes back byte for byte.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 1;
    tga[16] = 24;
    tga += QByteArray("\x01\x02\x03\x04\x05\x06", 6);
    const QString in = TestEnv::WriteFile(dir + "/in.tga", tga);
    EXPECT_EQ(RunGbmCommand({"gbm-info", in}).out, "Targa 2x1 24 bpp\n");
    ASSERT_EQ(RunGbmCommand({"gbm-convert", in, dir + "/out.pcx"}).code, 0);
    EXPECT_EQ(RunGbmCommand({"gbm-info", dir + "/out.pcx"}).out, "PCX 2x1 24 bpp\n");
    ASSERT_EQ(RunGbmCommand({"gbm-convert", dir + "/out.pcx", dir + "/back.tga"}).code, 0);
    EXPECT_EQ(TestEnv::ReadFile(dir + "/back.tga"), tga);

    const Result bad = RunGbmCommand({"gbm-convert", in, dir + "/out.tga", "", "16,24"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.out, "error 3: bad option(s)\n");
    EXPECT_EQ(RunGbmCommand({"gbm-info", TestEnv::WriteFile(dir + "/x.jpg", "x")}).out, "error 4: not found\n");
}
